// Control::CBasePresenceSubscriber: the state reports, the outbound presence
// records and the reading of a NOTIFY body into a presence record.
#include "manager/presence/BasePresenceSubscriber.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/presence/events/RichPresenceEvent.h"
#include "manager/signal/ISignalInterface.h"
#include "message/PresenceMessages.h"

namespace Control {

// Keeps the presence subscribers' records in step with what the application and the observer are
// told. A contact's presence enters through UpdateContactPresence, is stored in that contact's
// outbound record and goes out as a CPresenceEvent built from it; a NOTIFY body is first turned
// into such data by ParseNotificationAttachment. The end of a dialog takes the reverse path: the
// record's channels are marked, the event is posted, and only then is the record freed of its line
// or removed. The registration state and the observer calls are handled apart from the records,
// and meet them only when a record is removed because its subscription ended.
void PostPresenceDataExpired(int ownerId, int32_t type)
{
    Msg::CPresenceDataExpiredEvent event;
    event.targetId = ownerId;
    event.Type = type;
    GetMessageManager()->SendMessage(&event, 0);
}

CBasePresenceSubscriber::CBasePresenceSubscriber(int ownerId, IPresenceSubsystemObserver* observer, int kind)
    : CSubscriptionMgr(ownerId), m_observer(observer), m_kind(kind)
{
}

const wchar_t* CBasePresenceSubscriber::StateText(int32_t state)
{
    switch (state) {
    case eRS_UNREGISTERED:
        return L"unregistered";
    case eRS_UNREGISTERING:
        return L"unregistering";
    case eRS_REGISTERING:
        return L"registering";
    case eRS_REGISTERED_ACTIVE:
        return L"registered active";
    case eRS_REGISTERED_INACTIVE:
        return L"registered inactive";
    default:
        return L"unknown";
    }
}

void CBasePresenceSubscriber::ResetSubscriptions()
{
    // The base resets first, so an observer that reacts to the call below finds the subscriber as
    // the reset left it. The observer is told even when there was nothing to reset.
    CSubscriptionMgr::ResetSubscriptions();
    if (m_observer)
        m_observer->OnSubscriberEnded(m_kind);
}

void CBasePresenceSubscriber::InitializeResubscriptionTimer()
{
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"Presence Resubscription Timer",
                               GetOwnerId());
}

void CBasePresenceSubscriber::SetRegistrationState(int32_t state)
{
    // Has to run before the base stores the new state, because it compares with the old one. Only
    // the direct step from unregistered to active clears the count; going from registered inactive
    // back to active keeps it.
    if (GetRegistrationState() == eRS_UNREGISTERED && state == eRS_REGISTERED_ACTIVE)
        m_failedAttempts = 0;
    CSubscriptionMgr::SetRegistrationState(state);
}

void CBasePresenceSubscriber::MarkActive()
{
    // This guard makes repeated calls harmless for the observer: it hears of the activation once
    // per change, not once per NOTIFY or response.
    if (GetRegistrationState() == eRS_REGISTERED_ACTIVE)
        return;
    SetRegistrationState(eRS_REGISTERED_ACTIVE);
    if (m_observer)
        m_observer->OnSubscriberActive(m_kind);
}

void CBasePresenceSubscriber::MarkEnded()
{
    const int32_t state = GetRegistrationState();
    // Other states, such as registering, are left as they are. Unlike MarkActive there is no early
    // return, so a second call tells the observer again.
    if (state == eRS_REGISTERED_ACTIVE || state == eRS_UNREGISTERING)
        SetRegistrationState(eRS_REGISTERED_INACTIVE);
    if (m_observer)
        m_observer->OnSubscriberEnded(m_kind);
}

CPresenceInfo* CBasePresenceSubscriber::GetPresenceInfo(int32_t index)
{
    // Gives null for a record that is not a CPresenceInfo, so callers that walk the list must test
    // the result even when the index is in range.
    return dynamic_cast<CPresenceInfo*>(GetOutboundSubscriptionInfo(index));
}

const CPresenceInfo* CBasePresenceSubscriber::GetPresenceInfo(int32_t index) const
{
    return dynamic_cast<const CPresenceInfo*>(GetOutboundSubscriptionInfo(index));
}

int32_t CBasePresenceSubscriber::FindByContactId(int32_t contactId) const
{
    if (contactId < 0)
        return -1;
    for (int32_t i = 0; i < GetOutboundSubscriptionCount(); ++i) {
        const CPresenceInfo* record = GetPresenceInfo(i);
        if (record && record->presence.contactId.Get() == contactId)
            return i;
    }
    return -1;
}

int32_t CBasePresenceSubscriber::FindPendingByUser(const Utils::CStringW& user) const
{
    if (user.IsEmpty())
        return -1;
    for (int32_t i = 0; i < GetOutboundSubscriptionCount(); ++i) {
        const CSubscriptionInfo* record = GetOutboundSubscriptionInfo(i);
        // A record with a positive line belongs to a running dialog and is passed over; 0 and -1
        // both qualify, so a contact whose subscription ended is found again. The user is compared
        // as written, without normalizing. Only base fields are read, hence no cast to
        // CPresenceInfo.
        if (record->remoteUser == user && record->line <= 0)
            return i;
    }
    return -1;
}

void CBasePresenceSubscriber::PostPresenceEvent(const CPresenceInfo& record) const
{
    Msg::CPresenceEvent event;
    event.targetId = GetOwnerId();
    event.presData.Add(record.presence);
    GetMessageManager()->SendMessage(&event, 0);
}

void CBasePresenceSubscriber::OnOutboundSubscriptionEnded(const Utils::CStringW& lineSetName, int32_t line,
                                                          int32_t index, bool remove)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"OnSignalOutboundSubscriptionEnded(line set name= %ls, line number= %d).",
                           lineSetName.GetString(), line);
    if (index == -1) {
        index = FindOutboundSubscriptionInfo(line);
        if (index < 0) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"Line number %d is not in the outbound subscription list.",
                                   line);
            PrintOutboundSubscriptions();
            return;
        }
    }
    CPresenceInfo* record = GetPresenceInfo(index);
    if (!record) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"Line number %d is out-of-bound of outbound subscription list.", line);
        PrintOutboundSubscriptions();
        return;
    }
    for (int i = 0; i < static_cast<int>(record->presence.channelData.GetCount()); ++i)
        record->presence.channelData.GetAt(i)->state = 15;
    // Posted while the record is still in the list and already carries state 15, so listeners get
    // the contact's last channels, each with the new state.
    PostPresenceEvent(*record);
    record->status = 1;
    record->line = -1;
    // A kept record stays with line -1, where FindPendingByUser and SetPresenceStateAll pick it up
    // again. Registration state and observer are untouched in this case.
    if (!remove)
        return;
    // The record pointer must not be used from here on, as the list has given up the object it
    // points to.
    RemoveOutboundSubscriptionAt(index);
    const int32_t state = GetRegistrationState();
    if (state == eRS_REGISTERED_ACTIVE || state == eRS_UNREGISTERING)
        SetRegistrationState(eRS_REGISTERED_INACTIVE);
    if (m_observer)
        m_observer->OnSubscriberEnded(m_kind);
}

Utils::CStringW CBasePresenceSubscriber::Normalized(const Utils::CStringW& address) const
{
    Utils::CStringW normalized;
    // Without a signal interface the result is empty, the same answer as for an address that
    // cannot be normalized, so callers need just one test.
    if (ISignalInterface* signal = GetSignalInterface())
        signal->NormalizeSipAddress(normalized, address, false);
    return normalized;
}

void CBasePresenceSubscriber::PostConnectionStatus() const
{
    Msg::CPresenceConnectionStatusEvent event;
    event.targetId = GetOwnerId();
    event.status = true;
    GetMessageManager()->SendMessage(&event, 0);
}

void CBasePresenceSubscriber::SetPresenceStateAll(int32_t state, bool remove)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceListSubscriber::SetPresenceStateAll(). State = %d ",
                           state);
    Msg::CPresenceEvent event;
    event.targetId = GetOwnerId();
    // The loop header has no increment because removal moves the next record into the freed index.
    // With two contact records and remove set, both are taken at index 0; advancing after the
    // first would skip the second.
    for (int32_t i = 0; i < GetOutboundSubscriptionCount();) {
        const CPresenceInfo* record = GetPresenceInfo(i);
        if (!record || record->line > 0) {
            ++i;
            continue;
        }
        // The event gets a fresh entry with only the contact's ids and one element. The stored
        // record's own channels are not overwritten by the reported state.
        CPresenceData contact;
        contact.userId = record->presence.userId;
        contact.contactId = record->presence.contactId;
        CPresenceElement all;
        all.state = state;
        all.channel = 6;
        contact.channelData.Add(all);
        event.presData.Add(contact);
        if (remove)
            RemoveOutboundSubscriptionAt(i);
        else
            ++i;
    }
    GetMessageManager()->SendMessage(&event, 0);
}

bool CBasePresenceSubscriber::UpdateContactPresence(const CPresenceData& data)
{
    CPresenceInfo* stored = GetPresenceInfo(FindPendingByUser(data.userId));
    if (!stored) {
        CPresenceInfo record;
        record.remoteUser = data.userId;
        record.presence = data;
        AddOutboundSubscriptionInfo(record);
        // The event is built from the stored record, not the local one. Reading it back at count -
        // 1 relies on new records being appended at the end.
        if (const CPresenceInfo* added = GetPresenceInfo(GetOutboundSubscriptionCount() - 1))
            PostPresenceEvent(*added);
        return true;
    }
    // Unchanged data stops here, which spares listeners an event for each repeated NOTIFY with the
    // same content.
    if (stored->presence.IsEqual(data))
        return false;
    stored->presence = data;
    PostPresenceEvent(*stored);
    return true;
}

bool CBasePresenceSubscriber::ParseNotificationAttachment(const Utils::CStringW& body, CPresenceData& data)
{
    CPresenceElement element;
    element.channel = 5;
    element.state = -1;
    // Emptied before parsing, so a body that fails to parse leaves the record without channels
    // while its presentity keeps the earlier value.
    data.channelData.DeleteAll();
    SipEvents::CRichPresenceEvent presence;
    if (!presence.parseXML(body)) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_PRESENCE,
            L"CBasePresenceSubscriber::ParseNotificationAttachment Unable to parse the presence information.");
        return false;
    }
    data.presentity = presence.GetEntity();
    // No tuples is only a warning: the method still returns true, with the presentity set and an
    // empty channel list.
    if (presence.GetTupleCount() == 0)
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"CBasePresenceSubscriber::ParseNotificationAttachment XML parser returned no "
                                 L"presence tuple. Unable to parse the notification.");
    // Lives outside the loop so that it spans all tuples; this is how a person already read in one
    // tuple is known when the next is added.
    bool personRead = false;
    for (int i = 0; i < presence.GetTupleCount(); ++i)
        PresenceUtils::AddTupleToRecord(presence.GetTuple(i), element, data, personRead);
    data.presentity = PresenceUtils::PresentityOf(data.presentity);
    return true;
}

} // namespace Control
