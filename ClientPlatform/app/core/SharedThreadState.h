#pragma once
// Starts a CThread whose routine works on a state object held by shared
// owners: the routine keeps its own reference, so the state stays valid while
// the thread finishes even when the owner of the CThread is gone (a stop that
// timed out leaves the thread to end on its own).
#include "core/Thread.h"

#include <memory>

namespace Utils {

template <typename State, int (*Routine)(const std::shared_ptr<State>&)>
int RunWithSharedState(void* argument)
{
    auto* holder = static_cast<std::shared_ptr<State>*>(argument);
    std::shared_ptr<State> state = std::move(*holder);
    delete holder;
    return Routine(state);
}

// Starts the thread with its stored priority and stack values; the result is
// CThread::Start's (0 when the thread runs).
template <typename State, int (*Routine)(const std::shared_ptr<State>&)>
int StartWithSharedState(CThread& thread, const CStringW& name, const std::shared_ptr<State>& state)
{
    auto* holder = new std::shared_ptr<State>(state);
    int rc = thread.Start(name, &RunWithSharedState<State, Routine>, holder, thread.GetPriority(),
                          thread.GetStackSize());
    // A thread that never ran has not taken its reference.
    if (rc != 0 && !thread.IsRunning())
        delete holder;
    return rc;
}

} // namespace Utils
