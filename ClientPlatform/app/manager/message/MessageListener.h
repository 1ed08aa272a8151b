#pragma once
// CMessageListener: a listener with a thread of its own. The manager's
// posting thread puts shared messages into a bounded queue; the listener's
// thread takes them out in order and hands each to the observers.
#include "core/base/Semaphore.h"
#include "core/base/StringW.h"
#include "core/base/Thread.h"
#include "manager/message/BaseMessageListener.h"

#include <deque>

class CMessageListener : public CBaseMessageListener, public Utils::CThread {
public:
    static constexpr unsigned MAX_QUEUE_SIZE = 1000;
    static constexpr unsigned QUEUE_WARNING_SIZE = 100;
    static constexpr uint32_t STOP_WAIT_MS = 5000;

    CMessageListener();
    ~CMessageListener() override;

    void SetName(const Utils::CStringW& name) { m_strName = name; }
    const Utils::CStringW& GetListenerName() const { return m_strName; }

    // Registers the listener and starts its thread. A listener already
    // running is registered once more and keeps its thread; a stopped thread
    // that still ends is first waited for (up to 5,000 ms, not from itself).
    // 0 on success, non-zero (unregistered, still terminated) when the thread
    // cannot start.
    int Start();
    // Takes no more messages, drops what is queued, unregisters one
    // registration and waits up to 5,000 ms for the thread. Called on the
    // listener's own thread (from an observer) it does not wait.
    void Stop();

    void Post(const Msg::MessagePtr& message) override;

private:
    // The queue side of what the thread touches (see CBaseMessageListener::CShared).
    struct CQueue {
        com::qelto::sip::ZHSyncLock lock;
        std::deque<Msg::MessagePtr> messages;
        Utils::CSemaphore semaphore;  // one count per queued message
        unsigned staleCounts = 0;     // counts of messages dropped by a restart
    };
    struct CThreadArgs;

    static int ThreadRoutine(void* argument);
    static int Run(CShared& shared, CQueue& queue, const Utils::CStringW& name);
    static Msg::MessagePtr GetMessage(CQueue& queue);
    void SendShutdownEvent();

    Utils::CStringW m_strName{L"tMessageListener"};
    const std::shared_ptr<CQueue> m_queue;
};
