/*
 * Overwrites the packet times of the static table, so it must run after ParseMediaFormats has set
 * the frame durations: a ptime of 10 gives G729 max(10, 10) = 10 but G723 max(10, 30) = 30.
 */
#include "sipua/sdp/SdpPacketTime.h"

#include <algorithm>

namespace ZHSIP {

void SetReceivedPacketTimes(CSdpMedia& media, int32_t receivedPtime)
{
    const int32_t ptime = receivedPtime > 0 ? receivedPtime : kDefaultPacketTime;
    for (sLMAudioFormat& format : media.m_audioFormats)
        format.nPacketTime = std::max(ptime, format.nFrameDuration);
}

} // namespace ZHSIP
