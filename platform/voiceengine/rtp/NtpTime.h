#pragma once
// NTP timestamps (RFC 3550 section 4): 64-bit 32.32 fixed point seconds
// since 1900, and the "middle 32 bits" form (16.16) that report blocks
// carry in LSR and DLSR.
#include <chrono>
#include <cstdint>

namespace qvoe {

// An NTP timestamp from microseconds since 1970.
uint64_t NtpFromUnixMicros(int64_t micros);
// The middle 32 bits (16.16 seconds) of an NTP timestamp.
inline uint32_t NtpMiddle(uint64_t ntp)
{
    return static_cast<uint32_t>(ntp >> 16);
}
// A span of 16.16 NTP seconds in milliseconds (rounded).
int64_t NtpMiddleToMs(uint32_t span);

// The wall clock as NTP time for the SRs: read once from the system's clock,
// then advanced by the monotonic clock, so that a step of the system's clock
// cannot make a round-trip time jump or go negative. Thread-safe.
class NtpClock {
public:
    NtpClock();
    uint64_t Now() const;

private:
    uint64_t m_startNtp;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace qvoe
