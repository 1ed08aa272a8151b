#pragma once
// printf formatting with the code base's format conventions.
//
// The formats of this code base were written for a compiler where, in a wide
// format, "%s" and "%c" take a wide text and character, "%S"/"%hs" and
// "%C"/"%hc" an 8-bit one, and where "%ld" is 32-bit. TranslateFormat
// rewrites such a format into what the C library expects; every other
// directive (flags, width, precision, "*", "%%", "%ls") is kept as it is.
//
// The formatting helpers apply the same meanings and grow their result as
// needed. Text arguments of the other width are converted with our own
// UTF-8 codec, never through the C locale: an 8-bit text in a wide format is
// read as UTF-8, a wide text in an 8-bit format is written as UTF-8 (a
// precision then counts bytes and never splits a character). "%n" writes
// nothing.
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/base/TextBuffer.h"

#include <cstdarg>
#include <string>

namespace Utils {

std::wstring TranslateFormat(const wchar_t* format);
std::string TranslateFormat(const char* format);

// The formatted text; a null format gives empty.
CStringW VFormatW(const wchar_t* format, va_list args);
CStringA VFormatA(const char* format, va_list args);
CStringW FormatW(const wchar_t* format, ...);
CStringA FormatA(const char* format, ...);

// The formatted text appended to `out` as UTF-8 without building any other
// string on the way, cut after maxChars characters: for a wide format the
// same bytes as WideToUtf8(VFormatW(format, args).Left(maxChars)), for an
// 8-bit one VFormatA's text cut after maxChars characters. A null format
// appends nothing.
void VFormatUtf8(CTextBuffer& out, const wchar_t* format, va_list args, size_t maxChars);
void VFormatUtf8(CTextBuffer& out, const char* format, va_list args, size_t maxChars);

} // namespace Utils
