#pragma once
// When the next keep-alive RRQ goes out, in seconds after the timer starts.
#include <cstdint>

namespace H323::ras {

// The third delay with server-opened signalling where the formula gives 0
// or less (a time to live up to 200 s).
constexpr int kShortestThirdKeepAlive = 3;
// Any other delay with it is at least 1 s (a time to live below 10 s would
// give 0, which no timer runs).
constexpr int kShortestKeepAlive = 1;

// With server-opened signalling (`tts`) three attempts share the time to
// live: TTL x 3/4, TTL/10 (each at least 1 s) and TTL x 3/20 - 30 (3 s
// where that is not above 0), 30 s less than the TTL together from 200 s
// on. Without it one RRQ goes `margin`
// seconds before the TTL ends, or after `margin` seconds for a TTL not
// above it. The attempt is 0 to 2.
int KeepAliveDelaySeconds(uint32_t ttl, bool tts, int attempt, int margin);

} // namespace H323::ras
