/*
 * Turns the call server's messages into station state, call states and core events.
 * ProcessDLTXMsgReceived picks a handler by message type; several handlers use m_controller
 * unchecked, so Attach must come first. A lamp update takes the longest path: range checks, the
 * message-waiting case, storing the lamp in m_station, a handler chosen by colour, then the
 * pending tasks' trigger and, for a green lamp gone off, removal of the call. The red and green
 * handlers read each other's stored lamp, so a line ends up connected whichever lamp comes on
 * first.
 */
#include "manager/h323/calls/StationDownlink.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/FeatureRecords.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/StationFeatures.h"
#include "manager/h323/calls/StationUplink.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/message/CoreMsgManager.h"
#include "message/FeatureAgentMessages.h"

namespace H323Control {
namespace {

constexpr int kDownlinkLog = Utils::LOG_CAT_SESSION;
constexpr int kDownlinkTelecommuterMode = 3;
constexpr int kDownlinkSharedControlMode = 2;
// ProcessLampUpdate sends the pair module 0, button 6 to ProcessMessageWaitingLamp before any
// button lookup.
constexpr int kMessageWaitingModule = 0;
constexpr int kMessageWaitingNumber = 6;
constexpr int kLastModule = 6;

// One row translates one ringer code. Code 65, for example, gives RingerState 7 with continuous
// false, and codes 68, 69 and 70 all give state 6. A code without a row raises no event, only an
// error in the log.
struct SRingerMapping {
    int code;
    int32_t ringerState;
    bool continuous;
};

// The call server's ringer codes as the core's alerter states.
constexpr SRingerMapping kRingerMappings[] = {
    {64, 8, true},  {65, 7, false}, {68, 6, true}, {69, 6, true}, {70, 6, true},
    {73, 5, false}, {75, 0, true},  {76, 1, true}, {77, 3, true}, {78, 4, false},
};

// Gives the state text of a feature's green lamp, or null when the change is not to be reported;
// the caller then sends nothing. The broken flutter has no case here and ends in the default, as
// an unknown state does.
const wchar_t* FeatureLampText(int state, const Utils::CStringW& keyWord)
{
    switch (state) {
    case LAMP_STATE_OFF:
        return L"off";
    case LAMP_STATE_WINK:
        return L"wink";
    case LAMP_STATE_FLUTTER:
        return L"flutter";
    case LAMP_STATE_STEADY_ON:
        return L"on";
    case LAMP_STATE_FLASH:
        // A flashing lamp depends on the feature: "team" reports "flash", "call-pkup" reports
        // "on", and other key words return null without a log line.
        if (keyWord == L"team")
            return L"flash";
        return keyWord == L"call-pkup" ? L"on" : nullptr;
    default:
        Utils::Log()->LogDebug(kDownlinkLog, L"ProcessFeatureBtn_LampUpdate: Unknown lamp state %d", state);
        return nullptr;
    }
}

void BroadcastEvent(const Msg::CBaseMessage& event)
{
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace

CStationDownlink::CStationDownlink(CStationInfo& station, CDLTXMsgProcessor& processor, CStationUplink& uplink,
                                   Config::IConfigurationManager& config)
    : m_station(station), m_processor(processor), m_uplink(uplink), m_config(config)
{
}

// Until a controller is attached, messages are dropped here, which protects the handlers below.
// The int results of the handlers are not passed on.
void CStationDownlink::ProcessDLTXMsgReceived(CDLTXMessage& message)
{
    if (!m_controller)
        return;
    Utils::CLogger* log = Utils::Log();
    // Each static_cast relies on GetType naming the real class of the message, so a new case must
    // pair the type with its own class.
    switch (message.GetType()) {
    case DLTX_DISCONNECT:
        m_controller->SetHookState(true);
        return;
    case DLTX_LAMP_UPDATE:
        ProcessLampUpdate(static_cast<const CLampUpdate&>(message));
        return;
    case DLTX_OFF_HOOK_ALERT:
        m_controller->SetHookState(false);
        return;
    case DLTX_RINGER_UPDATE:
        ProcessRingerUpdate(static_cast<const CRingerUpdate&>(message));
        return;
    case DLTX_SWITCH_HOOK_QUERY:
        ProcessSwitchHookQuery();
        return;
    case DLTX_IP_EMERGENCY_CALL_DENIED: {
        log->LogInfo(kDownlinkLog, L"ProcessIPEmergencyCallDenied entered");
        Msg::CEmergencyCallBlockedNotificationEvent blocked;
        blocked.reason = 1;
        BroadcastEvent(blocked);
        return;
    }
    case DLTX_LOAD_PRIMARY_DISPLAY_BUFFER:
        ProcessLoadPrimaryDisplayBuffer(static_cast<const CLoadPrimaryDisplayBuffer&>(message));
        return;
    case DLTX_PROGRAM_BUTTON_LABEL:
        ProcessProgramButtonLabel(static_cast<const CProgramButtonLabel&>(message));
        return;
    case DLTX_PROGRAM_ALTERNATE_BUTTON_LABEL:
        log->LogDebug(kDownlinkLog, L"ProcessProgramAlternateButtonLabel not implemented");
        return;
    case DLTX_SERVICE_LINK_DOWN:
    case DLTX_SERVICE_LINK_UP:
        ProcessServiceLink(message.GetType() == DLTX_SERVICE_LINK_UP);
        return;
    case DLTX_ESC_T:
        ProcessEscT(static_cast<const CEscT&>(message));
        return;
    case DLTX_RINGBACK_REMOVED:
        log->LogDebug(kDownlinkLog, L"ProcessRingbackRemoved entered");
        return;
    case DLTX_LOAD_CALL_LOG_ENTRY:
        ProcessLoadCallLogEntry(static_cast<const CLoadCallLogEntry&>(message));
        return;
    default:
        return;
    }
}

// Looks the code up in kRingerMappings and broadcasts the first matching row, at most one event
// per message.
void CStationDownlink::ProcessRingerUpdate(const CRingerUpdate& ringer)
{
    Utils::Log()->LogDebug(kDownlinkLog, L"ProcessRingerUpdate entered: state: %d", ringer.ringerState);
    for (const SRingerMapping& mapping : kRingerMappings) {
        if (mapping.code != ringer.ringerState)
            continue;
        Msg::CAlerterUpdateEvent alerter;
        alerter.RingerState = mapping.ringerState;
        alerter.continuous = mapping.continuous;
        BroadcastEvent(alerter);
        return;
    }
    Utils::Log()->LogError(kDownlinkLog, L"ProcessRingerUpdate: Unknown ringer type");
}

// Answers with the stored hook state and does not change it. CStationUplink::SetHookState stores
// plain HOOK_ON or HOOK_OFF even under shared control, so the shared-control value is chosen again
// here from the login mode.
void CStationDownlink::ProcessSwitchHookQuery()
{
    Utils::Log()->LogDebug(kDownlinkLog, L"CCallController::ProcessSwitchHookQuery");
    // Both on-hook values count as on hook; any other stored value is answered as off hook.
    const bool onHook = m_station.hookState == HOOK_ON || m_station.hookState == HOOK_ON_SHARED_CONTROL;
    const bool sharedControl = m_controller->GetLoginMode() == kDownlinkSharedControlMode;
    auto answer = std::make_unique<CSwitchHookQueryResponse>();
    answer->hookState = onHook ? (sharedControl ? HOOK_ON_SHARED_CONTROL : HOOK_ON)
                               : (sharedControl ? HOOK_OFF_SHARED_CONTROL : HOOK_OFF);
    m_processor.QueueDLTXMsg(std::move(answer));
}

// Link messages matter in login mode 3 only; in other modes neither the station's state nor the
// pending tasks are touched.
void CStationDownlink::ProcessServiceLink(bool up)
{
    if (m_controller->GetLoginMode() != kDownlinkTelecommuterMode)
        return;
    Utils::Log()->LogDebug(kDownlinkLog, up ? L"ProcessServiceLinkUp entered" : L"ProcessServiceLinkDown entered");
    // The state is stored before the trigger, so a task that runs on the trigger finds the new
    // link state.
    m_station.SetServiceLinkState(up);
    m_controller->GetPendingTasks().ProcessTrigger(up, TRIGGER_SERVICE_LINK_UP);
}

// Raises one session update for a log entry by way of a call on FIXED_BUTTON_BOGUS. Name and
// number are set before the call is generated and cleared afterwards on every path, so that the
// next use of the button does not start with this entry's texts.
void CStationDownlink::ProcessLoadCallLogEntry(const CLoadCallLogEntry& entry)
{
    Utils::Log()->LogDebug(kDownlinkLog, L"ProcessLoadCallLogEntry entered: type = %d, num = <%s>, name = <%s>",
                           entry.entryIndex, entry.firstText.GetString(), entry.secondText.GetString());
    // The entry is a short-lived call on the spare fixed button.
    m_station.SetCallName(FIXED_BUTTON_BOGUS, entry.secondText);
    m_station.SetCallNumber(FIXED_BUTTON_BOGUS, entry.firstText);
    m_controller->GenerateIncomingCall(FIXED_BUTTON_BOGUS);
    const int call = m_station.GetButtonCall(FIXED_BUTTON_BOGUS);
    // Generating the call may leave the button without one; the update and the change to idle are
    // then skipped. The update goes out before the call turns idle.
    if (CH323CallMgr::IsValidCallIndex(call)) {
        m_controller->GenerateSessionUpdatedEvent(call, -1, false);
        m_controller->GetCallMgr().SetCallState(call, eCALLSTATE_IDLE);
    }
    m_station.SetCallName(FIXED_BUTTON_BOGUS, Utils::CStringW());
    m_station.SetCallNumber(FIXED_BUTTON_BOGUS, Utils::CStringW());
}

// Returns -1 for a lamp that is out of range, unknown or refused by the message-waiting or green
// handler, else 0. Each -1 return leaves before the trigger, so pending tasks never see such a
// lamp.
int CStationDownlink::ProcessLampUpdate(const CLampUpdate& lamp)
{
    Utils::CLogger* log = Utils::Log();
    if (lamp.buttonNumber < 0 || lamp.buttonNumber >= kMaxButtons) {
        log->LogError(kDownlinkLog, L"ProcessLampUpdate: button num %d not within limit.", lamp.buttonNumber);
        return -1;
    }
    if (lamp.module < 0 || lamp.module > kLastModule) {
        log->LogError(kDownlinkLog, L"ProcessLampUpdate: button module %d not within limit.", lamp.module);
        return -1;
    }
    // This pair returns directly: it neither goes through UpdateLampState nor triggers pending
    // tasks.
    if (lamp.module == kMessageWaitingModule && lamp.buttonNumber == kMessageWaitingNumber)
        return ProcessMessageWaitingLamp(lamp);
    // The server addresses a button by module and number, while the station, the calls and the
    // tasks use the index; from here on only the index counts.
    const int index = m_station.GetButtonIndex(lamp.module, lamp.buttonNumber);
    if (index < 0 || index >= kMaxButtons) {
        log->LogError(kDownlinkLog, L"ProcessLampUpdate: button num %d does not exist", lamp.buttonNumber);
        return -1;
    }
    log->LogDebug(
        kDownlinkLog, L"ProcessLampUpdate: button Index: %d button num: %d ntype: '%s' state: '%s' module: %d ", index,
        lamp.buttonNumber, GetDLTXLampColourName(lamp.lampColour), GetDLTXLampStateName(lamp.lampState), lamp.module);
    // The result steers the rest: a negative value ends the update quietly, and zero admits all
    // the colour handlers. A positive value admits only the green handler of a call appearance;
    // other lamps then go straight to the trigger.
    const int stored = m_station.UpdateLampState(index, lamp.lampColour, lamp.lampState);
    if (stored < 0)
        return 0;
    const bool callAppearance = m_station.IsCallAppearance(index);
    bool lineEnded = false;
    // A red lamp matters on call appearances only. On other buttons it ends here with 0 and
    // triggers nothing.
    if (stored == 0 && lamp.lampColour == LAMP_RED) {
        if (!callAppearance)
            return 0;
        ProcessRedLampUpdate(lamp, index);
    } else if (stored == 0 && lamp.lampColour == LAMP_GREEN && m_station.IsFeatureButton(index)) {
        ProcessFeatureButtonLampUpdate(lamp, index);
    } else if (lamp.lampColour == LAMP_GREEN && callAppearance) {
        // A failure here, such as green off on a button without a call, skips both the trigger and
        // the clean-up below.
        if (ProcessGreenLampUpdate(lamp, index) != 0)
            return -1;
        // Only green off ends a line. The call is already idle by now but is kept until the
        // trigger below has run.
        lineEnded = lamp.lampState == LAMP_STATE_OFF;
    } else if (stored == 0 && lamp.lampColour == LAMP_GREEN) {
        log->LogError(kDownlinkLog, L"ProcessLampUpdate:: Green lamp state change for button index: %d (num=%d)", index,
                      lamp.buttonNumber);
        return -1;
    } else if (stored == 0) {
        log->LogError(kDownlinkLog, L"ProcessLampUpdate: Invalid type: %d", lamp.lampColour);
        return -1;
    }
    CPendingTaskMgr& tasks = m_controller->GetPendingTasks();
    // Tasks waiting for this lamp run here, after the call states have changed and before an ended
    // call is removed.
    tasks.ProcessTrigger(index, lamp.lampColour, lamp.lampState);
    if (lineEnded) {
        CH323CallMgr& calls = m_controller->GetCallMgr();
        const int call = m_station.GetButtonCall(index);
        // The related task id goes with the call: read it first.
        const int related = m_station.GetRelatedTaskID(index);
        // The call is looked up and its state checked again after the trigger, so a call that is
        // no longer idle is left alone.
        if (CH323CallMgr::IsValidCallIndex(call) && calls.GetCallState(call) == eCALLSTATE_IDLE) {
            log->LogDebug(kDownlinkLog, L"ProcessLampUpdate: calling RemoveCall(%d)", call);
            calls.RemoveCall(call);
        }
        // Tasks tied to the ended call are dropped, even when no call was removed above; -1 means
        // that none are tied to it.
        if (related != -1)
            tasks.RemoveRelatedTasks(related, -1);
    }
    return 0;
}

// Accepts only the green lamp, steady on or off. Other colours and states return -1 and leave both
// the stored lamp and the core unchanged.
int CStationDownlink::ProcessMessageWaitingLamp(const CLampUpdate& lamp)
{
    Utils::CLogger* log = Utils::Log();
    if (lamp.lampColour == LAMP_RED) {
        log->LogError(kDownlinkLog, L"ProcessMWL_LampUpdate: MWL Invalid type: %d", lamp.lampColour);
        return -1;
    }
    if (lamp.lampColour != LAMP_GREEN) {
        log->LogError(kDownlinkLog, L"ProcessMWL_LampUpdate: Invalid type: %d", lamp.lampColour);
        return -1;
    }
    if (lamp.lampState != LAMP_STATE_STEADY_ON && lamp.lampState != LAMP_STATE_OFF) {
        log->LogError(kDownlinkLog, L"ProcessMWL_LampUpdate: MWL: Invalid state: %d", lamp.lampState);
        return -1;
    }
    const bool waiting = lamp.lampState == LAMP_STATE_STEADY_ON;
    m_station.SetMessageWaitingLamp(waiting ? LAMP_STATE_STEADY_ON : LAMP_STATE_OFF);
    m_controller->GenerateMessageWaitingEvent(waiting);
    return 0;
}

// The red lamp marks the active line. It never creates a call: a call is expected only while green
// is steady on, and its absence is then an error.
int CStationDownlink::ProcessRedLampUpdate(const CLampUpdate& lamp, int index)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kDownlinkLog, L"ProcessRed_LampUpdate entered");
    CH323CallMgr& calls = m_controller->GetCallMgr();
    // This is the stored green lamp. If red comes on first, only activeLine is set here, and
    // ProcessGreenLampUpdate connects the call when green follows.
    const bool greenOn = m_station.GetLampState(index, LAMP_GREEN) == LAMP_STATE_STEADY_ON;
    const int call = m_station.GetButtonCall(index);
    const auto callOrError = [&] {
        if (!CH323CallMgr::IsValidCallIndex(call))
            log->LogError(kDownlinkLog,
                          L"ProcessRed_LampUpdate: internal error: no call for button %d. call should be created when "
                          L"green = on",
                          index);
        return CH323CallMgr::IsValidCallIndex(call);
    };
    if (lamp.lampState == LAMP_STATE_STEADY_ON) {
        log->LogDebug(kDownlinkLog, L"ProcessLampUpdate: found activeLine: %d", index);
        m_station.activeLine = index;
        if (!greenOn)
            return 0;
        if (!callOrError())
            return -1;
        // A call still being dialled keeps its state, since a lit line does not yet mean that the
        // other side is connected.
        if (calls.GetCallState(call) != eCALLSTATE_DIALING)
            calls.SetCallState(call, eCALLSTATE_CONNECTED);
    } else if (lamp.lampState == LAMP_STATE_OFF && m_station.activeLine == index) {
        // Only the active line gets this far. Red going off on another button changes neither
        // activeLine nor that button's call.
        m_station.activeLine = -1;
        if (!greenOn)
            return 0;
        if (!callOrError())
            return -1;
        calls.SetCallState(call, eCALLSTATE_CONNECTED_INACTIVE);
    }
    return 0;
}

// Maps the green lamp of a call appearance to the state of its call. Steady on, wink and flutter
// create a missing call, flash generates an incoming one, and off and broken flutter need an
// existing call and return -1 without it.
int CStationDownlink::ProcessGreenLampUpdate(const CLampUpdate& lamp, int index)
{
    Utils::CLogger* log = Utils::Log();
    CH323CallMgr& calls = m_controller->GetCallMgr();
    int call = m_station.GetButtonCall(index);
    const bool hasCall = CH323CallMgr::IsValidCallIndex(call);
    // Updates the local call index as well, so the code after the switch to a new call sets the
    // state of that call and not of the old invalid index.
    const auto create = [&] {
        const CH323Call* made = m_controller->CreateCall(index, true);
        call = made ? made->m_nCallIndex : -1;
        return made != nullptr;
    };
    switch (lamp.lampState) {
    case LAMP_STATE_OFF:
        if (!hasCall)
            return -1;
        calls.SetCallState(call, eCALLSTATE_IDLE);
        return 0;
    case LAMP_STATE_WINK:
    case LAMP_STATE_FLUTTER:
        if (!hasCall) {
            log->LogDebug(kDownlinkLog, L"ProcessGreen_LampUpdate: WINK create call");
            if (!create()) {
                log->LogError(kDownlinkLog, L"ProcessGreen_LampUpdate: WINK/FLutter no call for button: %d", index);
                return -1;
            }
        }
        calls.SetCallState(call, lamp.lampState == LAMP_STATE_WINK ? eCALLSTATE_HELD : eCALLSTATE_SOFT_HELD);
        return 0;
    case LAMP_STATE_FLASH:
        if (hasCall)
            log->LogError(kDownlinkLog,
                          L"ZQ ERROR: GREEN FLASH comes on the same button which already has a call. Ignore!");
        else
            m_controller->GenerateIncomingCall(index);
        return 0;
    // The call is marked denied first, then ended by pressing the station's release button. The
    // result is 0 even if that press fails or the station has no such button; the failure is only
    // logged.
    case LAMP_STATE_BROKEN_FLUTTER: {
        if (!hasCall) {
            log->LogError(kDownlinkLog, L"ProcessGreen_LampUpdate: BROKEN_Flutter no call for button: %d", index);
            return -1;
        }
        calls.SetCallState(call, eCALLSTATE_DENIED);
        const int release = FindReleaseButton(m_station);
        if (release != -1 && m_uplink.PressButton(release) == 0)
            log->LogInfo(kDownlinkLog, L"The call was dropped successfully");
        else
            log->LogError(kDownlinkLog, L"Failed to drop the call");
        return 0;
    }
    case LAMP_STATE_STEADY_ON:
        if (!hasCall) {
            log->LogDebug(kDownlinkLog, L"ProcessGreen_LampUpdate: Create a call");
            if (!create()) {
                log->LogError(kDownlinkLog, L"CCallController::ProcessGreen_LampUpdate: pNewCall == NULL");
                return -1;
            }
        }
        // Green alone means the call exists, green with red that it is the active one. For button
        // 3 with both lamps steady the call becomes connected; with green only it becomes
        // connected-inactive, unless it is a conference call, which keeps its state.
        if (m_station.GetLampState(index, LAMP_RED) == LAMP_STATE_STEADY_ON) {
            if (calls.GetCallState(call) != eCALLSTATE_DIALING)
                calls.SetCallState(call, eCALLSTATE_CONNECTED);
        } else if (!calls.IsConferenceCall(call)) {
            calls.SetCallState(call, eCALLSTATE_CONNECTED_INACTIVE);
        }
        return 0;
    default:
        log->LogDebug(kDownlinkLog, L"ProcessGreen_LampUpdate: Unknown lamp state");
        return 0;
    }
}

// Reports a lamp change as a one-entry feature update. The index must be valid, because the button
// is dereferenced unchecked; ProcessLampUpdate has checked it by then.
void CStationDownlink::ProcessFeatureButtonLampUpdate(const CLampUpdate& lamp, int index)
{
    Utils::Log()->LogDebug(kDownlinkLog, L"ProcessFeatureBtn: buttonIndex: %d", index);
    const CH323Button& button = *m_station.GetButton(index);
    const wchar_t* state = FeatureLampText(lamp.lampState, button.label);
    if (!state)
        return;
    // An agent who should be logged out is not shown as logged in.
    const bool loginFeature = button.label == L"auto-in" || button.label == L"aux-work" || button.label == L"manual-in";
    // Only "on" is held back while the setting is nonzero. "off" for the same three features still
    // goes out, so a logout is shown.
    if (m_config.GetIntValue(kShouldBeLoggedOut, 0) != 0 && loginFeature && Utils::CStringW(state) == L"on")
        return;
    BroadcastFeature(index, state, nullptr);
}

// A null label means that only the lamp changed, and the record keeps the label BuildFeatureRecord
// gave it. A given label replaces that one and sets labelUpdate.
void CStationDownlink::BroadcastFeature(int index, const Utils::CStringW& state, const Utils::CStringW* label)
{
    CFeature feature = BuildFeatureRecord(*m_station.GetButton(index), index, state, eFeatureRecordUse::Update);
    Msg::CFeatureListEvent event;
    if (label) {
        feature.label = *label;
        event.list.labelUpdate = true;
    }
    event.list.feature.Add(feature);
    // "partial" marks a list with just the changed feature, unlike the "full" list of
    // CStationUplink::SendButtonInfo.
    event.list.state = L"partial";
    BroadcastEvent(event);
}

} // namespace H323Control
