#pragma once
// SipEvents::CKFWProfileEvent: the reader of "qelto-kfw-profile" bodies, in
// which the client-configuration service asks the station to reload part of
// its configuration, to reboot or to report its status. It builds no
// document. Names and texts are compared exactly.
#include "manager/presence/events/SIPBaseEvent.h"

#include <cstdint>

namespace XML {
class CMarkup;
}

namespace SipEvents {

class CKFWProfileEvent : public CSIPBaseEvent {
public:
    enum eEventName : int32_t { EVENT_NONE = -1, EVENT_RELOAD = 0, EVENT_REBOOT = 1, EVENT_REPORT_STATUS = 2 };

    Utils::CStringW build() override { return Utils::CStringW(); }
    bool parseXML(const Utils::CStringW& body) override;

    const Utils::CStringW& GetEventTime() const { return m_eventTime; }
    // 0 to 5 for a reload; -1 when none was read.
    int32_t GetProfileCode() const { return m_profileCode; }
    int32_t GetEventName() const { return m_eventName; }

private:
    // Sets the error text (with the body) and logs the line (with the XML
    // reader's error text); false, for the caller to return.
    bool Fail(const wchar_t* error, const wchar_t* log, const Utils::CStringW& body, const XML::CMarkup& xml);

    Utils::CStringW m_eventTime;
    int32_t m_profileCode = -1;
    int32_t m_eventName = EVENT_NONE;
};

} // namespace SipEvents
