#include "manager/h323/ras/RASKeepAliveDelay.h"

#include <algorithm>

namespace H323::ras {

int KeepAliveDelaySeconds(uint32_t ttl, bool tts, int attempt, int margin)
{
    const int64_t live = ttl;
    if (!tts)
        return int(live > margin ? live - margin : margin);
    switch (attempt) {
    case 0:
        return int(std::max<int64_t>(live * 3 / 4, kShortestKeepAlive));
    case 1:
        return int(std::max<int64_t>(live / 10, kShortestKeepAlive));
    default: {
        const int64_t third = live * 3 / 20 - 30;
        return int(third <= 0 ? kShortestThirdKeepAlive : third);
    }
    }
}

} // namespace H323::ras
