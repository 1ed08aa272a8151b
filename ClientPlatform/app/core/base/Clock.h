#pragma once
// Sleeping and reading the clocks. Tick counts come from the monotonic clock
// and measure durations; the current time in seconds is wall-clock UTC.
#include <cstdint>

namespace Utils {

// Suspends the calling thread for the given milliseconds.
void SleepMs(uint32_t milliseconds);

// Milliseconds of the monotonic clock; the 32-bit form wraps about every
// 49.7 days, so compare two readings by their unsigned difference.
uint32_t GetTickCountMs();
uint64_t GetTickCountMs64();

// Seconds since 1970-01-01 00:00:00 UTC.
int64_t GetCurrentTimeSeconds();

} // namespace Utils
