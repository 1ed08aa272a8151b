#pragma once
// Text rules of the XML markup: escaping on write, reference resolution on
// read, and the decimal reading of element data and attributes.
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace XML {

// Sets of characters below 64, one bit each, tested with one shift.
constexpr uint64_t CharBit(wchar_t c)
{
    return uint64_t(1) << static_cast<unsigned>(c);
}
constexpr uint64_t kMarkupSpace = CharBit(L' ') | CharBit(L'\t') | CharBit(L'\r') | CharBit(L'\n');
constexpr uint64_t kNameDelimiter = kMarkupSpace | CharBit(L'/') | CharBit(L'>') | CharBit(L'<') | CharBit(L'=');

// Without a branch: text mixes characters below and above 64 at random.
inline bool InCharSet(uint64_t set, wchar_t c)
{
    const uint32_t code = static_cast<uint32_t>(c); // NOLINT(bugprone-signed-char-misuse): wchar_t, not a byte
    return ((set >> (code & 63)) & static_cast<uint64_t>(code < 64)) != 0;
}

// White space between markup: blank, tab, CR, LF.
inline bool IsMarkupSpace(wchar_t c)
{
    return InCharSet(kMarkupSpace, c);
}

// Characters that end an element or attribute name.
inline bool IsNameDelimiter(wchar_t c)
{
    return InCharSet(kNameDelimiter, c);
}

// True for the characters an XML 1.0 document may hold: tab, LF, CR,
// U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF.
inline bool IsXmlChar(wchar_t ch)
{
    const uint32_t c = static_cast<uint32_t>(ch); // NOLINT(bugprone-signed-char-misuse): wchar_t, not a byte
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

#if defined(__SSE2__)
// Bits, four per character, of the four characters at p that equal the
// ones in `wanted`.
inline unsigned SameAsFour(const wchar_t* p, __m128i wanted)
{
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(chars, wanted)));
}
#endif

// The first `c` in [p, end), or end. Compared eight or four characters at a
// time where SSE2 is there (every x86-64 processor): most searches in a
// document stop within a few characters (the line break between two tags, a
// short value), where a library call would cost more than the search.
inline const wchar_t* FindChar(const wchar_t* p, const wchar_t* end, wchar_t c)
{
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4, "four characters per 16 bytes");
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(c));
    for (; end - p >= 8; p += 8) {
        const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted);
        const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)), wanted);
        // Two mask bits per character.
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi32(low, high)));
        if (mask)
            return p + __builtin_ctz(mask) / 2;
    }
    if (end - p >= 4) {
        // Four from here, then the last four, which may overlap them.
        unsigned mask = SameAsFour(p, wanted);
        if (mask)
            return p + __builtin_ctz(mask) / 4;
        mask = SameAsFour(end - 4, wanted);
        return mask ? end - 4 + __builtin_ctz(mask) / 4 : end;
    }
#endif
    while (p < end && *p != c)
        ++p;
    return p;
}

// Text is escaped for element content ("<", "&", ">") or, for an attribute
// value in quotes, "'" and "\"" as well. Characters that XML 1.0 does not
// allow (not even as a character reference, e.g. U+0001 or a lone
// surrogate) are written as U+FFFD, so that every parser accepts the
// document.
struct EscapedSize {
    size_t length = 0;    // characters of the text
    size_t escaped = 0;   // characters once escaped
    size_t replaced = 0;  // characters written as U+FFFD
};
EscapedSize MeasureEscaped(const wchar_t* text, bool attribute);
// Writes the text escaped at `to`, which has room for size.escaped
// characters (size from MeasureEscaped); returns the end of what it wrote.
wchar_t* WriteEscaped(wchar_t* to, const wchar_t* text, const EscapedSize& size, bool attribute);
// Appends the text escaped; returns how many characters became U+FFFD.
size_t AppendEscaped(std::wstring& out, const wchar_t* text, bool attribute);

// The text of [begin, end) with "&lt;", "&gt;", "&amp;", "&apos;", "&quot;"
// and character references ("&#" decimal ";" or "&#x" hexadecimal ";")
// replaced; any other "&" stays as it is. UnescapeFrom takes the text's
// first '&' as well and writes the result into `out`, in the storage it
// already has when that is large enough; Unescape, in line, finds the '&',
// as most element data and attribute values hold none and are copied as
// they stand.
void UnescapeFrom(const wchar_t* begin, const wchar_t* amp, const wchar_t* end, std::wstring& out);
inline std::wstring Unescape(const wchar_t* begin, const wchar_t* end)
{
    const wchar_t* amp = FindChar(begin, end, L'&');
    if (amp == end)
        return std::wstring(begin, end);
    std::wstring out;
    UnescapeFrom(begin, amp, end, out);
    return out;
}

// Base-10 number: leading white space and a sign accepted, stops at the first
// non-digit, no digits gives 0, clamped to the signed 32-bit range.
int32_t ParseInt32(const wchar_t* text);

// Decimal text of a value, as "%d" and "%u" write it.
class DecimalText {
public:
    explicit DecimalText(int64_t value);
    const wchar_t* c_str() const { return m_start; }

private:
    wchar_t m_buffer[24];
    const wchar_t* m_start;
};

} // namespace XML
