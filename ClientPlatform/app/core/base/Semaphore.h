#pragma once
// Utils::CSemaphore: a counting semaphore that starts at 0 and holds at most
// 10,000 counts. Close() ends it: waiters are woken and fail, and later waits
// and releases fail too.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Utils {

class CSemaphore {
public:
    static constexpr uint32_t kMaximumCount = 10000;

    // Results of Wait.
    enum eWaitResult : int {
        WAIT_SIGNALLED = 0,
        WAIT_FAILED = 1,
    };

    CSemaphore() = default;
    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    // Takes one count, waiting without limit until there is one. Returns an
    // eWaitResult; WAIT_FAILED once the semaphore is closed.
    int Wait();

    // Adds one count. False at the maximum or after Close.
    bool Release();

    void Close();

private:
    std::mutex m_mutex;
    std::condition_variable m_available;
    uint32_t m_count = 0;
    bool m_closed = false;
};

} // namespace Utils
