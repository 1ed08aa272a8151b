#include "core/xml/Markup.h"

#include <cstring>
#include <cwchar>
#include <string_view>

#include "core/base/Logger.h"
#include "core/xml/MarkupText.h"
#include "core/base/TextConversion.h"

namespace XML {

namespace {

Utils::CStringW ToStringW(const std::wstring& text)
{
    return Utils::CStringW(text.data(), static_cast<int>(text.size()));
}

// A name the writer accepts: not empty, no white space, markup character,
// quote or control character, and not starting like a declaration.
bool IsValidName(const wchar_t* name)
{
    if (!name || !*name || *name == L'!' || *name == L'?')
        return false;
    for (const wchar_t* p = name; *p; ++p) {
        if (IsNameDelimiter(*p) || *p == L'"' || *p == L'\'' || *p == L'&' || !IsXmlChar(*p))
            return false;
    }
    return true;
}

bool RefuseName(const wchar_t* name)
{
    if (IsValidName(name))
        return false;
    Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE, L"XML: invalid element or attribute name \"%ls\"\n",
                                            name ? name : L"");
    return true;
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

// Positions of an element written by AddElem as `line` (the element and
// CR LF) at `start`.
CMarkup::ElemPos PlaceElem(size_t start, const std::wstring& line)
{
    const size_t length = line.size() - 2;
    CMarkup::ElemPos pos;
    pos.nStartL = static_cast<int>(start);
    const int last = pos.nStartL + static_cast<int>(length) - 1;
    if (line.compare(length - 2, 2, L"/>") == 0) {
        pos.nStartR = last;
        pos.nEndL = last + 1;
        pos.nEndR = last;
    } else {
        pos.nStartR = pos.nStartL + static_cast<int>(line.find(L'>'));
        pos.nEndL = pos.nStartL + static_cast<int>(line.rfind(L'<'));
        pos.nEndR = last;
    }
    return pos;
}

} // namespace

CMarkup::CMarkup()
{
    m_aPos.reserve(10);
    m_aPos.emplace_back();
}

CMarkup::~CMarkup() = default;

// --- document -------------------------------------------------------------

bool CMarkup::SetDoc(const wchar_t* text)
{
    const size_t length = text ? std::wcslen(text) : 0;
    if (!x_StartDoc(length > kMaxDocLength))
        return false;
    m_strDoc.assign(text ? text : L"", length);
    return x_Parse();
}

bool CMarkup::SetDoc(const Utils::CStringW& text)
{
    const size_t length = static_cast<size_t>(text.GetLength());
    if (!x_StartDoc(length > kMaxDocLength))
        return false;
    m_strDoc.assign(text.GetString(), length);
    return x_Parse();
}

bool CMarkup::SetDoc(const char* bytes)
{
    const size_t length = bytes ? std::strlen(bytes) : 0;
    // UTF-8 never takes more than four bytes per character.
    if (!x_StartDoc(length > 4 * kMaxDocLength))
        return false;
    // Decoded straight into the document text.
    const Utils::Utf8Decoding decoding = Utils::DecodeUtf8Text(bytes, length, m_strDoc);
    if (decoding.widened) {
        Utils::CLogger::GetInstance()->LogWarning(
            Utils::LOG_CAT_CORE, L"XML: the document is not UTF-8 (first bad byte at offset %d); read as Latin-1\n",
            static_cast<int>(decoding.firstInvalid));
    } else if (decoding.invalidBytes) {
        Utils::CLogger::GetInstance()->LogWarning(
            Utils::LOG_CAT_CORE, L"XML: %d bytes of the document are not UTF-8 (the first at offset %d); read as U+FFFD\n",
            static_cast<int>(decoding.invalidBytes), static_cast<int>(decoding.firstInvalid));
    }
    if (m_strDoc.size() > kMaxDocLength) {
        x_StartDoc(true);
        return false;
    }
    return x_Parse();
}

bool CMarkup::x_StartDoc(bool tooLarge)
{
    ResetPos();
    m_aPos.assign(1, ElemPos());
    m_strError.clear();
    m_strDoc.clear();
    if (!tooLarge)
        return true;
    m_strError = L"document too large";
    return false;
}

Utils::CStringW CMarkup::GetDoc() const
{
    return ToStringW(m_strDoc);
}

Utils::CStringW CMarkup::GetError() const
{
    return ToStringW(m_strError);
}

// --- navigation -----------------------------------------------------------

bool CMarkup::FindElem(const wchar_t* name)
{
    int i = m_iPos ? m_aPos[m_iPos].iElemNext : m_aPos[m_iPosParent].iElemChild;
    for (; i; i = m_aPos[i].iElemNext) {
        if (!name || !*name || x_TagNameIs(i, name)) {
            m_iPos = i;
            m_iPosChild = 0;
            m_nNodeType = MNT_ELEMENT;
            return true;
        }
    }
    return false;
}

bool CMarkup::FindChildElem(const wchar_t* name)
{
    if (!m_iPos && !FindElem())
        return false;
    int i = m_iPosChild ? m_aPos[m_iPosChild].iElemNext : m_aPos[m_iPos].iElemChild;
    for (; i; i = m_aPos[i].iElemNext) {
        if (!name || !*name || x_TagNameIs(i, name)) {
            m_iPosChild = i;
            return true;
        }
    }
    return false;
}

bool CMarkup::IntoElem()
{
    if (!m_iPos || m_nNodeType != MNT_ELEMENT)
        return false;
    m_iPosParent = m_iPos;
    m_iPos = m_iPosChild;
    m_iPosChild = 0;
    m_nNodeType = m_iPos ? MNT_ELEMENT : MNT_NONE;
    return true;
}

bool CMarkup::OutOfElem()
{
    if (!m_iPosParent)
        return false;
    m_iPosChild = m_iPos;
    m_iPos = m_iPosParent;
    m_iPosParent = m_aPos[m_iPosParent].iElemParent;
    m_nNodeType = MNT_ELEMENT;
    return true;
}

void CMarkup::ResetPos()
{
    m_iPosParent = 0;
    ResetMainPos();
}

void CMarkup::ResetMainPos()
{
    m_iPos = 0;
    m_iPosChild = 0;
    m_nNodeType = MNT_NONE;
}

// --- reading --------------------------------------------------------------

size_t CMarkup::x_TagNameLength(int iPos) const
{
    size_t begin = static_cast<size_t>(m_aPos[iPos].nStartL) + 1;
    size_t end = begin;
    while (end < m_strDoc.size() && !IsNameDelimiter(m_strDoc[end]))
        ++end;
    return end - begin;
}

bool CMarkup::x_TagNameIs(int iPos, const wchar_t* name) const
{
    size_t length = std::wcslen(name);
    return x_TagNameLength(iPos) == length &&
           std::wmemcmp(m_strDoc.data() + m_aPos[iPos].nStartL + 1, name, length) == 0;
}

Utils::CStringW CMarkup::GetTagName() const
{
    if (!x_IsElem(m_iPos))
        return Utils::CStringW();
    return Utils::CStringW(m_strDoc.data() + m_aPos[m_iPos].nStartL + 1, static_cast<int>(x_TagNameLength(m_iPos)));
}

std::wstring CMarkup::x_ElemData(int iPos) const
{
    if (!x_IsElem(iPos))
        return std::wstring();
    const ElemPos& elem = m_aPos[iPos];
    if (elem.iElemChild || elem.nEndL <= elem.nStartR + 1)
        return std::wstring();
    const std::wstring_view content(m_strDoc.data() + elem.nStartR + 1,
                                    static_cast<size_t>(elem.nEndL - elem.nStartR - 1));
    size_t start = 0;
    while (start < content.size() && IsMarkupSpace(content[start]))
        ++start;
    if (content.compare(start, 9, L"<![CDATA[") == 0) {
        size_t end = content.find(L"]]>", start + 9);
        if (end != std::wstring_view::npos)
            return std::wstring(content.substr(start + 9, end - start - 9));
    }
    return Unescape(content.data(), content.data() + content.size());
}

Utils::CStringW CMarkup::GetElemData(int iPos) const
{
    return ToStringW(x_ElemData(iPos));
}

Utils::CStringW CMarkup::GetElemContent(int iPos) const
{
    if (!x_IsElem(iPos))
        return Utils::CStringW();
    const ElemPos& elem = m_aPos[iPos];
    const wchar_t* begin = m_strDoc.data() + elem.nStartR + 1;
    return ToStringW(Unescape(begin, begin + (elem.nEndL - elem.nStartR - 1)));
}

int32_t CMarkup::x_DataInt(int32_t empty) const
{
    std::wstring data = x_ElemData(m_iPos);
    return data.empty() ? empty : ParseInt32(data.c_str());
}

int32_t CMarkup::GetDataInt() const
{
    return x_DataInt(-1);
}

int32_t CMarkup::GetDataIntOrZero() const
{
    return x_DataInt(0);
}

uint8_t CMarkup::GetDataByte() const
{
    return static_cast<uint8_t>(x_DataInt(0) & 0xFF);
}

bool CMarkup::GetDataBool() const
{
    return x_ElemData(m_iPos) == L"true";
}

bool CMarkup::x_FindAttrib(int iPos, const wchar_t* name, size_t& valueStart, size_t& valueEnd) const
{
    if (!x_IsElem(iPos) || !name || !*name)
        return false;
    const std::wstring_view doc(m_strDoc);
    const std::wstring_view wanted(name);
    const size_t tagEnd = static_cast<size_t>(m_aPos[iPos].nStartR);
    // The start tag was checked when it was read or written: a name, then
    // attributes of the form name = "value" or 'value'.
    size_t p = static_cast<size_t>(m_aPos[iPos].nStartL) + 1 + x_TagNameLength(iPos);
    for (;;) {
        while (p < tagEnd && IsMarkupSpace(doc[p]))
            ++p;
        if (p >= tagEnd || doc[p] == L'/')
            return false;
        size_t nameStart = p;
        while (p < tagEnd && !IsNameDelimiter(doc[p]))
            ++p;
        const std::wstring_view attrib = doc.substr(nameStart, p - nameStart);
        while (p < tagEnd && doc[p] != L'"' && doc[p] != L'\'')
            ++p;
        if (p >= tagEnd)
            return false;
        size_t close = doc.find(doc[p], p + 1);
        if (close == std::wstring_view::npos || close >= tagEnd)
            return false;
        if (attrib == wanted) {
            valueStart = p + 1;
            valueEnd = close;
            return true;
        }
        p = close + 1;
    }
}

Utils::CStringW CMarkup::GetElemAttrib(int iPos, const wchar_t* name) const
{
    size_t start = 0, end = 0;
    if (!x_FindAttrib(iPos, name, start, end))
        return Utils::CStringW();
    return ToStringW(Unescape(m_strDoc.data() + start, m_strDoc.data() + end));
}

int32_t CMarkup::x_AttribInt(const wchar_t* name, int32_t missing) const
{
    size_t start = 0, end = 0;
    if (!x_FindAttrib(m_iPos, name, start, end) || start == end)
        return missing;
    return ParseInt32(Unescape(m_strDoc.data() + start, m_strDoc.data() + end).c_str());
}

int32_t CMarkup::GetAttribInt(const wchar_t* name) const
{
    return x_AttribInt(name, -1);
}

int32_t CMarkup::GetAttribIntOrZero(const wchar_t* name) const
{
    return x_AttribInt(name, 0);
}

// --- writing --------------------------------------------------------------

bool CMarkup::AddElem(const wchar_t* name, const wchar_t* text, bool before, bool child)
{
    if (RefuseName(name))
        return false;
    // The element on a line of its own: start tag, text, end tag, CR LF.
    const size_t nameLength = std::wcslen(name);
    const size_t textLength = text ? std::wcslen(text) : 0;
    std::wstring line;
    line.reserve(2 * nameLength + textLength + textLength / 4 + 8);
    line += L'<';
    line.append(name, nameLength);
    if (textLength) {
        line += L'>';
        LogReplaced(AppendEscaped(line, text, false), L"text", name);
        line += L"</";
        line.append(name, nameLength);
        line += L">\r\n";
    } else {
        line += L"/>\r\n";
    }

    if (child) {
        if (!x_IsElem(m_iPos) || m_nNodeType != MNT_ELEMENT)
            return false;
        m_iPosChild = x_InsertElem(m_iPos, m_iPosChild, before, line);
        return true;
    }
    if (!m_iPosParent && m_aPos[0].iElemChild)
        return false;  // a document has one top-level element
    m_iPos = x_InsertElem(m_iPosParent, m_iPos, before, line);
    m_iPosChild = 0;
    m_nNodeType = MNT_ELEMENT;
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

int CMarkup::x_InsertElem(int iParent, int iRef, bool before, const std::wstring& line)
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
            return x_OpenEmptyElem(iParent, line);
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
    ElemPos pos = PlaceElem(elemStart, line);
    pos.iElemParent = iParent;
    pos.iElemNext = iNext;
    if (iPrev)
        m_aPos[iPrev].iElemNext = iNew;
    else
        m_aPos[iParent].iElemChild = iNew;
    m_aPos.push_back(pos);
    x_Shift(iParent, iNext, offset, static_cast<int>(elemStart - offset + line.size()));
    return iNew;
}

int CMarkup::x_OpenEmptyElem(int iParent, const std::wstring& line)
{
    // "<name .../>" becomes "<name ...>" CR LF, the element, CR LF, "</name>".
    const size_t nameLength = x_TagNameLength(iParent);
    const size_t slash = static_cast<size_t>(m_aPos[iParent].nStartR) - 1;
    std::wstring text = L">\r\n" + line + L"</";
    text.append(m_strDoc, static_cast<size_t>(m_aPos[iParent].nStartL) + 1, nameLength);
    text += L'>';
    m_strDoc.replace(slash, 2, text);

    const int iNew = static_cast<int>(m_aPos.size());
    ElemPos child = PlaceElem(slash + 3, line);
    child.iElemParent = iParent;
    ElemPos& parent = m_aPos[iParent];
    parent.nStartR = static_cast<int>(slash);
    parent.nEndL = child.nStartL + static_cast<int>(line.size());
    parent.nEndR = parent.nEndL + static_cast<int>(nameLength) + 2;
    parent.iElemChild = iNew;
    const int iGrandParent = parent.iElemParent, iNext = parent.iElemNext;
    m_aPos.push_back(child);
    x_Shift(iGrandParent, iNext, slash + 2, static_cast<int>(text.size()) - 2);
    return iNew;
}

bool CMarkup::SetElemAttrib(int iPos, const wchar_t* name, const wchar_t* value)
{
    if (!x_IsElem(iPos) || m_nNodeType != MNT_ELEMENT || RefuseName(name))
        return false;
    std::wstring escaped;
    LogReplaced(AppendEscaped(escaped, value, true), L"attribute", name);
    size_t start = 0, end = 0;
    size_t offset;
    int delta;
    if (x_FindAttrib(iPos, name, start, end)) {
        m_strDoc.replace(start, end - start, escaped);
        offset = end;
        delta = static_cast<int>(escaped.size()) - static_cast<int>(end - start);
    } else {
        const ElemPos& elem = m_aPos[iPos];
        // Before "/>" of an empty-element tag, else before ">".
        offset = static_cast<size_t>(elem.nEndR == elem.nStartR ? elem.nStartR - 1 : elem.nStartR);
        std::wstring text = L" ";
        text += name;
        text += L"=\"";
        text += escaped;
        text += L'"';
        m_strDoc.insert(offset, text);
        delta = static_cast<int>(text.size());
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
// end of a document therefore touches only the ancestors.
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
