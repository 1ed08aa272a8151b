#pragma once
// Utils::CH264Elements: the limits of an H.264 level, or a format's limits
// with its custom values applied. 0 means no limit is known.
#include <cstdint>

namespace Utils {

class CH264Elements {
public:
    CH264Elements() = default;
    CH264Elements(int16_t reserved, int32_t mbps, int32_t fs, int32_t dpb, int32_t cpb, int32_t br)
        : value(reserved), maxMBPS(mbps), maxFS(fs), maxDPB(dpb), maxCPB(cpb), maxBR(br)
    {
    }
    virtual ~CH264Elements() = default;

    int16_t value = 0;
    int32_t maxMBPS = 0; // macroblocks per second
    int32_t maxFS = 0;   // frame size in macroblocks
    int32_t maxDPB = 0;  // decoded picture buffer, units of 1024 bytes
    int32_t maxCPB = 0;  // coded picture buffer, kbit
    int32_t maxBR = 0;   // bit rate, kbit/s
};

} // namespace Utils
