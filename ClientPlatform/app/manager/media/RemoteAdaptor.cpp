// The remote adaptors' requests, waits and response matching.
#include "manager/media/RemoteAdaptor.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"

#include <algorithm>

namespace Media {

CBaseRemoteAdaptor::CBaseRemoteAdaptor(int32_t clientId, int32_t destination)
    : m_clientId(clientId), m_destination(destination)
{
}

// The derived destructor may have unsubscribed already; m_subscribed makes this second call do
// nothing.
CBaseRemoteAdaptor::~CBaseRemoteAdaptor()
{
    Unsubscribe();
}

void CBaseRemoteAdaptor::Subscribe(const Utils::CArray<int>& categories)
{
    // A repeated call is ignored, even with other categories; Unsubscribe has to come first to
    // change them.
    if (m_subscribed)
        return;
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    m_subscribed = true;
}

void CBaseRemoteAdaptor::Unsubscribe()
{
    if (!m_subscribed)
        return;
    // Waits for a delivery in progress, so nothing calls in afterwards.
    GetDefaultListener()->RemoveObserver(this);
    m_subscribed = false;
}

// Fills in only what is still zero, so a request that already has a number or a sender keeps it.
void CBaseRemoteAdaptor::Address(Msg::CBaseRequest& request)
{
    if (request.requestId == 0)
        request.requestId = GetMessageManager()->NextRequestId();
    if (request.senderId == 0)
        request.senderId = GetDefaultListener()->GetListenerId();
}

void CBaseRemoteAdaptor::SendRequest(Msg::CBaseRequest& request)
{
    Address(request);
    GetMessageManager()->SendMessage(&request, m_destination);
}

std::unique_ptr<Msg::CBaseResponse> CBaseRemoteAdaptor::WaitForResponse(Msg::CBaseRequest& request, int responseTypeId,
                                                                        bool stampClientId)
{
    std::unique_ptr<Msg::CBaseResponse> response;
    if (stampClientId)
        request.clientId = static_cast<unsigned>(m_clientId);
    Address(request);
    // The record lives on this thread's stack while the list holds a bare pointer to it, so it
    // must leave the list before the method returns. It copies the client and request ids, which
    // is why stamping and Address come first.
    PendingRequest pending{request.clientId, request.requestId, responseTypeId, &response, {}};
    {
        // Listed before the request is sent, as the answer may arrive before the wait begins. The
        // lock is released again before the wait, because CompleteRequest needs it to store the
        // answer.
        ZH_LOCK_SCOPE(m_lock);
        m_pending.push_back(&pending);
    }
    GetMessageManager()->SendMessage(&request, m_destination);
    // How the wait ended is not looked at; the response slot alone tells whether an answer came.
    pending.completed.Wait(m_waitMs);
    ZH_LOCK_SCOPE(m_lock);
    auto found = std::find(m_pending.begin(), m_pending.end(), &pending);
    if (found != m_pending.end())
        m_pending.erase(found);
    // Read under the lock: a response matched just after the time-out is
    // stored before the lock is released, and is taken.
    return response;
}

// Request id, client id and response type must agree; a response that differs in one of them
// leaves the waiter waiting.
bool CBaseRemoteAdaptor::CompleteRequest(const Msg::CBaseResponse& response)
{
    ZH_LOCK_SCOPE(m_lock);
    for (PendingRequest* pending : m_pending) {
        if (pending->requestId != response.requestId || pending->clientId != response.clientId ||
            pending->responseTypeId != response.typeId)
            continue;
        if (*pending->response)
            continue; // already answered; a second answer is dropped
        // The waiter gets its own copy, stored before the event is set so that it is there on
        // waking.
        pending->response->reset(static_cast<Msg::CBaseResponse*>(response.Clone()));
        pending->completed.Set();
        return true;
    }
    return false;
}

void CBaseRemoteAdaptor::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message || message->category == Msg::MSG_CATEGORY_TIMER || message->kind != Msg::MSG_KIND_RESPONSE)
        return;
    auto* response = dynamic_cast<Msg::CBaseResponse*>(message);
    if (response)
        CompleteRequest(*response);
}

} // namespace Media
