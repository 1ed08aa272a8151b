#pragma once
// The secrets that the raw SIP trace masks before a message reaches the
// trace file: every agent password, the content of every "<password>"
// element (white space around it kept), every key after "inline:" and the
// key of every SDP "k=" line each read "***".
#include "core/base/StringA.h"

namespace SipTrace {

Utils::CStringA MaskSecrets(const Utils::CStringA& message);

} // namespace SipTrace
