#pragma once
// CAppEventListener: an application's consumer of user agent events. It
// owns one event queue (capacity 128) for the types of its handlers, and a
// thread that takes each event from it, reads the event's payload from the
// data manager and hands it to the handler registered for the event's type.
// Events without a payload are not handed on.
//
// Registrations are made before Start. Stop, from a thread other than the
// loop's, frees the queue and waits for the loop to end; from inside a
// handler it only frees the queue, and the loop ends when the handler
// returns.
#include "core/base/Event.h"
#include "core/base/Thread.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CAppEventHandler;
struct SEventQueue;

class CAppEventListener {
public:
    // The owner of a listener that is not started.
    static constexpr int32_t kNoOwner = -3;
    // How many events the listener's queue holds; further events are lost.
    static constexpr int32_t kQueueCapacity = 128;

    CAppEventListener() = default;
    // Stops the loop when it runs. The handlers are not owned.
    virtual ~CAppEventListener();
    CAppEventListener(const CAppEventListener&) = delete;
    CAppEventListener& operator=(const CAppEventListener&) = delete;

    // Hands the event to the handler of the first registration that lists
    // its type; nothing happens when none does.
    virtual void Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length);

    // Registers the handler for the types, taking ownerId as the listener's
    // owner: 1. 0, and nothing changes, for no types, a null handler, a type
    // registered already, or a listener that runs.
    int32_t RegisterHandler(int32_t ownerId, const int32_t* eventTypes, int32_t count, CAppEventHandler* handler);
    // Starts the loop and waits until it has its queue: 1, also when it ran
    // already. 0 when nothing is registered or the queue could not be made.
    int32_t Start();
    // 1, at once when the loop does not run.
    int32_t Stop();

private:
    struct SRegistration {
        CAppEventHandler* handler;
        std::vector<int32_t> types;
    };

    static int LoopThread(void* listener);
    void EventLoop();
    // Reads the event's payload and dispatches it; an event whose payload
    // cannot be read is logged and skipped.
    void DispatchEvent(const char* name, int32_t eventType, int32_t dataId);

    // Changed only while no loop runs.
    std::vector<SRegistration> m_registrations;
    // Guards the members below it.
    std::mutex m_lock;
    // From Start until the loop ends or fails to get its queue.
    bool m_running = false;
    // The loop's queue while it has one.
    SEventQueue* m_queue = nullptr;
    int32_t m_ownerId = kNoOwner;
    // Written by the loop before it reports its start; read by Stop after that.
    std::thread::id m_loopThreadId;
    // Set by the loop once it has its queue or gave up.
    Utils::CEvent m_loopStarted;
    // Set by the loop when it ends.
    Utils::CEvent m_loopEnded;
    Utils::CThread m_thread;
};
