#pragma once
// The length of an audio packet in the two models. The media model counts
// it in samples of the format's clock (packet size: 160 for 20 ms at
// 8,000 Hz); the user agent's records count it in milliseconds, the unit of
// SDP's ptime (packet time and frame duration). The helper converts with the
// format's clock rate wherever a length crosses from one model to the other.
#include <cstdint>

namespace UAMedia {

// Milliseconds of a packet of that many samples at the clock rate (Hz),
// rounded to the nearest; 0 when either number is 0 or less.
int32_t PacketTimeOfSamples(int32_t samples, int32_t clockRate);

// Samples of a packet of that many milliseconds at the clock rate (Hz),
// rounded to the nearest and at most the 32-bit limit; 0 when either number
// is 0 or less.
int32_t SamplesOfPacketTime(int32_t milliseconds, int32_t clockRate);

} // namespace UAMedia
