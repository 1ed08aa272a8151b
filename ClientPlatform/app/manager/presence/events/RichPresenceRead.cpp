// Reading of CRichPresenceEvent: the part headers and namespace prefixes,
// the tuples and the person, the selection of the best tuples, the slots and
// the RLMI list.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "core/xml/Markup.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/presence/events/RichPresenceEvent.h"

namespace SipEvents {

namespace {

constexpr const wchar_t* kDataModelNamespace = L"urn:ietf:params:xml:ns:pidf:data-model";
constexpr const wchar_t* kRpidNamespace = L"urn:ietf:params:xml:ns:pidf:rpid";

// Cuts a namespace prefix off a tag name: "dm:person" gives "person", and a name without a colon
// is returned as it is.
Utils::CStringW LocalName(const Utils::CStringW& name)
{
    const int colon = name.Find(L':');
    return colon < 0 ? name : name.Mid(colon + 1);
}

// The prefix bound to a namespace in a start tag: the text before the
// namespace, cut at its last "=", after its last ":".
Utils::CStringW PrefixOf(const Utils::CStringW& startTag, const wchar_t* ns)
{
    // Traced for a start tag holding xmlns:rp="urn...: the text before the namespace ends in
    // xmlns:rp=" and the cut at the last equals sign leaves xmlns:rp, whose part after the last
    // colon is rp. A namespace that isn't found gives an empty prefix.
    const int at = startTag.Find(ns);
    if (at < 0)
        return Utils::CStringW();
    Utils::CStringW before = startTag.Left(at);
    const int equals = before.ReverseFind(L'=');
    if (equals < 0)
        return Utils::CStringW();
    before = before.Left(equals);
    const int colon = before.ReverseFind(L':');
    if (colon < 0)
        return Utils::CStringW();
    Utils::CStringW prefix = before.Mid(colon + 1);
    return prefix.Trim();
}

// The second test accepts the local name under any prefix or none, so elements are still
// recognised when the start tag did not yield the expected prefix.
bool NameIs(const Utils::CStringW& name, const Utils::CStringW& prefix, const wchar_t* local)
{
    return name == prefix + L":" + local || LocalName(name) == local;
}

// The first activity text contained in a text, or -1.
int ActivityIn(const Utils::CStringW& text)
{
    // The search is by containment, so a tag name can be passed with its prefix: "rp:on-the-phone"
    // gives 12. The lowest matching code wins, which makes the order of the table part of the
    // result.
    for (int code = 0; code < kActivityCount; ++code)
        if (text.Contains(kActivityTexts[code]))
            return code;
    return -1;
}

// Drops the -1 of a text that names no known activity, so the list holds only valid indexes into
// the activity texts.
void AddActivity(CPresenceTuple& tuple, int code)
{
    if (code >= 0)
        tuple.activities.Add(code);
}

// Returns the index of the tuple to keep; best is -1 while none has been chosen. Higher priority
// wins, and on equal priority the candidate wins if the current best is older. As a best without a
// timestamp counts as older, of two equal tuples without timestamps the later in the document is
// kept.
int SelectBetterTuple(const Utils::CArray<CPresenceTuple>& tuples, int best, int candidate)
{
    if (best < 0)
        return candidate;
    const CPresenceTuple& a = *tuples.GetAt(best);
    const CPresenceTuple& b = *tuples.GetAt(candidate);
    if (b.priority > a.priority || (b.priority == a.priority && IsOlderThan(a, b)))
        return candidate;
    return best;
}

// A slot with an empty class text counts as unfilled and gives way to a tuple that has one.
// Between two filled ones the priority decides, then the age: at 0.5 against 0.5 the newer
// timestamp takes the slot.
bool ShouldReplaceSlot(const CPresenceTuple& slot, const CPresenceTuple& scratch)
{
    if (slot.classText.IsEmpty() && !scratch.classText.IsEmpty())
        return true;
    if (scratch.classText.IsEmpty() && !slot.classText.IsEmpty())
        return false;
    if (scratch.priority != slot.priority)
        return scratch.priority > slot.priority;
    return IsOlderThan(slot, scratch);
}

Utils::CStringW Lower(Utils::CStringW text)
{
    return text.MakeLower();
}

} // namespace

// Must run before the elements are read, since the prefixes found here are used to look up
// attributes and match tag names. It works on the raw text of the part, ahead of the XML parser,
// because the content id stands in the MIME headers that Load cuts off.
void CRichPresenceEvent::ReadPartHeaders(const Utils::CStringW& body)
{
    m_contentId.Empty();
    const int header = body.Find(L"Content-Id");
    if (header >= 0) {
        // 10 is the length of "Content-Id". The value runs from the colon to the line feed, and
        // the trim also removes the carriage return. Without a colon or a line feed after it, the
        // content id stays empty.
        const Utils::CStringW rest = body.Mid(header + 10);
        const int colon = rest.Find(L':');
        const int lineFeed = colon < 0 ? -1 : rest.Find(L'\n', colon);
        if (lineFeed >= 0) {
            m_contentId = rest.Mid(colon + 1, lineFeed - colon - 1);
            m_contentId.Trim();
        }
    }
    Utils::CStringW startTag = body.SubstringAfter(L"<presence");
    // Only the start tag is searched for prefixes, so a namespace mentioned further down in the
    // document has no effect.
    const int close = startTag.Find(L'>');
    startTag = close < 0 ? startTag : startTag.Left(close);
    m_availabilityPrefix = PrefixOf(startTag, kAvailabilityNamespace);
    m_dataModelPrefix = PrefixOf(startTag, kDataModelNamespace);
    m_rpidPrefix = PrefixOf(startTag, kRpidNamespace);
    m_deviceClassPrefix = PrefixOf(startTag, kDeviceClassNamespace);
}

// Loads the XML of a part. A part that does not begin with markup begins
// with its MIME headers, which end at the first blank line.
bool CRichPresenceEvent::Load(XML::CMarkup& xml, const Utils::CStringW& body)
{
    Utils::CStringW document = body;
    // The trim works on a temporary copy, so the offsets found below still apply to body.
    if (!Utils::CStringW(body).Trim().StartsWith(L"<")) {
        const int crlf = body.Find(L"\r\n\r\n");
        const int lf = body.Find(L"\n\n");
        // The earlier of the two kinds of blank line ends the headers, so a blank line inside the
        // XML isn't taken for it. The offsets 4 and 2 skip the line ends themselves. Without a
        // blank line the whole body goes to the parser.
        if (crlf >= 0 && (lf < 0 || crlf < lf))
            document = body.Mid(crlf + 4);
        else if (lf >= 0)
            document = body.Mid(lf + 2);
    }
    if (xml.SetDoc(document))
        return true;
    SetError(L"%ls", xml.GetError().GetString());
    Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, L"CRichPresenceEvent: xml.SetDoc failed: %ls",
                           xml.GetError().GetString());
    return false;
}

// Expects xml to stand on the activities element and leaves it there. Retention and disposition
// are attributes of that element; a missing or unknown value leaves the tuple's field as it was.
void CRichPresenceEvent::ReadTupleActivities(XML::CMarkup& xml, CPresenceTuple& tuple) const
{
    const Utils::CStringW retention = Lower(xml.GetElemAttrib((m_availabilityPrefix + L":retention").GetString()));
    if (retention == L"retain")
        tuple.retention = 1;
    else if (retention == L"remove")
        tuple.retention = 2;
    else if (retention == L"standard")
        tuple.retention = 0;
    const Utils::CStringW disposition = Lower(xml.GetElemAttrib((m_availabilityPrefix + L":disposition").GetString()));
    if (disposition == L"manual")
        tuple.disposition = 1;
    else if (disposition == L"maximum")
        tuple.disposition = 2;
    else if (disposition == L"standard")
        tuple.disposition = 0;
    xml.IntoElem();
    // Only the first child counts. An element named "other" carries its activity as text, so its
    // data is searched instead: the content "in-transit" gives 8.
    if (xml.FindElem()) {
        const Utils::CStringW name = xml.GetTagName();
        AddActivity(tuple, ActivityIn(name.Contains(L"other") ? xml.GetElemData() : name));
    }
    xml.OutOfElem();
}

// Expects xml to stand on the tuple element. IntoElem and OutOfElem must stay paired here and in
// the nested steps, or the caller's loop would go on at the wrong level. Fields whose elements are
// absent keep the values they came with.
void CRichPresenceEvent::ReadTupleChildren(XML::CMarkup& xml, CPresenceTuple& tuple) const
{
    tuple.id = xml.GetElemAttrib(L"id");
    xml.IntoElem();
    while (xml.FindElem()) {
        const Utils::CStringW name = xml.GetTagName();
        if (name == L"status") {
            xml.IntoElem();
            // Compared in lower case, so "Open" also gives 1; any other text gives 0.
            if (xml.FindElem(L"basic"))
                tuple.basicStatus = Lower(xml.GetElemData()) == L"open" ? 1 : 0;
            xml.OutOfElem();
        } else if (NameIs(name, m_rpidPrefix, L"class")) {
            tuple.classText = xml.GetElemData();
        } else if (name == L"contact") {
            tuple.contact = xml.GetElemData();
            // The priority is an attribute of the contact element. When it is absent, the tuple
            // keeps the priority it had.
            const Utils::CStringW priority = xml.GetElemAttrib(L"priority");
            if (!priority.IsEmpty())
                tuple.priority = priority.ToFloat();
        } else if (NameIs(name, m_rpidPrefix, L"activities")) {
            ReadTupleActivities(xml, tuple);
        } else if (name == L"timestamp") {
            tuple.timestamp = xml.GetElemData();
        } else if (name == L"note") {
            tuple.note = xml.GetElemData();
        } else if (NameIs(name, m_deviceClassPrefix, L"vClass")) {
            tuple.deviceClass = xml.GetElemData();
        }
    }
    xml.OutOfElem();
}

// Appends to the activities of the given person, so the caller must pass one with an empty list.
// Each activities element adds at most one code, from its first child; the person's other children
// are skipped.
void CRichPresenceEvent::ReadPerson(XML::CMarkup& xml, CPresenceTuple& person) const
{
    person.id = xml.GetElemAttrib(L"id");
    person.basicStatus = 0;
    xml.IntoElem();
    while (xml.FindElem()) {
        if (!NameIs(xml.GetTagName(), m_rpidPrefix, L"activities"))
            continue;
        xml.IntoElem();
        if (xml.FindElem()) {
            Utils::CStringW name = xml.GetTagName();
            if (name.Contains(L"other"))
                name = xml.GetElemData();
            // "dnd" is contained in none of the activity texts and would be dropped, so it is
            // mapped by hand to 5, "busy".
            AddActivity(person, name.Contains(L"dnd") ? 5 : ActivityIn(name));
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
    // The class text doubles as the sign that a person was read: parseXML and ParseSlots test for
    // it before they work out the contact. Class and priority are fixed here, not taken from the
    // document.
    person.classText = L"person";
    person.priority = 0.8f;
}

// Goes once through m_all, keeps the index of the best tuple of each category, and appends copies
// of the winners to m_selected. Tuples of other classes stay in m_all only. The two IM categories
// are skipped when instant messaging is off.
void CRichPresenceEvent::SelectTuples(bool instantMessaging)
{
    int phone = -1, video = -1, enterprise = -1, internet = -1, manual = -1, note = -1;
    // Starts below zero so that a first tuple with the default priority 0 is accepted.
    float enterprisePriority = -1.0f;
    for (int i = 0; i < static_cast<int>(m_all.GetCount()); ++i) {
        CPresenceTuple& tuple = *m_all.GetAt(i);
        const Utils::CStringW kind = Lower(tuple.classText);
        if (kind == L"phone") {
            phone = SelectBetterTuple(m_all, phone, i);
        } else if (kind == L"video") {
            video = SelectBetterTuple(m_all, video, i);
        } else if (kind == L"enterprise im" && instantMessaging) {
            // Lifts an open tuple of these device classes above the PIDF priority range of 0 to 1:
            // at 0.3 it becomes 1.1 and beats a tuple of 1.0. The tuple is a reference into m_all,
            // so the raised priority is also seen in the copy that is selected.
            if (tuple.basicStatus == 1 && (tuple.deviceClass == L"OCS" || tuple.deviceClass == L"IST"))
                tuple.priority = 1.1f;
            if (tuple.priority < enterprisePriority)
                continue;
            if (tuple.priority != enterprisePriority || enterprise < 0) {
                enterprise = i;
                enterprisePriority = tuple.priority;
            } else {
                const CPresenceTuple& best = *m_all.GetAt(enterprise);
                // Unlike SelectBetterTuple, a tie needs timestamps on both sides; if one is
                // missing, the earlier tuple in the document stays.
                if (!best.timestamp.IsEmpty() && !tuple.timestamp.IsEmpty() && IsOlderThan(best, tuple))
                    enterprise = i;
            }
        } else if (kind == L"internet im" && instantMessaging) {
            internet = SelectBetterTuple(m_all, internet, i);
        } else if (kind == L"qelto application") {
            if (tuple.contact == L"Note")
                note = SelectBetterTuple(m_all, note, i);
            else if (tuple.contact == L"Manual Disposition")
                manual = SelectBetterTuple(m_all, manual, i);
        }
    }
    // This order is the order of m_selected. parseXML takes the contact of the first entry for the
    // person, which is the phone tuple's when this presence element yields the first selection and
    // has one.
    for (int best : {phone, video, enterprise, internet, manual, note})
        if (best >= 0)
            m_selected.Add(*m_all.GetAt(best));
}

// The presentity of the person: the resource whose cid is the part's content
// id when a list was read, else the given contact; the entity when empty.
Utils::CStringW CRichPresenceEvent::PersonContact(const Utils::CStringW& firstContact)
{
    Utils::CStringW contact;
    // The resources come from an earlier ParseRlmi on the same object, so the list part has to be
    // read before the presence parts that belong to it.
    if (m_resources.GetCount() == 0) {
        contact = firstContact;
    } else {
        for (unsigned i = 0; i < m_resources.GetCount(); ++i) {
            CWatcher& resource = *m_resources.GetAt(static_cast<int>(i));
            Utils::CStringW cid = ResourceCid(resource);
            // Both sides are trimmed, but otherwise the ids must be equal in full. When no
            // resource matches, contact stays empty and the entity is returned, not firstContact.
            if (cid.Trim() == m_contentId) {
                contact = ResourceUri(resource);
                break;
            }
        }
    }
    return contact.IsEmpty() ? m_entity : contact;
}

bool CRichPresenceEvent::parseXML(const Utils::CStringW& body)
{
    // Results are cleared before loading, so a failed parse leaves no entity and no tuples from an
    // earlier body. The resources are kept, as PersonContact needs them.
    m_entity.Empty();
    m_selected.DeleteAll();
    m_all.DeleteAll();
    CPresenceTuple person;
    const bool instantMessaging =
        Config::CConfigurationManager::GetInstance()->GetBoolValue(Config::Param::InstantMsgEnabled, false);
    ReadPartHeaders(body);
    XML::CMarkup xml;
    if (!Load(xml, body))
        return false;
    while (xml.FindElem()) {
        if (xml.GetTagName() != L"presence")
            continue;
        m_all.DeleteAll();
        m_entity = xml.GetElemAttrib(L"entity");
        xml.IntoElem();
        while (xml.FindElem()) {
            const Utils::CStringW local = LocalName(xml.GetTagName());
            if (local == L"tuple") {
                CPresenceTuple tuple;
                ReadTupleChildren(xml, tuple);
                m_all.Add(tuple);
            } else if (local == L"person") {
                ReadPerson(xml, person);
            }
        }
        xml.OutOfElem();
        // The person comes after the selection because its contact may be taken from the first
        // selected tuple. With neither a contact nor an entity to name it, the person isn't added.
        if (m_all.GetCount() > 0)
            SelectTuples(instantMessaging);
        if (person.classText == L"person") {
            person.contact =
                PersonContact(m_selected.GetCount() > 0 ? m_selected.GetAt(0)->contact : Utils::CStringW());
            if (!person.contact.IsEmpty())
                m_selected.Add(person);
        }
    }
    return true;
}

void CRichPresenceEvent::ReadSlotTuple(XML::CMarkup& xml)
{
    // Without this, a tuple that has no class element would be filed under the class of the one
    // before, and activities would pile up across tuples.
    m_scratch.classText.Empty();
    m_scratch.activities.DeleteAll();
    ReadTupleChildren(xml, m_scratch);
    const Utils::CStringW kind = Lower(m_scratch.classText);
    CPresenceTuple* slot = nullptr;
    if (kind == L"phone")
        slot = &m_phoneSlot;
    else if (kind == L"video")
        slot = &m_videoSlot;
    else if (kind == L"qelto application" && m_scratch.contact == L"Note")
        slot = &m_noteSlot;
    else if (kind == L"qelto application" && m_scratch.contact == L"Manual Disposition")
        slot = &m_manualSlot;
    // slot is still null for a class or contact without a slot, and the tuple is then passed over.
    if (slot && ShouldReplaceSlot(*slot, m_scratch))
        *slot = m_scratch;
}

bool CRichPresenceEvent::ParseSlots(const Utils::CStringW& body)
{
    m_entity.Empty();
    for (CPresenceTuple* slot : {&m_phoneSlot, &m_videoSlot, &m_manualSlot, &m_noteSlot, &m_personSlot}) {
        // An empty class text is what marks a slot as free, so the first matching tuple replaces
        // the whole slot. The activities are emptied as well because ReadPerson appends directly
        // to the person slot.
        slot->classText.Empty();
        slot->activities.DeleteAll();
    }
    m_personSlot.contact.Empty();
    ReadPartHeaders(body);
    XML::CMarkup xml;
    if (!Load(xml, body))
        return false;
    while (xml.FindElem()) {
        if (xml.GetTagName() != L"presence")
            continue;
        m_all.DeleteAll();
        m_entity = xml.GetElemAttrib(L"entity");
        xml.IntoElem();
        while (xml.FindElem()) {
            const Utils::CStringW local = LocalName(xml.GetTagName());
            if (local == L"tuple")
                ReadSlotTuple(xml);
            else if (local == L"person")
                ReadPerson(xml, m_personSlot);
        }
        xml.OutOfElem();
        // Worked out only after all children are read, so the phone tuple may stand before or
        // after the person in the document.
        if (m_personSlot.classText == L"person")
            m_personSlot.contact = PersonContact(m_phoneSlot.contact);
    }
    return true;
}

int CRichPresenceEvent::GetFilledSlotCount() const
{
    int filled = 0;
    // Relies on ParseSlots emptying the class texts first; before any call the count is 0.
    for (const CPresenceTuple* slot : {&m_phoneSlot, &m_videoSlot, &m_manualSlot, &m_noteSlot, &m_personSlot})
        if (!slot->classText.IsEmpty())
            ++filled;
    return filled;
}

bool CRichPresenceEvent::ParseRlmi(const Utils::CStringW& body)
{
    // A new list also drops the selected tuples. This happens before loading, so after a failure
    // both arrays are empty.
    m_resources.DeleteAll();
    m_selected.DeleteAll();
    XML::CMarkup xml;
    if (!Load(xml, body))
        return false;
    // One working resource for the whole list: a resource without a name or
    // an instance carries the previous one's.
    CWatcher resource;
    while (xml.FindElem()) {
        if (xml.GetTagName() != L"list")
            continue;
        m_fullState = xml.GetElemAttrib(L"fullState");
        xml.IntoElem();
        while (xml.FindElem(L"resource")) {
            ResourceUri(resource) = xml.GetElemAttrib(L"uri");
            xml.IntoElem();
            while (xml.FindElem()) {
                const Utils::CStringW name = xml.GetTagName();
                if (name == L"name") {
                    ResourceName(resource) = xml.GetElemData();
                } else if (name == L"instance") {
                    // With several instances in one resource, the last one's cid, id and state
                    // remain. The cid is what PersonContact later compares with the Content-Id of
                    // a presence part.
                    ResourceCid(resource) = xml.GetElemAttrib(L"cid");
                    ResourceInstanceId(resource) = xml.GetElemAttrib(L"id");
                    ResourceState(resource) = xml.GetElemAttrib(L"state");
                }
            }
            // Back on the resource element, so that the next FindElem looks for its following
            // sibling.
            xml.OutOfElem();
            m_resources.Add(resource);
        }
        xml.OutOfElem();
    }
    return true;
}

} // namespace SipEvents
