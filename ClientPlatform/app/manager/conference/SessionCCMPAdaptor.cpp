/*
 * Sets up the conference-control adaptor and passes it only those INFO answers and sequence-number
 * changes that match one of its pending requests.
 */
#include "manager/conference/SessionCCMPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SignalEventTypes.h"
#include "message/SignalRequestEvents.h"

namespace Control {

bool CSessionCCMPAdaptor::Initialize(const Utils::CStringW& account, const Utils::CStringW& password)
{
    if (!m_adaptor.SetUserInfo(account, password))
        return false;
    // A failed HTTP setup is only logged, since requests can still go out inside SIP INFO.
    if (!m_adaptor.Initialize())
        Utils::Log()->LogInfo(Utils::LOG_CAT_CCMP, L"CSessionCCMPAdaptor: no conferencing service over HTTP.\n");
    return true;
}

void CSessionCCMPAdaptor::OnSignalEvent(const Msg::CSignalBaseEvent& event)
{
    // Matched by the old number, under which the request is still pending; the adaptor must learn
    // the new one for the later answer to match.
    if (event.typeId == Msg::eMSG_SIGNAL_INFO_SEQ_NUMBER_CHANGE_EVENT) {
        const auto* change = dynamic_cast<const Msg::CSignalInfoSeqNumberChangeEvent*>(&event);
        if (change && m_adaptor.HasPendingRequest(change->lineNumber, change->oldCSeqNum))
            m_adaptor.OnNetworkRequestIdChanged(change);
        return;
    }
    const auto* answer = dynamic_cast<const Msg::CSignalInfoResponseEvent*>(&event);
    if (answer && m_adaptor.HasPendingRequest(answer->lineNumber, answer->CSeqNum))
        m_adaptor.OnNetworkMessageReceived(answer);
}

} // namespace Control
