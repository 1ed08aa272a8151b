// Control::CWatcherInfoSubscriber: the watcher-information subscription,
// the merge of its documents and the automatic authorisation.
#include "manager/presence/WatcherInfoSubscriber.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/signal/ISignalInterface.h"
#include "message/PresenceMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

// This name is part of the key of the outbound record: subscribing, looking up and unsubscribing
// must all use the same one. The next package name serves only the PUBLISH that authorises
// watchers.
constexpr const wchar_t* kWinfoPackage = L"presence.winfo";
constexpr const wchar_t* kWauthPackage = L"presence.wauth";
constexpr const wchar_t* kWatcherInfoType = L"application/watcherinfo+xml";
constexpr int32_t kWatcherInfoData = 2;

// Both fields have to match exactly; a watcher with event "subscribe" and status "active" needs no
// approval.
bool IsPendingSubscribe(const SipEvents::CWatcher& watcher)
{
    return watcher.event == L"subscribe" && watcher.status == L"pending";
}

} // namespace

CWatcherInfoSubscriber::CWatcherInfoSubscriber(int ownerId, IPresenceSubsystemObserver* observer)
    : CSubscriptionMgr(ownerId), m_observer(observer)
{
}

void CWatcherInfoSubscriber::InitializeResubscriptionTimer()
{
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"Watcher-Info Resubscription Timer",
                               GetOwnerId());
}

// The base class resets first, so the observer is told only once the lines and records are gone
// and the state is unregistered. The stored watcher lists and the authorisation entries are not
// cleared here.
void CWatcherInfoSubscriber::ResetSubscriptions()
{
    CSubscriptionMgr::ResetSubscriptions();
    if (m_observer)
        m_observer->OnSubscriberEnded(IPresenceSubsystemObserver::KIND_WATCHER_INFO);
}

void CWatcherInfoSubscriber::StartSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CWatcherInfoSubscriber::StartSubscription.");
    // Entries from an earlier subscription would make OnWatcherListUpdated skip watchers that are
    // still pending, so each start begins with none.
    m_pending.clear();
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    // Zero means no duration has been chosen yet. A value already set, such as the minimum taken
    // from a 423 response, is kept and not replaced by the configured one.
    if (m_duration == 0)
        m_duration = config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    // Without a target URI nothing is sent, and the registration state stays as it was.
    if (!PresenceUtils::GenerateRequestURI(m_target, m_presenceServerAvailable,
                                           config.GetStringValue(Config::Param::SipUserAccount, L""), L"%ls@%ls",
                                           false))
        return;
    // Set before the request goes out, because OnSignalNotification drops notifications that
    // arrive in the unregistered state. A failed Subscribe takes it back.
    SetRegistrationState(eRS_REGISTERING);
    if (!Subscribe(m_target, kWinfoPackage, m_duration)) {
        SetRegistrationState(eRS_UNREGISTERED);
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CWatcherInfoSubscriber::StartSubscription: Unable to subscribe for presence "
                               L"watcher-info event package.");
    }
}

void CWatcherInfoSubscriber::EndSubscription()
{
    // A miss gives -1, which GetOutboundSubscriptionInfo turns into null, so the log shows -1 as
    // the session.
    const int32_t index = FindOutboundSubscriptionInfo(m_target, kWinfoPackage);
    const CSubscriptionInfo* record = GetOutboundSubscriptionInfo(index);
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"CWatcherInfoSubscriber::EndSubscription watcher-info session Id= %d",
                           record ? record->line : -1);
    CSubscriptionMgr::EndSubscription();
    const wchar_t* const failed = L"CWatcherInfoSubscriber::EndSubscription Unable to end presence watcherinfo "
                                  L"subscription.";
    // With no outbound records there is nothing to unsubscribe, so the state goes directly to
    // unregistered and no expiry is posted.
    if (GetOutboundSubscriptionCount() == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CWatcherInfoSubscriber::EndSubscription watcher-did not find the subscription "
                               L"information");
        SetRegistrationState(eRS_UNREGISTERED);
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, failed);
        return;
    }
    // Posted before the request, so the expiry goes out even when Unsubscribe then fails.
    PostPresenceDataExpired(GetOwnerId(), kWatcherInfoData);
    // Unsubscribe reports success with 0. The checks to its left keep it from being called with
    // the index -1 of a missing record.
    if (record && record->line >= 0 && Unsubscribe(m_target, kWinfoPackage, index) != 0) {
        SetRegistrationState(eRS_UNREGISTERED);
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, failed);
        return;
    }
    // This is not yet the end: the state becomes unregistered when a 2xx response with expires 0
    // reaches OnSignalSubscriptionResponse, or when a terminated notification resets the
    // subscription.
    SetRegistrationState(eRS_UNREGISTERING);
}

// Returns true only for codes that it does not deal with itself, such as 403 or 500; handled codes
// give false, including the refusal 489.
bool CWatcherInfoSubscriber::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    LogSubscriptionResponse(event);
    const int32_t code = event.responseCode;
    // Must be tested before the switch, where 200 would count as a normal acceptance. A 200 with
    // expires 0 confirms the end of the subscription, while a 200 with expires 3600 is only logged
    // below.
    if (code >= 200 && code <= 299 && event.expires == 0) {
        SetRegistrationState(eRS_UNREGISTERED);
        if (m_observer)
            m_observer->OnSubscriberEnded(IPresenceSubsystemObserver::KIND_WATCHER_INFO);
        return false;
    }
    // Acceptance does not change the state here; the first notification makes the subscription
    // active.
    switch (code) {
    case 200:
    case 202:
    case 204:
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Server supports Watcherinformation event package.");
        return false;
    case 423:
        // In SIP, 423 means that the requested interval was too brief. If 60 was asked for and the
        // response gives a minimum of 3600, StartSubscription finds 3600 in m_duration and asks
        // again with that. A minimum of 0 would bring back the configured value.
        m_duration = event.minExpires;
        StartSubscription();
        return false;
    case 489:
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"Server does not support Watcherinformation event package.");
        return false;
    default:
        return true;
    }
}

bool CWatcherInfoSubscriber::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_PRESENCE_WATCHER_INFO_NOTIFICATION_EVENT)
        return false;
    LogNotification(L"CWatcherInfoSubscriber::OnSignalNotification", event);
    // A notification can still arrive after the subscription has ended; acting on it would make
    // the state active again.
    if (GetRegistrationState() == eRS_UNREGISTERED) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"watcher-info notification is received in a wrong state: %ls. Ignoring it.",
                                 L"unregistered");
        return false;
    }
    // The server has ended the subscription, so the data is expired first and the reset then tells
    // the observer. A body in this notification is not read.
    if (event.state == L"terminated") {
        PostPresenceDataExpired(GetOwnerId(), kWatcherInfoData);
        ResetSubscriptions();
        return true;
    }
    // Only the first notification after a start gets here, so the observer is told once and not on
    // each update. It is called before the state changes and would still read the old state.
    if (GetRegistrationState() != eRS_REGISTERED_ACTIVE) {
        if (m_observer)
            m_observer->OnSubscriberActive(IPresenceSubsystemObserver::KIND_WATCHER_INFO);
        SetRegistrationState(eRS_REGISTERED_ACTIVE);
    }
    // Only the first body is used. A notification without one still counts as handled and has
    // already made the subscription active; the stored lists stay as they are.
    const Utils::CStringW* body = event.bodies.GetAt(0);
    if (!body) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"OnSignalWatcherInfoNotification(): Watcher-info data is not available.");
        return true;
    }
    SipEvents::CWatcherInfoEvent document;
    // Parsing fills a local document, so a bad body leaves the stored schema, version and lists
    // untouched.
    if (!document.parseXML(*body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"Unable to parse watcher-info notification.");
        return false;
    }
    // Schema and version are kept because SendWatcherAuthorization writes them into the document
    // it publishes.
    m_schema = document.GetNamespace();
    m_version = document.GetVersion();
    // A full document replaces everything, which is also how watchers that no longer appear are
    // dropped. Any other state is merged as a change.
    if (document.GetState() == L"full")
        m_lists = document.GetWatcherLists();
    else
        Merge(document);
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"watcher info: list version = %d, update type= %ls, schema = %ls, number of watcher info "
                           L"lists = %d.",
                           m_version, document.GetState().GetString(), m_schema.GetString(),
                           static_cast<int>(m_lists.GetCount()));
    OnWatcherListUpdated();
    return true;
}

// Lists are matched by resource and package, watchers by URI; matches are overwritten and the rest
// appended. If A is pending and B active, a partial document with A active and C pending leaves A
// active, B active and C pending. Nothing is removed here.
void CWatcherInfoSubscriber::Merge(const SipEvents::CWatcherInfoEvent& document)
{
    const Utils::CArray<SipEvents::CWatcherList>& lists = document.GetWatcherLists();
    for (unsigned l = 0; l < lists.GetCount(); ++l) {
        const SipEvents::CWatcherList& list = *lists.GetAt(static_cast<int>(l));
        // The index stays valid through the inner loop, since that loop changes only the watchers
        // of this list and not the order of the lists.
        const int stored = FindWatcherList(list.resource, list.package);
        if (stored < 0) {
            m_lists.Add(list);
            continue;
        }
        SipEvents::CWatcherList& target = *m_lists.GetAt(stored);
        for (unsigned w = 0; w < list.watchers.GetCount(); ++w) {
            const SipEvents::CWatcher& watcher = *list.watchers.GetAt(static_cast<int>(w));
            const int known = FindWatcher(stored, watcher.uri);
            if (known < 0)
                target.watchers.Add(watcher);
            else
                *target.watchers.GetAt(known) = watcher;
        }
    }
}

// Walks all stored lists after each update, not only what changed, so a watcher that stays pending
// is met again each time. The entries in m_pending keep it from being authorised twice.
void CWatcherInfoSubscriber::OnWatcherListUpdated()
{
    for (int l = 0; l < static_cast<int>(m_lists.GetCount()); ++l) {
        const SipEvents::CWatcherList& list = *m_lists.GetAt(l);
        // Lists for other packages are stored and merged but never authorised automatically.
        if (list.package != L"presence")
            continue;
        std::vector<int> pending;
        for (int w = 0; w < static_cast<int>(list.watchers.GetCount()); ++w) {
            const SipEvents::CWatcher& watcher = *list.watchers.GetAt(w);
            if (!IsPendingSubscribe(watcher))
                continue;
            if (FindWAuthRequest(watcher.uri) >= 0) {
                Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                       L"OnWatcherListUpdated: Ignoring pending subscription from %ls (already "
                                       L"authorized).",
                                       watcher.uri.GetString());
                continue;
            }
            // The entry must exist before the send, because SendWatcherAuthorization looks it up
            // by URI to fill in the line or to drop it. Until then -1 marks it as having no line.
            // It also stops the same URI in a later list from being sent again in this pass.
            m_pending.push_back({watcher.uri, -1});
            pending.push_back(w);
        }
        // One PUBLISH covers all new pending watchers of a list; a list without new ones sends
        // nothing.
        if (!pending.empty())
            SendWatcherAuthorization(l, pending);
    }
}

// Copies the chosen watchers into a new list with the same resource and package, publishes it as a
// partial document and then records the outcome for each watcher in m_pending. The stored lists
// are only read.
void CWatcherInfoSubscriber::SendWatcherAuthorization(int listIndex, const std::vector<int>& watcherIndexes)
{
    const SipEvents::CWatcherList* stored = m_lists.GetAt(listIndex);
    if (!stored) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"SendWatcherAuthorization: Invalid nListIndex = %d.",
                               listIndex);
        return;
    }
    SipEvents::CWatcherList approval;
    approval.resource = stored->resource;
    approval.package = stored->package;
    // An index that is invalid or no longer pending is logged and skipped, and the others still go
    // into the same document.
    for (int index : watcherIndexes) {
        const SipEvents::CWatcher* watcher = stored->watchers.GetAt(index);
        if (!watcher) {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"SendWatcherAuthorization: Invalid nWatcherIndex = %d.",
                                   index);
        } else if (!IsPendingSubscribe(*watcher)) {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                   L"SendWatcherAuthorization: Watcher is not in pending state.");
        } else {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"SendWatcherAuthorization: nListIndex = %d, nWatcherIndex = %d, bAccept = %d.",
                                   listIndex, index, 1);
            approval.watchers.Add(*watcher);
        }
    }
    Utils::CArray<SipEvents::CWatcherList> lists;
    lists.Add(approval);
    // The document approves the pending watchers it is given.
    SipEvents::CWatcherInfoEvent document(m_version, L"partial", m_schema, lists);
    const Utils::CStringW body = document.build();
    int32_t line = -1;
    // Without a signalling interface the result is 1, so the loop below treats it like a failed
    // send and removes the entries.
    ISignalInterface* signal = GetSignalInterface();
    const int32_t result =
        signal ? signal->SendPublish(m_target, kWauthPackage, 0, kWatcherInfoType, body, line, 0) : 1;
    // The position is looked up by URI in each round, because an erase in an earlier round shifts
    // the entries behind it.
    for (unsigned w = 0; w < approval.watchers.GetCount(); ++w) {
        const int request = FindWAuthRequest(approval.watchers.GetAt(static_cast<int>(w))->uri);
        if (request < 0)
            continue;
        if (result == 0) {
            // All watchers of this document get the same line number, by which
            // OnSignalPublishResponseEvent recognises the response.
            m_pending[static_cast<size_t>(request)].line = line;
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                   L"SendWatcherAuthorization: Cannot send PUBLISH, error code = %d", result);
            // Dropping the entry lets the next watcher update try again if the watcher is still
            // pending.
            m_pending.erase(m_pending.begin() + request);
        }
    }
}

void CWatcherInfoSubscriber::OnSignalPublishResponseEvent(const Msg::CSignalPublishResponseEvent& event)
{
    // Entries that have not been sent hold line -1, so a negative number must not reach the search
    // below, where it could match one of them.
    if (event.lineNumber < 0) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_PRESENCE,
            L"CWatcherInfoSubscriber::OnSignalPublishResponseEvent: pEvent is NULL or line number is "
            L"not valid");
        return;
    }
    // The size serves as the value for no match, since no valid index can equal it. Responses to
    // other publishes end there without a message.
    size_t found = m_pending.size();
    for (size_t i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].line == event.lineNumber)
            found = i;
    if (found == m_pending.size()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"CWatcherInfoSubscriber::OnSignalPublishResponseEvent: Not our publish response");
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"CWatcherInfoSubscriber::OnSignalPublishResponseEvent(response code = %d, line = %d, "
                           L"watcher = %ls)",
                           event.responseCode, event.lineNumber, m_pending[found].watcherUri.GetString());
    // An automatic authorisation answers no request: its outcome goes to
    // every listener.
    Msg::CPresenceAuthorizationResponse response;
    response.targetId = GetOwnerId();
    // Only 200 and 202 count as success and give status 0; 204 or 403, for example, give 1.
    const bool accepted = event.responseCode == 200 || event.responseCode == 202;
    response.statusCode = accepted ? 0 : 1;
    response.reason = Config::ResultCodeToText(response.statusCode);
    // An accepted entry stays on purpose: the watcher may still be listed as pending in the next
    // update, and the entry prevents a second PUBLISH. A refused one is removed so that a later
    // update can try again.
    if (!accepted)
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(found));
    GetMessageManager()->SendMessage(&response, 0);
}

// A hit means that an authorisation for this watcher is being sent, awaits its response or was
// accepted. An empty URI never matches.
int CWatcherInfoSubscriber::FindWAuthRequest(const Utils::CStringW& watcherUri) const
{
    if (watcherUri.IsEmpty()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"FindWAuthRequest: sWatcherURI is empty.");
        return -1;
    }
    for (size_t i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].watcherUri == watcherUri)
            return static_cast<int>(i);
    return -1;
}

// The index refers to m_lists, as returned by FindWatcherList. A bad index and an empty URI both
// give -1, the same as an unknown watcher, so Merge would append in that case.
int CWatcherInfoSubscriber::FindWatcher(int listIndex, const Utils::CStringW& watcherUri) const
{
    const SipEvents::CWatcherList* list = m_lists.GetAt(listIndex);
    if (!list) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"FindWatcher: Invalid nListIndex = %d.", listIndex);
        return -1;
    }
    if (watcherUri.IsEmpty()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"FindWatcher: sWatcherURI is empty.");
        return -1;
    }
    for (int i = 0; i < static_cast<int>(list->watchers.GetCount()); ++i)
        if (list->watchers.GetAt(i)->uri == watcherUri)
            return i;
    return -1;
}

// Both parts are needed, since one resource can have a list for each package. The comparison is
// exact, and an empty part gives -1 without a search.
int CWatcherInfoSubscriber::FindWatcherList(const Utils::CStringW& resource, const Utils::CStringW& package) const
{
    if (resource.IsEmpty() || package.IsEmpty()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, resource.IsEmpty() ? L"FindWatcherList: sResource is empty."
                                                                           : L"FindWatcherList: sPackage is empty.");
        return -1;
    }
    for (int i = 0; i < static_cast<int>(m_lists.GetCount()); ++i) {
        const SipEvents::CWatcherList& list = *m_lists.GetAt(i);
        if (list.resource == resource && list.package == package)
            return i;
    }
    return -1;
}

} // namespace Control
