#pragma once
// The contact-centre information body's error response names, generated
// from defs/ccerrorcodes.def: the name of code n is at index n.
#include <cstdint>

namespace SipEvents {

extern const wchar_t* const kCCErrorCodeNames[];
extern const int32_t kCCErrorCodeCount;

} // namespace SipEvents
