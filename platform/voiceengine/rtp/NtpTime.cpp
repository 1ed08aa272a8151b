#include "voiceengine/rtp/NtpTime.h"

namespace qvoe {
namespace {

// Seconds from 1900-01-01 (the NTP era 0) to 1970-01-01.
constexpr uint64_t kNtpUnixOffsetSeconds = 2208988800u;
constexpr int64_t kMicrosPerSecond = 1000000;

// A non-negative span of microseconds in 32.32 fixed point seconds.
uint64_t FixedFromMicros(int64_t micros)
{
    const uint64_t seconds = static_cast<uint64_t>(micros / kMicrosPerSecond);
    const uint64_t fraction = (static_cast<uint64_t>(micros % kMicrosPerSecond) << 32) / kMicrosPerSecond;
    return (seconds << 32) | fraction;
}

} // namespace

uint64_t NtpFromUnixMicros(int64_t micros)
{
    return (kNtpUnixOffsetSeconds << 32) + FixedFromMicros(micros);
}

int64_t NtpMiddleToMs(uint32_t span)
{
    return (int64_t{span} * 1000 + 0x8000) >> 16;
}

NtpClock::NtpClock()
    : m_startNtp(NtpFromUnixMicros(
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count())),
      m_start(std::chrono::steady_clock::now())
{
}

uint64_t NtpClock::Now() const
{
    const int64_t micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start).count();
    return m_startNtp + FixedFromMicros(micros);
}

} // namespace qvoe
