#pragma once
// Test helper: a bounded wait on a state that another thread changes, so
// that a test waits on that state rather than on a guessed delay.
#include <chrono>
#include <functional>
#include <thread>

namespace TestThreads {

// True once `done` holds; false when `limit` passes first. The default
// bound is generous: it is only reached when the state never comes, and the
// tests run in parallel on loaded machines with few cores, under the
// sanitizers.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace TestThreads
