#include "manager/message/MessageListener.h"

#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageListenerShutdownEvent.h"
#include "manager/message/TimerMessage.h"

struct CMessageListener::CThreadArgs {
    std::shared_ptr<CShared> shared;
    std::shared_ptr<CQueue> queue;
    Utils::CStringW name;
};

CMessageListener::CMessageListener() : m_queue(std::make_shared<CQueue>()) {}

CMessageListener::~CMessageListener()
{
    SetTerminated(true);
    {
        // Wakes a waiting thread, which then finds no message and ends.
        ZH_LOCK_SCOPE(m_queue->lock);
        m_queue->messages.clear();
        m_queue->semaphore.Release();
    }
    GetMessageManager()->UnregisterListener(GetListenerId());
    End(STOP_WAIT_MS);
}

int CMessageListener::Start()
{
    CCoreMsgManager* manager = GetMessageManager();
    // A stopped thread still finishing its last call would end on its own
    // and unregister the listener: it is waited for, and the listener starts
    // afresh. It cannot be waited for from itself.
    if (IsRunning() && IsTerminated() && !End(STOP_WAIT_MS)) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_MSGMGR,
            L"Listener '%ls' cannot start while its stopped thread still runs.\n", m_strName.GetBuffer());
        return -1;
    }
    if (IsRunning()) {
        manager->AddMessageListener(this);
        return 0;
    }
    {
        // Messages left from before a stop are never delivered.
        ZH_LOCK_SCOPE(m_queue->lock);
        m_queue->staleCounts += static_cast<unsigned>(m_queue->messages.size());
        m_queue->messages.clear();
    }
    manager->AddMessageListener(this);
    SetTerminated(false);
    auto* args = new CThreadArgs{m_shared, m_queue, m_strName};
    if (Utils::CThread::Start(m_strName, ThreadRoutine, args, GetPriority(), GetStackSize()) != 0) {
        delete args;
        SetTerminated(true);
        manager->RemoveMessageListener(this);
        return -1;
    }
    return 0;
}

void CMessageListener::Stop()
{
    if (IsRunning())
        SendShutdownEvent();
    SetTerminated(true);
    GetMessageManager()->RemoveMessageListener(this);
    End(STOP_WAIT_MS);
}

void CMessageListener::SendShutdownEvent()
{
    const Msg::CMessageListenerShutdownEvent shutdown;
    GetMessageManager()->SendMessage(&shutdown, GetListenerId());
}

void CMessageListener::Post(const Msg::MessagePtr& message)
{
    if (IsTerminated())
        return;
    {
        ZH_LOCK_SCOPE(m_queue->lock);
        const size_t queued = m_queue->messages.size();
        if (queued >= MAX_QUEUE_SIZE) {
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_MSGMGR,
                L"Queue is full. Unable send message to destination");
            return;
        }
        if (queued >= QUEUE_WARNING_SIZE) {
            Utils::CLogger::GetInstance()->LogWarning(Utils::LOG_CAT_MSGMGR,
                L"Queue size = %d. Send message %d/%d \"%ls\"\n", static_cast<int>(queued),
                message->category, message->typeId, message->GetElementName().GetBuffer());
        }
        m_queue->messages.push_back(message);
    }
    // Released after the queue lock, so the woken thread does not block on it.
    m_queue->semaphore.Release();
}

Msg::MessagePtr CMessageListener::GetMessage(CQueue& queue)
{
    for (;;) {
        if (queue.semaphore.Wait() != Utils::CSemaphore::WAIT_SIGNALLED) {
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_MSGMGR,
                L"GetMessage: Queue semaphore returned failure. Returning.\n");
            return nullptr;
        }
        ZH_LOCK_SCOPE(queue.lock);
        if (queue.staleCounts > 0) {
            --queue.staleCounts;
            continue;
        }
        if (queue.messages.empty())
            return nullptr;
        Msg::MessagePtr message = std::move(queue.messages.front());
        queue.messages.pop_front();
        return message;
    }
}

int CMessageListener::ThreadRoutine(void* argument)
{
    if (!argument)
        return -1;
    const std::unique_ptr<CThreadArgs> args(static_cast<CThreadArgs*>(argument));
    return Run(*args->shared, *args->queue, args->name);
}

int CMessageListener::Run(CShared& shared, CQueue& queue, const Utils::CStringW& name)
{
    Utils::CLogger* logger = Utils::CLogger::GetInstance();
    while (!shared.terminated.load()) {
        Msg::MessagePtr message = GetMessage(queue);
        if (!message) {
            if (shared.terminated.load())
                break;
            logger->LogError(Utils::LOG_CAT_MSGMGR,
                L"Listener: %ls: A message pointer is invalid. Exiting the thread.\n",
                name.GetBuffer());
            GetMessageManager()->UnregisterListener(shared.listenerId);
            return -1;
        }
        if (Msg::CMessageListenerShutdownEvent::Is(*message)) {
            logger->LogDebug(Utils::LOG_CAT_MSGMGR,
                L"Listener '%ls' is signaled for termination.\n", name.GetBuffer());
            shared.terminated.store(true);
        } else if (const Msg::CTimerMessage* timer = Msg::CTimerMessage::AsCallbackTimer(*message)) {
            timer->InvokeCallback();
        } else {
            DispatchToObservers(shared, message);
        }
    }
    GetMessageManager()->UnregisterListener(shared.listenerId);
    logger->LogDebug(Utils::LOG_CAT_MSGMGR, L"Listener '%s': Exiting the thread.\n\n",
                     name.GetBuffer());
    return 0;
}
