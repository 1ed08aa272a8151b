#pragma once
// The text-to-code conversions of the contact-centre information body:
// whole texts compared case-sensitively, -1 for any other text.
#include "core/base/StringW.h"

#include <cstdint>

namespace SipEvents {

// "none" 0, "auto-in" 1, "manual-in" 2, "acw" 3, "aux" 4.
int32_t WorkModeFromText(const Utils::CStringW& text);
// "none" 0, "requested" 1, "forced" 2.
int32_t OverrideFromText(const Utils::CStringW& text);
// The code of an error response name (its position in the body's table).
int32_t ErrorResponseCodeFromText(const Utils::CStringW& text);

} // namespace SipEvents
