#include "voiceengine/audio/PacedThread.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <system_error>

namespace qvoe {
namespace {

constexpr long kPeriodNs = 10 * 1000 * 1000;
constexpr long kNsPerSecond = 1000 * 1000 * 1000;
// Behind by more than this many periods (a stalled machine), the clock
// starts afresh instead of running the missed blocks back to back.
constexpr long kMaxLatePeriods = 20;

void Advance(timespec& t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= kNsPerSecond) {
        t.tv_nsec -= kNsPerSecond;
        ++t.tv_sec;
    }
}

long long NsBetween(const timespec& from, const timespec& to)
{
    return (static_cast<long long>(to.tv_sec) - from.tv_sec) * kNsPerSecond + (to.tv_nsec - from.tv_nsec);
}

} // namespace

bool PacedThread::Start(const std::string& name, std::function<void()> block,
                        std::chrono::steady_clock::time_point origin)
{
    if (m_thread.joinable())
        return false;
    m_block = std::move(block);
    m_origin = origin;
    m_stop = false;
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
    m_stop = true;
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
    // steady_clock is CLOCK_MONOTONIC, the clock the sleeps below use.
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    if (m_origin != std::chrono::steady_clock::time_point()) {
        const long long origin =
            std::chrono::duration_cast<std::chrono::nanoseconds>(m_origin.time_since_epoch()).count();
        const timespec at{static_cast<time_t>(origin / kNsPerSecond), static_cast<long>(origin % kNsPerSecond)};
        if (NsBetween(at, next) <= kMaxLatePeriods * kPeriodNs)
            next = at;
    }
    while (!m_stop) {
        m_block();
        Advance(next, kPeriodNs);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (NsBetween(next, now) > kMaxLatePeriods * kPeriodNs)
            next = now;
        while (!m_stop && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
    }
}

} // namespace qvoe
