#pragma once
// Utils::CEvent: a manual-reset event. It starts unsignalled, stays signalled
// after Set until Reset, and releases every waiter while signalled.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Utils {

class CEvent {
public:
    // Results of Wait.
    enum eWaitResult : int {
        WAIT_SIGNALLED = 0,
        WAIT_FAILED = 1,
        WAIT_TIMEOUT = 2,
    };

    CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();

    // Waits until the event is signalled, at most the given milliseconds
    // (0 = without limit). Returns an eWaitResult.
    int Wait(uint32_t milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_set = false;
};

} // namespace Utils
