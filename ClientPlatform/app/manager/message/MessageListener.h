#pragma once
// CMessageListener: a listener with a thread of its own. The manager's
// posting thread puts shared messages into a bounded queue; the listener's
// thread takes out all that are queued at once and hands each in turn to the
// observers. A post wakes the thread only when it sleeps.
#include "core/base/StringW.h"
#include "core/base/Thread.h"
#include "manager/message/BaseMessageListener.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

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
        std::mutex mutex;  // guards the members up to lastTaken
        std::condition_variable ready;
        std::vector<Msg::MessagePtr> messages;
        bool sleeping = false;  // the thread waits for a post to wake it
        bool woken = false;     // woken without a message, to look at its stop
        size_t lastTaken = 0;   // how many the thread took out last time
        // Of those, the ones not yet handed on: they count against the
        // queue's bound as well. Written by the thread for every message, so
        // kept off the line of the members above; posts read it only when
        // the queue could be near its bound.
        alignas(64) std::atomic<unsigned> taken{0};
    };
    // The messages the thread took out at once, handed on from `next`.
    struct CBatch {
        std::vector<Msg::MessagePtr> messages;
        size_t next = 0;
    };
    struct CThreadArgs;

    static int ThreadRoutine(void* argument);
    static int Run(CShared& shared, CQueue& queue, const Utils::CStringW& name);
    // The next message; null when the thread was woken without one.
    static Msg::MessagePtr GetMessage(CQueue& queue, CBatch& batch);
    void SendShutdownEvent();
    // Wakes the thread without a message; with `drop`, what is queued goes.
    void Wake(bool drop);

    Utils::CStringW m_strName{L"tMessageListener"};
    const std::shared_ptr<CQueue> m_queue;
};
