#pragma once
// The packet time of received audio formats.
//
// A format's packet time is milliseconds of audio per packet, the one unit
// the field has everywhere: the static payload defaults, the records of
// local offers, and the media layer, which derives frames per packet as
// packet time divided by frame duration. A received format takes the
// stream's ptime, or 20 ms when none is stated, and at least one frame of
// its own (a G.723 stream without ptime carries 30 ms, not two thirds of a
// frame). The media record keeps the ptime as received (0 when absent).
#include "sipua/sdp/Sdp.h"

namespace ZHSIP {

constexpr int32_t kDefaultPacketTime = 20;

void SetReceivedPacketTimes(CSdpMedia& media, int32_t receivedPtime);

} // namespace ZHSIP
