// Writing of CRichPresenceEvent: the user's tuples as a PIDF document with
// fixed prefixes, every tuple stamped with the clock's time.
#include "core/xml/Markup.h"
#include "manager/presence/events/RichPresenceEvent.h"

namespace SipEvents {

namespace {

// The position is the value of tuple.disposition: 0 writes "standard", 1 "manual" and 2 "maximum".
// Reordering changes what is sent, and the bounds in WriteActivities must follow the length.
const wchar_t* const kStandardManualMaximum[] = {L"standard", L"manual", L"maximum"};
const wchar_t* const kStandardRetainRemove[] = {L"standard", L"retain", L"remove"};

// The extension activities are written in the availability namespace.
const wchar_t* ActivityPrefix(etPresenceState code)
{
    // Both prefixes must stay among those build() declares on the root, or the document stops
    // being namespace-valid.
    return code == 26 || code == 29 || code == 31 ? L"qzqz:" : L"r:";
}

void WriteActivities(XML::CMarkup& xml, const CPresenceTuple& tuple)
{
    xml.AddElem(L"r:activities");
    // The range check guards the array index and also leaves the attribute out for a value such as
    // -1.
    if (tuple.disposition >= 0 && tuple.disposition <= 2)
        xml.SetElemAttrib(L"qzqz:disposition", kStandardManualMaximum[tuple.disposition]);
    if (tuple.retention >= 0 && tuple.retention <= 2)
        xml.SetElemAttrib(L"qzqz:retention", kStandardRetainRemove[tuple.retention]);
    // Attributes apply to the current element, so both are set before the cursor moves inside it.
    xml.IntoElem();
    for (unsigned i = 0; i < tuple.activities.GetCount(); ++i) {
        const etPresenceState code = *tuple.activities.GetAt(static_cast<int>(i));
        // A code outside the activity table has no name to write.
        if (code < 0 || code >= kActivityCount)
            continue;
        xml.AddElem((Utils::CStringW(ActivityPrefix(code)) + kActivityTexts[code]).GetString());
    }
    xml.OutOfElem();
}

} // namespace

Utils::CStringW CRichPresenceEvent::build()
{
    // Read once before the loop, so all tuples of one document carry the same timestamp.
    const Utils::CStringW now = m_clock().FormatUtc(L"%Y-%m-%dT%H:%M:%SZ");
    XML::CMarkup xml;
    xml.AddElem(L"presence");
    xml.SetElemAttrib(L"xmlns", L"urn:ietf:params:xml:ns:pidf");
    xml.SetElemAttrib(L"xmlns:ep", L"urn:ietf:params:xml:ns:pidf:status:rpid-status");
    xml.SetElemAttrib(L"xmlns:r", L"urn:ietf:params:xml:ns:pidf:rpid");
    xml.SetElemAttrib(L"xmlns:qzqz", kAvailabilityNamespace);
    xml.SetElemAttrib(L"xmlns:qzcl", kDeviceClassNamespace);
    xml.SetElemAttrib(L"entity", m_entity.GetString());
    xml.IntoElem();
    for (unsigned i = 0; i < m_selected.GetCount(); ++i) {
        const CPresenceTuple& tuple = *m_selected.GetAt(static_cast<int>(i));
        xml.AddElem(L"tuple");
        xml.SetElemAttrib(L"id", tuple.id.GetString());
        xml.IntoElem();
        xml.AddElem(L"status");
        xml.IntoElem();
        // Only 1 means open; an unset or unknown status is reported as closed.
        xml.AddElem(L"basic", tuple.basicStatus == 1 ? L"open" : L"closed");
        xml.OutOfElem();
        WriteActivities(xml, tuple);
        // An empty note is omitted, while class, vClass and contact are written even when empty.
        if (!tuple.note.IsEmpty())
            xml.AddElem(L"note", tuple.note.GetString());
        xml.AddElem(L"r:class", tuple.classText.GetString());
        xml.AddElem(L"qzcl:vClass", tuple.deviceClass.GetString());
        xml.AddElem(L"contact", tuple.contact.GetString());
        // The priority lands on the contact just added, so this must come before the timestamp is
        // added.
        xml.SetElemAttrib(L"priority", L"0.80");
        xml.AddElem(L"timestamp", now.GetString());
        xml.OutOfElem();
    }
    xml.OutOfElem();
    return L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n" + xml.GetDoc();
}

} // namespace SipEvents
