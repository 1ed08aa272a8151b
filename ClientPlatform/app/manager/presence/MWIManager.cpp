// Control::CMWIManager: the message-summary subscription, its NOTIFYs and
// responses, and the entries of the voice-mail accounts.
#include "manager/presence/MWIManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/data/RecordEnumerations.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/events/MWIEvent.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

// Runs the voice-mail subscription as a small state machine around a list of account entries.
// StartSubscription sends the SUBSCRIBE and arms a timer, the response handler stops it and sorts
// the outcome, and NOTIFY bodies then update entries and set their changed flag. Posting is a
// separate step that looks only at those flags and the registration state, so every source of
// change ends in PostChangedExtensions. Initialize must come first, since it supplies both the
// address to subscribe to and the primary entry. On the way down, the unregistering state tells
// the later response or NOTIFY that the end was requested.
constexpr const wchar_t* kMwiPackage = L"message-summary";
constexpr const wchar_t* kMwiManagerName = L"mwi";
// Length of the timer that runs from a sent SUBSCRIBE until its response;
// OnSignalSubscriptionResponse stops it whatever the response code is.
constexpr unsigned kMwiSubscribeSeconds = 32;
constexpr int32_t kMwiRecordStatus = 2;

Config::CConfigurationManager& MwiConfiguration()
{
    return *Config::CConfigurationManager::GetInstance();
}

// The address without a leading "sip:" or "sips:" (in any case).
Utils::CStringW WithoutSipScheme(const Utils::CStringW& address)
{
    // Only the copy is lowered, for the comparison; the returned text keeps the case of the
    // address. "SIP:4711@host" gives "4711@host", and an address without a scheme comes back
    // unchanged.
    Utils::CStringW lower = address;
    lower.MakeLower();
    if (lower.StartsWith(L"sip:"))
        return address.Mid(4);
    if (lower.StartsWith(L"sips:"))
        return address.Mid(5);
    return address;
}

} // namespace

bool CMWIManager::Initialize(const Utils::CStringW& userAddress, ISignalInterface* signalInterface, int listenerId)
{
    // The SUBSCRIBE uses the address as given, scheme included; only the entry below holds the
    // shortened form.
    m_subscriptionAddress = userAddress;
    // The entry is matched against the account addresses of NOTIFY bodies,
    // which come without their scheme: the address is kept without it too.
    const Utils::CStringW address = WithoutSipScheme(userAddress);
    CMWIExtension primary;
    primary.configuredAddress = address;
    // The user is what listeners see as the mailbox address. For "sips:4711@host" the entry holds
    // "4711@host" and the user "4711"; without an @ the whole address becomes the user.
    primary.user = address.Find(L'@') >= 0 ? address.Left(address.Find(L'@')) : address;
    primary.user.Trim();
    primary.primary = true;
    // Flagged from the start, so the primary entry is announced at the first posting in the active
    // state, even if the NOTIFY that triggers it concerns another account.
    primary.changed = true;
    m_extensions.push_back(primary);
    return CSubscriptionMgr::Initialize(signalInterface, listenerId);
}

void CMWIManager::InitializeResubscriptionTimer()
{
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"MWI Resubscription Timer", GetOwnerId());
}

void CMWIManager::StartSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"StartSubscription().");
    // Set before the request goes out and not upon the response, so a NOTIFY that overtakes the
    // response is already posted to listeners.
    SetRegistrationState(eRS_REGISTERED_ACTIVE);
    // The setting is read only while no duration is held. A minimum that the server gave with a
    // 423 therefore survives later starts.
    if (m_duration == 0)
        m_duration = MwiConfiguration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    // A restart may find the timer of the previous SUBSCRIBE still running; it is stopped before a
    // new one is set up.
    StopSubscribeTimer();
    if (Subscribe(m_subscriptionAddress, kMwiPackage, m_duration, kMwiRecordStatus, -1)) {
        InitSubscribeTimer(TIMER_SUBSCRIBE, L"mwi-subscribe-timer", kMwiSubscribeSeconds);
        StartSubscribeTimer();
    } else {
        Utils::Log()->LogWarning(Utils::LOG_CAT_MWI, L"Unable to subscribe for message waiting indication.");
        PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_ENDED);
    }
}

void CMWIManager::EndSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"EndSubscription(). Has active subscription= %d",
                           GetOutboundSubscriptionCount());
    StopTimers();
    if (GetOutboundSubscriptionCount() == 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"No subscriptions. Sending eSUBSCRIPTION_TERMINATED");
        PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_ENDED);
        return;
    }
    // A record without a line has no dialog to end, so the end is reported at once and no request
    // is sent.
    if (GetOutboundSubscriptionInfo(0)->line < 0) {
        PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_ENDED);
        return;
    }
    // Must precede Unsubscribe: the response and NOTIFY handlers tell a requested end from a
    // failure by this state.
    SetRegistrationState(eRS_UNREGISTERING);
    if (Unsubscribe(m_subscriptionAddress, kMwiPackage, 0) != 0) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_MWI, L"Unable to unsubscribe for message waiting indication.");
        PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_UNSUBSCRIBE_FAILED);
        // The state is still unregistering here, so OnSubscriptionEnded also posts the event that
        // turns the waiting indication off.
        OnSubscriptionEnded();
        SetRegistrationState(eRS_UNREGISTERING);
    }
}

void CMWIManager::OnSubscriptionEnded()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"OnSubscriptionEnded().");
    // Read before the state is reset below. Only a requested end switches the indication off for
    // listeners; when the server ends an active subscription, the last announced value stands.
    if (GetRegistrationState() == eRS_UNREGISTERING)
        PostEndedEvent();
    RemoveOutboundSubscriptionAt(0);
    SetRegistrationState(eRS_UNREGISTERED);
}

bool CMWIManager::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"OnSignalSubscriptionResponse(response code= %d).", event.responseCode);
    StopSubscribeTimer();
    // While unsubscribing, any response finishes the job. A code of 300 or more is merely logged,
    // because the local side gives up the subscription either way.
    if (GetRegistrationState() == eRS_UNREGISTERING) {
        if (event.responseCode >= 300)
            Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"OnSignalSubscriptionResponse: Unsubscribe has failed.");
        PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_ENDED);
        OnSubscriptionEnded();
        return false;
    }
    // Only these two codes count as accepted. The waiting state itself is not touched here; it
    // comes with a NOTIFY.
    if (event.responseCode == 200 || event.responseCode == 202) {
        PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_SUBSCRIBED);
        return false;
    }
    // Interval too brief: the subscription record and state stay, and only the duration changes.
    // With a minimum of 7200 the next start asks for 7200 seconds.
    if (event.responseCode == 423) {
        // The server's minimum; without one the next start takes the
        // setting that the base filter raises.
        m_duration = event.minExpires >= 1 ? event.minExpires : 0;
        return true;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_MWI, L"MWI subscription failed. Error response code= %d.",
                           event.responseCode);
    // Reached in a state other than unregistering, so this removes the record and resets the state
    // without posting a waiting-off event.
    OnSubscriptionEnded();
    PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_ENDED);
    return true;
}

bool CMWIManager::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_MWI_NOTIFICATION_EVENT)
        return false;
    const int32_t state = GetRegistrationState();
    // Unregistered is accepted as well, so a NOTIFY that arrives without a subscription still
    // updates the entries. Their flags then wait, as PostChangedExtensions posts in the active
    // state only.
    if (state != eRS_UNREGISTERED && state != eRS_UNREGISTERING && state != eRS_REGISTERED_ACTIVE)
        return false;
    const Utils::CStringW* body = event.bodies.GetAt(0);
    Utils::CStringW info = L")";
    if (body)
        info.Format(L"info= {%ls)}.", body->GetString());
    Utils::Log()->LogDebug(Utils::LOG_CAT_MWI,
                           L"OnSignalMWINotification(line set= %ls, line= %d, from= %ls, to= %ls, state= %ls, "
                           L"package= %ls, %ls",
                           event.lineSetName.GetString(), event.lineNumber, event.from.GetString(),
                           event.to.GetString(), event.state.GetString(), event.package.GetString(), info.GetString());
    if (event.state == L"terminated") {
        // The activity event is left out if the subscription was still wanted. The state has to be
        // the one fetched on entry, since OnSubscriptionEnded resets it.
        if (state != eRS_REGISTERED_ACTIVE)
            PostSubscriptionActivityEvent(kMwiManagerName, ACTIVITY_ENDED);
        OnSubscriptionEnded();
        return false;
    }
    if (!body || body->IsEmpty()) {
        Utils::Log()->LogDebug(
            Utils::LOG_CAT_MWI,
            L"A notification with active subscription state and empty body reported. Ignoring the message.");
        return false;
    }
    SipEvents::CMWIEvent mwi;
    if (!mwi.parseXML(*body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_MWI, L"Unable to parse the MWI notification.");
        return false;
    }
    // Anything but an explicit yes counts as no messages waiting.
    ApplyNotification(mwi.GetAccountAddress(), mwi.GetAccount(),
                      mwi.GetMessagesWaiting() == SipEvents::CMWIEvent::MW_YES);
    PostChangedExtensions();
    return true;
}

void CMWIManager::ApplyNotification(const Utils::CStringW& accountAddress, const Utils::CStringW& account, bool waiting)
{
    const bool subscribed = GetOutboundSubscriptionCount() > 0;
    CMWIExtension* entry = nullptr;
    // A body that names no account is taken to speak of the station's own mailbox, provided there
    // is a subscription.
    if (accountAddress.IsEmpty() && subscribed) {
        entry = FirstPrimary();
    } else {
        // Tried from the most to the least specific: the address from the body, the account joined
        // with the configured SIP domain, then the bare account. For account 4711 and domain
        // "host", the second try finds a primary entry kept as "4711@host" even if the body's
        // address names another host.
        entry = FindExtensionEntry(accountAddress);
        if (!entry)
            entry =
                FindExtensionEntry(account + L"@" + MwiConfiguration().GetStringValue(Config::Param::SipDomain, L""));
        if (!entry)
            entry = FindExtensionEntry(account);
        if (entry && subscribed)
            Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"Found extension account=%s, address=%s.",
                                   accountAddress.GetString(), account.GetString());
        else
            entry = nullptr;
    }
    if (entry) {
        entry->messagesWaiting = waiting ? 1 : 0;
        entry->changed = true; // announced again even when unchanged
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_MWI, L"Adding MWI indication for %s", accountAddress.GetString());
    CMWIExtension added;
    added.accountAddress = accountAddress;
    added.user = account;
    added.messagesWaiting = waiting ? 1 : 0;
    added.changed = true;
    // May move the vector's elements, so pointers obtained from the Find methods or FirstPrimary
    // before this are no longer valid.
    m_extensions.push_back(added);
}

// The comparison is exact, including case, and the first match wins; as Initialize adds the
// primary entry first, it takes precedence. The pointer refers into m_extensions and must not be
// kept across an insertion.
const CMWIExtension* CMWIManager::FindExtension(const Utils::CStringW& text) const
{
    for (const CMWIExtension& entry : m_extensions)
        if (entry.configuredAddress == text || entry.accountAddress == text)
            return &entry;
    return nullptr;
}

CMWIExtension* CMWIManager::FindExtensionEntry(const Utils::CStringW& text)
{
    // Lets both variants share one search. The cast only takes off the const that the call above
    // added, as this method runs on a non-const manager.
    return const_cast<CMWIExtension*>(FindExtension(text));
}

CMWIExtension* CMWIManager::FirstPrimary()
{
    for (CMWIExtension& entry : m_extensions)
        if (entry.primary)
            return &entry;
    return nullptr;
}

void CMWIManager::PostChangedExtensions()
{
    if (GetRegistrationState() != eRS_REGISTERED_ACTIVE)
        return;
    for (CMWIExtension& entry : m_extensions) {
        if (!entry.changed)
            continue;
        // Cleared before sending, so a change that is flagged while the event is being handled is
        // not lost.
        entry.changed = false;
        Msg::CMessageWaitingIndicationEvent event;
        event.messageWaiting = entry.messagesWaiting == 1;
        event.primaryMessageWaitingAddress = entry.primary;
        event.messageWaitingAddress = entry.user;
        GetMessageManager()->SendMessage(&event, 0);
    }
}

void CMWIManager::PostEndedEvent()
{
    // Sent for the primary mailbox without an address. The entries keep their stored waiting
    // values.
    Msg::CMessageWaitingIndicationEvent event;
    event.messageWaiting = false;
    event.primaryMessageWaitingAddress = true;
    GetMessageManager()->SendMessage(&event, 0);
}

bool CMWIManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    if (const auto* capabilities = dynamic_cast<const Msg::CCapabilitiesUpdatedEvent*>(&message)) {
        OnCapabilitiesUpdated(*capabilities);
        return true;
    }
    if (const auto* request = dynamic_cast<const Msg::CMessageWaitingIndicationStatusRequest*>(&message)) {
        AnswerStatusRequest(*request);
        return true;
    }
    return false;
}

void CMWIManager::OnCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event)
{
    // Resolved once from the button's text name, then compared with the type of each button in the
    // update.
    const int32_t messageWaitingButton = TextToFeatureButtonType(L"aut-msg-wt");
    for (unsigned i = 0; i < event.ztlFeatureButtons.GetCount(); ++i) {
        const CFeatureButton& button = *event.ztlFeatureButtons.GetAt(static_cast<int>(i));
        if (button.type != messageWaitingButton)
            continue;
        // A button may name the mailbox by the entry's user or by the user part of its account
        // address. No waiting value changes; the flag only makes the entry go out again, so that a
        // new button gets its current state.
        for (CMWIExtension& entry : m_extensions)
            if (button.address == entry.user || button.address == Utils::CURI(entry.accountAddress).GetUser())
                entry.changed = true;
    }
    // Runs even if no button matched, and so also posts entries that were flagged earlier while
    // the state was not active.
    PostChangedExtensions();
}

void CMWIManager::AnswerStatusRequest(const Msg::CMessageWaitingIndicationStatusRequest& request)
{
    const CMWIExtension* entry = nullptr;
    for (const CMWIExtension& candidate : m_extensions) {
        // An empty address asks for the primary mailbox; otherwise the user must match exactly.
        // The full account address is not compared, so a request for "4711@host" does not find the
        // user "4711".
        if (request.MsgWtAddress.IsEmpty() ? candidate.primary : candidate.user == request.MsgWtAddress) {
            entry = &candidate;
            break;
        }
    }
    Msg::CMessageWaitingIndicationStatusResponse response;
    // Ties the response to its request and therefore comes before SendToSender.
    response.SetRequestInfo(&request);
    response.statusCode = 0;
    response.reason = L"success";
    // An unknown mailbox is still answered with success: not waiting, not primary, and the address
    // left unset. The requester can tell it from a known mailbox by the address only.
    response.MessageWaiting = entry && entry->messagesWaiting == 1;
    response.IsPrimaryMWIaddress = entry && entry->primary;
    if (entry)
        response.MsgWtAddress = entry->user;
    GetMessageManager()->SendToSender(&response);
}

} // namespace Control
