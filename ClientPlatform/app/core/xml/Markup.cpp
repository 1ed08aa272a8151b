/*
 * Loads an XML text and answers questions about its elements from a table of offsets into that
 * text. Each SetDoc clears the old state, fills m_strDoc and has x_ReadDoc build m_aPos from it.
 * The getters take an index, usually a cursor position, look up its record and cut the wanted
 * range out of m_strDoc, resolving references only in what they hand out. Table entry 0 stands for
 * the document, so index 0 can also mean "no element". The offsets hold only for the text they
 * were built from, so the text and the table have to change together.
 */
#include "core/xml/Markup.h"

#include "core/base/LogCategories.h"

#include <cstring>
#include <cwchar>
#include <string_view>
#include <utility>

#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/xml/MarkupMemory.h"
#include "core/xml/MarkupText.h"

namespace XML {

using namespace std::string_view_literals;

namespace {

Utils::CStringW ToStringW(const std::wstring& text)
{
    return Utils::CStringW(text.data(), static_cast<int>(text.size()));
}

// A text built for the caller is handed over without a copy.
Utils::CStringW ToStringW(std::wstring&& text)
{
    return Utils::CStringW(std::move(text));
}

} // namespace

CMarkup::CMarkup()
{
    m_aPos.reserve(10);
    // Entry 0, the document itself, must exist from the start: navigation reads its iElemChild
    // even when nothing has been loaded.
    m_aPos.emplace_back();
}

CMarkup::~CMarkup() = default;

// --- document -------------------------------------------------------------

bool CMarkup::SetDoc(const wchar_t* text)
{
    const size_t length = text ? std::wcslen(text) : 0;
    // The length is checked before anything is copied, but the previous document is gone either
    // way, since x_StartDoc clears it even when it refuses the new one.
    if (!x_StartDoc(length > kMaxDocLength))
        return false;
    x_ReserveForRead(length);
    m_strDoc.assign(text ? text : L"", length);
    return x_ReadDoc();
}

bool CMarkup::SetDoc(const Utils::CStringW& text)
{
    const size_t length = static_cast<size_t>(text.GetLength());
    if (!x_StartDoc(length > kMaxDocLength))
        return false;
    x_ReserveForRead(length);
    m_strDoc.assign(text.GetString(), length);
    return x_ReadDoc();
}

bool CMarkup::SetDoc(const char* bytes)
{
    const size_t length = bytes ? std::strlen(bytes) : 0;
    // UTF-8 never takes more than four bytes per character.
    if (!x_StartDoc(length > 4 * kMaxDocLength))
        return false;
    // Decoded straight into the document text, which takes at most one
    // character per byte.
    x_ReserveForRead(length);
    // Relies on x_StartDoc having emptied m_strDoc, so that the decoded characters are the whole
    // document.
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
    // The earlier check counted bytes and allowed four per character. 40M bytes of plain ASCII
    // pass it, for example, yet decode to 40M characters, over the 32M limit, and are refused
    // here. The second x_StartDoc drops the decoded text and sets the error.
    if (m_strDoc.size() > kMaxDocLength) {
        x_StartDoc(true);
        return false;
    }
    return x_ReadDoc();
}

bool CMarkup::x_StartDoc(bool tooLarge)
{
    ResetPos();
    // Back to the document entry alone, matching the cleared text; together with m_bAppend below,
    // even a refused document leaves an object that can be written into.
    m_aPos.assign(1, ElemPos());
    m_strError.clear();
    m_strDoc.clear();
    m_bAppend = true;
    if (!tooLarge)
        return true;
    m_strError = L"document too large";
    return false;
}

void CMarkup::x_ReserveForRead(size_t length)
{
    if (length >= kLargeText)
        ReserveLarge(m_strDoc, length);
}

bool CMarkup::x_ReadDoc()
{
    // The result is held back because m_bAppend must be set after a failure too, from what the
    // index still contains. "<a/><b>" fails on the unclosed b but keeps a, so the table has two
    // entries and later edits are made in place.
    const bool ok = x_Parse();
    // Text without elements is written at its end; elements read from the
    // text are edited in place.
    m_bAppend = m_aPos.size() == 1;
    return ok;
}

Utils::CStringW CMarkup::GetDoc() const
{
    std::wstring text;
    text.reserve(m_strDoc.size() + 64);  // and room for a few pending end tags
    text = m_strDoc;
    // The end tags still owed go into the copy only, so m_strDoc stays open for further elements.
    x_PendingEndTags(text, 0);
    return Utils::CStringW(std::move(text));
}

Utils::CStringA CMarkup::GetDocUtf8() const
{
    std::wstring endTags;
    x_PendingEndTags(endTags, 0);
    // The room AppendUtf8 takes, in huge pages for a large document.
    const size_t length = m_strDoc.size() + endTags.size();
    // The extra sixteenth is for characters that take more than one byte: 16,000 characters get
    // room for 17,000 bytes.
    std::string utf8;
    if (length >= kLargeText)
        ReserveLarge(utf8, length + length / 16);
    else
        utf8.reserve(length + length / 16);
    if (Utils::AppendUtf8(utf8, m_strDoc.data(), m_strDoc.size()) &&
        Utils::AppendUtf8(utf8, endTags.data(), endTags.size()))
        return Utils::CStringA(std::move(utf8));
    // A character UTF-8 cannot carry (read from wide text): the whole text
    // is narrowed, as the conversion of the wide text narrows it.
    return Utils::WideToUtf8(GetDoc());
}

Utils::CStringW CMarkup::GetError() const
{
    return ToStringW(m_strError);
}

// --- navigation -----------------------------------------------------------

bool CMarkup::FindChildElem(const wchar_t* name)
{
    // Without a current element this moves the cursor to the parent's first child element, and it
    // stays there even if no matching child is found below.
    if (!m_iPos && !FindElem())
        return false;
    // The search goes on after the current child, so repeated calls walk through the matches. With
    // children a, b, a, two calls for "a" give the first and the third; another returns false and
    // leaves the third as the current child.
    int i = m_iPosChild ? m_aPos[m_iPosChild].iElemNext : m_aPos[m_iPos].iElemChild;
    for (; i; i = m_aPos[i].iElemNext) {
        if (!name || !*name || x_TagNameIs(i, name)) {
            m_iPosChild = i;
            return true;
        }
    }
    return false;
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

bool CMarkup::x_TagNameIs(int iPos, const wchar_t* name) const
{
    size_t length = std::wcslen(name);
    // Comparing lengths first keeps "item" from matching "items" and keeps the comparison inside
    // the tag name.
    return x_TagNameLength(iPos) == length &&
           std::wmemcmp(m_strDoc.data() + m_aPos[iPos].nStartL + 1, name, length) == 0;
}

Utils::CStringW CMarkup::GetTagName() const
{
    if (!x_IsElem(m_iPos))
        return Utils::CStringW();
    const wchar_t* name = m_strDoc.data() + m_aPos[m_iPos].nStartL + 1;
    return ToStringW(std::wstring(name, x_TagNameLength(m_iPos)));
}

void CMarkup::GetTagName(Utils::CStringW& name) const
{
    if (!x_IsElem(m_iPos)) {
        name.Empty();
        return;
    }
    name.Assign(m_strDoc.data() + m_aPos[m_iPos].nStartL + 1, m_aPos[m_iPos].nNameLength);
}

CMarkup::DataText CMarkup::x_DataText(int iPos) const
{
    if (!x_IsElem(iPos))
        return DataText();
    const ElemPos& elem = m_aPos[iPos];
    // The second test covers three cases: "<a/>" and "<a></a>", where nEndL is nStartR + 1, and a
    // pending end tag, where nEndL is -1. Past it the content has at least one character, so
    // content[0] below can be read.
    if (elem.iElemChild || elem.nEndL <= elem.nStartR + 1)
        return DataText();
    const std::wstring_view content(m_strDoc.data() + elem.nStartR + 1,
                                    static_cast<size_t>(elem.nEndL - elem.nStartR - 1));
    const DataText whole{content.data(), content.data() + content.size(), true};
    // Most data starts with neither white space nor markup: it can be no
    // CDATA section.
    if (!IsMarkupSpace(content[0]) && content[0] != L'<')
        return whole;
    // White space before a CDATA section and everything after its "]]>" are left out of the data:
    // " <![CDATA[a&b]]> x" gives "a&b", with the '&' taken literally.
    size_t start = 0;
    while (start < content.size() && IsMarkupSpace(content[start]))
        ++start;
    if (start < content.size() && content[start] == L'<' && content.substr(start, 9) == L"<![CDATA["sv) {
        size_t end = content.find(L"]]>"sv, start + 9);
        if (end != std::wstring_view::npos)
            return DataText{content.data() + start + 9, content.data() + end, false};
    }
    return whole;
}

std::wstring CMarkup::x_ElemData(int iPos) const
{
    const DataText data = x_DataText(iPos);
    return data.escaped ? Unescape(data.begin, data.end) : std::wstring(data.begin, data.end);
}

Utils::CStringW CMarkup::GetElemData(int iPos) const
{
    return ToStringW(x_ElemData(iPos));
}

void CMarkup::GetElemData(Utils::CStringW& data) const
{
    const DataText text = x_DataText(m_iPos);
    // For CDATA, amp is set to the end at once, so the text is copied as it stands. Only text with
    // a '&' takes the detour through m_strResolved, a member so that its storage is reused. This
    // const method writes to it, so two threads must not call it on one object at the same time.
    const wchar_t* amp = text.escaped ? FindChar(text.begin, text.end, L'&') : text.end;
    if (amp == text.end) {
        data.Assign(text.begin, static_cast<int>(text.end - text.begin));
        return;
    }
    UnescapeFrom(text.begin, amp, text.end, m_strResolved);
    data.Assign(m_strResolved.data(), static_cast<int>(m_strResolved.size()));
}

Utils::CStringW CMarkup::GetElemContent(int iPos) const
{
    if (!x_IsElem(iPos))
        return Utils::CStringW();
    const ElemPos& elem = m_aPos[iPos];
    const wchar_t* begin = m_strDoc.data() + elem.nStartR + 1;
    // A pending nEndL is -1 and cannot give a length, so this case is separated before any
    // arithmetic on it.
    if (elem.nEndL != kPending)
        return ToStringW(Unescape(begin, begin + (elem.nEndL - elem.nStartR - 1)));
    // Still being written: the text so far and the end tags to come inside it.
    std::wstring content(begin, m_strDoc.data() + m_strDoc.size());
    x_PendingEndTags(content, iPos);
    return ToStringW(Unescape(content.data(), content.data() + content.size()));
}

int32_t CMarkup::x_DataInt(int32_t empty) const
{
    std::wstring data = x_ElemData(m_iPos);
    // Only empty data gives the default; text without digits, such as "abc", is parsed and gives
    // 0.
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
    // Larger values wrap instead of being clamped: 300 gives 44 and -1 gives 255.
    return static_cast<uint8_t>(x_DataInt(0) & 0xFF);
}

bool CMarkup::GetDataBool() const
{
    return x_ElemData(m_iPos) == L"true";
}

// Walks the attributes from left to right and sets [valueStart, valueEnd) to the characters
// between the quotes, still escaped. In <a x="1" y='2'>, a search for y steps over x and gives 12
// and 13. When it returns false, both outputs are untouched. If a name occurs twice, the first one
// wins.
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
        // The '/' of an empty-element tag stands before tagEnd, so it has to end the walk as well.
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
        // Only the quote character that opened the value closes it, so the other kind may appear
        // inside.
        size_t close = doc.find(doc[p], p + 1);
        if (close == std::wstring_view::npos || close >= tagEnd)
            return false;
        if (attrib == wanted) {
            valueStart = p + 1;
            valueEnd = close;
            return true;
        }
        // Continuing after the closing quote keeps text inside a value from being taken for an
        // attribute: in <a t="x='1'"> there is no x.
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
    // An attribute written with an empty value counts as missing here, though GetElemAttrib gives
    // an empty string for both.
    if (!x_FindAttrib(m_iPos, name, start, end) || start == end)
        return missing;
    return ParseInt32(Unescape(m_strDoc.data() + start, m_strDoc.data() + end).c_str());
}

int32_t CMarkup::GetAttribInt(const wchar_t* name) const
{
    // A stored "-1" cannot be told apart from a missing attribute by this result.
    return x_AttribInt(name, -1);
}

int32_t CMarkup::GetAttribIntOrZero(const wchar_t* name) const
{
    return x_AttribInt(name, 0);
}

} // namespace XML
