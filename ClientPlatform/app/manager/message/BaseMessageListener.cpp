#include "manager/message/BaseMessageListener.h"

#include "manager/message/BaseResponse.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/IMessageListenerObserver.h"

#include <vector>

namespace {

// Listener ids count from 1 across every listener of the process and are
// never given twice; 0 means "no sender".
int NextListenerId()
{
    static std::atomic<int> nextId{1};
    return nextId.fetch_add(1);
}

uintptr_t Key(IMessageListenerObserver* observer)
{
    return reinterpret_cast<uintptr_t>(observer);
}

} // namespace

CBaseMessageListener::CBaseMessageListener()
    : m_shared(std::make_shared<CShared>(NextListenerId()))
{
}

CBaseMessageListener::~CBaseMessageListener() = default;

bool CBaseMessageListener::IsInterested(const Msg::MessagePtr& message) const
{
    if (message->senderId == m_shared->listenerId)
        return false;
    std::lock_guard<std::mutex> lock(m_setsLock);
    return m_typeIds.count(message->typeId) != 0 || m_categories.count(message->category) != 0;
}

void CBaseMessageListener::AddObserver(IMessageListenerObserver* observer)
{
    ZH_LOCK_SCOPE(m_shared->observerLock);
    m_shared->observers.insert(observer);
}

void CBaseMessageListener::RemoveObserver(IMessageListenerObserver* observer)
{
    {
        ZH_LOCK_SCOPE(m_shared->observerLock);
        if (m_shared->observers.erase(observer) == 0)
            return;
    }
    m_shared->observerCalls.WaitIdle(Key(observer));
}

void CBaseMessageListener::AddObserverWithCategories(IMessageListenerObserver* observer,
                                                     const Utils::CArray<int>& categories)
{
    AddObserver(observer);
    std::lock_guard<std::mutex> lock(m_setsLock);
    for (unsigned i = 0; i < categories.GetCount(); ++i)
        m_categories.insert(*categories.GetAt(static_cast<int>(i)));
}

void CBaseMessageListener::SetCategories(const Utils::CArray<int>& categories)
{
    std::lock_guard<std::mutex> lock(m_setsLock);
    m_categories.clear();
    for (unsigned i = 0; i < categories.GetCount(); ++i)
        m_categories.insert(*categories.GetAt(static_cast<int>(i)));
}

bool CBaseMessageListener::SendMessage(const Msg::CBaseMessage* message)
{
    if (!message)
        return false;
    return GetMessageManager()->SendMessage(message, 0);
}

bool CBaseMessageListener::SendRequest(Msg::CBaseRequest* request)
{
    if (!request)
        return false;
    CCoreMsgManager* manager = GetMessageManager();
    if (request->senderId == 0)
        request->senderId = m_shared->listenerId;
    if (request->requestId == 0)
        request->requestId = manager->NextRequestId();
    return manager->SendMessage(request, 0);
}

bool CBaseMessageListener::SendResponse(const Msg::CBaseRequest* request,
                                        Msg::CBaseResponse* response)
{
    if (!request || !response)
        return false;
    response->SetRequestInfo(request);
    return GetMessageManager()->SendToSender(response);
}

void CBaseMessageListener::DispatchToObservers(CShared& shared, const Msg::MessagePtr& message)
{
    // Reused for every message of the listener thread.
    thread_local std::vector<IMessageListenerObserver*> observers;
    {
        ZH_LOCK_SCOPE(shared.observerLock);
        observers.assign(shared.observers.begin(), shared.observers.end());
    }
    for (IMessageListenerObserver* observer : observers) {
        if (shared.terminated.load())
            return;
        {
            // An observer removed since the copy was made is not called.
            ZH_LOCK_SCOPE(shared.observerLock);
            if (shared.observers.count(observer) == 0)
                continue;
            shared.observerCalls.Begin(Key(observer));
        }
        observer->OnMessageReceived(message);
        observer->OnMessageReceived(message.get());
        shared.observerCalls.End(Key(observer));
    }
}
