// The one request a call keeps back while its re-INVITE transaction is open
// (re-posted by the ACK handling once the far end acknowledged this side's
// answer, or taken back by the manager).
#include "manager/session/CallSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/BaseMessage.h"

namespace Control {

Msg::CBaseMessage* CCallSession::QueuePendingRequest(const Msg::CBaseMessage& request)
{
    if (m_cachedRequest)
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CCallSession::QueuePendingRequest: Overwriting queued message id=%d.",
                              m_cachedRequest->typeId);
    m_cachedRequest.reset(request.Clone());
    return m_cachedRequest.get();
}

std::unique_ptr<Msg::CBaseMessage> CCallSession::DequeuePendingRequest()
{
    return std::move(m_cachedRequest);
}

} // namespace Control
