// Control::CFeatureManager: the contact-centre information subscription
// ("qelto-zq-cc-info") of an agent's station: its start and responses, its
// NOTIFYs up to the parsed body (kept back while the master does not yet
// report contact-centre information as active and the endpoint
// configuration is incomplete; stale partial versions dropped), the
// duration limit after the agent's logout and its end; the answers to the
// PUBLISHes that invoked features.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/events/CCInfoEvent.h"
#include "manager/signal/ManagerPorts.h"
#include "message/DeviceUiMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

// Runs the subscription as a small state machine: StartCCInfoSubscription sends the request, the
// response moves it to accepted, and the first active NOTIFY makes it active and invokes a held
// statistics request. Each NOTIFY passes the deferral, state and version checks before
// ApplyCCInfoBody hands its parts to the agent-state, statistics and service-observing methods.
// The subscription ends in steps: the duration timer must have run out and the agent must be
// logged out, then the statistics displays are closed, and only then is it unsubscribed.
// OnPublishResponse links the last two steps.
constexpr int kCCInfoLog = Utils::LOG_CAT_ZTL;
// The product is computed in unsigned milliseconds: the default of 8 hours gives 28,800,000, and
// 32 bits hold up to 1193 hours.
constexpr unsigned kMsPerHour = 3600U * 1000U;

} // namespace

void CFeatureManager::StartCCInfoSubscription()
{
    ZH_LOCK_SCOPE(m_Lock);
    bool discover = false;
    // A parameter that can't be read counts as switched off, and no subscription is started.
    if (Configuration().GetParameter(Config::Param::DiscoverQeltoEnvironment, discover, false) != 0 || !discover)
        return;
    // Only a duration of 0 is replaced by the setting, so a minimum taken over from a 423 response
    // survives the restart.
    if (m_nCCInfoSubscriptionDuration == 0)
        m_nCCInfoSubscriptionDuration =
            Configuration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    // Forgetting the last version lets the new subscription count from 0 again.
    m_nCCInfoVersion = -1;
    // A running timer is left alone, so subscribing again does not extend the total duration. The
    // timer is only prepared here; the accepted response starts it.
    if (!m_CCInfoDurationTimer.IsActive()) {
        const int32_t hours = Configuration().GetIntValue(Config::Param::CCInfoTimer, 8);
        m_CCInfoDurationTimer.Init(TIMER_CCINFO_DURATION, GetListenerId(),
                                   hours > 0 ? static_cast<unsigned>(hours) * kMsPerHour : 0U,
                                   L"CCInfo Total Duration Timer", GetOwnerId());
    }
    if (!Subscribe(m_sUserName, kCCInfoPackage, m_nCCInfoSubscriptionDuration, -1, -1)) {
        Utils::Log()->LogWarning(kCCInfoLog, L"Unable to subscribe for qelto-zq-cc-info event.\n");
        return;
    }
    m_nCCInfoState = CCINFO_SUBSCRIBING;
    m_bInitialCCInfoSub = true;
    m_bTerminatingStatsSessions = false;
    Utils::Log()->LogInfo(kCCInfoLog, L"Starting CCInfo SUBSCRIBE.\n");
}

bool CFeatureManager::OnCCInfoSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event, int32_t index)
{
    Utils::Log()->LogDebug(kCCInfoLog, L"OnSignalCCInfoSubscriptionResponse(response code= %d).\n", event.responseCode);
    const bool accepted = event.responseCode == 200 || event.responseCode == 202;
    // An accepted response that grants no time means the server has ended the subscription, so the
    // version and the timer are reset as well.
    if (accepted && event.expires < 1) {
        m_nCCInfoState = CCINFO_ENDED_BY_SERVER;
        m_nCCInfoVersion = -1;
        m_CCInfoDurationTimer.Stop();
        ProcessSubscriptionEnded(index);
        m_bTerminatingStatsSessions = false;
    } else if (accepted) {
        // The active NOTIFY can arrive before this response, and the state must not fall back from
        // active to accepted.
        if (m_nCCInfoState != CCINFO_ACTIVE)
            m_nCCInfoState = CCINFO_ACCEPTED;
        m_CCInfoResubscriptionTimer.Stop();
        // Responses to later refreshes find the timer running and leave it, so the duration counts
        // from the first acceptance.
        if (!m_CCInfoDurationTimer.IsActive())
            m_CCInfoDurationTimer.Start();
    } else {
        Utils::Log()->LogWarning(kCCInfoLog, L"CC Info Subscription failed. Error response code= %d.\n",
                                 event.responseCode);
        m_nCCInfoState = CCINFO_NONE;
        ProcessSubscriptionEnded(index);
        // A 423 response names the shortest duration the server takes. It is stored before the
        // restart below, which then asks for it.
        if (event.responseCode == 423)
            m_nCCInfoSubscriptionDuration = event.minExpires;
        // Stopped before the restart, which sets the timer up anew only if it is inactive.
        m_CCInfoDurationTimer.Stop();
        StartCCInfoSubscription();
    }
    return false;
}

bool CFeatureManager::OnSignalCCInfoEventNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    Utils::Log()->LogDebug(kCCInfoLog, L"CFeatureManager::OnSignalCCInfoEventNotification\n");
    const bool ccInfoActive = GetMaster() && GetMaster()->IsCCInfoActive();
    {
        // The check and the append share one lock, so the array can't be taken away between them.
        ZH_LOCK_SCOPE(m_DeferredLock);
        if (!ccInfoActive && m_pDeferredNotifyArray) {
            Utils::Log()->LogInfo(kCCInfoLog, L">>>>>>>>>>>>> CFeatureManager::OnSignalCCInfoEventNotification Delay "
                                              L"processing CCInfo NOTIFY\n");
            // The event belongs to the caller, so a clone is kept for later.
            m_pDeferredNotifyArray->push_back(Msg::MessagePtr(event.Clone()));
            return true;
        }
        // Both of these cases are only logged; the NOTIFY is then processed as usual.
        if (!ccInfoActive)
            Utils::Log()->LogDebug(kCCInfoLog, L"CFeatureManager::OnSignalCCInfoEventNotification --- CCInfo not "
                                               L"active but no defer array present!!!!\n");
        else if (m_pDeferredNotifyArray)
            Utils::Log()->LogDebug(kCCInfoLog, L"CFeatureManager::OnSignalCCInfoEventNotification --- CCInfo active "
                                               L"AND defer array present!!!!\n");
    }
    // With the timer stopped and the agent logged out, a NOTIFY that isn't active serves only to
    // finish the subscription. This comes before the terminated branch, so no retry is scheduled
    // in that situation.
    if (!m_CCInfoDurationTimer.IsActive() && m_nAgentLoginState < 1 && event.state != L"active") {
        EndCCInfoSubscriptionIfIdle();
        return false;
    }
    if (event.state == L"terminated") {
        ProcessSubscriptionEnded(FindOutboundSubscriptionInfo(m_sUserName, kCCInfoPackage));
        if (m_nCCInfoState == CCINFO_SUBSCRIBING || m_nCCInfoState == CCINFO_ACCEPTED) {
            // A subscription the server never confirmed is tried again.
            m_CCInfoResubscriptionTimer.Stop();
            // The server's delay is in seconds, the timer in milliseconds: 30 becomes 30000. A
            // negative value means that no delay was given, and the default is used.
            m_CCInfoResubscriptionTimer.SetTimeout(event.retryAfter >= 0
                                                       ? static_cast<unsigned>(event.retryAfter) * 1000U
                                                       : GetResubscriptionTimerValueMs());
            m_CCInfoResubscriptionTimer.Start();
        } else {
            m_CCInfoResubscriptionTimer.Stop();
        }
        // Reset only now, because the retry decision above still needs the old state.
        m_nCCInfoState = CCINFO_NONE;
        m_nCCInfoVersion = -1;
        m_CCInfoDurationTimer.Stop();
        return false;
    }
    if (event.state == L"active") {
        Utils::Log()->LogDebug(kCCInfoLog,
                               L"CFeatureManager::OnSignalCCInfoEventNotification received active for "
                               L"qelto-zq-cc-info m_bInitialCCInfoSub = %d.\n",
                               m_bInitialCCInfoSub ? 1 : 0);
        // Only a starting subscription becomes active; a NOTIFY that arrives while unsubscribing
        // does not revive it.
        if (m_nCCInfoState == CCINFO_SUBSCRIBING || m_nCCInfoState == CCINFO_ACCEPTED)
            m_nCCInfoState = CCINFO_ACTIVE;
        // Cleared first, so the held request is invoked once for each start and not with each
        // active NOTIFY.
        if (m_bInitialCCInfoSub) {
            m_bInitialCCInfoSub = false;
            InvokeHeldStatsRequest();
        }
        m_CCInfoResubscriptionTimer.Stop();
    }
    // The state changes above have already been made, so an empty first NOTIFY still confirms the
    // subscription. Only the first body is read.
    if (event.bodies.GetCount() == 0 || event.bodies.GetAt(0)->IsEmpty()) {
        Utils::Log()->LogWarning(kCCInfoLog, L"A notification with active subscription state and empty body "
                                             L"reported. Ignoring the message.\n");
        return false;
    }
    SipEvents::CCCInfoEvent body;
    if (!body.parseXML(*event.bodies.GetAt(0))) {
        Utils::Log()->LogWarning(kCCInfoLog, L"Unable to parse the CCInfoEvent.\n");
        return false;
    }
    // Partial bodies must have a higher version than the last one, while a full body is taken with
    // any version and restarts the count. After version 7, a partial 7 is dropped and a partial 8
    // accepted; a full 2 is accepted too, and a partial 3 may follow it.
    if (body.state != L"full" && body.version <= m_nCCInfoVersion) {
        Utils::Log()->LogWarning(kCCInfoLog, L"NOTIFY of CCInfo has wrong version number, ignored.\n");
        return false;
    }
    m_nCCInfoVersion = body.version;
    return ApplyCCInfoBody(body);
}

bool CFeatureManager::ApplyCCInfoBody(const SipEvents::CCCInfoEvent& body)
{
    const SipEvents::CServerNotify& notified = body.serverNotify;
    // The first matching branch decides: notified statistics, then notified service observing,
    // then the published part, then notified agent information. While the displays are being
    // terminated, notified statistics are passed over and the later branches get their turn.
    if (!m_bTerminatingStatsSessions && body.serverNotifyPresent &&
        (notified.statistics.kivmetr.buttonNumber != -1 || !notified.statistics.qStats.buttons.empty()))
        return ProcessCCStatsInfo(body);
    if (body.serverNotifyPresent && notified.soInfoPresent)
        return ProcessSOInfo(notified.soInfo);
    if (body.serverPublishPresent) {
        const SipEvents::CServerPublish& published = body.serverPublish;
        if (published.soInfoPresent)
            ProcessSOInfo(published.soInfo);
        // A published part may carry all three kinds, and each is processed, but only the agent
        // state decides the return value.
        const bool sent = published.agentInfoPresent && ApplyPublishedAgentState(published.agentInfo);
        if (published.statisticsPresent)
            ProcessCCStatsInfo(body);
        // Comes after the agent state, which stores the agent address that a held request waits
        // for.
        ResendHeldPubRequest();
        return sent;
    }
    // An empty agent entity marks the agent information as absent.
    if (body.serverNotifyPresent && !notified.agentInfo.agentEntity.IsEmpty()) {
        const bool sent = ApplyNotifiedAgentState(notified.agentInfo);
        ResendHeldPubRequest();
        return sent;
    }
    Utils::Log()->LogWarning(kCCInfoLog, L"Unable to parse CCInfo AgentInfo.\n");
    return false;
}

bool CFeatureManager::EndCCInfoSubscriptionIfIdle()
{
    // Both conditions must hold, so this can be called whenever either one changes.
    if (m_CCInfoDurationTimer.IsActive() || m_nAgentLoginState >= 1)
        return false;
    // The displays have to be closed while the subscription still exists. The call returns here,
    // and OnPublishResponse calls again once the last display has ended.
    if (m_bStatsDisplayActive) {
        TerminateCCStatsSessions();
        return true;
    }
    const int32_t index = FindOutboundSubscriptionInfo(m_sUserName, kCCInfoPackage);
    const CSubscriptionInfo* info = GetOutboundSubscriptionInfo(index);
    if (!info || info->line < 0)
        return false;
    // Counted beforehand, so that the failure branch can tell whether Unsubscribe has already
    // removed the entry and does not end it a second time.
    const int32_t count = GetOutboundSubscriptionCount();
    const int32_t result = Unsubscribe(m_sUserName, kCCInfoPackage, index);
    if (result == 0) {
        m_nCCInfoState = CCINFO_UNSUBSCRIBING;
        return true;
    }
    Utils::Log()->LogWarning(kCCInfoLog, L"Unable to end ZTL CC Info subscription [%d]\n", result);
    // Unless the unsubscription already dropped it.
    if (GetOutboundSubscriptionCount() == count)
        ProcessSubscriptionEnded(index);
    m_nCCInfoState = CCINFO_NONE;
    m_nCCInfoVersion = -1;
    return false;
}

void CFeatureManager::OnTimeoutCCInfoDurationTimer()
{
    Utils::Log()->LogDebug(kCCInfoLog, L"OnTimeoutCCInfoDurationTimer ENTER.\n");
    // EndCCInfoSubscriptionIfIdle does nothing while the timer is active, so it is stopped first.
    // The display flag is also set before the call, because it decides whether the displays are
    // closed first.
    m_CCInfoDurationTimer.Stop();
    m_bStatsDisplayActive = HasQueueStatsFeature();
    EndCCInfoSubscriptionIfIdle();
}

void CFeatureManager::OnTimeoutCCInfoResubscription()
{
    Utils::Log()->LogDebug(kCCInfoLog, L"OnTimeoutResubscription ENTER.\n");
    StartCCInfoSubscription();
}

bool CFeatureManager::OnPublishResponse(const Msg::CBaseMessage& message)
{
    const auto* event = dynamic_cast<const Msg::CSignalPublishResponseEvent*>(&message);
    if (!event)
        return false;
    ZH_LOCK_SCOPE(m_Lock);
    // The event's line number is matched against the session id that the feature got when it was
    // invoked.
    CBaseFeature* feature = m_FeatureList.FindBySessionId(event->lineNumber);
    if (!feature)
        return false;
    const bool success = event->responseCode == 200;
    if (success && feature->pubType.Get() == L"stroke-cnt") {
        Msg::CFeatureButtonActivateEvent activated;
        activated.buttonTypeFNU = L"pub";
        activated.buttonTypePUB = L"stroke-cnt";
        activated.buttonLocation = feature->location.Get();
        activated.buttonActive = true;
        GetMessageManager()->SendMessage(&activated, 0);
    }
    const Utils::CStringW type = feature->pubType.Get();
    // Only the session recorded by TerminateCCStatsSessions counts; answers to ordinary statistics
    // requests leave the display flag alone.
    if ((type == L"kiv-display" || type == L"q-calls") && m_nStatsTerminateSessionId == event->lineNumber) {
        // The last statistics display has ended: the subscription may end too.
        m_bStatsDisplayActive = false;
        EndCCInfoSubscriptionIfIdle();
    }
    // Only code 200 is reported as success (0); every other code becomes 1.
    RespondToFeatureInvocation(success ? 0 : 1, feature->fnu, feature->location.Get());
    // Cleared last, so another response with the same number no longer finds this feature.
    feature->m_nSessionId = -1;
    return true;
}

void CFeatureManager::ResendHeldPubRequest()
{
    // The request stays held until a body has supplied the agent address.
    if (!m_pHeldPubRequest || m_sAgentAddress.IsEmpty())
        return;
    Utils::Log()->LogInfo(kCCInfoLog,
                          L"CFeatureManager::OnSignalCCInfoEventNotification resend CFeatureInvocationRequest\n");
    // Moved out before the call, so a request stored in the member during the call is not lost.
    const std::unique_ptr<Msg::CFeatureInvocationRequest> held = std::move(m_pHeldPubRequest);
    OnFeatureInvocationRequest(*held);
}

void CFeatureManager::OnAgentStatusNotification(const Msg::CBaseMessage& event)
{
    // Messages of other types are ignored, and the handler's result is not passed on.
    if (const auto* notification = dynamic_cast<const Msg::CSignalRemoteNotificationEvent*>(&event))
        OnSignalCCInfoEventNotification(*notification);
}

} // namespace Control
