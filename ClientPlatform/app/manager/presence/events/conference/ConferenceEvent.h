#pragma once
// SipEvents::CRFC4575ConferenceEvent: the body of "conference" event package
// NOTIFYs, a conference-information document read into one conference and
// written from it. The body reports what one document says; it never
// merges documents.
#include "manager/presence/events/SIPBaseEvent.h"
#include "manager/presence/events/conference/ConferenceTypes.h"

namespace SipEvents {

class CRFC4575ConferenceEvent : public CSIPBaseEvent {
public:
    // The XML declaration and a "conference-info" root that declares the
    // conference-info namespace as its default one, holding the conference.
    Utils::CStringW build() override;
    // Replaces the held conference with the document's; false, with the
    // error text set and the conference at its defaults, when the text is
    // no XML or its root is not an unprefixed "conference-info".
    bool parseXML(const Utils::CStringW& body) override;

    CConference_type& GetConference() { return m_conference; }
    const CConference_type& GetConference() const { return m_conference; }

private:
    CConference_type m_conference;
};

} // namespace SipEvents
