#pragma once
// Bounded wait of the support library's thread tests: polls a state that
// another thread changes, so that a test waits on that state rather than on
// a guessed delay.
#include <chrono>
#include <functional>
#include <thread>

namespace uatest {

// True once `done` holds; false after ten seconds.
inline bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace uatest
