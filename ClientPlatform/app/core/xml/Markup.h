#pragma once
// XML document and cursor over one wide text.
//
// The document is kept as text together with an index of element positions.
// Reading never changes the text. A new document is written at its end; a
// parsed one, or one that is edited anywhere but at its end, is edited in
// place with the index kept in step, so a document can be built, read back
// and extended in any order (see MarkupWrite.cpp).
//
// The cursor has three positions, each an index into the position table
// (0 = none): the parent, the current ("main") element and the current child.
// Element names are compared as whole tag names, exactly and case-sensitively,
// prefix included (no namespace resolution).
//
// Written documents carry no XML declaration and no indentation: each element
// is its start tag, escaped text and end tag, or an empty-element tag when it
// has no text, followed by CR LF; an element that receives children gets CR LF
// after its start tag.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/StringA.h"
#include "core/base/StringW.h"

namespace XML {

class CMarkup {
public:
    // Position of one element in the document text. Index 0 of the table is
    // the document itself: its first child is the first top-level element.
    struct ElemPos {
        int nStartL = 0;     // '<' of the start tag
        int nStartR = 0;     // '>' of the start tag
        int nEndL = 0;       // '<' of the end tag (nStartR + 1 for an empty-element tag;
                             // kPending while the end tag is still to be written)
        int nEndR = 0;       // last '>' of the element (nStartR for an empty-element tag)
        int iElemParent = 0;
        int iElemChild = 0;  // first child
        int iElemNext = 0;   // next sibling
        int nNameLength = 0; // characters of the tag name
    };

    enum eNodeType { MNT_NONE = 0, MNT_ELEMENT = 1 };

    // Outside input beyond these limits is refused by SetDoc.
    static constexpr size_t kMaxDocLength = 32u * 1024u * 1024u;  // characters
    static constexpr int kMaxDepth = 256;                           // nesting levels

    CMarkup();
    ~CMarkup();
    CMarkup(const CMarkup&) = default;
    CMarkup& operator=(const CMarkup&) = default;

    // Replaces the document (null gives the empty document) and resets the
    // cursor. True when the text is well formed and holds at least one
    // element; otherwise false with GetError() describing the problem, and the
    // index keeps the complete top-level elements read before the problem.
    // The empty text starts a new document to write into.
    bool SetDoc(const wchar_t* text);
    bool SetDoc(const Utils::CStringW& text);
    // UTF-8 bytes. Bytes that are not UTF-8 are read as U+FFFD, or the
    // whole text as Latin-1 when it is plainly not UTF-8 (no valid multi-byte
    // sequence at all); either is logged.
    bool SetDoc(const char* bytes);

    // The whole document text, without an XML declaration.
    Utils::CStringW GetDoc() const;
    // The same text handed over without a copy; the markup is left empty, as
    // a new one.
    Utils::CStringW TakeDoc();
    // The same text in UTF-8, the bytes Utils::WideToUtf8(GetDoc()) gives,
    // converted straight from the document without a wide copy: the form to
    // send or store.
    Utils::CStringA GetDocUtf8() const;
    // Why the last SetDoc failed (empty after a successful one).
    Utils::CStringW GetError() const;

    // Navigation.
    bool FindElem(const wchar_t* name = nullptr);
    bool FindChildElem(const wchar_t* name = nullptr);
    bool IntoElem();
    bool OutOfElem();
    // Top of the document, before the first top-level element.
    void ResetPos();
    // Clears the current element and child under the same parent, so that
    // the next FindElem starts at the parent's first child.
    void ResetMainPos();

    int GetParentPos() const { return m_iPosParent; }
    int GetMainPos() const { return m_iPos; }
    int GetChildPos() const { return m_iPosChild; }
    int GetNodeType() const { return m_nNodeType; }

    // Tag name of the current element, prefix included; empty when none.
    Utils::CStringW GetTagName() const;
    // The same into `name`, in the storage it already has when that is
    // large enough: a walk that reads every element keeps one string for it
    // instead of making a new one each time.
    void GetTagName(Utils::CStringW& name) const;

    // Element data: empty for an element with child elements, an empty-element
    // tag or no content; the text of a CDATA section opening the content; else
    // the content with entity and character references resolved. Not trimmed.
    Utils::CStringW GetElemData(int iPos) const;
    Utils::CStringW GetElemData() const { return GetElemData(m_iPos); }
    // The current element's data into `data`, as GetTagName(name) does.
    void GetElemData(Utils::CStringW& data) const;
    Utils::CStringW GetChildData() const { return GetElemData(m_iPosChild); }
    // Whole content between the tags, child markup included, references resolved.
    Utils::CStringW GetElemContent(int iPos) const;
    Utils::CStringW GetElemContent() const { return GetElemContent(m_iPos); }

    // Current element's data as a base-10 number: leading white space and a
    // sign accepted, stops at the first non-digit, no digits gives 0, clamped
    // to the signed 32-bit range.
    int32_t GetDataInt() const;        // empty data gives -1
    int32_t GetDataIntOrZero() const;  // empty data gives 0
    uint8_t GetDataByte() const;       // low 8 bits; empty data gives 0
    bool GetDataBool() const;          // true only for exactly "true"

    // Attribute value, unescaped, not trimmed; empty when the attribute or
    // the element is missing.
    Utils::CStringW GetElemAttrib(int iPos, const wchar_t* name) const;
    Utils::CStringW GetElemAttrib(const wchar_t* name) const { return GetElemAttrib(m_iPos, name); }
    Utils::CStringW GetChildAttrib(const wchar_t* name) const { return GetElemAttrib(m_iPosChild, name); }
    int32_t GetAttribInt(const wchar_t* name) const;        // empty or missing gives -1
    int32_t GetAttribIntOrZero(const wchar_t* name) const;  // empty or missing gives 0

    // Adds an element with escaped text (an empty-element tag when the text is
    // null or empty). Without flags: after the current element at its level
    // (after the parent's last child when none is current, as the root in an
    // empty document), and it becomes current. With `child`: as a child of the
    // current element, after the current child, and it becomes the current
    // child. With `before`: before instead of after (first instead of last).
    // False when a second top-level element would be added, when `child` is
    // given without a current element, or when the name is not a valid name.
    bool AddElem(const wchar_t* name, const wchar_t* text = nullptr, bool before = false, bool child = false);
    bool AddElemInt(const wchar_t* name, int32_t value);
    bool AddElemUInt(const wchar_t* name, uint32_t value);
    bool AddElemLong(const wchar_t* name, int32_t value);
    bool AddElemULong(const wchar_t* name, uint32_t value);
    bool AddElemBool(const wchar_t* name, bool value);

    // Sets (replaces or appends) an attribute in an element's start tag; the
    // value is escaped. False and no change when there is no such element.
    bool SetElemAttrib(int iPos, const wchar_t* name, const wchar_t* value);
    bool SetElemAttrib(int iPos, const wchar_t* name, int32_t value);
    bool SetElemAttrib(const wchar_t* name, const wchar_t* value) { return SetElemAttrib(m_iPos, name, value); }
    bool SetAttribUInt(const wchar_t* name, uint32_t value);

private:
    static constexpr int kPending = -1;
    // Growth of a document written at its end (see x_GrowForAppend): room
    // when it starts, the room kept ahead of the text, and the capacity from
    // which it gets room for kMaxDocLength characters at once. Texts and
    // indexes from kLargeText characters on are reserved with ReserveLarge.
    // The first room takes a document of up to 16K characters without
    // moving its text: the move of a few thousand characters into the new
    // block cost a 10 KB document up to a fifth of its writing time, as the
    // two blocks happened to lie in the heap.
    static constexpr size_t kAppendReserve = 16384;
    static constexpr size_t kAppendHeadroom = 512;
    static constexpr size_t kLargeText = 4u * 1024u * 1024u;

    bool x_StartDoc(bool tooLarge);
    // Room for a text of `length` characters about to be read, in huge pages
    // from kLargeText characters on.
    void x_ReserveForRead(size_t length);
    bool x_ReadDoc();
    bool x_Parse();
    void x_ParseFailed(const wchar_t* what, size_t offset, int iOpenRoot);
    bool x_IsElem(int iPos) const { return iPos > 0 && iPos < static_cast<int>(m_aPos.size()); }
    bool x_TagNameIs(int iPos, const wchar_t* name) const;
    size_t x_TagNameLength(int iPos) const { return static_cast<size_t>(m_aPos[iPos].nNameLength); }
    bool x_FindAttrib(int iPos, const wchar_t* name, size_t& valueStart, size_t& valueEnd) const;
    // An element's data as it stands in the text, [begin, end) (both null
    // for none), with references to resolve unless it is a CDATA section's.
    struct DataText {
        const wchar_t* begin = nullptr;
        const wchar_t* end = nullptr;
        bool escaped = false;
    };
    DataText x_DataText(int iPos) const;
    std::wstring x_ElemData(int iPos) const;
    int32_t x_AttribInt(const wchar_t* name, int32_t missing) const;
    int32_t x_DataInt(int32_t empty) const;
    int x_LastChild(int iParent) const;
    int x_PrevSibling(int iPos) const;
    size_t x_AfterElem(int iPos) const;
    int x_LastElem() const { return static_cast<int>(m_aPos.size()) - 1; }
    bool x_AtEnd(int iParent, int iRef, bool before) const;
    int x_AppendElem(int iParent, const wchar_t* name, size_t nameLength, const wchar_t* text);
    void x_GrowForAppend();
    void x_ReopenLast();
    void x_AppendEndTag(int iPos);
    void x_PendingEndTags(std::wstring& out, int iStop) const;
    void x_EndAppending();
    int x_InsertElem(int iParent, int iRef, bool before, const std::wstring& line, ElemPos placed);
    int x_OpenEmptyElem(int iParent, const std::wstring& line, ElemPos placed);
    void x_Shift(int iParent, int iFirst, size_t offset, int delta);
    void x_ShiftSubtree(int iPos, size_t offset, int delta);

    std::wstring m_strDoc;
    std::wstring m_strError;
    // Where GetElemData(data) resolves references before the copy.
    mutable std::wstring m_strResolved;
    std::vector<ElemPos> m_aPos;
    int m_iPosParent = 0;
    int m_iPos = 0;
    int m_iPosChild = 0;
    int m_nNodeType = MNT_NONE;
    // Written at the end: the last element of m_aPos is the last in the
    // text, and its ancestors' end tags are pending.
    bool m_bAppend = true;
};

// Navigation is inline: a walk over a document calls it for every element.

inline bool CMarkup::FindElem(const wchar_t* name)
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

inline bool CMarkup::IntoElem()
{
    if (!m_iPos || m_nNodeType != MNT_ELEMENT)
        return false;
    m_iPosParent = m_iPos;
    m_iPos = m_iPosChild;
    m_iPosChild = 0;
    m_nNodeType = m_iPos ? MNT_ELEMENT : MNT_NONE;
    return true;
}

inline bool CMarkup::OutOfElem()
{
    if (!m_iPosParent)
        return false;
    m_iPosChild = m_iPos;
    m_iPos = m_iPosParent;
    m_iPosParent = m_aPos[m_iPosParent].iElemParent;
    m_nNodeType = MNT_ELEMENT;
    return true;
}

} // namespace XML
