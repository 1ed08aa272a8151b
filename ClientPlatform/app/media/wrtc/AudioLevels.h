#pragma once
// The records of the adaptor's level and statistics queries. Both start
// cleared; the adaptor fills only the fields named here and leaves the rest
// as the caller set them.
#include <cstdint>

namespace WEQMedia {

struct CAudioLevels {
    bool valid = false;
    int32_t speechOutputLevel = 0;
    int32_t speechInputLevel = 0;
    int32_t reserved[4] = {};
    uint8_t reservedBytes[16] = {};
};

// Audio statistics of the engine build that had them: always zero here.
struct CAudioStatistics {
    uint8_t values[96] = {};
};

} // namespace WEQMedia
