// Control::CPresenceSubscriber: the contacts' SUBSCRIBEs, their NOTIFYs and
// responses, and the offline contact query.
#include "manager/presence/PresenceSubscriber.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/ISignalInterface.h"
#include "message/ContactCalendarMessages.h"
#include "message/PresenceMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

constexpr const wchar_t* kPackage = L"presence";
// m_failedAttempts is compared with this before each fresh SUBSCRIBE. At 10 the request is
// refused, the error is logged and the count moves to 11, so later refusals stay silent.
constexpr int32_t kMaxFailedAttempts = 10;
// Serves twice in OfflineQueryInterval: as the result when the configured period is zero or
// negative, and as the floor for a shortened interval.
constexpr unsigned kMinOfflineQueryMs = 10000;
constexpr int32_t kProfileManagerSource = 0;

Config::CConfigurationManager& ContactConfiguration()
{
    return *Config::CConfigurationManager::GetInstance();
}

} // namespace

CPresenceSubscriber::CPresenceSubscriber(int ownerId, IPresenceSubsystemObserver* observer)
    : CBasePresenceSubscriber(ownerId, observer, IPresenceSubsystemObserver::KIND_CONTACT)
{
}

CPresenceSubscriber::~CPresenceSubscriber()
{
    // Only the timer is stopped here. Posting the contacts offline and ending their dialogs is the
    // work of End, through EndPresenceSubscription.
    m_offlineQueryTimer.Stop();
}

bool CPresenceSubscriber::Initialize(ISignalInterface* signalInterface, int listenerId)
{
    // A base failure leaves the offline query timer without its id, listener and period, so
    // nothing may start it after a false return.
    if (!CBasePresenceSubscriber::Initialize(signalInterface, listenerId))
        return false;
    const int32_t seconds = ContactConfiguration().GetIntValue(Config::Param::OfflineUserPeriodicQueryTimer, 300);
    // Zero and negative settings become 0 before the cast; otherwise -1 would turn into a huge
    // unsigned period. A setting of 300 gives 300000 ms.
    m_offlineQueryTimer.Init(TIMER_OFFLINE_QUERY, listenerId, static_cast<unsigned>(seconds > 0 ? seconds : 0) * 1000u,
                             L"Periodic Offline Contact Query Timer", GetOwnerId());
    return true;
}

void CPresenceSubscriber::End()
{
    CBasePresenceSubscriber::End();
    EndPresenceSubscription();
}

// OnContactsUpdated can call this many times in one registration. The IsStarted test leaves a
// running timer alone, so frequent list updates cannot keep pushing the offline query back.
bool CPresenceSubscriber::StartPresenceSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"StartSubscription(): Individual Subscriptions.");
    const int32_t state = GetRegistrationState();
    if (state == eRS_UNREGISTERED || state == eRS_UNREGISTERING) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"New presence subscription requested while unregistered - ignoring request.");
        return false;
    }
    // States between unregistered and registered active are refused without a log entry.
    if (state != eRS_REGISTERED_ACTIVE)
        return false;
    // The first offline query runs one period after the subscriber started.
    if (!m_offlineQueryTimer.IsStarted())
        m_offlineQueryTimer.Start();
    return true;
}

bool CPresenceSubscriber::SubscribeTo(const Utils::CStringW& address, int32_t data, int32_t duration)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceSubscriber::SubscribeTo (user= %ls).",
                           address.GetString());
    // A negative duration selects the configured one, which is cached in m_duration: once it is 1
    // or more, later configuration changes are not read here. A duration of 0 or more goes to the
    // user agent as given.
    if (duration < 0) {
        if (m_duration < 1)
            m_duration = ContactConfiguration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
        duration = m_duration;
    }
    // Looser than StartPresenceSubscription: only the unregistered state is refused, so a request
    // made while unregistering still goes on.
    if (GetRegistrationState() == eRS_UNREGISTERED) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceSubscriber::SubscribeTo Subscription to %ls failed. Local user is not "
                               L"registered.",
                               address.GetString());
        return false;
    }
    if (address.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceSubscriber::SubscribeTo Far-end address is empty. Subscription failed.");
        return false;
    }
    ISignalInterface* signal = GetSignalInterface();
    if (!signal)
        return false;
    int32_t index = FindOutboundSubscriptionInfo(address, kPackage);
    const CSubscriptionInfo* existing = GetOutboundSubscriptionInfo(index);
    bool refresh = existing && existing->line >= 1;
    int32_t line = refresh ? existing->line : 0;
    int32_t result = 0;
    // Runs at most twice: a failed refresh removes its record and goes round once more as a fresh
    // SUBSCRIBE, and a fresh one leaves the loop whatever its result. After the removal, existing
    // must not be read again.
    for (;;) {
        // A refresh skips this block, and its success sets the count back to 0, which lifts the
        // block for fresh requests too. A refresh that fails while blocked has already lost its
        // record when the second pass stops here.
        if (!refresh && m_failedAttempts >= kMaxFailedAttempts) {
            if (m_failedAttempts == kMaxFailedAttempts) {
                m_failedAttempts = kMaxFailedAttempts + 1;
                Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                       L"CPresenceSubscriber::SubscribeTo: Too many failed subscribe attempts for "
                                       L"presence event package, blocking any further attempts to subscribe.");
            }
            return false;
        }
        result = signal->StartSubscription(address, kPackage, duration, line, Utils::CStringW(), Utils::CStringW(),
                                           Utils::CStringW());
        if (result == 0 || !refresh)
            break;
        // The dialog is gone: one fresh SUBSCRIBE.
        RemoveOutboundSubscriptionAt(index);
        refresh = false;
        line = 0;
    }
    if (result == 0) {
        // Also reached after a successful refresh, when the address had a record before. The new
        // record takes data from this call and the line as it stands after StartSubscription.
        CPresenceInfo record;
        record.remoteUser = address;
        record.localUser = ContactConfiguration().GetStringValue(Config::Param::SipUserAccount, L"");
        record.line = line;
        record.data = data;
        AddOutboundSubscriptionInfo(record);
        m_failedAttempts = 0;
        return true;
    }
    // Only internal errors count towards the limit. Other failures return false without being
    // counted or logged here.
    if (result == Config::kResultInternalError) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceSubscriber::SubscribeTo: Internal Error returned for %ls.",
                               address.GetString());
        ++m_failedAttempts;
    }
    return false;
}

bool CPresenceSubscriber::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    // Tested before PostConnectionStatus, so events of other types cause no status post.
    if (event.typeId != Msg::eMSG_SIGNAL_PRESENCE_NOTIFICATION_EVENT &&
        event.typeId != Msg::eMSG_SIGNAL_PRESENCE_LIST_NOTIFICATION_EVENT)
        return false;
    PostConnectionStatus();
    LogNotification(L"CPresenceSubscriber::OnSignalPresenceNotification", event);
    if (GetRegistrationState() == eRS_UNREGISTERED) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"Presence notification is received in a wrong state: %ls. Ignoring it.",
                                 StateText(GetRegistrationState()));
        return false;
    }
    // An empty result marks an unusable address, but it is tested late: a terminated subscription
    // must first be ended by its line number, whatever its From field holds.
    const Utils::CStringW from = Normalized(event.from);
    const auto invalidFrom = [&event] {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"OnSignalPresenceNotification: The 'From' field (%ls) is not valid. Ignoring the "
                               L"remote notification event.",
                               event.from.GetString());
        return false;
    };
    // Comes before the body checks because ending a subscription needs no body.
    if (event.state == L"terminated") {
        // The end of a list subscription is accepted without touching the contact records.
        if (event.from.Contains(L"list-") || event.from.Contains(L"list="))
            return true;
        if (GetRegistrationState() == eRS_UNREGISTERING) {
            // The last argument is true here, unlike the call below that keeps the record for the
            // offline query. While unregistering, no later query is wanted, and the observer is
            // told that this subscriber has ended.
            OnOutboundSubscriptionEnded(event.lineSetName, event.lineNumber, -1, true);
            if (Observer())
                Observer()->OnSubscriberEnded(GetKind());
            return true;
        }
        // The record stays, with line -1, for the offline query.
        OnOutboundSubscriptionEnded(event.lineSetName, event.lineNumber, -1, false);
        return from.IsEmpty() ? invalidFrom() : true;
    }
    // A NOTIFY without bodies is normal and returns true, while one whose first body is empty is
    // an error. Bodies after the first are not read.
    if (event.bodies.GetCount() == 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"OnSignalPresenceNotification: No attachments available.");
        return true;
    }
    const Utils::CStringW& body = *event.bodies.GetAt(0);
    if (body.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"Received presence notification is empty.");
        return false;
    }
    if (event.from.IsEmpty() || event.to.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               event.from.IsEmpty() ? L"OnSignalPresenceNotification: The 'From' field is empty. "
                                                      L"Ignoring the remote notification event."
                                                    : L"OnSignalPresenceNotification: The 'To' field is empty. "
                                                      L"Ignoring the remote notification event.");
        return false;
    }
    if (from.IsEmpty())
        return invalidFrom();
    // Parsing fills a local object, so a body that cannot be parsed leaves the contact's last
    // known presence as it was.
    CPresenceData data;
    data.userId = from;
    if (!ParseNotificationAttachment(body, data)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"Unable to parse the body of presence notification.");
        return false;
    }
    // The line number, not the From address, decides which contact is updated.
    CPresenceInfo* record = GetPresenceInfo(FindOutboundSubscriptionInfo(event.lineNumber));
    if (!record) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"Far-end user %ls cannot be found in the list of subscriptions.", from.GetString());
        return false;
    }
    // The body knows nothing of the contact id: the record's stays.
    data.contactId = record->presence.contactId;
    // Replaces the whole presence rather than merging it: what an earlier NOTIFY reported and this
    // one omits is lost, apart from the contact id copied above. The record must be stored before
    // posting, as the event is built from it.
    record->presence = data;
    PostPresenceEvent(*record);
    return true;
}

// Returns false on every path, so the result does not tell a handled response from an unknown
// line.
bool CPresenceSubscriber::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    LogSubscriptionResponse(event);
    const int32_t index = FindOutboundSubscriptionInfo(event.lineNumber);
    const CSubscriptionInfo* record = GetOutboundSubscriptionInfo(index);
    if (!record) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"OnSignalSubscriptionResponse: Unable to locate line ID %d.",
                               event.lineNumber);
        return false;
    }
    // Acceptance changes nothing: SubscribeTo already stored the record when the user agent took
    // the request.
    if (event.responseCode == 200 || event.responseCode == 202)
        return false;
    // Copied because the calls below can change or replace the record that the pointer refers to.
    const Utils::CStringW user = record->remoteUser;
    const int32_t data = record->data;
    // SIP 423 means the requested interval was too brief, and minExpires carries the shortest one
    // the server takes. If 60 was asked and 3600 is required, SubscribeTo runs again with 3600.
    // The old subscription is ended first, which sets its line to -1 and makes the retry a fresh
    // SUBSCRIBE instead of a refresh.
    if (event.responseCode == 423) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE,
                              L"ProcessSubscriptionResponse: Interval for subscription to %ls's presence is too short. "
                              L"Re-subscribing again.",
                              user.GetString());
        OnOutboundSubscriptionEnded(L"N/A", event.lineNumber, index, false);
        SubscribeTo(user, data, event.minExpires);
        return false;
    }
    Utils::Log()->LogError(
        Utils::LOG_CAT_PRESENCE,
        L"ProcessSubscriptionResponse: Subscription to %ls's presence failed. SIP response code= %d.", user.GetString(),
        event.responseCode);
    // The record is kept, as in the 423 case, so the periodic offline query can try this contact
    // again.
    OnOutboundSubscriptionEnded(L"N/A", event.lineNumber, index, false);
    // Only the owner's id is filled in here; the event is not given the contact's address.
    Msg::CIndividualPresenceSubscriptionFailedEvent failed;
    failed.targetId = GetOwnerId();
    GetMessageManager()->SendMessage(&failed, 0);
    return false;
}

bool CPresenceSubscriber::EndPresenceSubscription()
{
    // Both timers stop first, so neither starts new work on subscriptions that are being taken
    // down.
    m_resubscriptionTimer.Stop();
    m_offlineQueryTimer.Stop();
    Msg::CPresenceEvent offline;
    offline.targetId = GetOwnerId();
    const int32_t count = GetOutboundSubscriptionCount();
    int32_t index = 0;
    for (int32_t step = 0; step < count; ++step) {
        const CPresenceInfo* record = GetPresenceInfo(index);
        if (!record)
            break;
        // The address and contact id are copied before the record can be removed; contact.userId
        // is still needed for Unsubscribe and the error text.
        CPresenceData contact;
        contact.userId = record->remoteUser;
        contact.contactId.Set(record->presence.contactId.Get());
        CPresenceElement all;
        all.state = 1;
        all.channel = 6;
        contact.channelData.Add(all);
        offline.presData.Add(contact);
        // A negative line has no dialog to end, so the record is simply deleted.
        if (record->line < 0) {
            RemoveOutboundSubscriptionAt(index);
            continue;
        }
        // The unsubscription may drop the record itself (the master is
        // switching signaling managers); the next one then has its index.
        const int32_t before = GetOutboundSubscriptionCount();
        const bool ended = Unsubscribe(contact.userId, kPackage, index) == 0;
        const bool kept = GetOutboundSubscriptionCount() == before;
        if (!ended) {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"Unable to cancel presence subscription to %ls.",
                                   contact.userId.GetString());
            // A record whose unsubscription failed is dropped as well, unless the call already
            // removed it; testing kept prevents deleting its neighbour.
            if (kept)
                RemoveOutboundSubscriptionAt(index);
        } else if (kept) {
            ++index;
        }
    }
    // Sent once after the loop, even when there were no contacts and presData is empty.
    GetMessageManager()->SendMessage(&offline, 0);
    return true;
}

void CPresenceSubscriber::OnContactsUpdated(const Msg::CBaseMessage& event)
{
    // The cast gives null for any other message type, which is then ignored, as are lists from
    // other contact sources.
    const auto* update = dynamic_cast<const Msg::CContactListUpdatedEvent*>(&event);
    if (update && update->contactSource == kProfileManagerSource)
        StartPresenceSubscription();
}

void CPresenceSubscriber::OnOfflineContactQueryTimerExpired()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"OnOfflineContactQueryTimerExpired(). State= %ls.",
                           StateText(GetRegistrationState()));
    m_offlineQueryTimer.Stop();
    // Returning here leaves the timer stopped. StartPresenceSubscription starts it again when it
    // is called while registered active.
    if (GetRegistrationState() != eRS_REGISTERED_ACTIVE) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"Not in registered state. Cannot proceed with offline contact query.");
        return;
    }
    // Limits the records looked at, not the SUBSCRIBEs sent. With 25 contacts and a limit of 10,
    // successive runs cover positions 0 to 9, 10 to 19, then 20 to 24 and 0 to 4. A limit of zero
    // or less polls nobody, but the timer is still re-armed.
    int32_t budget = ContactConfiguration().GetIntValue(Config::Param::OfflineUsersToPollLimit, 10);
    const int32_t count = GetOutboundSubscriptionCount();
    // Needed because the list may have shrunk since the last run, and because a run that spends
    // its budget on the last record leaves the position equal to count.
    if (m_offlineQueryPosition >= count) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"Setting offline query index to 0.");
        m_offlineQueryPosition = 0;
    }
    const int32_t start = m_offlineQueryPosition;
    while (count > 0 && budget > 0) {
        const CSubscriptionInfo* record = GetOutboundSubscriptionInfo(m_offlineQueryPosition++);
        if (record && record->line == -1) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"User %ls's status is currently offline. Trying subscription again.",
                                   record->remoteUser.GetString());
            // The record may be replaced: the address goes by value.
            SubscribeTo(Utils::CStringW(record->remoteUser), record->data, -1);
        }
        if (--budget == 0) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"Reached the limit of offline polling. Ending offline query...");
            break;
        }
        // The wrap must come before the comparison with start. For three records begun at 0, the
        // position reaches 3, becomes 0 and only then matches start, ending the cycle.
        if (m_offlineQueryPosition >= count) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"Setting the offline query index to the beginning of the list.");
            m_offlineQueryPosition = 0;
        }
        if (m_offlineQueryPosition == start) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"Cycled through the entire list. Ending offline query...");
            break;
        }
    }
    // Worked out after the pass, so it uses the records' lines as the new requests left them.
    m_offlineQueryTimer.SetTimeout(OfflineQueryInterval());
    m_offlineQueryTimer.Start();
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"End of OnOfflineContactQueryTimerExpired().");
}

unsigned CPresenceSubscriber::OfflineQueryInterval() const
{
    Config::CConfigurationManager& config = ContactConfiguration();
    // Widened before multiplying, so a large number of seconds cannot overflow 32 bits.
    const int64_t period =
        static_cast<int64_t>(config.GetIntValue(Config::Param::OfflineUserPeriodicQueryTimer, 300)) * 1000;
    int32_t lowest = 0;
    int32_t highest = 0;
    config.GetParameterRange(Config::Param::OfflineUserPeriodicQueryTimer, lowest, highest);
    const int64_t minimum = static_cast<int64_t>(lowest) * 1000;
    if (period <= 0)
        return kMinOfflineQueryMs;
    // The period is used unshortened during a call, or when it lies below the lowest value of the
    // parameter's range.
    if (IsCallActive() || period < minimum)
        return static_cast<unsigned>(period);
    // Integer division makes the cut small: for 300000 ms, one offline contact removes 0 and 90
    // remove 450 / 9 = 50, giving 299950.
    int64_t offline = 0;
    for (int32_t i = 0; i < GetOutboundSubscriptionCount(); ++i)
        if (GetOutboundSubscriptionInfo(i)->line == -1)
            ++offline;
    // Each offline contact takes the next query a little earlier.
    int64_t interval = period - (5 * offline) / 9;
    if (interval < kMinOfflineQueryMs)
        interval = kMinOfflineQueryMs;
    // The floor may lift the interval above the configured period, which still wins: 4000 ms is
    // raised to 10000 and returned as 4000.
    return static_cast<unsigned>(interval < period ? interval : period);
}

} // namespace Control
