#pragma once
// Small helpers of the engine's parts: random stream identities and the
// engine's monotonic clock.
#include <cstdint>

namespace qvoe {

// A random 32-bit value from the kernel's generator (SSRCs, initial sequence
// numbers and timestamps, as RFC 3550 asks).
uint32_t RandomUint32();
// Milliseconds of the monotonic clock.
int64_t NowMs();

} // namespace qvoe
