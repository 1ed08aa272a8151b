/*
 * Converts between a conference-information document and one held conference, leaving everything
 * below the root to that conference's own readXML and writeXML.
 */
#include "manager/presence/events/conference/ConferenceEvent.h"

#include "core/xml/Markup.h"
#include "manager/presence/events/conference/ConferenceNamespaces.h"
#include "manager/presence/events/conference/PrefixDetection.h"

namespace SipEvents {

Utils::CStringW CRFC4575ConferenceEvent::build()
{
    XML::CMarkup xml;
    xml.AddElem(L"conference-info");
    xml.SetElemAttrib(L"xmlns", kConferenceInfoNamespace);
    m_conference.writeXML(xml);
    return L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n" + xml.TakeDoc();
}

bool CRFC4575ConferenceEvent::parseXML(const Utils::CStringW& body)
{
    // Reset before anything can fail, so no data of an earlier document survives a bad one.
    m_conference = CConference_type();
    XML::CMarkup xml;
    if (!xml.SetDoc(body)) {
        SetError(L"%ls", xml.GetError().GetString());
        return false;
    }
    if (!xml.FindElem(L"conference-info")) {
        SetError(L"\"conference-info\" Element not found in XML\n %ls", body.GetString());
        return false;
    }
    // Must precede readXML, which needs these prefixes to form the element names it looks for.
    DetectConferenceInfoPrefixes(body, m_conference);
    m_conference.readXML(xml);
    return true;
}

} // namespace SipEvents
