#pragma once
// What the conference-information writers share. An element whose name is
// no element name (a prefix read from a document may be anything) cannot be
// added: it is left out with everything it would hold, so that nothing is
// written into another element instead.
#include "core/base/Array.h"
#include "core/xml/Markup.h"
#include "manager/presence/events/conference/ConferenceBase.h"

namespace SipEvents {
namespace ConferenceWrite {

// Adds an element after the current one and steps into it; false, with
// nothing added, when the element cannot be added.
inline bool AddInto(XML::CMarkup& xml, const Utils::CStringW& name)
{
    if (!xml.AddElem(name.GetString()))
        return false;
    xml.IntoElem();
    return true;
}

// Adds the element and writes the object inside it (the object's writer
// returns inside its element), then steps out.
template <class T>
void WriteInto(XML::CMarkup& xml, const Utils::CStringW& name, T& object)
{
    if (!AddInto(xml, name))
        return;
    object.writeXML(xml);
    xml.OutOfElem();
}

// Adds a list element holding one entry element per object, each object
// given its prefixes by prepare(object) before it is written.
template <class T, class Prepare>
void WriteList(XML::CMarkup& xml, const Utils::CStringW& listName, const Utils::CStringW& entryName,
               Utils::CArray<T>& list, Prepare&& prepare)
{
    if (!AddInto(xml, listName))
        return;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        T& entry = *list.GetAt(static_cast<int>(i));
        prepare(entry);
        WriteInto(xml, entryName, entry);
    }
    xml.OutOfElem();
}

// Leaves an entry's prefixes as they are.
inline void KeepPrefixes(CRFC4575BaseDefinition&) {}

// Writers of elements with attributes are called inside their element (at
// the root: with the root current): these step out to set the attributes
// and back in.
template <class SetAttributes>
void WriteOwnAttributes(XML::CMarkup& xml, SetAttributes&& set)
{
    xml.OutOfElem();
    set();
    xml.IntoElem();
}

} // namespace ConferenceWrite
} // namespace SipEvents
