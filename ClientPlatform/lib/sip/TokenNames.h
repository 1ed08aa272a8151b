#pragma once
// Lookup of a keyword in a token class's table of names.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

// The position of the name equal to the `length` characters at `text`
// (exact and case-sensitive), or -1.
int32_t findTokenName(const char* const* names, int32_t count, const char* text, int32_t length);
// The same for a zero-terminated text.
int32_t findTokenName(const char* const* names, int32_t count, const char* text);

}}} // namespace com::qelto::sip
