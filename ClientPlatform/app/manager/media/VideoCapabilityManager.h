#pragma once
// Media::CVideoCapabilityManager: intersects the video formats the far end
// offered (a video connection's transmit set) with the formats this station
// can receive (its receive set), per codec family: H.261 by picture sizes,
// the H.263 family by picture sizes, custom picture, packing and annexes,
// H.264 by packetization mode, profile compatibility and level. The far-end
// formats are narrowed to what both sides support or dropped; the receive
// set becomes the matching local formats in the far end's order, then the
// unmatched ones.
#include "media/BaseMediaConnection.h"
#include "media/MediaCapabilities.h"
#include "media/VideoFormat.h"

#include <cstdint>

namespace Media {

class CVideoCapabilityManager {
public:
    // Constraint bits of the H.264 profile IOP byte.
    enum : uint8_t { CONSTRAINT_SET0 = 0x80, CONSTRAINT_SET1 = 0x40, CONSTRAINT_SET2 = 0x20 };

    virtual ~CVideoCapabilityManager() = default;

    // 0 when at least one video format is common; 1 when none is (the
    // connection is then reset) or there is no connection. The context 1
    // or 2 lets H.264 take the far end's profile (see NegotiateH264).
    int ProcessMediaCapabilities(Utils::CBaseMediaConnection* connection, int32_t context) const;
    static bool CapabilitiesDiffer(const Utils::CMediaCapabilities& a, const Utils::CMediaCapabilities& b)
    {
        return a != b;
    }
    // Narrows the far end's H.263 format to the first local H.263-family
    // format it shares a picture size with; that format's index in `local`,
    // or -1.
    int NegotiateH263(Utils::CH263Format& farEnd, const Utils::CMediaCapabilities& local, int32_t context) const;
    // Matches the far end's H.264 format with the first local H.264 format
    // and brings both to a common level and bit rate; that format's index in
    // `local`, or -1.
    int NegotiateH264(Utils::CH264Format& farEnd, Utils::CMediaCapabilities& local, int32_t context) const;
    // Whether a far end of profile q with IOP j can be served by the local
    // profile p with IOP i (0 Baseline, 1 Main, 2 Extended).
    static bool IsProfileCompatible(int32_t localProfile, uint8_t localIOP, int32_t farProfile, uint8_t farIOP);

private:
    // Narrows the far end's H.261 format to the local one; false when no
    // picture size is common.
    static bool NegotiateH261(Utils::CH261Format& farEnd, const Utils::CH261Format& local);
};

} // namespace Media
