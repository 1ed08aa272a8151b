/*
 * Sends the station's button presses, digits and hook changes to the call server, and reports its
 * lines and features to the core. Presses and digits go through Send, which checks the channel
 * before queueing, while SetHookState does its own check and queueing. The int methods return 0
 * for success and 1 for failure. PressComplexButton builds on PressButton and either sends digits
 * at once or leaves a pending task, which the triggers of later hook and lamp changes can set off.
 */
#include "manager/h323/calls/StationUplink.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/ContactRecords.h"
#include "core/data/FeatureRecords.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/StationFeatures.h"
#include "manager/h323/station/DLTXMsgProcessor.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/message/CoreMsgManager.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"

namespace H323Control {
namespace {

constexpr int kUplinkLog = Utils::LOG_CAT_SESSION;
constexpr int kUplinkHookTrigger = 1;
constexpr int kUplinkReleaseOffset = 128;
constexpr int kUplinkSharedControlMode = 2;

} // namespace

CStationUplink::CStationUplink(CStationInfo& station, CDLTXMsgProcessor& processor, ICallChannelState* channel,
                               Config::IConfigurationManager& config)
    : m_station(station), m_processor(processor), m_channel(channel), m_config(config)
{
}

// Turns L'7' into 7, L'*' into 11 and L'#' into 12. Other characters are not rejected, so callers
// must pass only digits, star and hash.
int CStationUplink::DigitPressCode(wchar_t digit)
{
    if (digit == L'*')
        return 11;
    if (digit == L'#')
        return 12;
    return static_cast<int>(digit) - L'0';
}

// Exactly 1 turns it on; a missing setting counts as off.
bool CStationUplink::IsAutoAnswer() const
{
    return m_config.GetIntValue(kEnableAutoAnswerSupport, 0) == 1;
}

bool CStationUplink::IsChannelConnected(bool admitFirst)
{
    // Without a channel to ask, the processor's transport decides.
    if (!m_channel)
        return true;
    // The state is read again after the request, so the caller may go on only if the channel is
    // connected by then.
    if (admitFirst && m_channel->GetCallSignallingState() != ICallChannelState::kChannelConnected)
        m_channel->InitiateARQRequest();
    return m_channel->GetCallSignallingState() == ICallChannelState::kChannelConnected;
}

// Takes ownership of the message. Returns 1 only when the queue refuses it; while the channel is
// not connected the message is discarded and the result is 0.
int CStationUplink::Send(std::unique_ptr<CDLTXMessage> message, bool admitFirst)
{
    if (!IsChannelConnected(admitFirst))
        return 0;
    return m_processor.QueueDLTXMsg(std::move(message)) ? 0 : 1;
}

// Translates the button index into the module and number the server knows and sends a single state
// change. Unlike a digit, it has no second message for the release.
int CStationUplink::PressButton(int index)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kUplinkLog, L"PressButton: entered: %d", index);
    if (!m_controller || !m_controller->IsRegistered()) {
        log->LogError(kUplinkLog, L"PressButton: not registered");
        return 1;
    }
    if (index < 0 || index >= kMaxButtons) {
        log->LogError(kUplinkLog, L"PressButton: button num %d not within limit.", index);
        return 1;
    }
    const CH323Button* button = m_station.GetButton(index);
    // A negative module or number means that the button has no address to send.
    if (!button || button->module < 0 || button->number < 0) {
        log->LogError(kUplinkLog, L"PressButton: failed to locate  buttonIndex=%d", index);
        return 1;
    }
    auto press = std::make_unique<CButtonStateChange>();
    press->module = button->module;
    press->buttonNumber = button->number;
    return Send(std::move(press), true);
}

int CStationUplink::SendDigits(const Utils::CStringW& digits)
{
    // Feature codes ("*") are not logged.
    if (!digits.Contains(L"*"))
        Utils::Log()->LogDebug(kUplinkLog, L"SendDigits: entered: %s", digits.GetString());
    // Registration is checked before each digit; if it is lost midway, the remaining digits are
    // skipped and the result is still 0.
    for (int i = 0; i < digits.GetLength() && m_controller && m_controller->IsRegistered(); ++i) {
        const int code = DigitPressCode(digits.GetAt(i));
        // Each digit goes out as two messages, the press and then its release code: L'5' sends 5
        // and 133, L'#' sends 12 and 140.
        for (const int sent : {code, code + kUplinkReleaseOffset}) {
            auto digit = std::make_unique<CDigitPress>();
            digit->digit = sent;
            if (Send(std::move(digit), true) != 0)
                return 1;
        }
    }
    return 0;
}

// Moves the station on or off hook, and does nothing when it is already in that state, except in
// TTS mode.
int CStationUplink::SetHookState(bool onHook)
{
    Utils::CLogger* log = Utils::Log();
    if (!m_controller || !m_controller->IsRegistered()) {
        log->LogError(kUplinkLog, L"SetHookState: not registered");
        return 1;
    }
    log->LogDebug(kUplinkLog, L"currentHookState: %d, newState OnHook: %d", m_station.hookState, onHook ? 1 : 0);
    const int wanted = onHook ? HOOK_ON : HOOK_OFF;
    // In TTS mode the call server opened the channel and learns the hook
    // state again each time.
    if (!IsTTSMode() && m_station.hookState == wanted)
        return 0;
    // With auto-answer on, going on hook is not sent, and the stored state also stays as it was.
    if (onHook && IsAutoAnswer())
        return 0;
    const bool sharedControl = m_controller->GetLoginMode() == kUplinkSharedControlMode;
    auto change = std::make_unique<CHookStateChange>();
    // In login mode 2 the message carries the shared-control value while m_station keeps the plain
    // one. The comparison above and the one in PressComplexButton depend on the plain value.
    change->hookState = onHook ? (sharedControl ? HOOK_ON_SHARED_CONTROL : HOOK_ON)
                               : (sharedControl ? HOOK_OFF_SHARED_CONTROL : HOOK_OFF);
    m_station.hookState = wanted;
    if (!IsChannelConnected(false))
        return 0;
    if (!m_processor.QueueDLTXMsg(std::move(change))) {
        log->LogError(kUplinkLog, L"SetHookState: failed to send setHookState %d to ZQ", wanted);
        return 1;
    }
    // Tasks waiting for the hook are triggered only once the message has been queued.
    m_controller->GetPendingTasks().ProcessTrigger(onHook, kUplinkHookTrigger);
    return 0;
}

// Presses a button that may need more input. A destination or "work-code" is left to a pending
// task and takes precedence; otherwise "aux-work" and "no-hld-cnf" send their digits right after
// the press.
int CStationUplink::PressComplexButton(const Msg::CFeatureInvocationRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const H323::CH323Config* config = m_controller ? m_controller->GetConfig() : nullptr;
    if (!config) {
        log->LogError(kUplinkLog, L"PressComplexButton: internal error. config data null");
        return 1;
    }
    const int index = request.feature.location.Get();
    log->LogDebug(kUplinkLog, L"PressComplexButton entered: button: %d", index);
    const Utils::CStringW destination = FeatureAttributeValue(request, L"qelto-h323-destination");
    // Read before the press, so that the task's conditions below rest on the lamp as it was
    // beforehand.
    const int green = m_station.GetLampState(index, LAMP_GREEN);
    log->LogDebug(kUplinkLog, L"lampState = %d", green);
    if (PressButton(index) != 0)
        return 1;
    const Utils::CStringW& name = request.feature.fnu;
    if (!destination.IsEmpty() || name == L"work-code") {
        CPendingTask task;
        // The task outlives this call, so it owns a clone of the request.
        task.m_pRequest.reset(static_cast<Msg::CBaseRequest*>(request.Clone()));
        task.button = index;
        // Holds only the conditions not yet met. With green off and the station off hook the task
        // waits for TRIGGER_GREEN_ON alone; with green already steady on and the station on hook,
        // for TRIGGER_OFFHOOK alone.
        task.m_nTriggerState = (green == LAMP_STATE_STEADY_ON ? 0 : TRIGGER_GREEN_ON) |
                               (m_station.hookState == HOOK_OFF ? 0 : TRIGGER_OFFHOOK);
        m_controller->GetPendingTasks().Add(std::move(task), static_cast<unsigned>(config->newCallWaitTimeoutMs));
    } else if (name == L"aux-work") {
        SendDigits(FeatureAttributeValue(request, L"qelto-zq-reason-code"));
    } else if (name == L"no-hld-cnf") {
        SendDigits(FeatureAttributeValue(request, L"qelto-zq-destination"));
    }
    return 0;
}

// Appends to the list without clearing it. Buttons below FIXED_BUTTON_SEND_CALLS, those without a
// key word and those of other classes are left out.
void CStationUplink::UpdateFeatureList(CFeatureList& list)
{
    for (int index = FIXED_BUTTON_SEND_CALLS; index < m_station.GetButtonCount(); ++index) {
        const CH323Button& button = *m_station.GetButton(index);
        if (button.label.IsEmpty() ||
            (button.buttonClass != BUTTON_CLASS_FEATURE && button.buttonClass != BUTTON_CLASS_FEATURE_WITH_DIGITS))
            continue;
        // The full list knows only "on" and "off": a winking or fluttering lamp counts as "off"
        // here, while a lamp update reports it by name.
        const wchar_t* state = button.greenLamp == LAMP_STATE_STEADY_ON ? L"on" : L"off";
        list.feature.Add(BuildFeatureRecord(button, index, state, eFeatureRecordUse::List));
    }
}

// Sends the line appearances first, then the full feature list, as two separate messages.
void CStationUplink::SendButtonInfo(const std::function<int(CContact&)>& contactFromExtension)
{
    Msg::CCapabilitiesUpdatedEvent capabilities;
    for (int index = 0; index < m_station.GetButtonCount(); ++index) {
        const CH323Button& button = *m_station.GetButton(index);
        if (button.buttonClass != BUTTON_CLASS_CALL_APPEARANCE && button.buttonClass != BUTTON_CLASS_BRIDGED_APPEARANCE)
            continue;
        CLineAppearance line;
        line.id = index;
        line.label.Set(button.auxInfo);
        // A bridged line belongs to another extension, kept as its owner. The label starts as that
        // extension and becomes the contact's name only if a lookup was given and returns 0.
        if (button.buttonClass == BUTTON_CLASS_BRIDGED_APPEARANCE) {
            line.owner.Set(button.auxInfo);
            CContact contact;
            contact.primary = button.auxInfo;
            if (contactFromExtension && contactFromExtension(contact) == 0)
                line.label.Set(contact.firstName + L" " + contact.lastName);
        }
        capabilities.lineAppearance.Add(line);
    }
    GetMessageManager()->SendMessage(&capabilities, 0);

    Msg::CFeatureListEvent features;
    features.list.state = L"full";
    UpdateFeatureList(features.list);
    GetMessageManager()->SendMessage(&features, 0);
}

} // namespace H323Control
