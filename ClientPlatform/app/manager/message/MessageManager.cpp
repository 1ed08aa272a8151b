#include "manager/message/MessageManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/DeferredWakes.h"
#include "manager/message/IMessageManagerHook.h"

#include <algorithm>

bool CMessageManager::PutMessage(const Msg::MessagePtr& message, int destination)
{
    if (!message) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_MSGMGR,
            L"PutMessage: Invalid message pointer was passed. Exiting the method.\n");
        return false;
    }
    RunHook(message);
    // Ended after the guard: the listeners' threads are woken once the lock
    // is released.
    const CDeferredWakes wakes;
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CMessageManager::PutMessage",
                                           __FILE__, __LINE__);
    ++m_walks;
    Route(message, destination);
    if (--m_walks == 0)
        m_retired.clear();
    return true;
}

void CMessageManager::Route(const Msg::MessagePtr& message, int destination)
{
    const Routes& routes = CurrentRoutes();
    if (destination < 1) {
        // A broadcast never returns to its sender.
        for (const CRoute& route : routes) {
            if (route.listenerId != message->senderId && route.interest->Takes(*message))
                route.listener->Post(message);
        }
        return;
    }
    for (const CRoute& route : routes) {
        if (route.listenerId == destination) {
            route.listener->Post(message);
            return;
        }
    }
}

const CMessageManager::Routes& CMessageManager::CurrentRoutes()
{
    // Read before the interests: a change after this read builds again next time.
    const uint64_t epoch = CBaseMessageListener::InterestEpoch();
    if (m_routes && m_routesEpoch == epoch)
        return *m_routes;
    DropRoutes();
    auto routes = std::make_unique<Routes>();
    routes->reserve(m_listeners.size());
    for (CBaseMessageListener* listener : m_listeners)
        routes->push_back({listener, listener->GetListenerId(), listener->GetInterest()});
    m_routes = std::move(routes);
    m_routesEpoch = epoch;
    return *m_routes;
}

void CMessageManager::DropRoutes()
{
    if (m_walks > 0 && m_routes)
        m_retired.push_back(std::move(m_routes));
    m_routes.reset();
}

bool CMessageManager::SendMessage(const Msg::CBaseMessage* message, int destination)
{
    return PutMessage(Msg::MessagePtr(message ? message->Clone() : nullptr), destination);
}

bool CMessageManager::SendToSender(const Msg::CBaseMessage* message)
{
    if (!message)
        return false;
    return SendMessage(message, message->senderId);
}

void CMessageManager::AddMessageListener(CBaseMessageListener* listener)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CMessageManager::AddMessageListener",
                                           __FILE__, __LINE__);
    m_listeners.push_back(listener);
    DropRoutes();
}

void CMessageManager::RemoveMessageListener(CBaseMessageListener* listener)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CMessageManager::RemoveMessageListener",
                                           __FILE__, __LINE__);
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return;
    m_listeners.erase(it);
    DropRoutes();
}

void CMessageManager::UnregisterListener(int listenerId)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CMessageManager::UnregisterListener",
                                           __FILE__, __LINE__);
    const auto end = std::remove_if(m_listeners.begin(), m_listeners.end(),
        [listenerId](CBaseMessageListener* listener) { return listener->GetListenerId() == listenerId; });
    if (end == m_listeners.end())
        return;
    m_listeners.erase(end, m_listeners.end());
    DropRoutes();
}

void CMessageManager::RunHook(const Msg::MessagePtr& message)
{
    IMessageManagerHook* hook = m_pHook.load();
    if (!hook)
        return;
    const auto key = reinterpret_cast<uintptr_t>(hook);
    m_hookCalls.Begin(key);
    // Looked at again after Begin: a hook replaced meanwhile is either seen
    // gone here or seen running by the replacing thread, which then waits.
    if (m_pHook.load() == hook)
        hook->OnMessage(message);
    m_hookCalls.End(key);
}

void CMessageManager::SetMessageManagerHook(IMessageManagerHook* hook)
{
    IMessageManagerHook* previous = m_pHook.exchange(hook);
    if (previous && previous != hook)
        m_hookCalls.WaitIdle(reinterpret_cast<uintptr_t>(previous));
}

void CMessageManager::ResetMessageManagerHook()
{
    SetMessageManagerHook(nullptr);
}

unsigned CMessageManager::NextRequestId()
{
    // 0 means "not numbered", so a wrapped counter skips it.
    unsigned id = m_nNextRequestId.fetch_add(1, std::memory_order_relaxed);
    while (id == 0)
        id = m_nNextRequestId.fetch_add(1, std::memory_order_relaxed);
    return id;
}
