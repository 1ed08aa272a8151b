// Control::CRemoteSessionManager: life cycle, the dialog subscription, the
// own address and bridged appearances, look-ups, ring modes of bridged
// appearances, pending notifications and preserved dialogs.
#include "manager/session/RemoteSessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/SessionList.h"
#include "manager/session/SessionManager.h"
#include "message/SettingsMessages.h"
#include "message/SignalSubscriptionEvents.h"

#include <algorithm>

namespace Control {
namespace {

Config::CConfigurationManager& RsConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

// The account is read from the configuration on each call and is an empty string when it is not
// set. Callers that need the same value later must keep a copy, as StartSubscription does in
// m_remoteUser.
Utils::CStringW RsAccount()
{
    return RsConfig().GetStringValue(Config::Param::SipUserAccount, L"");
}

} // namespace

CRemoteSessionManager::CRemoteSessionManager(int signalingManagerId)
    : CSubscriptionMgrPort(signalingManagerId), m_signalingManagerId(signalingManagerId)
{
}

// Ending the sessions posts their ended events, so it has to happen here, while the members that
// posting relies on still exist. Stopping both ringing timers keeps them from running on after the
// manager is gone.
CRemoteSessionManager::~CRemoteSessionManager()
{
    EndRemoteSessions();
    m_delayedRingingTimer.Stop();
    m_abbreviatedRingingTimer.Stop();
}

bool CRemoteSessionManager::Initialize(ISessionManager* sessions, ISignalInterface* signalInterface,
                                       CSessionList* sessionList, CPreservedSessionList* preserved, int listenerId,
                                       IFeatureManager* features)
{
    // The cast gives null both for a missing session manager and for one of another class, so the
    // single test below covers both cases. Nothing is stored until the required parts have been
    // checked.
    auto* sessionManager = dynamic_cast<CSessionManager*>(sessions);
    if (!sessionManager || !features || !sessionList || !signalInterface)
        return false;
    m_pSessionManager = sessionManager;
    m_pSessionList = sessionList;
    m_pPreservedSessions = preserved;
    m_pFeatureManager = features;
    // When the base fails, the pointers above are already set but the ringing timers have not been
    // initialised, so the object must not be used for ringing after a false result.
    if (!CSubscriptionMgr::Initialize(signalInterface, listenerId))
        return false;
    // Both timers get a timeout of 0 here. The real time is set by StartDelayedRingingTimer and
    // StartAbbreviatedRingingTimer just before each start.
    m_delayedRingingTimer.Init(TIMER_BRIDGED_DELAYED_RINGING, listenerId, 0, L"Briged Call Delayed Ringing Timer",
                               m_signalingManagerId);
    m_abbreviatedRingingTimer.Init(TIMER_BRIDGED_ABORT_RINGING, listenerId, 0,
                                   L"Briged Call Abort Abbreviated Ringing Timer", m_signalingManagerId);
    return true;
}

void CRemoteSessionManager::InitializeResubscriptionTimer()
{
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"Remote Session Manager Resubscription Timer",
                               m_signalingManagerId);
}

bool CRemoteSessionManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CRemoteSessionManager::OnMessageReceived().");
    if (const auto* capabilities = dynamic_cast<const Msg::CCapabilitiesUpdatedEvent*>(&message)) {
        OnEventCapabilitiesUpdated(*capabilities);
        return true;
    }
    if (const auto* ringers = dynamic_cast<const Msg::CRingerOnOffListUpdatedEvent*>(&message)) {
        // An empty list is not taken: the message is reported as not handled and the list kept
        // from an earlier update stays in use by GetRingMode.
        if (ringers->ringerOnOffList.GetCount() == 0)
            return false;
        // The message is only borrowed for this call, so a clone is kept. The reset also frees the
        // list of the previous update.
        m_pRingerList.reset(static_cast<Msg::CRingerOnOffListUpdatedEvent*>(ringers->Clone()));
        return true;
    }
    return false;
}

// ----- own address and bridged appearances -----

void CRemoteSessionManager::OnEventCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event)
{
    // An event without line appearances changes nothing: the owners and the known flag keep their
    // values.
    if (event.lineAppearance.GetCount() == 0)
        return;
    Utils::Log()->LogDebug(
        Utils::LOG_CAT_SESSION,
        L"CRemoteSessionManager::OnEventCapabilitiesUpdated: Processing line appearance information");
    Config::CConfigurationManager& config = RsConfig();
    Utils::CStringW own;
    // The own address is built as user@host. Without a long-form id both parts come from the
    // account, so user 1001 on host pbx gives "1001@pbx". Otherwise the user part is that of the
    // short-form id and the host is the configured SIP domain.
    if (config.GetStringValue(Config::Param::LongFormUserId, L"").IsEmpty()) {
        const Utils::CURI account(RsAccount());
        own = account.GetUser() + L"@" + account.GetHost();
    } else {
        own = Utils::CURI(config.GetStringValue(Config::Param::ShortFormUserId, L"")).GetUser() + L"@" +
              config.GetStringValue(Config::Param::SipDomain, L"");
    }
    // The owner list is rebuilt with the own address first. With own address A and appearances
    // owned by A, B and B, the result is A, B, while both appearances of B are added to the
    // bridged ones.
    m_owners.clear();
    m_owners.push_back(own);
    for (unsigned i = 0; i < event.lineAppearance.GetCount(); ++i) {
        const CLineAppearance& appearance = *event.lineAppearance.GetAt(static_cast<int>(i));
        const Utils::CStringW& owner = appearance.owner.Get();
        // Appearances without an owner, or owned by this user, are not bridged and are left out of
        // both lists.
        if (owner.IsEmpty() || owner == own)
            continue;
        m_bridgedAppearances.Add(appearance);
        if (!IsOwner(owner))
            m_owners.push_back(owner);
    }
    // An event that lacks this mark does not clear the flag. It is reset when the subscription
    // ends.
    if (event.BridgeApprAvailable)
        m_bBridgedAppearancesKnown = true;
}

bool CRemoteSessionManager::IsOwner(const Utils::CStringW& address) const
{
    return std::find(m_owners.begin(), m_owners.end(), address) != m_owners.end();
}

// The comparison is exact and takes the user part alone, not a full address.
// TakePendingDialogEvents relies on it to decide which notifications can be handled now.
bool CRemoteSessionManager::IsBridgedLabel(const Utils::CStringW& user) const
{
    for (unsigned i = 0; i < m_bridgedAppearances.GetCount(); ++i) {
        const CLineAppearance& appearance = *m_bridgedAppearances.GetAt(static_cast<int>(i));
        if (appearance.label.Get() == user)
            return true;
    }
    return false;
}

// ----- subscription -----

void CRemoteSessionManager::StartSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"StartSubscription().");
    SetRegistrationState(eRS_REGISTERED_ACTIVE);
    // The address is kept so that EndSubscription unsubscribes with the one used here, even if the
    // configured account changes in between.
    m_remoteUser = RsAccount();
    // Zero means "not chosen yet" and makes the configuration decide, with 86400 seconds (one day)
    // as the default. A duration set after a 423 response is not zero and is therefore used as it
    // is.
    if (m_subscriptionDuration == 0)
        m_subscriptionDuration = RsConfig().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    // A timer left from an earlier attempt is stopped first, so that it cannot expire during this
    // one. The new timer runs only when the request was sent, and the response stops it.
    StopSubscribeTimer();
    if (Subscribe(m_remoteUser, PACKAGE, m_subscriptionDuration)) {
        InitSubscribeTimer(TIMER_SUBSCRIBE, L"remsession-subscribe-timer", SUBSCRIBE_TIMEOUT_S);
        StartSubscribeTimer();
    } else {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Unable to subscribe for dialog indication.");
        PostActivity(ACTIVITY_ENDED);
    }
    if (const CSubscriptionInfo* subscription = GetOutboundSubscriptionInfo(0))
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"StartSubscription(): Dialog subscription session ID= %d.",
                               subscription->line);
}

// Returns false when the subscription was accepted or an unsubscribe was answered, and true after
// a 423 or any other failure.
bool CRemoteSessionManager::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    const int32_t code = event.responseCode;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"CRemoteSessionManager::OnSignalSubscriptionResponse(response code= %d).", code);
    StopSubscribeTimer();
    // This state is tested before the response code, because a 200 that answers an unsubscribe
    // would otherwise be taken for an accepted subscription. Any code ends the subscription here;
    // one above 299 is merely logged as well.
    if (GetRegistrationState() == eRS_UNREGISTERING) {
        if (code > 299)
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                   L"CRemoteSessionManager::OnSignalSubscriptionResponse: Unsubscribe has failed.");
        PostActivity(ACTIVITY_ENDED);
        OnSubscriptionEnded();
        return false;
    }
    if (code == 200 || code == 202) {
        PostActivity(ACTIVITY_SUBSCRIBED);
        return false;
    }
    // Unlike the other failures, a 423 neither ends the subscription nor posts an activity; only
    // the duration for the next StartSubscription changes. A minimum of 3600 makes that call ask
    // for 3600 seconds.
    if (code == 423) {
        // The server's minimum is asked for next time; without one the
        // configured duration, which the base then doubles, is read again.
        m_subscriptionDuration = event.minExpires >= 1 ? event.minExpires : 0;
        return true;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                           L"CRemoteSessionManager::OnSignalSubscriptionResponse: Subscription has failed (%d).", code);
    OnSubscriptionEnded();
    PostActivity(ACTIVITY_ENDED);
    return true;
}

// Without a subscription the end is announced at once. With one that has a line, an unsubscribe is
// sent and the end is announced when its response reaches OnSignalSubscriptionResponse.
void CRemoteSessionManager::EndSubscription()
{
    const CSubscriptionInfo* subscription = GetOutboundSubscriptionInfo(0);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"EndSubscription: Has active subscription= %d",
                           subscription ? 1 : 0);
    StopTimers();
    if (!subscription) {
        PostActivity(ACTIVITY_ENDED);
    } else if (subscription->line >= 0) {
        const int32_t result = Unsubscribe(m_remoteUser, PACKAGE, 0);
        if (result != 0) {
            Utils::Log()->LogWarning(Utils::LOG_CAT_SESSION,
                                     L"EndSubscription: Unable to unsubscribe from dialog indication (%d).", result);
            PostActivity(ACTIVITY_UNSUBSCRIBE_FAILED);
            OnSubscriptionEnded();
        }
    }
    // OnSignalSubscriptionResponse recognises the answer to the unsubscribe by this state.
    SetRegistrationState(eRS_UNREGISTERING);
    m_bBridgedAppearancesKnown = false;
    DiscardPendingDialogEvents();
}

// Forgets the first outbound subscription and the notifications still waiting. The remote sessions
// themselves are not touched; EndRemoteSessions ends those.
void CRemoteSessionManager::OnSubscriptionEnded()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CRemoteSessionManager::OnSubscriptionEnded().");
    RemoveOutboundSubscriptionAt(0);
    SetRegistrationState(eRS_UNREGISTERED);
    m_bBridgedAppearancesKnown = false;
    DiscardPendingDialogEvents();
}

// ----- look-ups -----

IRemoteSession* CRemoteSessionManager::GetSessionFromLineInfo(int32_t lineAppearanceId, const Utils::CStringW& owner)
{
    // An empty owner stands for this user's own account.
    const Utils::CStringW lineOwner = owner.IsEmpty() ? RsAccount() : owner;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"CRemoteSessionManager: GetSessionFromLineInfo(): Line id= %d, line owner= %ls.",
                           lineAppearanceId, lineOwner.GetString());
    if (lineAppearanceId < 0)
        return nullptr;
    for (size_t i = 0; i < m_remoteSessions.size(); ++i) {
        const SipEvents::CDialogInfo& dialog = m_remoteSessions[i]->GetDialogInfo();
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                               L"Proxy Session[index= %d]= local line id= %d, local owner= %ls, remote line id= %d, "
                               L"remote line owner= %ls.",
                               static_cast<int>(i), dialog.local.lineNumber, dialog.local.identity.GetString(),
                               dialog.remote.lineNumber, dialog.remote.identity.GetString());
        // Both parts must match, because different owners may use the same line id: id 2 of owner
        // A is not id 2 of owner B. The pointer returned stays owned by m_remoteSessions and is
        // valid until that session is removed.
        if (dialog.local.lineNumber == lineAppearanceId && dialog.local.identity == lineOwner)
            return m_remoteSessions[i].get();
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CRemoteSessionManager: GetSessionFromLineInfo(): Unable to locate remote session for line "
                          L"id= %d, line owner= %ls.",
                          lineAppearanceId, lineOwner.GetString());
    return nullptr;
}

// The index holds only until the list changes, since removing a session moves the later ones down.
// The result is -1 when no session has the id.
int32_t CRemoteSessionManager::FindRemoteSessionIndex(int32_t sessionId) const
{
    for (size_t i = 0; i < m_remoteSessions.size(); ++i)
        if (m_remoteSessions[i]->GetSessionId() == sessionId)
            return static_cast<int32_t>(i);
    return -1;
}

IRemoteSession* CRemoteSessionManager::FindRemoteSession(int32_t sessionId)
{
    const int32_t index = FindRemoteSessionIndex(sessionId);
    return index < 0 ? nullptr : m_remoteSessions[static_cast<size_t>(index)].get();
}

CRemoteSession* CRemoteSessionManager::GetRemoteSessionAt(size_t index) const
{
    return index < m_remoteSessions.size() ? m_remoteSessions[index].get() : nullptr;
}

// Destroys the session without posting an ended event, unlike EndRemoteSessions. Pointers obtained
// from the look-ups for this session are invalid afterwards.
bool CRemoteSessionManager::RemoveRemoteSession(int32_t sessionId)
{
    const int32_t index = FindRemoteSessionIndex(sessionId);
    if (index < 0)
        return false;
    m_remoteSessions.erase(m_remoteSessions.begin() + index);
    return true;
}

// When several sessions ring, the one that comes first in the list is returned.
IRemoteSession* CRemoteSessionManager::GetFirstRingingRemoteSession()
{
    for (const std::unique_ptr<CRemoteSession>& remote : m_remoteSessions)
        if (remote->IsRinging())
            return remote.get();
    return nullptr;
}

// On false the caller's dialog is left unchanged; on true it receives the dialog of the remote
// session with this id.
bool CRemoteSessionManager::FindPendingBridgedJoin(int32_t sessionId, SRemoteDialog& dialog)
{
    const IRemoteSession* remote = FindRemoteSession(sessionId);
    if (!remote)
        return false;
    dialog = remote->GetDialog();
    return true;
}

void CRemoteSessionManager::DropPendingBridgedJoin(int32_t sessionId)
{
    RemoveRemoteSession(sessionId);
}

void CRemoteSessionManager::StopRingingTimers()
{
    if (m_delayedRingingTimer.IsStarted())
        m_delayedRingingTimer.Stop();
    if (m_abbreviatedRingingTimer.IsStarted())
        m_abbreviatedRingingTimer.Stop();
}

// ----- ring modes -----

void CRemoteSessionManager::StartDelayedRingingTimer(int32_t milliseconds)
{
    // The time must not be negative, as the cast would turn it into a very large unsigned value.
    // It is set before the restart so that a timer already running begins again with the new time.
    m_delayedRingingTimer.SetTimeout(static_cast<unsigned>(milliseconds));
    m_delayedRingingTimer.Restart();
}

void CRemoteSessionManager::StartAbbreviatedRingingTimer(int32_t milliseconds)
{
    m_abbreviatedRingingTimer.SetTimeout(static_cast<unsigned>(milliseconds));
    m_abbreviatedRingingTimer.Restart();
}

int32_t CRemoteSessionManager::GetRingMode(const Utils::CStringW& user, int32_t lineAppearanceId)
{
    if (!m_pRingerList || lineAppearanceId < 0)
        return 1;
    int32_t location = -1;
    for (unsigned i = 0; i < m_bridgedAppearances.GetCount(); ++i) {
        const CLineAppearance& appearance = *m_bridgedAppearances.GetAt(static_cast<int>(i));
        if (appearance.id == lineAppearanceId && Utils::CURI(appearance.owner.Get()).GetUser() == user) {
            location = appearance.location.Get();
            break;
        }
    }
    const Utils::CArray<CRingerOnOffData>& ringers = m_pRingerList->ringerOnOffList;
    for (unsigned i = 0; i < ringers.GetCount(); ++i) {
        const CRingerOnOffData& entry = *ringers.GetAt(static_cast<int>(i));
        if (entry.address == user && entry.buttonNumber == location)
            return entry.ringMode;
    }
    return 0;
}

// ----- pending notifications -----

void CRemoteSessionManager::ReprocessPendingDialogEvents()
{
    TakePendingDialogEvents(true);
}

void CRemoteSessionManager::DropPendingDialogEvents()
{
    TakePendingDialogEvents(false);
}

void CRemoteSessionManager::TakePendingDialogEvents(bool process)
{
    // Only the notifications waiting when the walk begins are looked at: one
    // that processing keeps again waits for the next walk.
    std::vector<SipEvents::CDialogStateEvent> waiting;
    // Processing may append to the member list, which would invalidate a walk over it, so the walk
    // uses a local list and leaves the member empty for new arrivals.
    waiting.swap(m_pendingDialogEvents);
    std::vector<SipEvents::CDialogStateEvent> kept;
    for (SipEvents::CDialogStateEvent& event : waiting) {
        // A notification whose entity is not the label of a known bridged appearance is kept in
        // both modes, even when the others are being dropped.
        if (!IsBridgedLabel(Utils::CURI(event.GetEntity()).GetUser())) {
            kept.push_back(std::move(event));
            continue;
        }
        if (process)
            ProcessDialogEvent(event);
    }
    // Older notifications go before those added during the walk, which preserves their order of
    // arrival. If A is unknown and processing B keeps B again, the list ends as A, B.
    kept.insert(kept.end(), m_pendingDialogEvents.begin(), m_pendingDialogEvents.end());
    m_pendingDialogEvents.swap(kept);
}

// ----- preserved dialogs and ending -----

void CRemoteSessionManager::SetPreservedDialog(int32_t lineAppearanceId, const Utils::CStringW& owner)
{
    if (!m_pPreservedSessions)
        return;
    for (const std::unique_ptr<CPreservedSession>& preserved : m_pPreservedSessions->GetSessions()) {
        const SipEvents::CDialogInfo& dialog = preserved->GetDialog();
        if (dialog.local.lineNumber == lineAppearanceId || dialog.local.identity == owner) {
            Utils::Log()->LogDebug(
                Utils::LOG_CAT_SESSION,
                L"CRemoteSessionManager::SetPreservedDialog: Marking dialog on lineId=%d as preserved",
                lineAppearanceId);
            preserved->SetPreserved(true);
        }
    }
}

void CRemoteSessionManager::EndRemoteSessions()
{
    std::vector<std::unique_ptr<CRemoteSession>> ending;
    // The list is emptied before any event is posted, so look-ups made meanwhile find no session
    // and a repeated call has nothing to end. The sessions stay alive in the local list until all
    // events are posted.
    ending.swap(m_remoteSessions);
    for (const std::unique_ptr<CRemoteSession>& remote : ending)
        PostEnded(*remote, remote->IsRinging(), remote->IsIncoming());
}

} // namespace Control
