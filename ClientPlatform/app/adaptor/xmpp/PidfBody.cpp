/*
 * Writes a rich presence event as a PIDF document below a given parent element. AppendPidfBody
 * makes the document element and declares its prefixes, then has AppendPidfTuple fill one element
 * per tuple, which calls AppendActivities for the activity part. Numbers of the model become
 * element names and attribute values through the tables below, with the range checked before each
 * lookup. No state is kept between calls.
 */
#include "adaptor/xmpp/PidfBody.h"

#include "adaptor/xmpp/PresenceStanza.h"
#include "adaptor/xmpp/XMLElement.h"
#include "core/base/DateTime.h"

#include <iterator>

namespace Strophe {

namespace {

// The index is the model's activity value, so the order must not change and a new name needs the
// matching value: 0 writes "unavailable", 11 "meeting", 26 "unknown".
const char* const kActivityNames[] = {"unavailable", "available",    "appointment",  "away",        "breakfast",
                                      "busy",        "dinner",       "holiday",      "in-transit",  "looking-for-work",
                                      "meal",        "meeting",      "on-the-phone", "performance", "permanent-absence",
                                      "playing",     "presentation", "shopping",     "sleeping",    "spectator",
                                      "steering",    "travel",       "tv",           "vacation",    "working",
                                      "worship",     "unknown"};
// Index of "on-the-phone" in kActivityNames; the two must move together.
constexpr int kOnThePhone = 12;
const char* const kLevelTexts[] = {"standard", "manual", "maximum"};
const char* const kRetentionTexts[] = {"standard", "retain", "remove"};

// Activity values past the table write as "unknown".
const char* ActivityName(int activity)
{
    const int count = static_cast<int>(std::size(kActivityNames));
    // Negative values take the fallback too: -1 and 27 both give "unknown".
    return activity >= 0 && activity < count ? kActivityNames[activity] : "unknown";
}

bool HasActivity(const SipEvents::CPresenceTuple& tuple, int activity)
{
    for (size_t i = 0; i < tuple.activities.GetCount(); ++i)
        if (*tuple.activities.GetAt(static_cast<int>(i)) == activity)
            return true;
    return false;
}

// The phone's state as one of the extended namespace's names.
const char* PhoneStateName(const SipEvents::CPresenceTuple& tuple)
{
    // The activity is tested before the basic status, so a tuple that is open and on the phone
    // gives "on-a-call", not "onhook".
    if (HasActivity(tuple, kOnThePhone))
        return "on-a-call";
    return tuple.basicStatus == 1 ? "onhook" : "unknown";
}

void AppendEmptyChild(const CContext* context, CXMLElement& parent, const Utils::CStringA& name)
{
    CXMLElement child(context, name);
    parent.AddChild(&child);
}

} // namespace

void AppendActivities(const CContext* context, CXMLElement& tupleElement, const SipEvents::CPresenceTuple& tuple)
{
    CXMLElement activities(context, "r:activities");
    // The range check guards the array index. A value outside 0..2 leaves the attribute out:
    // disposition 1 writes "manual", -1 writes nothing.
    if (tuple.disposition >= 0 && tuple.disposition <= 2)
        activities.SetAttribute("qzqz:disposition", kLevelTexts[tuple.disposition]);
    if (tuple.retention >= 0 && tuple.retention <= 2)
        activities.SetAttribute("qzqz:retention", kRetentionTexts[tuple.retention]);
    const bool closed = tuple.basicStatus == 0;
    if (closed)
        AppendEmptyChild(context, activities, "qzqz:offline");
    const int count = static_cast<int>(tuple.activities.GetCount());
    for (int i = 0; i < count; ++i)
        AppendEmptyChild(context, activities, Utils::CStringA("r:") + ActivityName(*tuple.activities.GetAt(i)));
    // The element is added only when it has a child. An open tuple without activities gets none,
    // even if a disposition or retention was set on it above.
    if (closed || count > 0)
        tupleElement.AddChild(&activities);
}

void AppendPidfTuple(const CContext* context, CXMLElement& tupleElement, const SipEvents::CPresenceTuple& tuple)
{
    tupleElement.SetAttribute("id", ToUtf8(tuple.id));
    CXMLElement status(context, "status");
    // Only 1 counts as open; every other value is written as "closed".
    status.AddChildWithText(context, "basic", tuple.basicStatus == 1 ? "open" : "closed");
    tupleElement.AddChild(&status);
    AppendActivities(context, tupleElement, tuple);
    // Only these two spellings get the extended state. The vorn prefix is declared on the element
    // itself, so tuples of other classes do not carry it.
    if (tuple.classText == L"Phone" || tuple.classText == L"phone") {
        CXMLElement extended(context, "vorn:extended-state");
        extended.SetAttribute("xmlns:vorn", kExtendedStateNamespace);
        CXMLElement phoneState(context, "vorn:phonestate");
        AppendEmptyChild(context, phoneState, Utils::CStringA("vorn:") + PhoneStateName(tuple));
        extended.AddChild(&phoneState);
        tupleElement.AddChild(&extended);
    }
    tupleElement.AddChildWithText(context, "r:class", ToUtf8(tuple.classText));
    tupleElement.AddChildWithText(context, "note", ToUtf8(tuple.note));
    tupleElement.AddChildWithText(context, "contact", ToUtf8(tuple.contact));
    // AddChildWithText takes just a name and a text, so the contact is looked up again to receive
    // its priority. It must have been added by then. A priority of 0.5 is written as "0.50".
    std::unique_ptr<CXMLElement> contact = tupleElement.GetChild("contact");
    contact->SetAttribute("priority", Utils::CStringA().Format("%3.2f", static_cast<double>(tuple.priority)));
    // The time is that of writing, not of the tuple's last change. FormatUtc matches the literal Z
    // at the end.
    tupleElement.AddChildWithText(context, "timestamp",
                                  ToUtf8(Utils::CDateTime::CurrentTime().FormatUtc(L"%Y-%m-%dT%H:%M:%SZ")));
}

void AppendPidfBody(const CContext* context, CXMLElement& parent, const SipEvents::CRichPresenceEvent& presence)
{
    CXMLElement pidf(context, "presence");
    pidf.SetNamespace(kPidfNamespace);
    // Prefixes used further down, such as r: and qzqz: in AppendActivities, are bound here;
    // without these declarations the names below would have no namespace.
    pidf.SetAttribute("xmlns:ep", "urn:ietf:params:xml:ns:pidf:status:rpid-status");
    pidf.SetAttribute("xmlns:r", "urn:ietf:params:xml:ns:pidf:rpid");
    pidf.SetAttribute("xmlns:qzqz", "urn:qelto:com:presence:rpid:availability");
    pidf.SetAttribute("entity", ToUtf8(presence.GetEntity()));
    for (int i = 0; i < presence.GetTupleCount(); ++i) {
        CXMLElement tuple(context, "tuple");
        AppendPidfTuple(context, tuple, presence.GetTuple(i));
        pidf.AddChild(&tuple);
    }
    parent.AddChild(&pidf);
}

} // namespace Strophe
