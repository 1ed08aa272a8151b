#pragma once
// CCallTracker: knows which calls into outside code (an observer, a timer
// callback) are running on which thread, so that the code removing such a
// target can wait until no other thread is still inside it.
//
// Use: under the lock that guards the set of targets, check the target is
// still there and call Begin; call End when the call returns. The remover
// takes the target out of its set under that lock, releases the lock and
// calls WaitIdle. A call running on the remover's own thread is the remover
// itself (a target removing itself) and is not waited for.
#include <condition_variable>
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
    bool RunningElsewhere(uintptr_t target) const;

    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::vector<std::pair<uintptr_t, std::thread::id>> m_running;
    int m_waiters = 0;
};
