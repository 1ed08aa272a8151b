#include "core/xml/MarkupText.h"

#include "core/base/HexDigit.h"
#include <cwchar>

namespace XML {

namespace {

struct Entity {
    const wchar_t* name; // after '&', ';' included
    size_t length;
    wchar_t ch;
};

const Entity kEntities[] = {
    {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"amp;", 4, L'&'}, {L"apos;", 5, L'\''}, {L"quot;", 5, L'"'},
};

// Reads an entity reference after '&' at `p`. Returns the position after
// its ';' and sets `ch`, or null when it is none of the five. The names are
// a few characters: compared in line rather than through a library call.
const wchar_t* ReadEntity(const wchar_t* p, const wchar_t* end, wchar_t& ch)
{
    for (const Entity& e : kEntities) {
        if (static_cast<size_t>(end - p) < e.length)
            continue;
        size_t i = 0;
        while (i < e.length && p[i] == e.name[i])
            ++i;
        if (i == e.length) {
            ch = e.ch;
            return p + e.length;
        }
    }
    return nullptr;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}


// Reads a character reference after "&#" at `p`. Returns the position after
// its ';' and sets `ch`, or null when it is not a usable reference (then the
// '&' stays as it is). NUL, surrogates and values beyond Unicode are refused.
const wchar_t* ReadCharRef(const wchar_t* p, const wchar_t* end, wchar_t& ch)
{
    unsigned base = 10;
    if (p < end && (*p == L'x' || *p == L'X')) {
        base = 16;
        ++p;
    }
    uint32_t value = 0;
    int digits = 0;
    for (; p < end && *p != L';'; ++p) {
        int d = base == 16 ? Utils::HexDigitValue(*p) : (*p >= L'0' && *p <= L'9' ? *p - L'0' : -1);
        if (d < 0 || ++digits > 8)
            return nullptr;
        value = value * base + static_cast<uint32_t>(d);
    }
    if (p == end || digits == 0 || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return nullptr;
    ch = static_cast<wchar_t>(value);
    return p + 1;
}

const wchar_t kReplacementChar = 0xFFFD;

// Characters that end a run written as it is: those below 64 in the set (NUL,
// controls other than tab, LF and CR, and the characters to escape), and
// all from U+D800 on, which are then checked one by one.
constexpr uint64_t kControls = (CharBit(L' ') - 1) & ~(CharBit(L'\t') | CharBit(L'\n') | CharBit(L'\r'));
constexpr uint64_t kContentStops = kControls | CharBit(L'<') | CharBit(L'&') | CharBit(L'>');
constexpr uint64_t kAttributeStops = kContentStops | CharBit(L'\'') | CharBit(L'"');

bool EndsRun(wchar_t ch, uint64_t stops)
{
    const uint32_t c = static_cast<uint32_t>(ch); // NOLINT(bugprone-signed-char-misuse): wchar_t, not a byte
    return InCharSet(stops, ch) | (c >= 0xD800);
}

// The first character in [p, end) that may end a run, or end. Where SSE2 is
// there, four characters are checked at once against a wider set (every
// character below U+0020, tab, LF and CR included), whose extra members the
// caller writes as they are.
const wchar_t* FindRunEnd(const wchar_t* p, const wchar_t* end, bool attribute)
{
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4, "four characters per 16 bytes");
    // Signed compares: a value from 0x80000000 on is below U+0020 for them,
    // and ends a run either way.
    const __m128i space = _mm_set1_epi32(0x20);
    const __m128i lastBelowSurrogates = _mm_set1_epi32(0xD7FF);
    const __m128i lt = _mm_set1_epi32(L'<'), amp = _mm_set1_epi32(L'&'), gt = _mm_set1_epi32(L'>');
    // In content the quotes are written as they are: '<' stands in for them.
    const __m128i apos = _mm_set1_epi32(attribute ? L'\'' : L'<');
    const __m128i quot = _mm_set1_epi32(attribute ? L'"' : L'<');
    for (; end - p >= 4; p += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_cmplt_epi32(c, space), _mm_cmpgt_epi32(c, lastBelowSurrogates));
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi32(c, lt), _mm_cmpeq_epi32(c, amp)));
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi32(c, gt), _mm_cmpeq_epi32(c, apos)));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi32(c, quot));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask)
            return p + __builtin_ctz(mask) / 4;
    }
#endif
    const uint64_t stops = attribute ? kAttributeStops : kContentStops;
    while (p < end && !EndsRun(*p, stops))
        ++p;
    return p;
}

// What happens to a character that ends a run: 1 when it is written as it
// is after all, the length of its escape, or kReplaced.
constexpr size_t kReplaced = 100;

size_t Disposal(wchar_t c)
{
    switch (c) {
    case L'<':
    case L'>': return 4;
    case L'&': return 5;
    case L'\'':
    case L'"': return 6;
    default: return IsXmlChar(c) ? 1 : kReplaced;
    }
}

const wchar_t* EscapeOf(wchar_t c)
{
    switch (c) {
    case L'<': return L"&lt;";
    case L'&': return L"&amp;";
    case L'>': return L"&gt;";
    case L'\'': return L"&apos;";
    default: return L"&quot;";
    }
}

} // namespace

EscapedSize MeasureEscaped(const wchar_t* text, bool attribute)
{
    EscapedSize size;
    if (!text)
        return size;
    size.length = std::wcslen(text);
    size.escaped = size.length;
    const wchar_t* const end = text + size.length;
    for (const wchar_t* p = FindRunEnd(text, end, attribute); p < end; p = FindRunEnd(p + 1, end, attribute)) {
        const size_t disposal = Disposal(*p);
        if (disposal == kReplaced)
            ++size.replaced;
        else
            size.escaped += disposal - 1;
    }
    return size;
}

wchar_t* WriteEscaped(wchar_t* to, const wchar_t* text, const EscapedSize& size, bool attribute)
{
    if (size.escaped == size.length && !size.replaced)
        return std::wmemcpy(to, text, size.length) + size.length;
    const wchar_t* const end = text + size.length;
    for (const wchar_t* p = text;; ++p) {
        const wchar_t* const stop = FindRunEnd(p, end, attribute);
        to = std::wmemcpy(to, p, static_cast<size_t>(stop - p)) + (stop - p);
        if (stop == end)
            return to;
        p = stop;
        const size_t disposal = Disposal(*p);
        if (disposal == 1)
            *to++ = *p;
        else if (disposal == kReplaced)
            *to++ = kReplacementChar;
        else
            to = std::wmemcpy(to, EscapeOf(*p), disposal) + disposal;
    }
}

size_t AppendEscaped(std::wstring& out, const wchar_t* text, bool attribute)
{
    const EscapedSize size = MeasureEscaped(text, attribute);
    const size_t start = out.size();
    out.resize(start + size.escaped);
    WriteEscaped(out.data() + start, text, size, attribute);
    return size.replaced;
}

void UnescapeFrom(const wchar_t* begin, const wchar_t* amp, const wchar_t* end, std::wstring& out)
{
    // A reference is never shorter than its character: the text is copied
    // whole and resolved in place, each piece moving towards the start, then
    // cut to what was written.
    out.assign(begin, end);
    wchar_t* const first = out.data();
    wchar_t* const last = first + out.size();
    wchar_t* to = first + (amp - begin);
    for (const wchar_t* p = to; p < last;) {
        // p is at an '&'.
        wchar_t ch = 0;
        const wchar_t* after =
            p + 1 < last && p[1] == L'#' ? ReadCharRef(p + 2, last, ch) : ReadEntity(p + 1, last, ch);
        if (after) {
            *to++ = ch;
            p = after;
        } else {
            *to++ = L'&';
            ++p;
        }
        const wchar_t* next = FindChar(p, last, L'&');
        if (to != p)
            std::wmemmove(to, p, static_cast<size_t>(next - p));
        to += next - p;
        p = next;
    }
    out.resize(static_cast<size_t>(to - first));
}

int32_t ParseInt32(const wchar_t* text)
{
    if (!text)
        return 0;
    const wchar_t* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    // Accumulate the magnitude, saturating just beyond the 32-bit range.
    const int64_t limit = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        magnitude = magnitude * 10 + (*p - L'0');
        if (magnitude > limit)
            magnitude = limit;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

DecimalText::DecimalText(int64_t value)
{
    wchar_t* p = m_buffer + sizeof m_buffer / sizeof m_buffer[0];
    *--p = L'\0';
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = L'-';
    m_start = p;
}

} // namespace XML
