#pragma once
// Session descriptions as text for the tests of the user agent's SDP model
// and of what sits on it: a CSdp built into text, and text read into a CSdp,
// both through the SIP stack's session description.
#include "sipua/sdp/Sdp.h"

#include <cstdint>
#include <string>

namespace com { namespace qelto { namespace sip { namespace sdptext {

// The text the stack writes for the CSdp; empty when the build fails.
std::string Build(ZHSIP::CSdp& sdp);

// Clears the CSdp, sets the mode and reads the text into it: the parse's
// result, or -1 when the stack does not read the text.
int Parse(ZHSIP::CSdp& sdp, const std::string& text, int32_t mode = ZHSIP::kSdpModeNone);

}}}} // namespace com::qelto::sip::sdptext
