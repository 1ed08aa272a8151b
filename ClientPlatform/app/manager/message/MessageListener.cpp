#include "manager/message/MessageListener.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/DeferredWakes.h"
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
    // A waiting thread then finds no message and ends.
    Wake(true);
    GetMessageManager()->UnregisterListener(GetListenerId());
    End(STOP_WAIT_MS);
}

void CMessageListener::Wake(bool drop)
{
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        if (drop)
            m_queue->messages.clear();
        m_queue->woken = true;
    }
    m_queue->ready.notify_one();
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
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        m_queue->messages.clear();
        m_queue->woken = false;
        m_queue->lastTaken = 0;
        m_queue->taken = 0;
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
    // The shutdown event may not fit into a full queue.
    Wake(false);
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
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        size_t queued = m_queue->messages.size();
        if (queued + m_queue->lastTaken >= QUEUE_WARNING_SIZE)
            queued += m_queue->taken.load(std::memory_order_relaxed);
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
        wake = m_queue->sleeping;
        m_queue->sleeping = false;
    }
    // Notified after the lock, and after the bus's when it routes this post,
    // so the woken thread blocks on neither.
    if (wake)
        CDeferredWakes::NotifyOne(std::shared_ptr<std::condition_variable>(m_queue, &m_queue->ready));
}

Msg::MessagePtr CMessageListener::GetMessage(CQueue& queue, CBatch& batch)
{
    if (batch.next == batch.messages.size()) {
        batch.messages.clear();
        batch.next = 0;
        std::unique_lock<std::mutex> lock(queue.mutex);
        while (queue.messages.empty() && !queue.woken) {
            queue.sleeping = true;
            queue.ready.wait(lock);
        }
        queue.sleeping = false;
        queue.woken = false;
        // The emptied batch goes back as the queue, so neither allocates again.
        batch.messages.swap(queue.messages);
        queue.lastTaken = batch.messages.size();
        queue.taken.store(static_cast<unsigned>(batch.messages.size()), std::memory_order_relaxed);
        if (batch.messages.empty())
            return nullptr;
    }
    // The thread alone writes it: a plain store, no locked instruction.
    queue.taken.store(queue.taken.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    return std::move(batch.messages[batch.next++]);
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
    CBatch batch;
    while (!shared.terminated.load()) {
        Msg::MessagePtr message = GetMessage(queue, batch);
        if (!message)
            break;  // woken without a message: stopped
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
