// Building the element index of a document text.
//
// One forward pass over the text, without recursion: every construct is
// skipped by searching forward for its end, so the work is linear in the
// length of the text whatever it holds. Declarations, processing
// instructions, comments and DOCTYPE are skipped; no entity is defined or
// expanded. Text outside elements is ignored.
#include "core/xml/Markup.h"
#include "core/xml/MarkupMemory.h"
#include "core/xml/MarkupText.h"

#include <cwchar>
#include <string_view>

namespace XML {

namespace {

using View = std::wstring_view;

// End of a "<!...>" declaration starting at `pos`, honouring quoted text and
// one bracketed internal subset; npos when it does not end.
size_t SkipDeclaration(View doc, size_t pos)
{
    wchar_t quote = 0;
    int brackets = 0;
    for (size_t p = pos + 2; p < doc.size(); ++p) {
        wchar_t c = doc[p];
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
    return View::npos;
}

// Names are short: compared in line rather than through a library call.
bool SameChars(const wchar_t* a, const wchar_t* b, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

size_t SkipSpace(View doc, size_t p)
{
    while (p < doc.size() && IsMarkupSpace(doc[p]))
        ++p;
    return p;
}

// Where the text stops being markup the index can take: what is wrong and
// at which offset.
struct SParseError {
    const wchar_t* what = nullptr;
    size_t offset = 0;
};

size_t Fail(SParseError& error, const wchar_t* what, size_t offset)
{
    error.what = what;
    error.offset = offset;
    return View::npos;
}

// Past the comment, CDATA section, processing instruction or declaration
// that starts at `pos`; npos with `error` set when it does not end.
size_t SkipSpecial(View doc, size_t pos, SParseError& error)
{
    using namespace std::string_view_literals;
    const View rest = doc.substr(pos);
    if (rest.substr(0, 4) == L"<!--"sv) {
        const size_t end = doc.find(L"-->"sv, pos + 4);
        return end == View::npos ? Fail(error, L"unterminated comment", pos) : end + 3;
    }
    if (rest.substr(0, 9) == L"<![CDATA["sv) {
        const size_t end = doc.find(L"]]>"sv, pos + 9);
        return end == View::npos ? Fail(error, L"unterminated CDATA section", pos) : end + 3;
    }
    if (doc[pos + 1] == L'?') {
        const size_t end = doc.find(L"?>"sv, pos + 2);
        return end == View::npos ? Fail(error, L"unterminated processing instruction", pos) : end + 2;
    }
    const size_t end = SkipDeclaration(doc, pos);
    return end == View::npos ? Fail(error, L"unterminated declaration", pos) : end + 1;
}

// The closing '>' of the end tag at `pos`, npos when it is malformed.
// `openName` is the name of the open element (null at the top level): most
// end tags close it, so it is compared first and the end tag's name is
// scanned only when it differs. `matches` tells whether the names are equal.
size_t ScanEndTag(View doc, size_t pos, const wchar_t* openName, size_t openLength, bool& matches)
{
    const wchar_t* const d = doc.data();
    const size_t n = doc.size();
    const size_t nameStart = pos + 2;
    size_t nameEnd = nameStart;
    matches = false;
    if (openName != nullptr) {
        matches = openLength < n - nameStart && SameChars(openName, d + nameStart, openLength) &&
                  IsNameDelimiter(d[nameStart + openLength]);
        nameEnd += matches ? openLength : 0;
    }
    if (!matches) {
        while (nameEnd < n && !IsNameDelimiter(d[nameEnd]))
            ++nameEnd;
    }
    const size_t close = SkipSpace(doc, nameEnd);
    return close < n && d[close] == L'>' ? close : View::npos;
}

// Past the attribute, name = "value" or 'value', that starts at `p`; npos
// with `error` set when it is malformed.
size_t SkipAttribute(View doc, size_t p, SParseError& error)
{
    const size_t n = doc.size();
    const size_t attribName = p;
    while (p < n && !IsNameDelimiter(doc[p]))
        ++p;
    if (p == attribName)
        return Fail(error, L"malformed attribute", p);
    p = SkipSpace(doc, p);
    if (p >= n || doc[p] != L'=')
        return Fail(error, L"attribute without value", attribName);
    p = SkipSpace(doc, p + 1);
    if (p >= n || (doc[p] != L'"' && doc[p] != L'\''))
        return Fail(error, L"attribute value without quotes", attribName);
    const size_t valueEnd = doc.find(doc[p], p + 1);
    if (valueEnd == View::npos)
        return Fail(error, L"unterminated attribute value", attribName);
    return valueEnd + 1;
}

// The last character of the start tag at `pos` ('>'), with the length of its
// name and whether it is empty ("/>"); npos with `error` set when it is
// malformed.
size_t ScanStartTag(View doc, size_t pos, int& nameLength, bool& empty, SParseError& error)
{
    const size_t n = doc.size();
    size_t p = pos + 1;
    if (p >= n || IsNameDelimiter(doc[p]))
        return Fail(error, L"malformed start tag", pos);
    while (p < n && !IsNameDelimiter(doc[p]))
        ++p;
    nameLength = static_cast<int>(p - pos - 1);
    empty = false;
    for (;;) {
        p = SkipSpace(doc, p);
        if (p >= n)
            return Fail(error, L"unterminated start tag", pos);
        if (doc[p] == L'>')
            return p;
        if (doc[p] == L'/') {
            if (p + 1 < n && doc[p + 1] == L'>') {
                empty = true;
                return p + 1;
            }
            return Fail(error, L"malformed start tag", pos);
        }
        p = SkipAttribute(doc, p, error);
        if (p == View::npos)
            return View::npos;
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
    const View doc(m_strDoc);
    const wchar_t* const d = doc.data();
    const size_t n = doc.size();
    // The last child seen at each open level, from the top level down.
    int lastChild[kMaxDepth + 1] = {};
    int depth = 0;
    int iOpen = 0;  // innermost open element, 0 at the top level
    size_t pos = 0;
    SParseError error;
    // Written documents take 35 to 45 characters per element: room for one
    // element per 32 characters saves regrowing the table.
    if (n >= kLargeText)
        ReserveLarge(m_aPos, n / 32 + 1);
    else
        m_aPos.reserve(n / 32 + 1);

    while (pos < n) {
        pos = doc.find(L'<', pos);
        if (pos == View::npos)
            break;
        const wchar_t next = pos + 1 < n ? d[pos + 1] : L'\0';
        if (next == L'!' || next == L'?') {
            pos = SkipSpecial(doc, pos, error);
            if (pos == View::npos) {
                x_ParseFailed(error.what, error.offset, iOpen);
                return false;
            }
            continue;
        }

        if (next == L'/') {
            const ElemPos* open = iOpen ? &m_aPos[static_cast<size_t>(iOpen)] : nullptr;
            bool matches = false;
            const size_t close = ScanEndTag(doc, pos, open ? d + open->nStartL + 1 : nullptr,
                                            open ? static_cast<size_t>(open->nNameLength) : 0, matches);
            if (close == View::npos) {
                x_ParseFailed(L"malformed end tag", pos, iOpen);
                return false;
            }
            if (!iOpen) {
                x_ParseFailed(L"end tag without start tag", pos, iOpen);
                return false;
            }
            if (!matches) {
                x_ParseFailed(L"end tag does not match the open element", pos, iOpen);
                return false;
            }
            ElemPos& closed = m_aPos[static_cast<size_t>(iOpen)];
            closed.nEndL = static_cast<int>(pos);
            closed.nEndR = static_cast<int>(close);
            iOpen = closed.iElemParent;
            --depth;
            pos = close + 1;
            continue;
        }

        int nameLength = 0;
        bool empty = false;
        const size_t p = ScanStartTag(doc, pos, nameLength, empty, error);
        if (p == View::npos) {
            x_ParseFailed(error.what, error.offset, iOpen);
            return false;
        }
        if (depth >= kMaxDepth) {
            x_ParseFailed(L"elements nested too deeply", pos, iOpen);
            return false;
        }

        const int iNew = static_cast<int>(m_aPos.size());
        // Filled in place: a finished record copied in would be read back
        // before its fields are stored.
        ElemPos& elem = m_aPos.emplace_back();
        elem.nStartL = static_cast<int>(pos);
        elem.nStartR = static_cast<int>(p);
        elem.nEndL = elem.nStartR + 1;
        elem.nEndR = elem.nStartR;
        elem.iElemParent = iOpen;
        elem.nNameLength = nameLength;
        if (lastChild[depth])
            m_aPos[static_cast<size_t>(lastChild[depth])].iElemNext = iNew;
        else
            m_aPos[static_cast<size_t>(iOpen)].iElemChild = iNew;
        lastChild[depth] = iNew;
        if (!empty) {
            iOpen = iNew;
            lastChild[++depth] = 0;
        }
        pos = p + 1;
    }

    if (iOpen) {
        x_ParseFailed(L"element not closed at the end of the document", n, iOpen);
        return false;
    }
    if (m_aPos.size() == 1) {
        m_strError = L"no element in the document";
        return false;
    }
    return true;
}

} // namespace XML
