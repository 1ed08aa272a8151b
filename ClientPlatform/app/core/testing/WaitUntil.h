#pragma once
// Test helper: a bounded wait on a state that another thread changes, so
// that a test waits on that state rather than on a guessed delay.
#include <chrono>
#include <functional>
#include <thread>

namespace TestThreads {

// True once `done` holds; false when `limit` passes first.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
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
