#include "voiceengine/audio/PacedThread.h"

#include <pthread.h>

#include <system_error>

namespace qvoe {
namespace {

// Behind by more than this many periods (a stalled machine), the clock
// starts afresh instead of running the missed blocks back to back.
constexpr int kMaxLatePeriods = 20;

} // namespace

bool PacedThread::Start(const std::string& name, std::function<void()> block, Clock::time_point origin,
                        Clock::duration period)
{
    if (period <= Clock::duration::zero())
        return false;
    if (m_thread.joinable()) {
        // A thread asked to end from inside itself is joined by the next
        // start; one still running is left as it is.
        bool stopping;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            stopping = m_stop;
        }
        if (!stopping || OnOwnThread())
            return false;
        m_thread.join();
    }
    m_block = std::move(block);
    m_origin = origin;
    m_period = period;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = false;
    }
    try {
        m_thread = std::thread(&PacedThread::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    pthread_setname_np(m_thread.native_handle(), name.substr(0, 15).c_str());
    return true;
}

bool PacedThread::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (!m_thread.joinable())
        return true;
    if (OnOwnThread())
        return false;
    m_thread.join();
    return true;
}

void PacedThread::Run()
{
    m_ownId = std::this_thread::get_id();
    const Clock::duration late = kMaxLatePeriods * m_period;
    Clock::time_point next = Clock::now();
    if (m_origin != Clock::time_point() && next - m_origin <= late)
        next = m_origin;
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop) {
        hold.unlock();
        m_block();
        next += m_period;
        const Clock::time_point now = Clock::now();
        if (now - next > late)
            next = now;
        hold.lock();
        // steady_clock waits on the monotonic clock, to the absolute time.
        m_wake.wait_until(hold, next, [this] { return m_stop; });
    }
}

} // namespace qvoe
