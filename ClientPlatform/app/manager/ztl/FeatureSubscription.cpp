// Control::CFeatureManager: the feature-status subscription. Its outcome
// tells the signaling manager (activity events under the name "ztl") and
// everyone else (Msg::CFeatureSetDiscovered) whether the call server offers
// the feature set; a SUBSCRIBE answered 202 waits for the first "active"
// NOTIFY under the confirmation timer. The contact-centre information
// subscription shares the outbound list, and EndSubscription ends both; the
// answer to the feature-status un-SUBSCRIBE reports the end.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/ManagerPorts.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

constexpr int kSubscriptionLog = Utils::LOG_CAT_ZTL;
// The name under which the signaling manager gets this manager's activity events.
constexpr const wchar_t* kManagerName = L"ztl";
constexpr unsigned kSubscribeSeconds = 32;
// The result of Unsubscribe that means the server is down; EndSubscription passes this on when it
// announces the emptied list.
constexpr int32_t kServerDown = 64;
// The answer given to feature invocations still pending when the subscription is ended.
constexpr int32_t kInvocationTimedOut = 6;
// The status of the feature-status record whose un-SUBSCRIBE went out: the
// record waits for the server's answer, which ends the deactivation.
constexpr int32_t kUnsubscribeSent = 3;

} // namespace

// Sends the SUBSCRIBE and arms the timer that waits for its answer. Every failure goes through
// OnSubscriptionAttemptError, which takes back the active registration state set at the start and
// tells listeners that there is no feature set. Also called when the resubscription timer fires.
void CFeatureManager::StartSubscription()
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogInfo(kSubscriptionLog, L"StartSubscription().\n");
    SetRegistrationState(eRS_REGISTERED_ACTIVE);
    m_sUserName = Configuration().GetStringValue(Config::Param::SipUserAccount, Utils::CStringW());
    Utils::Log()->LogInfo(kSubscriptionLog, L"StartSubscription(): user= %ls.", m_sUserName.GetString());
    bool discover = false;
    // A parameter that cannot be read counts as switched off. Nothing is sent then, yet the
    // failure is reported in the same way as a refused SUBSCRIBE.
    if (Configuration().GetParameter(Config::Param::DiscoverQeltoEnvironment, discover, false) != 0 || !discover) {
        OnSubscriptionAttemptError();
        return;
    }
    // Zero means not chosen yet. A duration stored after a 423 answer is kept, so the next attempt
    // asks for what the server accepts instead of the configured value, a day by default.
    if (m_nFeatureStatusSubscriptionDuration == 0)
        m_nFeatureStatusSubscriptionDuration =
            Configuration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    // A dialog still waiting for its un-SUBSCRIBE's answer is over: the new
    // subscription takes a dialog of its own.
    const int32_t ending = FindOutboundSubscriptionInfo(m_sUserName, kFeatureStatusPackage);
    // OnSignalSubscriptionResponse finds records by user and package; an old one left here could
    // be taken for the new subscription, or hide it.
    if (ending >= 0 && GetOutboundSubscriptionInfo(ending)->status == kUnsubscribeSent)
        RemoveOutboundSubscriptionAt(ending);
    if (GetOutboundSubscriptionCount() > 0)
        Utils::Log()->LogInfo(kSubscriptionLog, L"StartSubscription: Subscription already exists with LineNumber %d\n",
                              GetOutboundSubscriptionInfo(0)->line);
    // Stopped before and started again after the SUBSCRIBE, so a wait from an earlier attempt
    // cannot fail the new one.
    StopSubscribeTimer();
    if (!Subscribe(m_sUserName, kFeatureStatusPackage, m_nFeatureStatusSubscriptionDuration, -1, -1)) {
        Utils::Log()->LogWarning(kSubscriptionLog, L"Unable to subscribe for feature status event indication.\n");
        OnSubscriptionAttemptError();
        return;
    }
    Utils::Log()->LogDebug(kSubscriptionLog, L"Starting SUBSCIBE timer.\n");
    InitSubscribeTimer(TIMER_SUBSCRIBE, L"ztl-subscribe-timer", kSubscribeSeconds);
    StartSubscribeTimer();
    // Marks the discovery as open. SendFeatureSetDiscoveredEvent clears it, which is how the 202
    // case can tell that the confirming NOTIFY has already come.
    m_bInitiateFeatureSetDiscovery = true;
    if (GetOutboundSubscriptionCount() > 0)
        Utils::Log()->LogDebug(kSubscriptionLog, L"StartSubscription: session id= %d.",
                               GetOutboundSubscriptionInfo(0)->line);
    if (GetOutboundSubscriptionCount() > 1)
        Utils::Log()->LogDebug(kSubscriptionLog, L"Feature Manager StartSubscription: Subscription already exists\n");
}

// Sorts the answer by the record it belongs to: contact-centre answers go to their own handler and
// unknown lines are passed over. For the feature-status subscription, true is returned only for a
// refused SUBSCRIBE.
bool CFeatureManager::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogDebug(kSubscriptionLog, L"OnSignalSubscriptionResponse(response code= %d).", event.responseCode);
    StopSubscribeTimer();
    const int32_t index = CSubscriptionMgr::FindOutboundSubscriptionInfo(event.lineNumber);
    if (index < 0)
        return false;
    if (index == FindOutboundSubscriptionInfo(m_sUserName, kCCInfoPackage))
        return OnCCInfoSubscriptionResponse(event, index);
    if (index != FindOutboundSubscriptionInfo(m_sUserName, kFeatureStatusPackage))
        return false;
    // Has to come before the codes are looked at: a refused un-SUBSCRIBE would otherwise be
    // reported as a failed attempt to subscribe.
    if (GetOutboundSubscriptionInfo(index)->status == kUnsubscribeSent)
        return OnUnsubscribeAnswered(event.responseCode);
    const bool active = GetRegistrationState() == eRS_REGISTERED_ACTIVE;
    switch (event.responseCode) {
    case 200:
        // A 200 confirms the feature set at once, without waiting for a NOTIFY. With an expiry of
        // 0, or when the registration is no longer active, the same code means the subscription is
        // over.
        if (active && event.expires > 0) {
            SendFeatureSetDiscoveredEvent(true);
            PostSubscriptionActivityEvent(kManagerName, ACTIVITY_SUBSCRIBED);
            m_resubscriptionTimer.Stop();
        } else {
            OnSubscriptionEnded();
            SendFeatureSetDiscoveredEvent(false);
            PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
        }
        return false;
    case 202:
        if (!active) {
            PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
            OnSubscriptionEnded();
            SendFeatureSetDiscoveredEvent(false);
            return false;
        }
        // The 202 counts as subscribed for the signaling manager, but the feature set is not
        // announced yet; that is left to the first active NOTIFY or to the confirmation timer.
        PostSubscriptionActivityEvent(kManagerName, ACTIVITY_SUBSCRIBED);
        m_resubscriptionTimer.Stop();
        // The NOTIFY may overtake the 202. It has then cleared the first flag and set the second,
        // and a timer started now would tear down a subscription that works.
        if (m_bInitiateFeatureSetDiscovery && !m_bQeltoFeaturesetDiscovered) {
            InitializeZTLConfirmationTimer();
            m_ZTLConfirmationTimer.Start();
        } else {
            Utils::Log()->LogDebug(kSubscriptionLog,
                                   L"OnSignalSubscriptionResponse (response code= %d) Notify with ACTIVE is processed "
                                   L"before Subscription Response",
                                   event.responseCode);
        }
        return false;
    case 423:
        Utils::Log()->LogWarning(kSubscriptionLog, L"Feature Status Subscription failed. Error response code= %d.\n",
                                 event.responseCode);
        // The server found the interval too short and names its minimum. With a minimum of 3600,
        // the next StartSubscription finds a nonzero duration and asks for 3600. The record and
        // registration state stay, and no end is reported.
        m_nFeatureStatusSubscriptionDuration = event.minExpires;
        return true;
    default:
        Utils::Log()->LogWarning(kSubscriptionLog, L"Feature Status Subscription failed. Error response code= %d.\n",
                                 event.responseCode);
        OnSubscriptionAttemptError();
        return true;
    }
}

// Other event types are turned away before the lock is taken. True means the notification was
// dealt with here, even if a body in it could not be parsed.
bool CFeatureManager::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_FEATURE_STATUS_NOTIFICATION_EVENT &&
        event.typeId != Msg::eMSG_SIGNAL_CC_INFO_EVENT_NOTIFICATION_EVENT)
        return false;
    ZH_LOCK_SCOPE(m_Lock);
    LogNotification(L"CFeatureManager::OnSignalNotification", event);
    if (event.package == kCCInfoPackage) {
        Utils::Log()->LogDebug(kSubscriptionLog,
                               L"CFeatureManager::OnSignalNotification CCInfo NOTIFY is being processed!\n");
        return OnSignalCCInfoEventNotification(event);
    }
    // Bodies of a terminated or pending notification are not read; both return before the loop
    // below.
    if (event.state == L"terminated") {
        OnFeatureStatusTerminated(event.lineNumber);
        return true;
    }
    if (event.state == L"pending") {
        Utils::Log()->LogDebug(kSubscriptionLog, L"CFeatureManager::OnSignalNotification state pending.");
        return true;
    }
    if (event.state == L"active") {
        // The first active NOTIFY completes the discovery, which also stops the confirmation
        // timer. Later ones find both flags settled and announce nothing again.
        if (m_bInitiateFeatureSetDiscovery || !m_bQeltoFeaturesetDiscovered)
            SendFeatureSetDiscoveredEvent(true);
        if (m_resubscriptionTimer.IsActive())
            Utils::Log()->LogWarning(kSubscriptionLog, L"CFeatureManager::OnSignalNotification Resubcription Timer is "
                                                       L"running for qelto-zq-feature-status ERROR f.\n");
    }
    // Bodies are handled in order up to the first that is empty or cannot be parsed; what earlier
    // bodies changed stays in force.
    for (unsigned i = 0; i < event.bodies.GetCount(); ++i)
        if (!ProcessFeatureStatusBody(*event.bodies.GetAt(static_cast<int>(i))))
            break;
    return true;
}

// Completes what UnsubscribeAll began when it left the record waiting. The success or failure of
// the answer makes no difference to the events sent.
bool CFeatureManager::OnUnsubscribeAnswered(int32_t responseCode)
{
    Utils::Log()->LogInfo(kSubscriptionLog, L"Feature status un-SUBSCRIBE answered (response code= %d).\n",
                          responseCode);
    // Whatever the answer, the dialog is over: nothing is retried.
    OnSubscriptionEnded();
    SendFeatureSetDiscoveredEvent(false);
    PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
    return false;
}

// Ends the subscription when its record is the only one; with several, removes just the record of
// the given line. The signaling manager is told of the end only if the registration is no longer
// active.
void CFeatureManager::OnFeatureStatusTerminated(int32_t line)
{
    Utils::Log()->LogInfo(kSubscriptionLog, L"CFeatureManager::OnSignalNotification state terminated, line= %d.", line);
    const bool active = GetRegistrationState() == eRS_REGISTERED_ACTIVE;
    const int32_t count = GetOutboundSubscriptionCount();
    if (count == 1 && GetOutboundSubscriptionInfo(0)->line == line) {
        if (!active)
            PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
        OnSubscriptionEnded();
        SendFeatureSetDiscoveredEvent(false);
    } else if (count > 1) {
        const int32_t index = CSubscriptionMgr::FindOutboundSubscriptionInfo(line);
        if (index >= 0) {
            // Only the end of the last record in the list takes back the registration state and
            // the feature set. Another one is removed without an announcement.
            if (index == count - 1) {
                if (!active)
                    PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
                SetRegistrationState(eRS_UNREGISTERED);
                SendFeatureSetDiscoveredEvent(false);
            }
            RemoveOutboundSubscriptionAt(index);
        }
    }
    // Applies on every path, even when no record has the line: without the feature-status dialog
    // the agent's login state is unknown, and the next "on" counts as a new login.
    m_nAgentLoginState = -1;
}

void CFeatureManager::OnSubscriptionEnded()
{
    // Callers such as StartSubscription and OnSignalSubscriptionResponse already hold this lock,
    // so it has to be one that the same thread can take again.
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogDebug(kSubscriptionLog, L"OnSubscriptionEnded().\n");
    RemoveSubscriptionRecords(false);
    SetRegistrationState(eRS_UNREGISTERED);
}

// Removes all records except the contact-centre one and, on request, those still waiting for the
// answer to an un-SUBSCRIBE.
void CFeatureManager::RemoveSubscriptionRecords(bool keepUnsubscribed)
{
    const int32_t ccInfo = FindOutboundSubscriptionInfo(m_sUserName, kCCInfoPackage);
    // Runs from the end so that a removal does not shift the records still to be visited. The
    // contact-centre index stays right as well: only later records go before it is reached. With
    // none found it is -1 and matches no index.
    for (int32_t index = GetOutboundSubscriptionCount() - 1; index >= 0; --index)
        if (index != ccInfo && !(keepUnsubscribed && GetOutboundSubscriptionInfo(index)->status == kUnsubscribeSent))
            RemoveOutboundSubscriptionAt(index);
}

void CFeatureManager::ProcessSubscriptionEnded(int32_t index)
{
    Utils::Log()->LogDebug(kSubscriptionLog, L"ProcessSubscriptionEnded(%d).", index);
    CSubscriptionInfo* info = GetOutboundSubscriptionInfo(index);
    if (!info)
        return;
    // The line is cleared first, so the record no longer refers to a dialog when it is removed.
    info->status = 0;
    info->line = -1;
    RemoveOutboundSubscriptionAt(index);
}

// The common end of every failed attempt: discovery switched off, SUBSCRIBE not sent, refused or
// left unanswered. It starts no new attempt itself.
void CFeatureManager::OnSubscriptionAttemptError()
{
    Utils::Log()->LogWarning(kSubscriptionLog, L"Susbcription Attempt Error \n");
    PostSubscriptionActivityEvent(kManagerName, ACTIVITY_TIMED_OUT);
    OnSubscriptionEnded();
    SendFeatureSetDiscoveredEvent(false);
}

// The one place that settles the discovery: it sets both flags and tells everyone else, so the
// flags and the last event sent agree.
void CFeatureManager::SendFeatureSetDiscoveredEvent(bool discovered)
{
    // Left running, the timer would fire after the outcome is known and end a subscription the
    // server has confirmed.
    if (m_ZTLConfirmationTimer.IsActive()) {
        Utils::Log()->LogDebug(kSubscriptionLog, L"SendFeatureSetDiscoveredEvent: Cancel m_ZTLConfirmationTimer.\n");
        m_ZTLConfirmationTimer.Stop();
    }
    m_bInitiateFeatureSetDiscovery = false;
    m_bQeltoFeaturesetDiscovered = discovered;
    Msg::CFeatureSetDiscovered event;
    event.qeltoEnvironment = discovered;
    event.signalingManagerId = GetOwnerId();
    GetMessageManager()->SendMessage(&event, 0);
}

void CFeatureManager::InitializeZTLConfirmationTimer()
{
    ZH_LOCK_SCOPE(m_Lock);
    // Configured in seconds, used in milliseconds: the default 32 gives 32000. Zero and negative
    // values give 0; the test comes before the conversion to unsigned, which would turn a negative
    // value into a huge one.
    const int32_t seconds = Configuration().GetIntValue(Config::Param::ZTLConfirmationTimer, 32);
    m_ZTLConfirmationTimer.Init(TIMER_CONFIRMATION, GetListenerId(),
                                seconds > 0 ? static_cast<unsigned>(seconds) * 1000U : 0U, L"ZTL Confirmation Timer",
                                GetOwnerId());
}

void CFeatureManager::OnTimeoutResubscription()
{
    Utils::Log()->LogDebug(kSubscriptionLog, L"OnTimeoutResubscription ENTER.\n");
    StartSubscription();
}

void CFeatureManager::OnTimeoutSubscribe(const Utils::CStringW&)
{
    Utils::Log()->LogDebug(kSubscriptionLog, L"OnTimeoutSubscribe ENTER.\n");
    OnSubscriptionAttemptError();
}

// The server accepted the SUBSCRIBE but sent no active NOTIFY in time. Unlike a failed attempt
// this arms the resubscription timer, whose expiry leads back to StartSubscription.
void CFeatureManager::OnTimeoutConfirmation()
{
    Utils::Log()->LogInfo(kSubscriptionLog, L"CFeatureManager::OnTimeoutConfirmation(%d).\n", GetOwnerId());
    // The dialog the server never confirmed is released in the user agent.
    if (GetOutboundSubscriptionCount() > 0 && GetOutboundSubscriptionInfo(0)->line > 0)
        RemoveOutboundSubscriptionLine(GetOutboundSubscriptionInfo(0)->line);
    OnSubscriptionEnded();
    SendFeatureSetDiscoveredEvent(false);
    Utils::Log()->LogInfo(kSubscriptionLog,
                          L"OnTimeoutConfirmation: m_ZTLConfirmationTimer.expired :: StartResubscriptionTimer\n");
    StartResubscriptionTimer(0);
}

// Takes the subscriptions down in a fixed order: log the agent out, answer pending invocations,
// send the un-SUBSCRIBEs, then empty the lists and announce that. The feature-status record may
// outlast this call until its answer arrives in OnSignalSubscriptionResponse.
void CFeatureManager::EndSubscription()
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogInfo(kSubscriptionLog, L"CFeatureManager::EndSubscription(). ENTER\n");
    StopSubscribeTimer();
    m_resubscriptionTimer.Stop();
    // Has to precede the emptying of the list below. An empty list is not saved, so ending twice
    // does not wipe the copy from the first time.
    if (m_FeatureList.GetCount() > 0)
        m_SavedFeatureList = m_FeatureList;
    // With no feature set discovered the end is reported at once, and none of the steps below is
    // taken.
    if (!m_bQeltoFeaturesetDiscovered) {
        PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
        return;
    }
    const bool failover = GetMaster() && GetMaster()->IsFailoverInProgress();
    // Only an agent who is logged in (1) is logged out; with a logout already pending (2) no
    // second one is sent. During a failover or after a change of the device's address the logout
    // is left out.
    if (m_nAgentLoginState == 1 && !failover && !m_bDeviceChangedIP)
        InvokeAgentLogout();
    Utils::Log()->LogDebug(kSubscriptionLog, L"EndSubscription(). Has active subscription= %d\n",
                           GetOutboundSubscriptionCount());
    m_FeatureCheckTimer.Stop();
    // Whoever waits for one of these invocations gets an answer now; once the list is emptied the
    // pending ones can no longer be found.
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        const CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        if (feature.IsInvocationPending())
            RespondToFeatureInvocation(kInvocationTimedOut, feature.fnu, feature.location.Get());
    }
    const bool serverDown = UnsubscribeAll();
    // The record of an un-SUBSCRIBE sent stays for the server's answer.
    Utils::Log()->LogDebug(kSubscriptionLog, L"OnSubscriptionEnded().\n");
    RemoveSubscriptionRecords(true);
    m_FeatureList.DeleteAll();
    m_PublicationList.DeleteAll();
    m_TeamAddresses.DeleteAll();
    {
        // Taken while m_Lock is held. Code that needs both locks has to take them in this order,
        // or two threads can block each other.
        ZH_LOCK_SCOPE(m_DeferredLock);
        // Notifications put off under the old subscription must not be applied to the next one. A
        // queue that exists is emptied and kept; a missing one is created, so there is always a
        // queue afterwards.
        if (m_pDeferredNotifyArray && !m_pDeferredNotifyArray->empty()) {
            Utils::Log()->LogInfo(kSubscriptionLog,
                                  L"CFeatureManager::EndSubscription() As we are unsubscribing, clear all %d deferred "
                                  L"NOTIFY messages\n",
                                  static_cast<int>(m_pDeferredNotifyArray->size()));
            m_pDeferredNotifyArray->clear();
            Utils::Log()->LogInfo(kSubscriptionLog,
                                  L"CFeatureManager::EndSubscription() deferred NOTIFY messages removed\n");
        } else if (!m_pDeferredNotifyArray) {
            Utils::Log()->LogInfo(kSubscriptionLog,
                                  L"CFeatureManager::EndSubscription() Create deferred queue for next subscription\n");
            m_pDeferredNotifyArray = std::make_unique<std::vector<Msg::MessagePtr>>();
            m_pDeferredNotifyArray->reserve(10);
        }
    }
    // No "off" report can come any more to end a group call's ringing, so it is ended here.
    StopAlerting(L"call-pickup");
    // Sent after the lists are emptied, so listeners see that the features are gone, and learn if
    // the server was found down.
    FeatureStatusChanged(nullptr, serverDown);
    m_nAgentLoginState = -1;
    m_bLogoutReasonForced = false;
    SetRegistrationState(eRS_UNREGISTERED);
}

void CFeatureManager::InvokeAgentLogout()
{
    // Works on a feature of its own rather than a listed one, so the logout does not depend on
    // what the server has reported.
    CBaseFeature logout;
    logout.SetFnu(L"agent-logout");
    logout.SetSignalingInterface(GetSignalInterface());
    logout.m_sUser = m_sUserName;
    Utils::CArray<CFeatureAttribute> attributes;
    // The reason code goes along only when it is forced; otherwise the logout is invoked with no
    // attributes.
    if (m_bLogoutReasonForced) {
        CFeatureAttribute reason;
        reason.name = L"qelto-zq-reason-code";
        reason.value.Value() = L"9";
        attributes.Add(reason);
    }
    Utils::Log()->LogDebug(kSubscriptionLog, L"InvokeFeature(fnu= %ls).\n", logout.fnu.GetString());
    logout.Invoke(attributes);
}

// Sends an un-SUBSCRIBE for the feature status first, then for the contact-centre information.
// Returns true if either found the server down; one failure does not keep the other from being
// tried.
bool CFeatureManager::UnsubscribeAll()
{
    if (GetOutboundSubscriptionCount() == 0) {
        PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
        return false;
    }
    bool serverDown = false;
    for (const wchar_t* package : {kFeatureStatusPackage, kCCInfoPackage}) {
        if (GetOutboundSubscriptionCount() == 0)
            break;
        const int32_t index = FindOutboundSubscriptionInfo(m_sUserName, package);
        if (index < 0)
            continue;
        // Compares the pointers, not the text, which holds because the loop takes its values from
        // these same two constants.
        const bool ccInfo = package == kCCInfoPackage;
        // A record without a line has no dialog to end, so the end is reported without sending
        // anything. The record itself is left to the caller.
        if (GetOutboundSubscriptionInfo(index)->line < 0) {
            PostSubscriptionActivityEvent(kManagerName, ACTIVITY_ENDED);
            continue;
        }
        if (ccInfo)
            TerminateCCStatsSessions();
        // Unsubscribe may remove the record itself. An unchanged count shows that the index still
        // means the same record; otherwise it could point to its neighbour or past the end.
        const int32_t count = GetOutboundSubscriptionCount();
        const int32_t result = Unsubscribe(m_sUserName, package, index);
        if (result != 0 && !ccInfo) {
            Utils::Log()->LogWarning(kSubscriptionLog, L"Unable to end ZTL feature status subscription.\n");
            PostSubscriptionActivityEvent(kManagerName, ACTIVITY_UNSUBSCRIBE_FAILED);
        } else if (result != 0) {
            // A failed contact-centre end resets that subscription's state here and posts no
            // activity event, since those events report on the feature status.
            Utils::Log()->LogWarning(kSubscriptionLog, L"Unable to end ZTL CC Info subscription.\n");
            m_nCCInfoState = 0;
            m_nCCInfoVersion = -1;
        }
        // The feature-status record of a sent un-SUBSCRIBE waits for its
        // answer, which reports the end; any other goes now.
        if (GetOutboundSubscriptionCount() == count) {
            // Only a feature-status un-SUBSCRIBE that was really sent has an answer to wait for.
            // Marking a failed one would leave a record that nothing ever removes before the next
            // StartSubscription.
            if (result == 0 && !ccInfo)
                GetOutboundSubscriptionInfo(index)->status = kUnsubscribeSent;
            else
                ProcessSubscriptionEnded(index);
        }
        if (result == kServerDown)
            serverDown = true;
    }
    return serverDown;
}

} // namespace Control
