#pragma once
// The reading rules that every element of a contact-centre information
// document follows: tag names match lower-cased, integers read as decimal
// (-1 for an empty element), booleans are true only for exactly "true".
#include "core/xml/Markup.h"

#include <cstdint>

namespace SipEvents {
namespace CCInfoRead {

// Calls read(tag) for each child of the current element, with the child
// current and its tag name lower-cased; the current element stays current.
template <class Read>
void Children(XML::CMarkup& xml, Read read)
{
    xml.IntoElem();
    while (xml.FindElem()) {
        Utils::CStringW tag = xml.GetTagName();
        tag.MakeLower();
        read(tag);
    }
    xml.OutOfElem();
}

inline Utils::CStringW Text(const XML::CMarkup& xml)
{
    return xml.GetElemData();
}
inline int32_t Int(const XML::CMarkup& xml)
{
    return xml.GetDataInt();
}
inline bool Bool(const XML::CMarkup& xml)
{
    return xml.GetDataBool();
}

} // namespace CCInfoRead
} // namespace SipEvents
