#pragma once
// Formatted text for the user agent.
//
// FormatText is a bounded printf with the code base's format conventions
// (core/base/Format.h). Format and AppendFormat understand only "%d"/"%D"
// (a 32-bit integer, decimal) and "%s"/"%S" (an 8-bit text; null writes
// nothing); a "%" followed by anything else is written as "%" and the next
// character is then read as ordinary text, so such a directive takes no
// argument.
#include <cstdarg>
#include <cstdint>

namespace ZHSIP {

class CStr;

// Writes the formatted text, terminated, into the buffer and returns its
// length; -1 for a null buffer or format, a size below 1, or a text that
// did not fit (the buffer then holds as much as fitted).
int32_t FormatText(char* buffer, int32_t size, const char* format, ...);
int32_t VFormatText(char* buffer, int32_t size, const char* format, va_list args);

// Format replaces the string's text with the output, AppendFormat appends
// it. Both return 0 and change nothing for a null, empty or blank format,
// else 1.
int32_t Format(CStr& output, const char* format, ...);
int32_t AppendFormat(CStr& output, const char* format, ...);

} // namespace ZHSIP
