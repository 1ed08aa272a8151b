#pragma once
// Conversions between wide text, 8-bit text and UTF-8, and small text
// helpers. The UTF-8 codec is our own, so the results never depend on the
// process's C locale.
#include "core/base/StringA.h"
#include "core/base/StringW.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Utils {

// True for a code point that UTF-8 may carry: at most 0x10FFFF, no surrogate.
bool IsUnicodeScalar(uint32_t cp);
// Writes the UTF-8 form of a Unicode scalar into out (room for 4 bytes) and
// returns the number of bytes.
size_t EncodeUtf8(uint32_t cp, char* out);

// One byte per character; characters above 255 are dropped.
CStringA WideToNarrow(const CStringW& text);
// Each byte widened to one character (Latin-1); a null text gives empty.
void NarrowToWide(CStringW& out, const char* text);
CStringW NarrowToWide(const char* text);
CStringW NarrowToWide(const CStringA& text);

// UTF-8 form of the text. A text that is not valid Unicode (a surrogate, a
// value above 0x10FFFF) is narrowed byte-wise instead (WideToNarrow). The
// second form converts `length` characters, NUL included.
CStringA WideToUtf8(const CStringW& text);
CStringA WideToUtf8(const wchar_t* text, size_t length);
// Appends the UTF-8 form of `length` characters to out and returns true;
// returns false with out as it was when one of them is not a Unicode scalar.
// Text written in pieces this way gives the bytes that WideToUtf8 gives for
// the whole when every piece is appended.
bool AppendUtf8(std::string& out, const wchar_t* text, size_t length);
// How DecodeUtf8Text read its bytes.
struct Utf8Decoding {
    // Bytes that were not part of a valid UTF-8 sequence (strict: no overlong
    // forms, surrogates, values above 0x10FFFF or truncated sequences).
    size_t invalidBytes = 0;
    size_t firstInvalid = 0;  // offset of the first of them
    // The text was plainly not UTF-8 (bytes above 127 but not one valid
    // multi-byte sequence) and was widened byte-wise (Latin-1) instead.
    bool widened = false;
};
// Decodes length bytes into out, replacing its content. Valid sequences
// become their characters and each invalid byte becomes U+FFFD, unless the
// text is plainly not UTF-8 (see Utf8Decoding::widened). NUL bytes are kept.
// The decoder does not log, so that the logger can use it; callers that read
// outside input log what the result reports.
Utf8Decoding DecodeUtf8Text(const char* bytes, size_t length, std::wstring& out);

// Decodes UTF-8 up to the first NUL byte as DecodeUtf8Text does; the second
// form reads at most byteCount bytes. A null text gives empty.
CStringW MultiByteToWideString(const char* text);
CStringW MultiByteToWideString(const char* bytes, int byteCount);
CStringW MultiByteToWideString(const CStringA& text);
// Text of UTF-16 code units stored as bytes in the given order: a surrogate
// pair gives the character it encodes, a lone surrogate U+FFFD; an odd last
// byte is left out.
CStringW Utf16BytesToWide(const unsigned char* bytes, size_t length, bool bigEndian);
// For wide text that holds UTF-8 bytes one per character: narrows each
// character to its byte and decodes the bytes as UTF-8. A text with a
// character above 255 holds no such bytes and is returned as it is, and so
// is a text whose bytes are not valid UTF-8.
CStringW NarrowedWideToWideString(const CStringW& text);

// True when no character is above 128 (empty text included).
bool IsAsciiText(const CStringW& text);
// Two upper-case hexadecimal digits per byte, a line break ("\n") after
// every lineLength bytes and a blank after every groupLength bytes (0 means
// none); nothing after the last byte.
CStringW BytesToHexText(const void* bytes, int count, int lineLength, int groupLength);
// True for 1 to 30 characters, each a decimal digit, "*" or "#".
bool IsValidDialString(const CStringW& text);
// The system's message for an errno value, e.g. "Connection refused"; empty
// when the system has no text for the value.
CStringW FormatSystemErrorText(int code);

} // namespace Utils
