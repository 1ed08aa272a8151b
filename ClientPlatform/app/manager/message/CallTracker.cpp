#include "manager/message/CallTracker.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>
#include <condition_variable>

// Every thread waiting in WaitIdle, on any tracker, with what it waits for.
// All waiters sleep on one condition: a call ending anywhere, or one more
// thread starting to wait, makes each of them look again.
class CCallTracker::CWaits {
public:
    // Made once and never freed: threads may still end calls while the
    // process runs its static destructors.
    static CWaits& Get()
    {
        static auto* const waits = new CWaits();
        return *waits;
    }

    // Whether `thread` waits, directly or through further waiting threads,
    // for a call running on `self`. Called with `mutex` held.
    bool WaitsFor(std::thread::id thread, std::thread::id self, std::vector<std::thread::id>& seen)
    {
        if (std::find(seen.begin(), seen.end(), thread) != seen.end())
            return false;
        seen.push_back(thread);
        for (const CWaiter& waiter : waiters) {
            if (waiter.thread != thread)
                continue;
            for (std::thread::id runner : waiter.tracker->ThreadsRunning(waiter.target, thread)) {
                if (runner == self || WaitsFor(runner, self, seen))
                    return true;
            }
        }
        return false;
    }

    struct CWaiter {
        std::thread::id thread;
        CCallTracker* tracker;
        uintptr_t target;
    };

    std::mutex mutex;  // taken before a tracker's own mutex, never after it
    std::condition_variable changed;
    std::vector<CWaiter> waiters;
    std::atomic<int> count{0};  // read without the mutex by End
};

void CCallTracker::Begin(uintptr_t target)
{
    bool taken = false;
    if (!m_slotTaken.load(std::memory_order_relaxed) &&
        m_slotTaken.compare_exchange_strong(taken, true, std::memory_order_acquire)) {
        m_slotThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        // Sequentially consistent: a remover that changed its set before
        // looking here either sees this call or is seen by the caller's
        // check that follows.
        m_slotTarget.store(target);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.emplace_back(target, std::this_thread::get_id());
}

void CCallTracker::End(uintptr_t target)
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_slotTarget.load(std::memory_order_relaxed) == target &&
        m_slotThread.load(std::memory_order_relaxed) == self) {
        // Sequentially consistent, before the waiter count is read: a waiter
        // that still saw the call is counted there.
        m_slotTarget.store(0);
        m_slotThread.store(std::thread::id(), std::memory_order_relaxed);
        m_slotTaken.store(false, std::memory_order_release);
    } else {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto entry = std::make_pair(target, self);
        for (auto& running : m_running) {
            if (running == entry) {
                running = m_running.back();
                m_running.pop_back();
                break;
            }
        }
    }
    CWaits& waits = CWaits::Get();
    if (waits.count.load() == 0)
        return;
    {
        // A waiter that saw this call is asleep by the time the lock is free.
        std::lock_guard<std::mutex> lock(waits.mutex);
    }
    waits.changed.notify_all();
}

void CCallTracker::WaitIdle(uintptr_t target)
{
    CWaits& waits = CWaits::Get();
    const std::thread::id self = std::this_thread::get_id();
    bool inCycle = false;
    {
        std::unique_lock<std::mutex> lock(waits.mutex);
        waits.waiters.push_back({self, this, target});
        ++waits.count;
        // A waiter held up by a call on this thread looks again: it may now
        // wait for a thread that waits for it.
        waits.changed.notify_all();
        for (;;) {
            const std::vector<std::thread::id> runners = ThreadsRunning(target, self);
            const bool mustWait = std::any_of(runners.begin(), runners.end(), [&](std::thread::id runner) {
                std::vector<std::thread::id> seen;
                return !waits.WaitsFor(runner, self, seen);
            });
            if (!mustWait) {
                inCycle = !runners.empty();
                break;
            }
            waits.changed.wait(lock);
        }
        for (auto it = waits.waiters.begin(); it != waits.waiters.end(); ++it) {
            if (it->thread == self && it->tracker == this) {
                waits.waiters.erase(it);
                break;
            }
        }
        --waits.count;
    }
    if (inCycle) {
        Utils::CLogger::GetInstance()->LogWarning(Utils::LOG_CAT_MSGMGR,
            L"A removal does not wait for a call whose thread waits for this thread.\n");
    }
}

std::vector<std::thread::id> CCallTracker::ThreadsRunning(uintptr_t target, std::thread::id excluded)
{
    std::vector<std::thread::id> threads;
    if (m_slotTarget.load() == target) {
        // Read after the target: the thread of that call or of a later one
        // (then a wait only looks again once that call ends).
        const std::thread::id thread = m_slotThread.load();
        if (thread != excluded)
            threads.push_back(thread);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_running) {
        if (entry.first == target && entry.second != excluded)
            threads.push_back(entry.second);
    }
    return threads;
}
