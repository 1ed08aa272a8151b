#pragma once
// CCallTracker: knows which calls into outside code (an observer, a timer
// callback, the bus hook) are running on which thread, so that the code
// removing such a target can wait until no other thread is still inside it.
//
// Use: under the lock that guards the set of targets, check the target is
// still there and call Begin; call End when the call returns. The remover
// takes the target out of its set under that lock, releases the lock and
// calls WaitIdle. Without that lock, the caller calls Begin first and then
// checks the target is still there with a sequentially consistent read of
// what the remover changes (sequentially consistent) before WaitIdle. A
// call running on the remover's own thread is the remover itself (a target
// removing itself) and is not waited for.
//
// Nor is a call whose thread is itself waiting in WaitIdle, on any tracker,
// for a call running on the remover's thread (directly or through further
// waiting threads): two observers on two listener threads that remove each
// other would otherwise wait for each other for ever. WaitIdle then returns
// while that call still runs (and logs so); the target is not called again.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CCallTracker {
public:
    void Begin(uintptr_t target);
    void End(uintptr_t target);
    void WaitIdle(uintptr_t target);

private:
    using Running = std::vector<std::pair<uintptr_t, std::thread::id>>;
    class CWaits;

    // The threads other than `excluded` running a call of the target.
    std::vector<std::thread::id> ThreadsRunning(uintptr_t target, std::thread::id excluded);

    // One call at a time is kept in the slot, which takes no lock: the usual
    // case of a thread calling its targets one after the other. Calls made
    // while the slot is taken go to m_running.
    std::atomic<bool> m_slotTaken{false};
    std::atomic<std::thread::id> m_slotThread{};
    std::atomic<uintptr_t> m_slotTarget{0};  // 0 while no call is in the slot

    std::mutex m_mutex;  // guards m_running
    Running m_running;
};
