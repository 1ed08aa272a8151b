#pragma once
// Which G.729 formats an offer carries. Outside offers, and for every other
// encoding, each format is admitted. In an offer a "G729" format is left out
// while G.729 is disabled; otherwise one without parameters is admitted,
// and one whose first parameter is "annexb" when its value is "yes", or
// "no" while no G.729 format of the list states "annexb=yes" first. Any
// other first parameter or value leaves the format out. So an offer that
// lists a payload type with annexb=no and again with annexb=yes keeps only
// the second.
#include "sipua/sdp/Sdp.h"

#include <vector>

namespace ZHSIP {

class CSdpG729Filter {
public:
    CSdpG729Filter(int32_t mode, int32_t enableG729, const std::vector<sLMAudioFormat>& formats);
    bool Admits(const sLMAudioFormat& format) const;

private:
    bool m_offer;
    bool m_enabled;
    bool m_annexbYesListed = false;
};

} // namespace ZHSIP
