#pragma once
// What the conference-information writers share. An element whose name is
// no element name (a prefix read from a document may be anything) cannot be
// added: it is left out with everything it would hold, so that nothing is
// written into another element instead.
#include "core/xml/Markup.h"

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
