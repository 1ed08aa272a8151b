// Building the element index of a document text.
//
// One forward pass over the text, without recursion: every construct is
// skipped by searching forward for its end, so the work is linear in the
// length of the text whatever it holds. Declarations, processing
// instructions, comments and DOCTYPE are skipped; no entity is defined or
// expanded. Text outside elements is ignored.
//
// The scan works on character pointers into the text; every position it
// reports is an offset from the text's start.
#include "core/xml/Markup.h"
#include "core/xml/MarkupMemory.h"
#include "core/xml/MarkupText.h"

#include <cwchar>

namespace XML {

namespace {

using Chars = const wchar_t*;

// The text being read, and where the first problem in it lies.
struct SScan {
    Chars begin;
    Chars end;
    const wchar_t* what = nullptr;
    Chars at = nullptr;

    // Records the problem; null, so that a scanner can return it.
    Chars Fail(const wchar_t* problem, Chars where)
    {
        what = problem;
        at = where;
        return nullptr;
    }
    bool Starts(Chars p, const wchar_t* prefix, size_t length) const
    {
        return static_cast<size_t>(end - p) >= length && std::wmemcmp(p, prefix, length) == 0;
    }
    // The first occurrence of `text` (`length` characters) from p, or null.
    Chars Find(Chars p, const wchar_t* text, size_t length) const
    {
        for (;;) {
            p = FindChar(p, end, text[0]);
            if (p == end)
                return nullptr;
            if (Starts(p, text, length))
                return p;
            ++p;
        }
    }
};

#if defined(__SSE2__)
bool SameFour(Chars a, Chars b)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) == 0xFFFF;
}
#endif

// Names are short: compared in line rather than through a library call,
// four characters at a time where SSE2 is there (the last four overlapping
// the ones before), so that the loop runs once or twice for most names.
bool SameChars(Chars a, Chars b, size_t length)
{
#if defined(__SSE2__)
    if (length >= 4) {
        for (size_t i = 0; i + 4 < length; i += 4) {
            if (!SameFour(a + i, b + i))
                return false;
        }
        return SameFour(a + length - 4, b + length - 4);
    }
#endif
    for (size_t i = 0; i < length; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

Chars SkipSpace(Chars p, Chars end)
{
    while (p < end && IsMarkupSpace(*p))
        ++p;
    return p;
}

// Past the name at p. Every delimiter is below 64, and most names are
// letters: four characters from 64 up are passed at once where SSE2 is
// there, and the rest is tested one by one.
inline Chars SkipName(Chars p, Chars end)
{
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi32(63);
    while (end - p >= 4 &&
           _mm_movemask_epi8(_mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), below)) == 0xFFFF)
        p += 4;
#endif
    while (p < end && !IsNameDelimiter(*p))
        ++p;
    return p;
}

// The '>' that ends a "<!...>" declaration starting at `pos`, honouring
// quoted text and one bracketed internal subset; null when it does not end.
Chars SkipDeclaration(const SScan& scan, Chars pos)
{
    wchar_t quote = 0;
    int brackets = 0;
    for (Chars p = pos + 2; p < scan.end; ++p) {
        const wchar_t c = *p;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'[') {
            ++brackets;
        } else if (c == L']') {
            if (brackets > 0)
                --brackets;
        } else if (c == L'>' && brackets == 0) {
            return p;
        }
    }
    return nullptr;
}

// Past the comment, CDATA section, processing instruction or declaration
// that starts at `pos`; null with the problem recorded when it does not end.
Chars SkipSpecial(SScan& scan, Chars pos)
{
    if (scan.Starts(pos, L"<!--", 4)) {
        Chars end = scan.Find(pos + 4, L"-->", 3);
        return end ? end + 3 : scan.Fail(L"unterminated comment", pos);
    }
    if (scan.Starts(pos, L"<![CDATA[", 9)) {
        Chars end = scan.Find(pos + 9, L"]]>", 3);
        return end ? end + 3 : scan.Fail(L"unterminated CDATA section", pos);
    }
    if (pos[1] == L'?') {
        Chars end = scan.Find(pos + 2, L"?>", 2);
        return end ? end + 2 : scan.Fail(L"unterminated processing instruction", pos);
    }
    Chars end = SkipDeclaration(scan, pos);
    return end ? end + 1 : scan.Fail(L"unterminated declaration", pos);
}

// The closing '>' of the end tag at `pos`, null when it is malformed.
// `openName` is the name of the open element (null at the top level): most
// end tags close it, so it is compared first and the end tag's name is
// scanned only when it differs. `matches` tells whether the names are equal.
Chars ScanEndTag(const SScan& scan, Chars pos, Chars openName, size_t openLength, bool& matches)
{
    Chars nameEnd = pos + 2;
    matches = openName && openLength < static_cast<size_t>(scan.end - nameEnd) &&
              SameChars(openName, nameEnd, openLength) && IsNameDelimiter(nameEnd[openLength]);
    nameEnd = matches ? nameEnd + openLength : SkipName(nameEnd, scan.end);
    if (nameEnd < scan.end && *nameEnd == L'>')
        return nameEnd;
    Chars close = SkipSpace(nameEnd, scan.end);
    return close < scan.end && *close == L'>' ? close : nullptr;
}

// Past the attribute, name = "value" or 'value', that starts at `p`; null
// with the problem recorded when it is malformed.
Chars SkipAttribute(SScan& scan, Chars p)
{
    Chars const name = p;
    p = SkipName(p, scan.end);
    if (p == name)
        return scan.Fail(L"malformed attribute", p);
    p = SkipSpace(p, scan.end);
    if (p == scan.end || *p != L'=')
        return scan.Fail(L"attribute without value", name);
    p = SkipSpace(p + 1, scan.end);
    if (p == scan.end || (*p != L'"' && *p != L'\''))
        return scan.Fail(L"attribute value without quotes", name);
    Chars valueEnd = FindChar(p + 1, scan.end, *p);
    if (valueEnd == scan.end)
        return scan.Fail(L"unterminated attribute value", name);
    return valueEnd + 1;
}

// The last character of the start tag at `pos` ('>'), with the end of its
// name and whether it is empty ("/>"); null with the problem recorded when
// it is malformed.
Chars ScanStartTag(SScan& scan, Chars pos, Chars& nameEnd, bool& empty)
{
    Chars p = pos + 1;
    if (p == scan.end || IsNameDelimiter(*p))
        return scan.Fail(L"malformed start tag", pos);
    p = nameEnd = SkipName(p, scan.end);
    empty = false;
    if (p < scan.end && *p == L'>')
        return p;
    for (;;) {
        p = SkipSpace(p, scan.end);
        if (p == scan.end)
            return scan.Fail(L"unterminated start tag", pos);
        if (*p == L'>')
            return p;
        if (*p == L'/') {
            if (p + 1 < scan.end && p[1] == L'>') {
                empty = true;
                return p + 1;
            }
            return scan.Fail(L"malformed start tag", pos);
        }
        p = SkipAttribute(scan, p);
        if (!p)
            return nullptr;
    }
}

} // namespace

void CMarkup::x_ParseFailed(const wchar_t* what, size_t offset, int iOpen)
{
    m_strError = what;
    m_strError += L" at offset ";
    m_strError += std::to_wstring(offset);
    if (!iOpen)
        return;
    // Keep only the complete top-level elements read before the problem.
    int iRoot = iOpen;
    while (m_aPos[iRoot].iElemParent)
        iRoot = m_aPos[iRoot].iElemParent;
    m_aPos.resize(static_cast<size_t>(iRoot));
    if (m_aPos[0].iElemChild == iRoot) {
        m_aPos[0].iElemChild = 0;
        return;
    }
    for (int i = m_aPos[0].iElemChild; i; i = m_aPos[i].iElemNext) {
        if (m_aPos[i].iElemNext == iRoot) {
            m_aPos[i].iElemNext = 0;
            break;
        }
    }
}

bool CMarkup::x_Parse()
{
    SScan scan{m_strDoc.data(), m_strDoc.data() + m_strDoc.size()};
    Chars const begin = scan.begin;
    Chars const end = scan.end;
    const auto offset = [begin](Chars p) { return static_cast<int>(p - begin); };
    const auto fail = [&](const wchar_t* what, Chars at, int iOpen) {
        x_ParseFailed(what, static_cast<size_t>(at - begin), iOpen);
        return false;
    };
    // The last child seen at each open level, from the top level down.
    int lastChild[kMaxDepth + 1];
    lastChild[0] = 0;
    int depth = 0;
    int iOpen = 0;  // innermost open element, 0 at the top level
    // Written documents take 35 to 45 characters per element, short
    // messages about 25: room for one element per 16 characters saves
    // regrowing the table.
    const size_t n = m_strDoc.size();
    if (n >= kLargeText)
        ReserveLarge(m_aPos, n / 32 + 1);
    else
        m_aPos.reserve(n / 16 + 2);

    for (Chars pos = begin;;) {
        pos = FindChar(pos, end, L'<');
        if (pos == end)
            break;
        // The text is a string's: its terminator stands after the end.
        const wchar_t next = pos[1];
        if (next == L'!' || next == L'?') {
            pos = SkipSpecial(scan, pos);
            if (!pos)
                return fail(scan.what, scan.at, iOpen);
            continue;
        }

        if (next == L'/') {
            const ElemPos* open = iOpen ? &m_aPos[static_cast<size_t>(iOpen)] : nullptr;
            bool matches = false;
            Chars close = ScanEndTag(scan, pos, open ? begin + open->nStartL + 1 : nullptr,
                                     open ? static_cast<size_t>(open->nNameLength) : 0, matches);
            if (!close)
                return fail(L"malformed end tag", pos, iOpen);
            if (!iOpen)
                return fail(L"end tag without start tag", pos, iOpen);
            if (!matches)
                return fail(L"end tag does not match the open element", pos, iOpen);
            ElemPos& closed = m_aPos[static_cast<size_t>(iOpen)];
            closed.nEndL = offset(pos);
            closed.nEndR = offset(close);
            iOpen = closed.iElemParent;
            --depth;
            pos = close + 1;
            continue;
        }

        Chars nameEnd = nullptr;
        bool empty = false;
        Chars tagEnd = ScanStartTag(scan, pos, nameEnd, empty);
        if (!tagEnd)
            return fail(scan.what, scan.at, iOpen);
        if (depth >= kMaxDepth)
            return fail(L"elements nested too deeply", pos, iOpen);

        const int iNew = static_cast<int>(m_aPos.size());
        // Filled in place: a finished record copied in would be read back
        // before its fields are stored.
        ElemPos& elem = m_aPos.emplace_back();
        elem.nStartL = offset(pos);
        elem.nStartR = offset(tagEnd);
        elem.nEndL = elem.nStartR + 1;
        elem.nEndR = elem.nStartR;
        elem.iElemParent = iOpen;
        elem.nNameLength = static_cast<int>(nameEnd - pos - 1);
        if (lastChild[depth])
            m_aPos[static_cast<size_t>(lastChild[depth])].iElemNext = iNew;
        else
            m_aPos[static_cast<size_t>(iOpen)].iElemChild = iNew;
        lastChild[depth] = iNew;
        if (!empty) {
            iOpen = iNew;
            lastChild[++depth] = 0;
        }
        pos = tagEnd + 1;
    }

    if (iOpen)
        return fail(L"element not closed at the end of the document", end, iOpen);
    if (m_aPos.size() == 1) {
        m_strError = L"no element in the document";
        return false;
    }
    return true;
}

} // namespace XML
