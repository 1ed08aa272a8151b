#include "manager/presence/events/KFWProfileEvent.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"
#include "core/xml/Markup.h"

namespace SipEvents {
namespace {

int32_t EventNameCode(const Utils::CStringW& text)
{
    if (text == L"Reload")
        return CKFWProfileEvent::EVENT_RELOAD;
    if (text == L"Reboot")
        return CKFWProfileEvent::EVENT_REBOOT;
    if (text == L"ReportStatus")
        return CKFWProfileEvent::EVENT_REPORT_STATUS;
    return CKFWProfileEvent::EVENT_NONE;
}

// "0" to "5" give 0 to 5; any other text -1.
int32_t ProfileCode(const Utils::CStringW& text)
{
    if (text.GetLength() != 1 || text.GetAt(0) < L'0' || text.GetAt(0) > L'5')
        return -1;
    return text.GetAt(0) - L'0';
}

} // namespace

bool CKFWProfileEvent::Fail(const wchar_t* error, const wchar_t* log, const Utils::CStringW& body,
                            const XML::CMarkup& xml)
{
    SetError(error, body.GetString());
    Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, log, xml.GetError().GetString());
    return false;
}

bool CKFWProfileEvent::parseXML(const Utils::CStringW& body)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SIPEVENTS, L"CKFWProfileEvent::parseXML: Parsing %ls",
                           Utils::RedactXmlForLog(body).GetString());
    XML::CMarkup xml;
    if (!xml.SetDoc(body)) {
        SetError(L"%ls", xml.GetError().GetString());
        Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, L"CKFWProfileEvent::parseXML: xml.SetDoc failed: %ls",
                               xml.GetError().GetString());
        return false;
    }
    if (!xml.FindElem(L"event"))
        return Fail(L"EVENT Element not found in XML\n %ls",
                    L"CKFWProfileEvent::parseXML: EVENT Element not found: %ls", body, xml);
    xml.IntoElem();
    if (!xml.FindElem(L"eventName"))
        return Fail(L"EVENTNAME Element not found in XML\n %ls",
                    L"CKFWProfileEvent::parseXML: EVENTNAME Element not found: %ls", body, xml);
    const int32_t eventName = EventNameCode(xml.GetElemData());
    if (eventName == EVENT_NONE)
        return Fail(L"EVENTNAME Element data empty in XML\n %ls",
                    L"CKFWProfileEvent::parseXML: EVENTNAME Element data empty: %ls", body, xml);
    m_eventName = eventName;

    if (!xml.FindElem(L"eventTime"))
        return Fail(L"EVENTTIME Element not found in XML\n %ls",
                    L"CKFWProfileEvent::parseXML: EVENTTIME Element not found: %ls", body, xml);
    const Utils::CStringW eventTime = xml.GetElemData();
    if (eventTime.IsEmpty())
        return Fail(L"EVENTTIME Element data empty in XML\n %ls",
                    L"CKFWProfileEvent::parseXML: EVENTTIME Element data empty: %ls", body, xml);
    m_eventTime = eventTime;

    if (m_eventName != EVENT_RELOAD)
        return true;
    if (!xml.FindElem(L"profileCode") && !xml.FindElem(L"eventCode"))
        return Fail(L"EVENTCODE Element not found in XML\n %ls",
                    L"CKFWProfileEvent::parseXML: EVENTCODE Element not found: %ls", body, xml);
    const int32_t code = ProfileCode(xml.GetElemData());
    if (code < 0)
        return Fail(L"EVENTCODE Element data empty in XML\n %ls",
                    L"CKFWProfileEvent::parseXML: EVENTCODE Element data empty: %ls", body, xml);
    m_profileCode = code;
    return true;
}

} // namespace SipEvents
