#include "manager/h323/ras/RASKeepAliveDelay.h"

namespace H323::ras {

int KeepAliveDelaySeconds(uint32_t ttl, bool tts, int attempt, int margin)
{
    const int64_t live = ttl;
    if (!tts)
        return int(live > margin ? live - margin : margin);
    switch (attempt) {
    case 0:
        return int(live * 3 / 4);
    case 1:
        return int(live / 10);
    default: {
        const int64_t third = live * 3 / 20 - 30;
        return int(third <= 0 ? kShortestThirdKeepAlive : third);
    }
    }
}

} // namespace H323::ras
