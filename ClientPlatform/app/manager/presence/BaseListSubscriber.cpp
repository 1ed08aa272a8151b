// Control::CBaseListSubscriber: the parts of a list NOTIFY read with
// instant messaging on.
#include "manager/presence/BaseListSubscriber.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/presence/events/RichPresenceEvent.h"
#include "message/SignalNotificationEvents.h"

namespace Control {
namespace {

// The text of the part after `from` up to the first control character,
// trimmed.
Utils::CStringW ValueUpToLineEnd(const Utils::CStringW& part, int from)
{
    int end = from;
    while (end < part.GetLength() && part.GetAt(end) >= 32)
        ++end;
    Utils::CStringW value = part.Mid(from, end - from);
    value.Trim();
    return value;
}

// A content id without the angle brackets a Content-ID header puts
// around it.
Utils::CStringW BareContentId(Utils::CStringW id)
{
    id.Trim();
    if (id.GetLength() >= 2 && id.GetAt(0) == L'<' && id.GetAt(id.GetLength() - 1) == L'>')
        id = id.Mid(1, id.GetLength() - 2);
    return id;
}

// The part's Content-ID header value (the header's name in any case), from
// its MIME headers; empty without one.
Utils::CStringW PartContentId(const Utils::CStringW& part)
{
    Utils::CStringW lower = part;
    lower.MakeLower();
    const int header = lower.Find(L"content-id:");
    const int body = lower.Find(L"<?xml");
    if (header < 0 || (body >= 0 && header > body))
        return Utils::CStringW();
    const int from = header + 11;
    int end = from;
    while (end < part.GetLength() && part.GetAt(end) != L'\r' && part.GetAt(end) != L'\n')
        ++end;
    return part.Mid(from, end - from);
}

// The URI of the list's resource whose instance the part is (by content
// id); empty when the list names none.
Utils::CStringW ResourceOfPart(const Utils::CStringW& part, const SipEvents::CRichPresenceEvent& reader)
{
    const Utils::CStringW contentId = BareContentId(PartContentId(part));
    if (contentId.IsEmpty())
        return Utils::CStringW();
    const Utils::CArray<SipEvents::CWatcher>& resources = reader.GetResources();
    for (int i = 0; i < static_cast<int>(resources.GetCount()); ++i) {
        // A resource keeps its URI in `id` and its instance's cid in `event`.
        const SipEvents::CWatcher& resource = *resources.GetAt(i);
        if (BareContentId(resource.event) == contentId)
            return resource.id;
    }
    return Utils::CStringW();
}

Utils::CStringW Lowered(const Utils::CStringW& text)
{
    Utils::CStringW lower = text;
    lower.MakeLower();
    return lower;
}

} // namespace

void CBaseListSubscriber::ReadListAttachments(const Msg::CSignalRemoteNotificationEvent& event)
{
    SipEvents::CRichPresenceEvent reader;
    Utils::CStringW resourceUri;
    for (int i = 0; i < static_cast<int>(event.bodies.GetCount()); ++i)
        if (!ReadListAttachment(i, *event.bodies.GetAt(i), event.package, reader, resourceUri))
            return;
}

bool CBaseListSubscriber::ReadListAttachment(int index, const Utils::CStringW& part, const Utils::CStringW& package,
                                             SipEvents::CRichPresenceEvent& reader, Utils::CStringW& resourceUri)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"%ls::OnSignalNotification: Attachment[%d] with length = %d= \n{\n\t%ls\n}.\n", LogName(),
                           index, part.GetLength(), part.GetString());
    const bool leadingRlmi = index == 0 && part.Contains(L"rlmi+xml");
    CPresenceElement element;
    element.state = -1;
    element.channel = 5;
    if (part.Contains(L"pidf+xml") || leadingRlmi) {
        const Utils::CStringW lower = Lowered(part);
        const int resource = lower.Contains(L"subscription-state: terminated") ? lower.Find(L"resource-uri:") : -1;
        if (resource >= 0) {
            resourceUri = Normalized(ValueUpToLineEnd(part, resource + 13));
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"%ls::OnSignalNotification sResourceUri = %ls.", LogName(),
                                   resourceUri.GetString());
            OnResourceEnded(resourceUri, element, package);
            return true;
        }
        if (part.Contains(L"rlmi+xml")) {
            // One of the two lists reads only the leading RLMI part, the
            // other only the later ones.
            if (leadingRlmi != ReadsLeadingRlmi())
                return true;
            reader.ParseRlmi(part);
            // A resource keeps its URI in `id` and its state in `uri`
            // (ResourceUri, ResourceState).
            const SipEvents::CWatcher* first = reader.GetResources().GetAt(0);
            if (!first)
                return true;
            resourceUri = first->id;
            if (leadingRlmi && reader.GetFullState() == L"false" && first->uri == L"terminated") {
                OnPartialListEnded(Normalized(resourceUri));
                return false;
            }
            return true;
        }
        ReadContactPresence(part, reader, resourceUri);
        return true;
    }
    // A part that only reports the state of a resource's subscription.
    Utils::CStringW lower = part;
    lower.Trim();
    lower.MakeLower();
    element.state = 15;
    if (!lower.Contains(L"subscription-state: terminated") && !lower.Contains(L"subscription-state: unknown"))
        return true;
    if (!lower.Contains(L"resource-uri:"))
        return true;
    const int sip = lower.Find(L"sip:");
    if (sip < 0)
        return true;
    Utils::CStringW trimmed = part;
    trimmed.Trim();
    resourceUri = Normalized(trimmed.Mid(sip));
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"%ls::OnSignalNotification sResourceUri = %ls.", LogName(),
                           resourceUri.GetString());
    OnResourceEnded(resourceUri, element, package);
    return true;
}

void CBaseListSubscriber::ReadContactPresence(const Utils::CStringW& part, SipEvents::CRichPresenceEvent& reader,
                                              const Utils::CStringW& resourceUri)
{
    reader.parseXML(part);
    if (reader.GetTupleCount() == 0) {
        Utils::Log()->LogWarning(
            Utils::LOG_CAT_PRESENCE,
            L"%ls::OnSignalNotification XML parser returned no presence tuple. Unable to parse the "
            L"notification.",
            LogName());
        return;
    }
    CPresenceData data;
    bool personRead = false;
    for (int i = 0; i < reader.GetTupleCount(); ++i) {
        // Each tuple with an element of its own.
        CPresenceElement element;
        PresenceUtils::AddTupleToRecord(reader.GetTuple(i), element, data, personRead);
    }
    data.presentity = PresenceUtils::PresentityOf(reader.GetEntity());
    // A list of several resources names each part's own by its content id;
    // the list's first resource stands only for a part it does not name.
    const Utils::CStringW own = ResourceOfPart(part, reader);
    const Utils::CStringW resource = Normalized(own.IsEmpty() ? resourceUri : own);
    data.userId = resource.IsEmpty() ? data.presentity : resource;
    UpdateContactPresence(data);
}

} // namespace Control
