#pragma once
// The guard for log lines that carry an event payload. A payload may hold
// the agent's password as a URI parameter; such a payload is never written
// to a log, so every line that shows a payload asks MayLogPayload first.
#include "sipua/support/AgentPassword.h"

#include <cstdint>

namespace ZHSIP {

// False when the first `length` bytes of the payload hold the agent's
// password parameter, its name compared without regard to case (URI
// parameter names are case-insensitive). True for a null payload or a
// length below 1.
bool MayLogPayload(const char* payload, int32_t length);

// The number of bytes of the payload that a log line shows as text: up to
// its first NUL, at most `length`; 0 for a null payload.
int32_t PayloadTextLength(const char* payload, int32_t length);

} // namespace ZHSIP
