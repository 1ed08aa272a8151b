#pragma once
// The format parameters of a received H.263 or H.264 video codec, as the
// name/value pairs of a video format: what the SIP stack read into its
// codec fields, written back in a fixed order.
#include "sipua/sdp/Sdp.h"

#include <vector>

namespace com {
namespace qelto {
namespace sip {
class Codec;
}
} // namespace qelto
} // namespace com

namespace ZHSIP {

// "CUSTOM" (width,height,interval of the first custom picture), "CIF16",
// "CIF4", "CIF", "QCIF", "SQCIF" (minimum picture intervals), "F", "I", "T",
// "J" (annexes) and "BPP", each only when stated.
std::vector<sLMFormatParam> H263FormatParams(const com::qelto::sip::Codec& codec);

// "profile-level-id" (six hex digits, when profile and level are stated),
// "max-br", "max-mbps", "max-fs", "max-dpb", "max-cpb",
// "packetization-mode", "parameter-add", "redundant-pic-cap" (written as 0
// when the codec lacks it) and "max-rcmd-nalu-size", each only when stated.
std::vector<sLMFormatParam> H264FormatParams(const com::qelto::sip::Codec& codec);

// Replaces the format's parameters with the list.
void SetFormatParams(sLMFormatParamSet& format, const std::vector<sLMFormatParam>& params);

} // namespace ZHSIP
