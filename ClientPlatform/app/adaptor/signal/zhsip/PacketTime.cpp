#include "adaptor/signal/zhsip/PacketTime.h"

#include <algorithm>
#include <limits>

namespace UAMedia {

namespace {

// value * multiplier / divisor rounded to the nearest, in 64 bits, at most
// the 32-bit limit; the three are above 0.
int32_t Scale(int32_t value, int64_t multiplier, int64_t divisor)
{
    const int64_t scaled = (value * multiplier + divisor / 2) / divisor;
    return static_cast<int32_t>(std::min<int64_t>(scaled, std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t PacketTimeOfSamples(int32_t samples, int32_t clockRate)
{
    return samples > 0 && clockRate > 0 ? Scale(samples, 1000, clockRate) : 0;
}

int32_t SamplesOfPacketTime(int32_t milliseconds, int32_t clockRate)
{
    return milliseconds > 0 && clockRate > 0 ? Scale(milliseconds, clockRate, 1000) : 0;
}

} // namespace UAMedia
