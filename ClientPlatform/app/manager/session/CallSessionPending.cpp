// The one request a call keeps back while its re-INVITE transaction is open,
// and its re-post once the far end acknowledged this side's answer.
#include "manager/session/CallSession.h"

#include "core/base/Logger.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/CoreMsgManager.h"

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

void CCallSession::ResendCachedRequestAfterAck()
{
    if (!m_resendCachedRequestOnAck)
        return;
    m_resendCachedRequestOnAck = false;
    if (!m_cachedRequest)
        return;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CCallSession::ProcessRemoteAckEvent: re-try the cached request.");
    // The request keeps its sender, client and request ids, so its answer
    // still reaches the one who asked.
    std::unique_ptr<Msg::CBaseMessage> request = std::move(m_cachedRequest);
    GetMessageManager()->SendMessage(request.get(), 0);
}

} // namespace Control
