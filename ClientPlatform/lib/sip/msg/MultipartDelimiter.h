#pragma once
// The end of a multipart delimiter line ("--" and the boundary): a whole
// boundary is followed by the close ("--") or by optional blanks and CR LF,
// so that a longer boundary beginning with a shorter one ("b10" while "b1"
// is open) is never taken for it.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

// True when the boundary that ends before `end` in `text` (of `size` bytes)
// is a whole one.
bool endsMultipartDelimiter(const char* text, int32_t size, int32_t end);

}}} // namespace com::qelto::sip
