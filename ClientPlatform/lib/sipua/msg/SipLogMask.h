#pragma once
// The one redaction step of every log line that shows a SIP message or a
// received buffer: secrets that travel inside SIP texts are replaced by
// "***" before the text reaches the logger.
#include "sipua/support/AgentPassword.h"

#include <cstddef>
#include <string>

namespace ZHSIP {

// A copy of the `length` bytes of the text (NUL bytes included) in which
// the value of every agent-password parameter (its name compared without
// regard to case) and the key of every "inline:" key parameter on a line
// that holds a crypto attribute ("a=crypto:" or "a=acap:N crypto:"), and
// the key of every SDP encryption-key line ("k=clear:", "k=base64:", ...)
// read "***". A null text gives an empty copy.
std::string MaskSipSecrets(const char* text, size_t length);

} // namespace ZHSIP
