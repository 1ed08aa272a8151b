#pragma once
// The clock of the null and WAV devices: a thread that runs one block
// every period (10 ms unless told) on an absolute monotonic clock, so that
// the pace does not drift with the time each block takes. A stop wakes the
// thread at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qvoe {

class PacedThread {
public:
    using Clock = std::chrono::steady_clock;

    PacedThread() = default;
    ~PacedThread() { Stop(); }
    PacedThread(const PacedThread&) = delete;
    PacedThread& operator=(const PacedThread&) = delete;

    // Starts the thread (named `name`, at most 15 characters) running
    // `block` at once and then every `period`. The first block belongs to
    // `origin` (by default, now): a thread started after it runs the blocks
    // it is behind back to back, then keeps the pace. False when it is
    // running or cannot be started; a thread that stopped itself is joined
    // first.
    bool Start(const std::string& name, std::function<void()> block, Clock::time_point origin = Clock::time_point(),
               Clock::duration period = std::chrono::milliseconds(10));
    // Asks the thread to end and waits for it: a thread waiting for its
    // next block wakes at once, one inside its block ends after it.
    // From the thread itself it only asks and returns false (the next Start
    // joins it).
    bool Stop();
    bool OnOwnThread() const { return m_ownId.load() == std::this_thread::get_id(); }

private:
    void Run();

    std::function<void()> m_block;
    Clock::time_point m_origin;
    Clock::duration m_period{};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false; // under m_lock
    std::atomic<std::thread::id> m_ownId{}; // set by the thread itself
    std::thread m_thread;
};

} // namespace qvoe
