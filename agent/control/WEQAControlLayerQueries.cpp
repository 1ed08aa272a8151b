// The control layer's queries on the current calls: one DBG line with the
// result each; the defaults when there is no extension controller.
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

#include <algorithm>

#define SESSION_QUERY(type, name, source, fallback)                                                                    \
    type WEQAControlLayer::name()                                                                                      \
    {                                                                                                                  \
        const type result = m_pExtensionController ? m_pExtensionController->sessions().source() : (fallback);         \
        WEQ_TRACE() << result;                                                                                         \
        return result;                                                                                                 \
    }
SESSION_QUERY(int, getActiveCallId, getActiveCallId, -1)
SESSION_QUERY(int, getHeldCallId, getHeldCallId, -1)
SESSION_QUERY(int, getRingingCallId, getRingingCallId, -1)
SESSION_QUERY(int, getOutgoingCallId, getOutgoingCallId, -1)
SESSION_QUERY(int, getFreeCallAppearanceId, getFreeCallAppearanceId, -1)
SESSION_QUERY(int, getConsultOperationForActiveCall, getConsultOperationForActiveCall, 0)
SESSION_QUERY(bool, hasRingingSession, hasRingingSession, true)
SESSION_QUERY(bool, isAllSessionsIdle, isAllSessionsIdle, true)
SESSION_QUERY(bool, isActiveCallKXZ, isActiveCallKXZ, false)
#undef SESSION_QUERY

bool WEQAControlLayer::moreThanOneHeldCall()
{
    if (!m_pExtensionController) {
        WEQ_TRACE() << -1;
        return true;
    }
    const bool result = m_pExtensionController->sessions().isMoreThanOneHeldCall();
    WEQ_TRACE() << result;
    return result;
}

QList<SessionDetails> WEQAControlLayer::getSessionDetailsList()
{
    QList<SessionDetails> list;
    if (m_pExtensionController)
        list = m_pExtensionController->sessions().getSessionDetailsList();
    WEQ_TRACE() << list.size();
    return list;
}

QString WEQAControlLayer::getLastDialedNumber()
{
    const QString number = m_pExtensionController ? m_pExtensionController->getLastDialedNumber() : QString();
    WEQ_TRACE() << number;
    return number;
}

QString WEQAControlLayer::getInitialNumber()
{
    return m_pExtensionController ? m_pExtensionController->getInitialNumber() : QString();
}

std::unique_ptr<ConferenceSessionDetails> WEQAControlLayer::GetConferenceSessionDetails(int conferenceId)
{
    return m_pExtensionController ? m_pExtensionController->GetConferenceSessionDetails(conferenceId) : nullptr;
}

int WEQAControlLayer::getMaxCallId()
{
    int maxCallId = -1;
    if (m_pExtensionController) {
        for (const SessionDetails& details : m_pExtensionController->sessions().getSessionDetailsList())
            maxCallId = std::max(maxCallId, details.callId);
    }
    trc::CTrace<trc::CWEQLogger>(nullptr, "CSessionsManager::getMaxCallId")
        << ":" << __LINE__ << " | Max call Id at the moment = " << maxCallId;
    return maxCallId;
}
