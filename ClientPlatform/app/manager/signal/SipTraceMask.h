#pragma once
// The secrets that the raw SIP trace masks before a message reaches the
// trace file: every agent password, the content of every "password",
// "conference-password" and "existingConferencePasscode" element (with or
// without a prefix; white space around it kept), every key after "inline:"
// and the key of every SDP "k=" line each read "***".
#include "core/base/StringA.h"

namespace SipTrace {

Utils::CStringA MaskSecrets(const Utils::CStringA& message);

} // namespace SipTrace
