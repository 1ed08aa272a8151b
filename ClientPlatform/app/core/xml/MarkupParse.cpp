// Building the element index of a document text.
//
// One forward pass over the text, without recursion: every construct is
// skipped by searching forward for its end, so the work is linear in the
// length of the text whatever it holds. Declarations, processing
// instructions, comments and DOCTYPE are skipped; no entity is defined or
// expanded. Text outside elements is ignored.
#include "core/xml/Markup.h"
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
    using namespace std::string_view_literals;
    const View doc(m_strDoc);
    const wchar_t* const d = doc.data();
    const size_t n = doc.size();
    // The last child seen at each open level, from the top level down.
    int lastChild[kMaxDepth + 1] = {};
    int depth = 0;
    int iOpen = 0;  // innermost open element, 0 at the top level
    size_t pos = 0;
    // Written documents take 35 to 45 characters per element: room for one
    // element per 32 characters saves regrowing the table.
    m_aPos.reserve(n / 32 + 1);

    while (pos < n) {
        pos = doc.find(L'<', pos);
        if (pos == View::npos)
            break;
        const wchar_t next = pos + 1 < n ? d[pos + 1] : L'\0';
        if (next == L'!' || next == L'?') {
            const View rest = doc.substr(pos);
            if (rest.substr(0, 4) == L"<!--"sv) {
                size_t end = doc.find(L"-->"sv, pos + 4);
                if (end == View::npos) {
                    x_ParseFailed(L"unterminated comment", pos, iOpen);
                    return false;
                }
                pos = end + 3;
            } else if (rest.substr(0, 9) == L"<![CDATA["sv) {
                size_t end = doc.find(L"]]>"sv, pos + 9);
                if (end == View::npos) {
                    x_ParseFailed(L"unterminated CDATA section", pos, iOpen);
                    return false;
                }
                pos = end + 3;
            } else if (next == L'?') {
                size_t end = doc.find(L"?>"sv, pos + 2);
                if (end == View::npos) {
                    x_ParseFailed(L"unterminated processing instruction", pos, iOpen);
                    return false;
                }
                pos = end + 2;
            } else {
                size_t end = SkipDeclaration(doc, pos);
                if (end == View::npos) {
                    x_ParseFailed(L"unterminated declaration", pos, iOpen);
                    return false;
                }
                pos = end + 1;
            }
            continue;
        }

        if (next == L'/') {
            const size_t nameStart = pos + 2;
            // Most end tags close the open element: its name is compared
            // first, and the end tag's name is scanned only when it differs.
            bool matches = false;
            size_t nameEnd = nameStart;
            if (iOpen) {
                const ElemPos& open = m_aPos[static_cast<size_t>(iOpen)];
                const size_t length = static_cast<size_t>(open.nNameLength);
                matches = length < n - nameStart && SameChars(d + open.nStartL + 1, d + nameStart, length) &&
                          IsNameDelimiter(d[nameStart + length]);
                nameEnd += matches ? length : 0;
            }
            if (!matches) {
                while (nameEnd < n && !IsNameDelimiter(d[nameEnd]))
                    ++nameEnd;
            }
            size_t close = SkipSpace(doc, nameEnd);
            if (close >= n || d[close] != L'>') {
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
            ElemPos& open = m_aPos[static_cast<size_t>(iOpen)];
            open.nEndL = static_cast<int>(pos);
            open.nEndR = static_cast<int>(close);
            iOpen = open.iElemParent;
            --depth;
            pos = close + 1;
            continue;
        }

        // Start tag: name, then attributes of the form name = "value" or 'value'.
        size_t p = pos + 1;
        if (p >= n || IsNameDelimiter(d[p])) {
            x_ParseFailed(L"malformed start tag", pos, iOpen);
            return false;
        }
        while (p < n && !IsNameDelimiter(d[p]))
            ++p;
        const int nameLength = static_cast<int>(p - pos - 1);
        bool empty = false;
        for (;;) {
            p = SkipSpace(doc, p);
            if (p >= n) {
                x_ParseFailed(L"unterminated start tag", pos, iOpen);
                return false;
            }
            if (doc[p] == L'>')
                break;
            if (doc[p] == L'/') {
                if (p + 1 < n && doc[p + 1] == L'>') {
                    empty = true;
                    ++p;
                    break;
                }
                x_ParseFailed(L"malformed start tag", pos, iOpen);
                return false;
            }
            size_t attribName = p;
            while (p < n && !IsNameDelimiter(doc[p]))
                ++p;
            if (p == attribName) {
                x_ParseFailed(L"malformed attribute", p, iOpen);
                return false;
            }
            p = SkipSpace(doc, p);
            if (p >= n || doc[p] != L'=') {
                x_ParseFailed(L"attribute without value", attribName, iOpen);
                return false;
            }
            p = SkipSpace(doc, p + 1);
            if (p >= n || (doc[p] != L'"' && doc[p] != L'\'')) {
                x_ParseFailed(L"attribute value without quotes", attribName, iOpen);
                return false;
            }
            size_t valueEnd = doc.find(doc[p], p + 1);
            if (valueEnd == View::npos) {
                x_ParseFailed(L"unterminated attribute value", attribName, iOpen);
                return false;
            }
            p = valueEnd + 1;
        }
        if (depth >= kMaxDepth) {
            x_ParseFailed(L"elements nested too deeply", pos, iOpen);
            return false;
        }

        const int iNew = static_cast<int>(m_aPos.size());
        ElemPos elem;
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
        m_aPos.push_back(elem);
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
