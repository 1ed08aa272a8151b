#pragma once
// What the conference-information readers share: every child element of the
// current element is visited in document order and its whole tag name,
// prefix included, is compared with the names a reader expects.
#include "core/base/Array.h"
#include "core/xml/Markup.h"

#include <cwchar>
#include <initializer_list>

namespace SipEvents {
namespace ConferenceRead {

// Whether the tag is exactly prefix + name.
inline bool IsTag(const Utils::CStringW& tag, const Utils::CStringW& prefix, const wchar_t* name)
{
    const size_t prefixLength = static_cast<size_t>(prefix.GetLength());
    return static_cast<size_t>(tag.GetLength()) == prefixLength + std::wcslen(name) &&
           std::wcsncmp(tag.GetString(), prefix.GetString(), prefixLength) == 0 &&
           std::wcscmp(tag.GetString() + prefixLength, name) == 0;
}

// A text child: its name (after the reader's prefix) and where its data goes.
struct CTextChild {
    const wchar_t* name;
    Utils::CStringW* text;
};

// Stores the current element's data in the text child whose name the tag
// is (after the prefix); false when it is none of them.
inline bool ReadTextChild(XML::CMarkup& xml, const Utils::CStringW& tag, const Utils::CStringW& prefix,
                          std::initializer_list<CTextChild> children)
{
    for (const CTextChild& child : children) {
        if (IsTag(tag, prefix, child.name)) {
            *child.text = xml.GetElemData();
            return true;
        }
    }
    return false;
}

// Calls visit(tag) for each child of the element the cursor is in, with
// that child current.
template <class Visit>
void ForEachChild(XML::CMarkup& xml, Visit&& visit)
{
    xml.ResetMainPos();
    while (xml.FindElem())
        visit(xml.GetTagName());
}

// Reads the object of the current element: steps in, reads, steps out.
template <class T>
void ReadInto(XML::CMarkup& xml, T& object)
{
    xml.IntoElem();
    object.readXML(xml);
    xml.OutOfElem();
}

// Appends a default object, given its prefixes by prepare(object), and
// reads it from the current element where it stands, so that what it holds
// (nested conferences) is never copied again.
template <class T, class Prepare>
void ReadAppended(XML::CMarkup& xml, Utils::CArray<T>& list, Prepare&& prepare)
{
    T& entry = *list.Add(T());
    prepare(entry);
    ReadInto(xml, entry);
}

// Appends the entries of the current list element, its children named
// prefix + entryName, as ReadAppended does.
template <class T, class Prepare>
void ReadList(XML::CMarkup& xml, const Utils::CStringW& prefix, const wchar_t* entryName, Utils::CArray<T>& list,
              Prepare&& prepare)
{
    xml.IntoElem();
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (IsTag(tag, prefix, entryName))
            ReadAppended(xml, list, prepare);
    });
    xml.OutOfElem();
}

// Appends the data of the current element's children named prefix +
// entryName.
inline void ReadTexts(XML::CMarkup& xml, const Utils::CStringW& prefix, const wchar_t* entryName,
                      Utils::CArray<Utils::CStringW>& list)
{
    xml.IntoElem();
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (IsTag(tag, prefix, entryName))
            list.Add(xml.GetElemData());
    });
    xml.OutOfElem();
}

// Readers of elements with attributes are called inside their element (at
// the root: with the root current): these step out to read the attributes
// and back in.
template <class ReadAttributes>
void ReadOwnAttributes(XML::CMarkup& xml, ReadAttributes&& read)
{
    xml.OutOfElem();
    read();
    xml.IntoElem();
}

} // namespace ConferenceRead
} // namespace SipEvents
