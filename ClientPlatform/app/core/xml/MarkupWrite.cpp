// Writing: adding elements and attributes.
//
// A document that is being built from nothing is written at its end
// ("append mode"): the elements are created in document order, so the last
// element of the position table is the last one in the text, and the end
// tags of its ancestors are not written yet. Each addition then only appends
// to the text (closing the elements it leaves, or reopening the last element
// when it receives its first child) and nothing already written moves.
//
// The first edit that does not fall at the end (an element or attribute
// added to an earlier element, an element inserted before another) writes
// the pending end tags and switches to in-place editing, where the text is
// edited where the change belongs and the index is shifted to match. A
// parsed document is always edited in place. Both ways give the same bytes.
#include "core/base/LogCategories.h"
#include "core/xml/Markup.h"

#include <cwchar>
#include <utility>

#include "core/base/Logger.h"
#include "core/xml/MarkupMemory.h"
#include "core/xml/MarkupText.h"

namespace XML {

namespace {

// Characters below 64 that a written name cannot hold: controls, white
// space, markup characters and quotes.
constexpr uint64_t kNotInName = (CharBit(L' ') - 1) | kNameDelimiter | CharBit(L'"') | CharBit(L'\'') | CharBit(L'&');

// Length of a name the writer accepts, 0 for any other: not empty, no white
// space, markup character, quote or character that XML does not allow, and
// not starting like a declaration.
size_t NameLength(const wchar_t* name)
{
    if (!name || *name == L'!' || *name == L'?')
        return 0;
    const wchar_t* p = name;
    for (; *p; ++p) {
        if (InCharSet(kNotInName, *p) || (static_cast<uint32_t>(*p) >= 0xD800 && !IsXmlChar(*p)))
            return 0;
    }
    return static_cast<size_t>(p - name);
}

// The name's length, or 0 after logging that it is refused.
size_t CheckedNameLength(const wchar_t* name)
{
    const size_t length = NameLength(name);
    if (!length) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE,
                                                L"XML: invalid element or attribute name \"%ls\"\n", name ? name : L"");
    }
    return length;
}

// Logs the characters that AppendEscaped could not write as they were.
void LogReplaced(size_t replaced, const wchar_t* what, const wchar_t* name)
{
    if (!replaced)
        return;
    Utils::CLogger::GetInstance()->LogWarning(
        Utils::LOG_CAT_CORE, L"XML: %d characters that XML does not allow written as U+FFFD in the %ls of \"%ls\"\n",
        static_cast<int>(replaced), what, name);
}

// Appends an element as AddElem writes it: start tag, escaped text and end
// tag, or an empty-element tag when there is no text; then CR LF. Sets its
// positions in `out` and its name length in `pos`.
void AppendElemLine(std::wstring& out, const wchar_t* name, size_t nameLength, const wchar_t* text,
                    CMarkup::ElemPos& pos)
{
    const EscapedSize escaped = MeasureEscaped(text, false);
    LogReplaced(escaped.replaced, L"text", name);
    pos.nNameLength = static_cast<int>(nameLength);
    const size_t start = out.size();
    // "<name>text</name>\r\n" or "<name/>\r\n", written in one piece.
    out.resize(start + (escaped.escaped ? 2 * nameLength + escaped.escaped + 7 : nameLength + 5));
    wchar_t* const begin = out.data();
    wchar_t* to = begin + start;
    *to++ = L'<';
    to = std::wmemcpy(to, name, nameLength) + nameLength;
    pos.nStartL = static_cast<int>(start);
    if (escaped.escaped) {
        pos.nStartR = static_cast<int>(to - begin);
        *to++ = L'>';
        to = WriteEscaped(to, text, escaped, false);
        pos.nEndL = static_cast<int>(to - begin);
        *to++ = L'<';
        *to++ = L'/';
        to = std::wmemcpy(to, name, nameLength) + nameLength;
        pos.nEndR = static_cast<int>(to - begin);
        *to++ = L'>';
    } else {
        *to++ = L'/';
        pos.nStartR = static_cast<int>(to - begin);
        pos.nEndL = pos.nStartR + 1;
        pos.nEndR = pos.nStartR;
        *to++ = L'>';
    }
    *to++ = L'\r';
    *to = L'\n';
}

void MoveElem(CMarkup::ElemPos& pos, size_t by)
{
    const int delta = static_cast<int>(by);
    pos.nStartL += delta;
    pos.nStartR += delta;
    pos.nEndL += delta;
    pos.nEndR += delta;
}

} // namespace

bool CMarkup::AddElem(const wchar_t* name, const wchar_t* text, bool before, bool child)
{
    const size_t nameLength = CheckedNameLength(name);
    if (!nameLength)
        return false;
    int iParent, iRef;
    if (child) {
        if (!x_IsElem(m_iPos) || m_nNodeType != MNT_ELEMENT)
            return false;
        iParent = m_iPos;
        iRef = m_iPosChild;
    } else {
        if (!m_iPosParent && m_aPos[0].iElemChild)
            return false;  // a document has one top-level element
        iParent = m_iPosParent;
        iRef = m_iPos;
    }

    int iNew;
    if (x_AtEnd(iParent, iRef, before)) {
        iNew = x_AppendElem(iParent, name, nameLength, text);
    } else {
        x_EndAppending();
        std::wstring line;
        ElemPos placed;
        AppendElemLine(line, name, nameLength, text, placed);
        iNew = x_InsertElem(iParent, iRef, before, line, placed);
    }

    if (child) {
        m_iPosChild = iNew;
    } else {
        m_iPos = iNew;
        m_iPosChild = 0;
        m_nNodeType = MNT_ELEMENT;
    }
    return true;
}

bool CMarkup::AddElemInt(const wchar_t* name, int32_t value)
{
    return AddElem(name, DecimalText(value).c_str());
}

bool CMarkup::AddElemUInt(const wchar_t* name, uint32_t value)
{
    return AddElem(name, DecimalText(value).c_str());
}

bool CMarkup::AddElemLong(const wchar_t* name, int32_t value)
{
    return AddElemInt(name, value);
}

bool CMarkup::AddElemULong(const wchar_t* name, uint32_t value)
{
    return AddElemUInt(name, value);
}

bool CMarkup::AddElemBool(const wchar_t* name, bool value)
{
    return AddElem(name, value ? L"true" : L"false");
}

bool CMarkup::SetElemAttrib(int iPos, const wchar_t* name, const wchar_t* value)
{
    if (!x_IsElem(iPos) || m_nNodeType != MNT_ELEMENT)
        return false;
    const size_t nameLength = CheckedNameLength(name);
    if (!nameLength)
        return false;
    // The last element's start tag is edited where it stands in either mode:
    // only that element's own text follows it.
    if (iPos != x_LastElem())
        x_EndAppending();
    const EscapedSize escaped = MeasureEscaped(value, true);
    LogReplaced(escaped.replaced, L"attribute", name);
    // The escaped value is written straight into the text, over the old value
    // or as a new attribute ' name="value"'.
    size_t start = 0, end = 0;
    size_t offset;
    int delta;
    if (x_FindAttrib(iPos, name, start, end)) {
        m_strDoc.replace(start, end - start, escaped.escaped, L'\0');
        WriteEscaped(m_strDoc.data() + start, value, escaped, true);
        offset = end;
        delta = static_cast<int>(escaped.escaped) - static_cast<int>(end - start);
    } else {
        const ElemPos& elem = m_aPos[iPos];
        // Before "/>" of an empty-element tag, else before ">".
        offset = static_cast<size_t>(elem.nEndR == elem.nStartR ? elem.nStartR - 1 : elem.nStartR);
        const size_t length = nameLength + escaped.escaped + 4;
        m_strDoc.insert(offset, length, L'\0');
        wchar_t* to = m_strDoc.data() + offset;
        *to++ = L' ';
        to = std::wmemcpy(to, name, nameLength) + nameLength;
        *to++ = L'=';
        *to++ = L'"';
        to = WriteEscaped(to, value, escaped, true);
        *to = L'"';
        delta = static_cast<int>(length);
    }
    x_Shift(iPos, m_aPos[iPos].iElemChild, offset, delta);
    return true;
}

bool CMarkup::SetElemAttrib(int iPos, const wchar_t* name, int32_t value)
{
    return SetElemAttrib(iPos, name, DecimalText(value).c_str());
}

bool CMarkup::SetAttribUInt(const wchar_t* name, uint32_t value)
{
    return SetElemAttrib(m_iPos, name, DecimalText(value).c_str());
}

Utils::CStringW CMarkup::TakeDoc()
{
    x_EndAppending();
    std::wstring text = std::move(m_strDoc);
    x_StartDoc(false);
    return Utils::CStringW(std::move(text));
}

// --- append mode ------------------------------------------------------------

bool CMarkup::x_AtEnd(int iParent, int iRef, bool before) const
{
    if (!m_bAppend)
        return false;
    // Only the last element and its ancestors (whose end tags are still to
    // come) can take an element at the end of the text.
    if (iParent && iParent != x_LastElem() && m_aPos[iParent].nEndL != kPending)
        return false;
    if (before)
        return !m_aPos[iParent].iElemChild;
    return !iRef || !m_aPos[iRef].iElemNext;
}

int CMarkup::x_AppendElem(int iParent, const wchar_t* name, size_t nameLength, const wchar_t* text)
{
    x_GrowForAppend();
    const int iLast = x_LastElem();
    int iPrev = 0;  // the new element's previous sibling
    if (iParent && iParent == iLast) {
        x_ReopenLast();
    } else {
        // The elements between the last one and the new parent end here.
        for (int i = iLast; i != iParent; i = m_aPos[i].iElemParent) {
            if (i != iLast)
                x_AppendEndTag(i);
            iPrev = i;
        }
    }

    const int iNew = static_cast<int>(m_aPos.size());
    // Filled in place: a finished record copied in would be read back
    // before its fields are stored.
    ElemPos& pos = m_aPos.emplace_back();
    AppendElemLine(m_strDoc, name, nameLength, text, pos);
    pos.iElemParent = iParent;
    if (iPrev)
        m_aPos[iPrev].iElemNext = iNew;
    else
        m_aPos[iParent].iElemChild = iNew;
    return iNew;
}

// Room ahead of the text for the next element, four times as much each
// time it fills, so that the text is copied about a third of its length in
// all (doubling would copy it once more). From
// kLargeText characters (16 MB) on, a larger block is as a rule new memory
// from the system, so that each doubling would copy the text into fresh
// pages and return the old ones: there the text gets room for the largest
// document the markup reads at once instead, which is address space only
// (pages are taken as the text reaches them, in huge pages where the kernel
// has them). The index grows with the text, an element taking 35 to 45
// characters.
void CMarkup::x_GrowForAppend()
{
    const size_t capacity = m_strDoc.capacity();
    if (m_strDoc.size() + kAppendHeadroom <= capacity)
        return;
    size_t room = kAppendReserve;
    if (capacity >= kLargeText && capacity < kMaxDocLength)
        room = kMaxDocLength;
    else if (capacity >= kAppendReserve)
        room = 4 * capacity;
    if (room == kMaxDocLength) {
        ReserveLarge(m_strDoc, room);
        ReserveLarge(m_aPos, room / 32);
    } else {
        m_strDoc.reserve(room);
        m_aPos.reserve(room / 32);
    }
}

// The last element receives its first child: "<name .../>" CR LF becomes
// "<name ...>" CR LF, and "<name>text</name>" CR LF becomes "<name>text"
// (with CR LF unless the text ends a line); its end tag is then pending.
void CMarkup::x_ReopenLast()
{
    ElemPos& last = m_aPos[x_LastElem()];
    if (last.nEndR == last.nStartR) {
        m_strDoc.resize(static_cast<size_t>(last.nStartR) - 1);
        m_strDoc += L">\r\n";
        last.nStartR -= 1;
    } else {
        m_strDoc.resize(static_cast<size_t>(last.nEndL));
        if (m_strDoc.back() != L'\n')
            m_strDoc += L"\r\n";
    }
    last.nEndL = kPending;
    last.nEndR = kPending;
}

void CMarkup::x_AppendEndTag(int iPos)
{
    ElemPos& elem = m_aPos[iPos];
    const size_t nameLength = x_TagNameLength(iPos);
    const size_t start = m_strDoc.size();
    m_strDoc.resize(start + nameLength + 5);
    wchar_t* to = m_strDoc.data() + start;
    *to++ = L'<';
    *to++ = L'/';
    to = std::wmemcpy(to, m_strDoc.data() + elem.nStartL + 1, nameLength) + nameLength;
    *to++ = L'>';
    *to++ = L'\r';
    *to = L'\n';
    elem.nEndL = static_cast<int>(start);
    elem.nEndR = static_cast<int>(start + nameLength + 2);
}

void CMarkup::x_PendingEndTags(std::wstring& out, int iStop) const
{
    if (!m_bAppend)
        return;
    for (int i = m_aPos[x_LastElem()].iElemParent; i && i != iStop; i = m_aPos[i].iElemParent) {
        out += L"</";
        out.append(m_strDoc, static_cast<size_t>(m_aPos[i].nStartL) + 1, x_TagNameLength(i));
        out += L">\r\n";
    }
}

void CMarkup::x_EndAppending()
{
    if (!m_bAppend)
        return;
    for (int i = m_aPos[x_LastElem()].iElemParent; i; i = m_aPos[i].iElemParent)
        x_AppendEndTag(i);
    m_bAppend = false;
}

// --- in-place editing ---------------------------------------------------------

int CMarkup::x_LastChild(int iParent) const
{
    int last = 0;
    for (int i = m_aPos[iParent].iElemChild; i; i = m_aPos[i].iElemNext)
        last = i;
    return last;
}

int CMarkup::x_PrevSibling(int iPos) const
{
    int prev = 0;
    for (int i = m_aPos[m_aPos[iPos].iElemParent].iElemChild; i != iPos; i = m_aPos[i].iElemNext)
        prev = i;
    return prev;
}

size_t CMarkup::x_AfterElem(int iPos) const
{
    size_t p = static_cast<size_t>(m_aPos[iPos].nEndR) + 1;
    if (m_strDoc.compare(p, 2, L"\r\n") == 0)
        return p + 2;
    if (p < m_strDoc.size() && m_strDoc[p] == L'\n')
        return p + 1;
    return p;
}

int CMarkup::x_InsertElem(int iParent, int iRef, bool before, const std::wstring& line, ElemPos placed)
{
    int iPrev = 0, iNext = 0;
    size_t offset = m_strDoc.size();
    bool intoChildless = false;
    if (before) {
        iNext = iRef ? iRef : m_aPos[iParent].iElemChild;
        if (iNext) {
            offset = static_cast<size_t>(m_aPos[iNext].nStartL);
            iPrev = x_PrevSibling(iNext);
        } else {
            intoChildless = iParent != 0;
        }
    } else {
        iPrev = iRef ? iRef : x_LastChild(iParent);
        if (iPrev) {
            offset = x_AfterElem(iPrev);
            iNext = m_aPos[iPrev].iElemNext;
        } else {
            intoChildless = iParent != 0;
        }
    }

    size_t elemStart = offset;
    if (intoChildless) {
        const ElemPos& parent = m_aPos[iParent];
        if (parent.nEndR == parent.nStartR)
            return x_OpenEmptyElem(iParent, line, placed);
        // Into an element without children: just before its end tag, on a
        // line of its own.
        offset = static_cast<size_t>(parent.nEndL);
        elemStart = offset;
        if (m_strDoc[offset - 1] != L'\n') {
            m_strDoc.insert(offset, L"\r\n");
            elemStart += 2;
        }
    }
    m_strDoc.insert(elemStart, line);

    const int iNew = static_cast<int>(m_aPos.size());
    MoveElem(placed, elemStart);
    placed.iElemParent = iParent;
    placed.iElemNext = iNext;
    if (iPrev)
        m_aPos[iPrev].iElemNext = iNew;
    else
        m_aPos[iParent].iElemChild = iNew;
    m_aPos.push_back(placed);
    x_Shift(iParent, iNext, offset, static_cast<int>(elemStart - offset + line.size()));
    return iNew;
}

int CMarkup::x_OpenEmptyElem(int iParent, const std::wstring& line, ElemPos placed)
{
    // "<name .../>" becomes "<name ...>" CR LF, the element, CR LF, "</name>".
    const size_t nameLength = x_TagNameLength(iParent);
    const size_t slash = static_cast<size_t>(m_aPos[iParent].nStartR) - 1;
    std::wstring text = L">\r\n" + line + L"</";
    text.append(m_strDoc, static_cast<size_t>(m_aPos[iParent].nStartL) + 1, nameLength);
    text += L'>';
    m_strDoc.replace(slash, 2, text);

    const int iNew = static_cast<int>(m_aPos.size());
    MoveElem(placed, slash + 3);
    placed.iElemParent = iParent;
    ElemPos& parent = m_aPos[iParent];
    parent.nStartR = static_cast<int>(slash);
    parent.nEndL = placed.nStartL + static_cast<int>(line.size());
    parent.nEndR = parent.nEndL + static_cast<int>(nameLength) + 2;
    parent.iElemChild = iNew;
    const int iGrandParent = parent.iElemParent, iNext = parent.iElemNext;
    m_aPos.push_back(placed);
    x_Shift(iGrandParent, iNext, slash + 2, static_cast<int>(text.size()) - 2);
    return iNew;
}

// --- keeping the index in step with the text --------------------------------

namespace {

void ShiftFields(CMarkup::ElemPos& elem, size_t offset, int delta)
{
    const int from = static_cast<int>(offset);
    for (int* p : {&elem.nStartL, &elem.nStartR, &elem.nEndL, &elem.nEndR}) {
        if (*p >= from)
            *p += delta;
    }
}

} // namespace

// Text was inserted or replaced so that every position at or after `offset`
// moved by `delta`. Only elements that can lie there are visited: the
// subtrees from iFirst on among iParent's children, then iParent itself, and
// so on up through the ancestors and their later siblings. Appending at the
// end of a document therefore touches only the ancestors, and pending end
// positions (kPending) never move.
void CMarkup::x_Shift(int iParent, int iFirst, size_t offset, int delta)
{
    for (;;) {
        for (int i = iFirst; i; i = m_aPos[i].iElemNext)
            x_ShiftSubtree(i, offset, delta);
        if (!iParent)
            return;
        ShiftFields(m_aPos[iParent], offset, delta);
        iFirst = m_aPos[iParent].iElemNext;
        iParent = m_aPos[iParent].iElemParent;
    }
}

void CMarkup::x_ShiftSubtree(int iPos, size_t offset, int delta)
{
    int i = iPos;
    for (;;) {
        ShiftFields(m_aPos[i], offset, delta);
        if (m_aPos[i].iElemChild) {
            i = m_aPos[i].iElemChild;
            continue;
        }
        while (i != iPos && !m_aPos[i].iElemNext)
            i = m_aPos[i].iElemParent;
        if (i == iPos)
            return;
        i = m_aPos[i].iElemNext;
    }
}

} // namespace XML
