// Control::CFeatureManager: the statistics and service-observing parts of a
// contact-centre information body (Msg::CAgentCCStatsEvent,
// Msg::CSOInfoUpdatedEvent), the lamps of the statistics, agent-mode and
// logout-override buttons, and the interrupt-aux threshold alert.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/events/CCInfoCodes.h"
#include "manager/presence/events/CCInfoEvent.h"
#include "message/FeatureAgentMessages.h"
#include "message/MediaSessionMessages.h"

namespace Control {
namespace {

// Turns the statistics and service-observing parts of a body into events and sets the lamps of the
// buttons they concern. ProcessCCStatsInfo matches the figures to listed buttons by location.
// Figures that arrive before the buttons are listed are kept, either as a copy of the body for
// ProcessKeptStatsInfo or as a finished event for SendHeldStatsEvent. TerminateCCStatsSessions
// leaves the running displays and records a session id that OnPublishResponse later waits for. The
// feature list and the display state are shared by these methods, many of which hold m_Lock while
// calling one another.
constexpr int kStatsLog = Utils::LOG_CAT_ZTL;

// Gives the position of the text in the list, so callers must list the texts in the order of the
// event's codes: "coaching" as the third mode gives 2. Text not in the list gives -1.
int32_t IndexOfText(const Utils::CStringW& text, std::initializer_list<const wchar_t*> texts)
{
    int32_t index = 0;
    for (const wchar_t* entry : texts) {
        if (text == entry)
            return index;
        ++index;
    }
    return -1;
}

CAgentKivmetrInfo KivmetrRecord(const SipEvents::CKivmetrInfo& info)
{
    CAgentKivmetrInfo record;
    record.formatNumber = info.formatNumber;
    record.objectValue = info.objectValue;
    // Optional parts are set only when the body carried them, so a receiver can tell a missing
    // value from a zero or empty one.
    if (info.objectTypePresent)
        record.objectType.Set(info.objectType);
    record.buttonNumber = info.buttonNumber;
    if (info.promptPresent)
        record.prompt.Set(info.prompt);
    if (info.sessionPresent)
        record.session.Set(info.session);
    if (info.displayTimeoutPresent)
        record.displayTimeout.Set(info.displayTimeout);
    if (info.nextFormatPresent)
        record.nextFormat.Set(info.nextFormat);
    if (info.thresholdPresent)
        record.threshold.Set(info.threshold);
    if (info.displayPresent)
        record.display.Set(info.display);
    if (info.errorResponseCodePresent)
        record.errorResponseCode.Set(SipEvents::ErrorResponseCodeFromText(info.errorResponseCode));
    return record;
}

// The body's state and the statistics part ProcessCCStatsInfo reads, and
// nothing else of it.
std::unique_ptr<SipEvents::CCCInfoEvent> StatisticsCopy(const SipEvents::CCCInfoEvent& body)
{
    // The copy has to outlive the body, which the NOTIFY handler holds as a local variable.
    auto copy = std::make_unique<SipEvents::CCCInfoEvent>();
    copy->version = body.version;
    copy->state = body.state;
    copy->serverNotifyPresent = body.serverNotifyPresent;
    copy->serverNotify.statistics = body.serverNotify.statistics;
    copy->serverPublishPresent = body.serverPublishPresent;
    copy->serverPublish.statistics = body.serverPublish.statistics;
    copy->serverPublish.statisticsPresent = body.serverPublish.statisticsPresent;
    return copy;
}

} // namespace

bool CFeatureManager::ProcessCCStatsInfo(const SipEvents::CCCInfoEvent& body)
{
    // ProcessKeptStatsInfo already holds this lock when it calls here, so the lock must allow the
    // same thread to enter again.
    ZH_LOCK_SCOPE(m_Lock);
    const bool full = body.state == L"full";
    // A list shorter than the saved one is restored first, since all the lookups by location below
    // depend on it.
    if (m_FeatureList.GetCount() < m_SavedFeatureList.GetCount())
        m_FeatureList = m_SavedFeatureList;
    const SipEvents::CServerPublish& published = body.serverPublish;
    const bool fromPublish = body.serverPublishPresent && published.statisticsPresent;
    Msg::CAgentCCStatsEvent event;

    const SipEvents::CKivmetrInfo* kivmetr = nullptr;
    // A published record needs its present flag, while a notified one counts as absent when its
    // button number is -1. A publish without such a record falls back to the notified part.
    if (fromPublish && published.statistics.kivmetrPresent)
        kivmetr = &published.statistics.kivmetr;
    else if (body.serverNotify.statistics.kivmetr.buttonNumber != -1)
        kivmetr = &body.serverNotify.statistics.kivmetr;
    if (kivmetr) {
        // An unlisted button ends the whole call here, unlike an unlisted queue button below,
        // which is only skipped.
        if (!m_FeatureList.FindByLocation(kivmetr->buttonNumber)) {
            Utils::Log()->LogWarning(kStatsLog,
                                     L"NOTIFY of CCInfo has invalid button number[CKivmetrInfo::%d], "
                                     L"ignored.\n",
                                     kivmetr->buttonNumber);
            return false;
        }
        event.AgentKivmetrInfo.Set(KivmetrRecord(*kivmetr));
    }

    const SipEvents::CQStatsInfo& queues =
        fromPublish ? published.statistics.qStats : body.serverNotify.statistics.qStats;
    // With no buttons listed every lookup below fails, so the statistics are kept until
    // ProcessKeptStatsInfo runs them again.
    if (m_FeatureList.GetCount() == 0)
        m_pLastStatsInfo = StatisticsCopy(body);
    CAgentQStatsInfo queueRecord;
    for (size_t i = 0; i < queues.buttons.size(); ++i) {
        const SipEvents::CQStatsButtonInfo& button = queues.buttons[i];
        CBaseFeature* feature = m_FeatureList.FindByLocation(button.buttonNumber);
        if (!feature) {
            Utils::Log()->LogWarning(kStatsLog,
                                     L"NOTIFY of CCInfo has invalid button number [CAgentQStatsInfo::%d at "
                                     L"%d], ignored.\n",
                                     button.buttonNumber, static_cast<int>(i));
            continue;
        }
        CAgentQStatsButtonInfo entry;
        entry.objectSkill = button.objectSkill;
        entry.buttonNumber = button.buttonNumber;
        entry.skillName = button.skillName;
        entry.queuedCalls = button.queuedCalls;
        entry.thresholdQC = button.thresholdQC;
        entry.oldestQTime = button.oldestQTime;
        entry.thresholdQT = button.thresholdQT;
        queueRecord.buttonInfo.Add(entry);
        if (feature->pubType.Get() == L"q-calls") {
            // A threshold flag wins over the count: 0 queued calls with a flag set still shows
            // "warning". Without a flag, 5 calls give "on" and 0 gives "off".
            feature->state = button.thresholdQC || button.thresholdQT ? L"warning"
                             : button.queuedCalls <= 0                ? L"off"
                                                                      : L"on";
            AddOrUpdateStatus(*feature);
        }
    }
    if (queueRecord.buttonInfo.GetCount() > 0)
        event.AgentQStatsInfo.Set(queueRecord);

    // A full report is held back only if neither kind of statistics button is listed.
    // SendHeldStatsEvent sends it once the features have been listed.
    if (full && !m_FeatureList.FindByPubType(L"q-calls") && !m_FeatureList.FindByPubType(L"kiv-display")) {
        // The buttons it fills are not listed yet: it follows the next list.
        event.FullState = true;
        m_pLastStatsEvent = std::make_unique<Msg::CAgentCCStatsEvent>(event);
        m_bStatsEventPending = true;
        return true;
    }
    // Nothing usable was found, for example because all the queue buttons were unlisted; this
    // counts as handled and sends no event.
    if (!event.AgentKivmetrInfo.IsSet() && !event.AgentQStatsInfo.IsSet())
        return true;
    event.FullState = full;
    event.UserInvoked = false;
    // A partial report whose first button carries both a skill name and an oldest queue time is
    // taken as an answer to the user. Showing the queues then ends the recorded kivmetr display.
    // Only the first button is examined.
    if (event.AgentQStatsInfo.IsSet() && !full && !queues.buttons.empty() && queues.buttons[0].skillNamePresent &&
        queues.buttons[0].oldestQTimePresent) {
        event.UserInvoked = true;
        if (m_bKivmetrDisplayActive) {
            m_bKivmetrDisplayActive = false;
            m_nKivmetrDisplayLocation = -1;
        }
    }
    // Runs after the queue check, so a kivmetr record in the same body has the last word on
    // UserInvoked and on the active display. The location is valid only while the display is
    // active and is -1 otherwise.
    if (kivmetr) {
        m_bKivmetrDisplayActive = kivmetr->sessionPresent && kivmetr->session;
        m_nKivmetrDisplayLocation = m_bKivmetrDisplayActive ? kivmetr->buttonNumber : -1;
        event.UserInvoked = !full;
        if (CBaseFeature* feature = m_FeatureList.FindByLocation(kivmetr->buttonNumber)) {
            // UserInvoked serves as the refresh argument: a partial report may light a lamp that
            // is off, a full one only updates a lamp already lit. The resulting state is copied
            // into the event, so this must come before sending.
            ChangeKivmetrFeatureState(*feature, kivmetr, event.UserInvoked, false);
            event.AgentKivmetrInfo.Value().state = feature->state;
        }
    }
    GetMessageManager()->SendMessage(&event, 0);
    return true;
}

void CFeatureManager::ProcessKeptStatsInfo()
{
    ZH_LOCK_SCOPE(m_Lock);
    // Taken out first: a list still empty keeps the statistics again.
    const std::unique_ptr<SipEvents::CCCInfoEvent> kept = std::move(m_pLastStatsInfo);
    if (kept)
        ProcessCCStatsInfo(*kept);
}

void CFeatureManager::ChangeKivmetrFeatureState(CBaseFeature& feature, const SipEvents::CKivmetrInfo* info,
                                                bool refresh, bool off)
{
    ZH_LOCK_SCOPE(m_Lock);
    if (feature.pubType.Get() != L"kiv-display")
        return;
    if (off) {
        feature.state = L"off";
        return;
    }
    if (!info)
        return;
    // An error or a session that is missing or ended turns the lamp off, whatever the threshold
    // says. Otherwise a set threshold gives "warning" and anything else "on", but a lamp that is
    // off stays off unless refresh is set.
    if (info->errorResponseCodePresent || !info->sessionPresent || !info->session)
        feature.state = L"off";
    else if (refresh || feature.state != L"off")
        feature.state = info->thresholdPresent && info->threshold ? L"warning" : L"on";
}

bool CFeatureManager::ProcessSOInfo(const SipEvents::CSOInfoNotify& info)
{
    Msg::CSOInfoUpdatedEvent event;
    // A part that is present but has unknown text is sent as -1; a part that is missing stays
    // unset.
    if (info.soTypePresent)
        event.soType.Set(IndexOfText(info.soType, {L"Basic", L"No-Talk", L"Next-Call", L"By-Location"}));
    if (info.soEntityPresent)
        event.soEntity.Set(info.soEntity);
    if (info.locationPresent)
        event.location.Set(info.location);
    if (info.modePresent)
        event.mode.Set(IndexOfText(info.mode, {L"listen-only", L"listen-talk", L"coaching"}));
    if (info.soButtonLampPresent)
        event.soButtonLamp.Set(IndexOfText(info.soButtonLamp, {L"dark", L"steady", L"bflutter", L"wink", L"flash"}));
    if (info.displayPresent)
        event.display.Set(info.display);
    if (info.errorResponseCodePresent)
        event.errorResponseCode.Set(SipEvents::ErrorResponseCodeFromText(info.errorResponseCode));
    GetMessageManager()->SendMessage(&event, 0);
    return true;
}

void CFeatureManager::OnAuxThresholdChanged()
{
    ZH_LOCK_SCOPE(m_Lock);
    const wchar_t* status = L"off";
    // FillAgentState calls this only when the flag has changed, so the alert plays once as the
    // threshold is crossed and not with each body.
    if (m_bAuxThresholdExceeded) {
        status = L"warning";
        PlayAgentAlert(L"PlayPersonalizedRinging");
    }
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        const Utils::CStringW type = feature.pubType.Get();
        if (type != L"auto-in" && type != L"manual-in")
            continue;
        // Auto-in and manual-in buttons alike get the lamp, whichever mode the agent is in. The
        // state is set first because both calls below are given the feature to report.
        feature.state = status;
        AddOrUpdateStatus(feature);
        FeatureStatusChanged(&feature);
    }
}

void CFeatureManager::PlayAgentAlert(const wchar_t* alertName) const
{
    // The media manager picks the alert by its id; the name says the same.
    Msg::CPlayAlertRequest alert;
    alert.alertId = alertName;
    alert.alertName = alertName;
    const int32_t pattern =
        Configuration().GetStringValue(Config::Param::PersonalRingTonePattern, Utils::CStringW(L"1")).ToInt();
    // The setting counts from 1 and the alert value from 0: "1" gives 0, "3" gives 2, and settings
    // below 1 give 0.
    alert.alertValue = pattern < 1 ? 0 : pattern - 1;
    alert.audio = true;
    alert.continuous = false;
    GetMessageManager()->SendMessage(&alert, 0);
}

void CFeatureManager::ApplyOverrideInfo(Msg::CAgentStateEvent& event, const SipEvents::COverrideInfo& info)
{
    m_OverrideInfo.overrideAvail = IndexOfText(info.overrideAvail, {L"none", L"timedLogout"});
    // An override counts only while the login state is at least 1, so m_nAgentLoginState must be
    // current before this is called.
    m_OverrideInfo.overrideState = info.overrideState && m_nAgentLoginState >= 1;
    // m_OverrideInfo lives on between bodies, so a body without a time leaves the earlier time in
    // place and it is sent again.
    if (info.overrideTimePresent)
        m_OverrideInfo.overrideTime.Set(info.overrideTime);
    event.logoutOverrideInfo.Set(m_OverrideInfo);
    if (CBaseFeature* feature = m_FeatureList.FindByPubType(L"logout-ovr")) {
        // The lamp needs both an active override and the availability "timedLogout" (1); "none"
        // (0) and unknown text (-1) turn it off.
        feature->state = m_OverrideInfo.overrideState && m_OverrideInfo.overrideAvail == 1 ? L"on" : L"off";
        FeatureStatusChanged(feature);
    }
}

void CFeatureManager::TerminateCCStatsSessions()
{
    ZH_LOCK_SCOPE(m_Lock);
    // While this is set, ApplyCCInfoBody no longer routes notified statistics to
    // ProcessCCStatsInfo, so late figures don't light the lamps again. A new subscription start,
    // or the server ending the subscription, clears it.
    m_bTerminatingStatsSessions = true;
    const auto exitDisplay = [this](CBaseFeature& feature) {
        feature.SetSignalingInterface(GetSignalInterface());
        feature.m_sUser = m_sUserName;
        if (feature.Invoke(m_sAgentAddress, m_nPublishSequence++, L"exitFunction", Utils::CStringW(), 0) !=
            CBaseFeature::RESULT_IN_PROGRESS)
            Utils::Log()->LogWarning(kStatsLog, L"TerminateCCStatsSessions failed.\n");
        // The last call wins: with a kivmetr display and queues both present, the id of the queue
        // button stays, and OnPublishResponse ends the display phase on that one.
        m_nStatsTerminateSessionId = feature.m_nSessionId;
    };
    Msg::CAgentCCStatsEvent event;
    if (m_bKivmetrDisplayActive) {
        if (CBaseFeature* display = m_FeatureList.FindByLocation(m_nKivmetrDisplayLocation))
            exitDisplay(*display);
        m_bKivmetrDisplayActive = false;
    }
    // One q-calls button is enough to leave the queue display, but the event lists every q-calls
    // button with zero calls so that receivers can clear them all.
    if (CBaseFeature* queue = m_FeatureList.FindByPubType(L"q-calls")) {
        exitDisplay(*queue);
        CAgentQStatsInfo cleared;
        for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
            const CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
            if (feature.pubType.Get() != L"q-calls")
                continue;
            CAgentQStatsButtonInfo button;
            button.objectSkill = feature.address.ToInt();
            button.buttonNumber = feature.location.Get();
            button.queuedCalls = 0;
            cleared.buttonInfo.Add(button);
        }
        event.AgentQStatsInfo.Set(cleared);
    }
    // Sent even if no display was found, in which case it carries no statistics at all.
    event.FullState = true;
    event.UserInvoked = true;
    GetMessageManager()->SendMessage(&event, 0);
}

void CFeatureManager::InvokeHeldStatsRequest()
{
    ZH_LOCK_SCOPE(m_Lock);
    // A pending request is used once, as it is moved out. The kivmetr request is copied instead
    // and stays available for the next subscription.
    std::unique_ptr<Msg::CFeatureInvocationRequest> held = std::move(m_pPendingStatsRequest);
    if (!held && m_pKivmetrRequest)
        held = std::make_unique<Msg::CFeatureInvocationRequest>(*m_pKivmetrRequest);
    if (!held)
        return;
    const CFeature& requested = held->feature;
    CBaseFeature feature = RequestedFeature(requested);
    feature.pubType = requested.pubType;
    const int32_t result = InvokeFeature(feature);
    // A request in progress is answered later by OnPublishResponse; only an immediate result is
    // answered here. The requested reference points into held, which therefore has to live until
    // this call is done.
    if (result != CBaseFeature::RESULT_IN_PROGRESS)
        RespondToFeatureInvocation(result, requested.fnu, requested.location.Get());
}

void CFeatureManager::SendHeldStatsEvent()
{
    if (!m_bStatsFeaturesListed)
        return;
    // The flag and the event are cleared before sending, so a held event goes out once.
    if (m_bStatsEventPending && m_pLastStatsEvent) {
        m_bStatsEventPending = false;
        const std::unique_ptr<Msg::CAgentCCStatsEvent> held = std::move(m_pLastStatsEvent);
        GetMessageManager()->SendMessage(held.get(), 0);
    }
    // Reset even when nothing was held: each listing of the features permits one attempt.
    m_bStatsFeaturesListed = false;
}

} // namespace Control
