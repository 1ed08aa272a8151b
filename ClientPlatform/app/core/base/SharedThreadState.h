#pragma once
// Starts a CThread whose routine works on a state object held by shared
// owners: the routine keeps its own reference, so the state stays valid while
// the thread finishes even when the owner of the CThread is gone (a stop that
// timed out leaves the thread to end on its own).
#include "core/base/Thread.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Utils {

template <typename State, int (*Routine)(const std::shared_ptr<State>&)>
int RunWithSharedState(void* argument)
{
    auto* holder = static_cast<std::shared_ptr<State>*>(argument);
    std::shared_ptr<State> state = std::move(*holder);
    delete holder;
    return Routine(state);
}

// Starts the thread; the result is CThread::Start's (0 when the thread runs).
template <typename State, int (*Routine)(const std::shared_ptr<State>&)>
int StartWithSharedState(CThread& thread, const CStringW& name, const std::shared_ptr<State>& state, int priority,
                         uint32_t stackSize)
{
    auto* holder = new std::shared_ptr<State>(state);
    int rc = thread.Start(name, &RunWithSharedState<State, Routine>, holder, priority, stackSize);
    // A thread that never ran has not taken its reference.
    if (rc != 0 && !thread.IsRunning())
        delete holder;
    return rc;
}

// The same with the thread's stored priority and stack values.
template <typename State, int (*Routine)(const std::shared_ptr<State>&)>
int StartWithSharedState(CThread& thread, const CStringW& name, const std::shared_ptr<State>& state)
{
    return StartWithSharedState<State, Routine>(thread, name, state, thread.GetPriority(), thread.GetStackSize());
}

// The state of a CSharedStateThread's run: the routine returns once `stop`
// is set, and Interrupt() wakes it from whatever it waits on.
struct SSharedRun {
    virtual ~SSharedRun() = default;
    // Called after `stop` is set.
    virtual void Interrupt() = 0;

    std::atomic<bool> stop {false};
};

// A thread whose routine works on a shared run state. Ending it sets the
// state's stop request and interrupts the routine before waiting for it.
// Starts and ends may come from several threads; a routine does not delete
// the object while the StartRun that started it has not returned.
class CSharedStateThread : public CThread {
public:
    // Ends the thread, waiting up to 5,000 ms.
    ~CSharedStateThread() override;

    // Stops and interrupts the current run, then waits up to the milliseconds
    // for the thread (from the thread itself: only asks).
    bool End(uint32_t milliseconds) override;

protected:
    // Makes `run` the current run, with a cleared stop request, and starts
    // Routine on it in a thread with the stored priority and stack values.
    // 0 when the thread runs. While the thread runs a run that was not asked
    // to stop, nothing is started and the result is 0: one thread per
    // object. A thread still running a stopped run is ended first (waiting
    // up to 5,000 ms); a run that has ended is not interrupted again. A run
    // may be started again on the same state when its Interrupt leaves the
    // state usable.
    template <typename State, int (*Routine)(const std::shared_ptr<State>&)>
    int StartRun(const CStringW& name, const std::shared_ptr<State>& run)
    {
        std::lock_guard<std::mutex> starting(m_runStartLock);
        if (IsActive())
            return 0;
        if (IsRunning())
            End(kDefaultEndWaitMs);
        // Held until the thread exists, so that an End on another thread
        // either comes first (and this run starts afresh) or finds the new
        // thread and stops it.
        std::lock_guard<std::mutex> guard(m_currentLock);
        run->stop = false;
        m_current = run;
        return StartWithSharedState<State, Routine>(*this, name, run);
    }

private:
    // True while the thread runs a run that was not asked to stop.
    bool IsActive();

    // Held through a whole StartRun; End does not take it.
    std::mutex m_runStartLock;
    // Guards m_current and the choice of the thread an End stops; never held
    // while waiting for a thread to end.
    std::mutex m_currentLock;
    std::shared_ptr<SSharedRun> m_current;
};

} // namespace Utils
