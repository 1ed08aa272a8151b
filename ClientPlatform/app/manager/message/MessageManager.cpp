#include "manager/message/MessageManager.h"

#include "core/base/Logger.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/message/IMessageManagerHook.h"

bool CMessageManager::PutMessage(const Msg::MessagePtr& message, int destination)
{
    if (!message) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_MSGMGR,
            L"PutMessage: Invalid message pointer was passed. Exiting the method.\n");
        return false;
    }
    RunHook(message);
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CMessageManager::PutMessage",
                                           __FILE__, __LINE__);
    for (CBaseMessageListener* listener : m_listeners) {
        if (destination < 1) {
            if (listener->IsInterested(message))
                listener->Post(message);
        } else if (listener->GetListenerId() == destination) {
            listener->Post(message);
            break;
        }
    }
    return true;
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
}

void CMessageManager::RemoveMessageListener(CBaseMessageListener* listener)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CMessageManager::RemoveMessageListener",
                                           __FILE__, __LINE__);
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (*it == listener) {
            m_listeners.erase(it);
            return;
        }
    }
}

void CMessageManager::UnregisterListener(int listenerId)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CMessageManager::UnregisterListener",
                                           __FILE__, __LINE__);
    m_listeners.remove_if([listenerId](CBaseMessageListener* listener) {
        return listener->GetListenerId() == listenerId;
    });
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
