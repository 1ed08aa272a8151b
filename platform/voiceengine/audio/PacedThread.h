#pragma once
// The clock of the null and WAV devices: a thread that runs one block
// every 10 ms on an absolute monotonic clock, so that the pace does not
// drift with the time each block takes.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace qvoe {

class PacedThread {
public:
    PacedThread() = default;
    ~PacedThread() { Stop(); }
    PacedThread(const PacedThread&) = delete;
    PacedThread& operator=(const PacedThread&) = delete;

    // Starts the thread (named `name`, at most 15 characters) running
    // `block` at once and then every 10 ms. The first block belongs to
    // `origin` (by default, now): a thread started after it runs the blocks
    // it is behind back to back, then keeps the pace. False when it is
    // running or cannot be started.
    bool Start(const std::string& name, std::function<void()> block,
               std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::time_point());
    // Asks the thread to end and waits for it (it ends within one period).
    // From the thread itself it only asks and returns false.
    bool Stop();
    bool OnOwnThread() const { return m_ownId.load() == std::this_thread::get_id(); }

private:
    void Run();

    std::function<void()> m_block;
    std::chrono::steady_clock::time_point m_origin;
    std::atomic<bool> m_stop{false};
    std::atomic<std::thread::id> m_ownId{}; // set by the thread itself
    std::thread m_thread;
};

} // namespace qvoe
