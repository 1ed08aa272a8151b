#pragma once
// CEventManager: carries the user agent's named events from the threads that
// produce them to the threads that consume them.
//
// A consumer creates an event queue for a list of event types and an owner
// ID, and blocks on it with GetEvent. A producer puts an event by type and
// owner: every queue of the type whose owner matches receives its own
// record, its payload stored as a data tuple of the data manager (so each
// consumer reads and frees its own copy). Owner -2 on either side matches
// every owner. Timed events are put after a delay counted in passes of the
// timer, one pass every 500 ms on a clock of fixed steps; the timer thread
// sleeps until the pass at which the first pending event is due (without
// one, until an event is put) and then counts the passes that went by at
// once, putting the events as those passes would have: pass by pass, and
// within one pass the later put first. An event put between two passes
// counts from the next one.
//
// The processing token guards the bins, the queues and the timed events for
// creation, destruction, putting and cancelling; PutEvent takes it ahead of
// waiting callers. GetEvent holds the token only while it checks the queue
// and takes the queue's lock; its wait happens under the queue's lock alone.
// One consumer per queue: a second taker of the same queue would wait for
// the queue's lock while holding the token.
#include "sipua/events/EventRecord.h"
#include "sipua/events/UserMask.h"

#include "sipua/support/GenericManager.h"
#include "sipua/support/LinkedList.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/MutexList.h"

#include "core/base/Event.h"
#include "core/base/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

class CEventManager : public CGenericManager {
public:
    // Interval between two passes of the timer thread.
    static constexpr uint32_t kTimerPassMs = 500;
    // A queue owner or a producer's owner that matches every owner.
    static constexpr int32_t kAnyOwner = -2;

    static constexpr uint32_t kInvalidQueue =
        ZHSIP::MakeFailureCode(ZHSIP::kEventManagerModule, 0, ZHSIP::kEventInvalidQueueId);
    // GetEvent woken without an event; CancelEvent found no such timed event.
    static constexpr uint32_t kQueueFailure =
        ZHSIP::MakeFailureCode(ZHSIP::kEventManagerModule, 0, ZHSIP::kEventQueueFailure);
    static constexpr uint32_t kInvalidName =
        ZHSIP::MakeFailureCode(ZHSIP::kEventManagerModule, 0, ZHSIP::kEventInvalidName);
    static constexpr uint32_t kInvalidType =
        ZHSIP::MakeFailureCode(ZHSIP::kEventManagerModule, 0, ZHSIP::kEventInvalidType);

    // passMs: the interval between the timer thread's passes. 0 starts no
    // timer thread: the passes then run only when RunTimerPass is called.
    explicit CEventManager(uint32_t passMs = kTimerPassMs);
    // Shuts down as the last user does.
    ~CEventManager() override;

    // Generic forms without a user: Init succeeds, Shutdown is obsolete and
    // only answers the general failure.
    uint32_t Init() override;
    uint32_t Shutdown() override;

    // Adds the user and starts the timer thread unless it runs. The general
    // failure for a user outside 0 to 31.
    uint32_t Init(int32_t user);
    // Removes the user: the general failure while other users remain. The
    // last user stops processing and the timer thread, frees every timed
    // event and every queue (waking its consumer): success.
    uint32_t Shutdown(int32_t user);

    // A queue for the types; a capacity below 1 makes it grow as needed.
    uint32_t CreateEventQueue(int32_t ownerId, const int32_t* eventTypes, int32_t count, int32_t capacity,
                              SEventQueue** queue);
    // Frees the queue with its undelivered events and wakes its consumer.
    uint32_t DestroyEventQueue(SEventQueue* queue);
    // Success also when no queue of the type takes the owner's events;
    // kInvalidType when no queue has the type at all. An event that a full
    // queue refuses, or whose payload cannot be stored, is lost for that
    // queue (respectively loses its payload) with an error line.
    uint32_t PutEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload, int32_t length);
    // Puts the event after `seconds` (below 1: at once, through PutEvent,
    // without an ID). A timed event is put with owner -2, whoever put it.
    uint32_t PutTimedEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload, int32_t length,
                           int32_t seconds, int32_t* eventId);
    // kQueueFailure when the event has been put already or never existed.
    uint32_t CancelEvent(int32_t eventId);
    // Waits without limit for the queue's next event; kQueueFailure when the
    // queue is freed meanwhile. The payload of the event taken before stays
    // stored until this call, when the consumer has not read it.
    uint32_t GetEvent(SEventQueue* queue, SEventRecord* event);

    // One pass of the timer: every pending timed event counts down by one
    // pass, and those that were due are put, the later put first. False, and
    // nothing done, when no timed event is pending.
    bool RunTimerPass() { return RunTimerPasses(1); }

    // Called on the timer thread as each pass begins, before it reads the
    // clock, with no lock held. Set before Init.
    // Test seam: none unless set; sipua_events_tests hold the thread there
    // past the passes at which its events fall due.
    void SetPassProbe(std::function<void()> probe) { m_passProbe = std::move(probe); }

private:
    struct SBin;
    struct STimedEvent;

    using Clock = std::chrono::steady_clock;

    static int TimerThread(void* manager);
    // The passes at once, as RunTimerPass does one (kElapsedPasses: those
    // of the clock that went by).
    static constexpr int64_t kElapsedPasses = -1;
    bool RunTimerPasses(int64_t passes);
    // Under the list's lock: the passes of the clock that went by since the
    // last one counted (0 while the thread does not count), now counted.
    int64_t TakeElapsedPasses();
    // Under the list's lock: the moment of the pass at which the first
    // pending event is due; max without one.
    Clock::time_point NextDue();
    // Stops processing and the timer thread, frees every timed event, bin
    // and queue.
    void Release();
    void StopTimer();
    // The bin of the type, or null.
    SBin* FindBin(int32_t eventType);

    const uint32_t m_passMs;
    std::function<void()> m_passProbe;
    ZHSIP::CUserMask m_users;
    // SBin pointers, newest first.
    ZHSIP::CLinkedList m_bins;
    // SEventQueue pointers, newest first.
    ZHSIP::CLinkedList m_queues;
    // STimedEvent pointers in the order they were put.
    ZHSIP::CMutexList m_timedEvents;
    // Set when a timed event is put; the timer thread waits for it (at most
    // until its next event is due).
    Utils::CEvent m_timerWake;
    // The timer thread's clock, under the list's lock: whether it counts,
    // and the moment of the last pass counted.
    bool m_counting = false;
    Clock::time_point m_counted;
    // Set by the timer thread as it ends.
    Utils::CEvent m_timerExited;
    Utils::CThread m_timerThread;
    std::atomic<bool> m_timerStarted{false};
    std::atomic<bool> m_stopping{false};
    // Written under the token.
    int32_t m_lastTimedEventId = 0;
};
