#include "voiceengine/rtp/RoundTripTime.h"

#include "voiceengine/rtp/NtpTime.h"

#include <algorithm>

namespace qvoe {
namespace {

// 5 ms in the 16.16 fixed point of the report fields.
constexpr uint32_t kRoundingSlack = 65536 * 5 / 1000;

} // namespace

bool RoundTripTime::OnReportBlock(uint32_t lastSr, uint32_t delaySinceLastSr, uint64_t arrivalNtp)
{
    if (lastSr == 0)
        return false;
    // Modulo 2^16 seconds, as the fields are: the time since our SR left.
    const uint32_t sinceSr = NtpMiddle(arrivalNtp) - lastSr;
    if (sinceSr >= 0x80000000u)
        return false;
    // A peer that rounds its delay up (to whole milliseconds, say) can give
    // an arrival slightly before LSR + DLSR on a short link: that is a
    // round trip of about 0, not a bad block.
    if (sinceSr < delaySinceLastSr && delaySinceLastSr - sinceSr > kRoundingSlack)
        return false;
    const uint32_t roundTrip = sinceSr < delaySinceLastSr ? 0 : sinceSr - delaySinceLastSr;
    // Below 2^15 seconds, so the milliseconds fit an int.
    const int rtt = static_cast<int>(NtpMiddleToMs(roundTrip));
    const std::lock_guard<std::mutex> hold(m_lock);
    m_lastMs = rtt;
    m_minMs = m_count == 0 ? rtt : std::min(m_minMs, rtt);
    m_maxMs = m_count == 0 ? rtt : std::max(m_maxMs, rtt);
    m_sumMs += rtt;
    ++m_count;
    return true;
}

int RoundTripTime::LastMs() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_lastMs;
}

RttSummary RoundTripTime::Summary() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_count == 0)
        return RttSummary{};
    return RttSummary{m_minMs, m_maxMs, static_cast<int>((m_sumMs + m_count / 2) / m_count)};
}

void RoundTripTime::Reset()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_lastMs = 0;
    m_minMs = 0;
    m_maxMs = 0;
    m_sumMs = 0;
    m_count = 0;
}

} // namespace qvoe
