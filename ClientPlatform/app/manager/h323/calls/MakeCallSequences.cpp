/*
 * Starts outgoing calls and dials digits, whether they come from a create-session request, single
 * key presses, an access code after a comma or a feature. A call is made in two halves: the first
 * picks a call appearance, takes a slot in the call table, presses the button and queues a pending
 * task; the second runs when that task's triggers have come and sends the number. Requests are
 * cloned into the tasks, because they are answered long after the caller's object may be gone.
 * Keys pressed while a telecommuter's service link is down gather in a buffer that is sent as one
 * string later. Whatever does not belong to dialling is handed to the next set of sequences.
 */
#include "manager/h323/calls/MakeCallSequences.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/FeatureRecords.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/StationFeatures.h"
#include "manager/h323/calls/StationUplink.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallSessionMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kMakeCallLog = Utils::LOG_CAT_SESSION;
constexpr int kMakeCallEventsLog = Utils::LOG_CAT_H323EVENTS;
constexpr int kMakeCallTelecommuterMode = 3;
constexpr int kLogoutFeature = 94;
constexpr int kLoginFeature = 95;
// Button ids 19 to 28 stand for the digits 0 to 9 in order, with star and hash directly after
// them, so the twelve keys form one unbroken range from 19 to 30. The range test and the tone
// arithmetic in DialButtonAccessCode rely on that.
constexpr int kFirstDigitButton = 19;
constexpr int kStarButton = 29;
constexpr int kHashButton = 30;
constexpr int kFirstDtmfTone = 23;
constexpr int kLocalToneMs = 250;

// Clone hands back a new object through a base pointer, which the unique_ptr then owns. The cast
// is unchecked, so Request must be the real type of the object and not merely a base of it.
template <class Request>
std::unique_ptr<Request> CopyOf(const Request& request)
{
    return std::unique_ptr<Request>(static_cast<Request*>(request.Clone()));
}

// The press-button id of a dialled character; -1 for one that is not dialled.
int ButtonIdOf(wchar_t c)
{
    // For example, L'5' gives 19 + 5 = 24. OnRequestPressDigit does the reverse and turns 24 back
    // into L'5'.
    if (c >= L'0' && c <= L'9')
        return kFirstDigitButton + (c - L'0');
    if (c == L'*')
        return kStarButton;
    return c == L'#' ? kHashButton : -1;
}

} // namespace

// Keeps references to the station, uplink, configuration and next sequences, so these must outlive
// this object. The dialing rules may be null and the tone function may be empty; both are tested
// before use. The controller is not passed in here, yet the methods use it without a test, so it
// has to be set before a call is made or a digit is handled.
CMakeCallSequences::CMakeCallSequences(CStationInfo& station, CStationUplink& uplink,
                                       Config::IConfigurationManager& config, IH323DialingRules* dialingRules,
                                       PlayTone playTone, ICallSequences& next)
    : m_station(station), m_uplink(uplink), m_config(config), m_dialingRules(dialingRules),
      m_playTone(std::move(playTone)), m_next(next)
{
}

// The type id alone decides the cast, so a request must carry the id that matches its class. Types
// not handled here go on unchanged to the next sequences.
void CMakeCallSequences::HandleSessionRequest(const Msg::CBaseRequest& request)
{
    if (request.typeId == Msg::eMSG_CREATE_SESSION_REQUEST)
        OnRequestCreateSession(static_cast<const Msg::CCreateSessionRequest&>(request));
    else if (request.typeId == Msg::eMSG_PRESS_BUTTON_REQUEST)
        OnRequestPressDigit(static_cast<const Msg::CPressButtonRequest&>(request));
    else
        m_next.HandleSessionRequest(request);
}

// True just for login mode 3 with the service link down. In other modes the link state is of no
// account and digits go straight to the uplink.
bool CMakeCallSequences::IsTelecommuterLinkDown() const
{
    return m_controller->GetLoginMode() == kMakeCallTelecommuterMode && !m_station.GetServiceLinkState();
}

// Presses the hold button and queues the request to go on when the held call's lamp winks. Returns
// 0 once the task is queued, 23 for an index outside the table, and 1 when the press or the
// queueing fails. A 0 therefore means that hold was asked for, not that the call is held yet.
int CMakeCallSequences::HoldCall(int callIndex, const Msg::CBaseRequest& request)
{
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (callIndex < 0 || callIndex >= kMaxCalls) {
        Utils::Log()->LogError(kMakeCallLog, L"HoldCall: Invalid input parameter nCallIndex=%d\n", callIndex);
        return 23;
    }
    const int button = calls.GetCallButton(callIndex);
    Utils::Log()->LogInfo(kMakeCallLog, L"HoldCall: nCallIndex: %d, button = %d\n", callIndex, button);
    if (m_uplink.PressButton(FIXED_BUTTON_HOLD) != 0)
        return 1;
    CPendingTask task;
    task.m_nCallIndex = callIndex;
    // The task owns its own copy, since the caller's request may be destroyed before the wink
    // arrives.
    task.m_pRequest.reset(static_cast<Msg::CBaseRequest*>(request.Clone()));
    task.button = button;
    task.m_nTriggerState = TRIGGER_WINK;
    const unsigned timeout = static_cast<unsigned>(m_controller->GetConfig()->holdCallWaitTimeoutMs);
    return m_controller->GetPendingTasks().Add(std::move(task), timeout) ? 0 : 1;
}

void CMakeCallSequences::OnRequestCreateSession(const Msg::CCreateSessionRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    // Feature codes ("*") are never logged.
    const bool featureCode = request.remoteAddress.Contains(L"*");
    if (!featureCode)
        log->LogInfo(kMakeCallLog, L"OnRequestCreateSession(). Remote address= %s.\n",
                     request.remoteAddress.GetString());
    // The request is const and belongs to the caller, so the dialing rules and the later cut at a
    // comma change this copy.
    std::unique_ptr<Msg::CCreateSessionRequest> copy = CopyOf(request);
    if (request.applyDialingRules.IsSet() && request.applyDialingRules.Get() && m_dialingRules) {
        copy->remoteAddress = m_dialingRules->ApplyDialingRulesToNumber(request.remoteAddress);
        log->LogDebug(kMakeCallLog, L"OnRequestCreateSession: after apply dialing rule remoteAddr='%s'\n",
                      copy->remoteAddress.GetString());
    }
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int active = calls.GetActiveCall();
    // An active call with neither a number nor a name is taken to have nobody on it, so it is not
    // held and the new call is started at once.
    if (active != -1) {
        log->LogDebug(kMakeCallLog, L"OnRequestCreateSession: hold active call %d\n", active);
        // A call with someone on it is held first; the new call follows the wink.
        if (!calls.GetCallNumber(active).IsEmpty() || !calls.GetCallName(active).IsEmpty()) {
            // The copy is passed rather than the original so that the number kept in the task
            // already has the dialing rules applied; MakeCall applies none itself. When hold
            // fails, the request is answered with error 1 and no session index.
            if (HoldCall(active, *copy) != 0)
                m_controller->RespondToCreateSession(*copy, -1, 1);
            return;
        }
    }
    // Saved before the move, after which copy is null. MakeCallCopy also cuts its own copy at the
    // comma, so this string is what keeps the full text for m_lastDialed.
    const Utils::CStringW address = copy->remoteAddress;
    if (MakeCallCopy(std::move(copy)) != 0)
        return;
    if (!featureCode) {
        log->LogInfo(kMakeCallEventsLog, L"Call established to %s\n", address.GetString());
        log->LogError(kMakeCallEventsLog, L"Call established to %s\n", address.GetString());
    }
    m_lastDialed = address;
}

// Entry for a request whose number is final: it skips the dialing rules and the hold step that
// OnRequestCreateSession goes through.
void CMakeCallSequences::MakeCall(const Msg::CCreateSessionRequest& request)
{
    MakeCallCopy(CopyOf(request));
}

// Returns a button index, or one of two failures that the caller must keep apart: -2 when the
// appearance named in the request cannot be served, answered with 22, and -1 when no appearance is
// idle, answered with 530.
int CMakeCallSequences::ChooseButton(const Msg::CCreateSessionRequest& request)
{
    if (request.lineAppearanceId.IsSet()) {
        const int given = request.lineAppearanceId.Get();
        const int button = m_station.FindIdleCallAppearance(given);
        // The search may come back with a button other than the one asked for. It is accepted just
        // when it has the same type, so that a call meant for one kind of appearance does not go
        // out on another.
        if (button == -1 || m_station.GetButtonType(button) != m_station.GetButtonType(given)) {
            Utils::Log()->LogError(kMakeCallLog,
                                   L"MakeCall: no bridge appr (%d) available for the one specified by UI\n", given);
            return -2;
        }
        return button;
    }
    // With no appearance named, the active line is preferred as long as it has no call on it;
    // otherwise an idle appearance is looked for.
    const int active = m_station.activeLine;
    if (active != -1 && !m_station.HasCall(active))
        return active;
    return m_station.FindIdleCallAppearance(-1);
}

// First half of making a call. Returns 0 once the new-call task is queued, and the request is then
// still unanswered: ProcessMakeCallTask takes it up from the task. From the point where the slot
// is taken, a failure has to both answer the request and remove the call, or the slot would stay
// in use.
int CMakeCallSequences::MakeCallCopy(std::unique_ptr<Msg::CCreateSessionRequest> copy)
{
    Utils::CLogger* log = Utils::Log();
    if (!m_controller->IsRegistered()) {
        log->LogError(kMakeCallLog, L"MakeCall: not registered\n");
        return 1;
    }
    const int button = ChooseButton(*copy);
    if (button == -2) {
        m_controller->RespondToCreateSession(*copy, -1, 22);
        return 22;
    }
    if (button == -1) {
        log->LogError(kMakeCallLog, L"CallControl:MakeCall: no available call appearance\n");
        m_controller->RespondToCreateSession(*copy, -1, 530);
        return 530;
    }
    CH323Call* call = m_controller->CreateCall(button, true);
    if (!call) {
        log->LogError(kMakeCallLog, L"CallControl:MakeCall: failed to create call\n");
        m_controller->RespondToCreateSession(*copy, -1, 22);
        return 22;
    }
    const int index = call->m_nCallIndex;
    log->LogDebug(kMakeCallLog, L"MakeCall: create call %d for button %d\n", index, button);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    // What follows a comma is dialled once the call is set up, the comma
    // being its first pause.
    const int comma = copy->remoteAddress.Find(L',');
    // With "5551234,,42#" the comma is found at 7: "5551234" stays as the address and ",,42#" is
    // stored with the call for DialAccessCode. The commas must stay in the stored part, because
    // they are what makes the pauses there.
    if (comma >= 0) {
        const Utils::CStringW accessCode = copy->remoteAddress.Mid(comma);
        copy->remoteAddress = copy->remoteAddress.Left(comma);
        log->LogDebug(kMakeCallLog, L"MakeCall: call %d, RemoteAddress=%s, AccessCode=%s \n", index,
                      copy->remoteAddress.GetString(), accessCode.GetString());
        calls.SetCallAccessCode(index, accessCode);
    }
    calls.SetCallState(index, eCALLSTATE_DIALING);
    const Utils::CStringW logoutCode = m_station.GetFeatureAccessCode(kLogoutFeature);
    const Utils::CStringW loginCode = m_station.GetFeatureAccessCode(kLoginFeature);
    // A feature for which the station has no access code must not match a number, so an empty code
    // is ruled out before the search. The search runs on the address after the cut, so a code
    // behind a comma is not noticed.
    const bool logout = !logoutCode.IsEmpty() && copy->remoteAddress.Contains(logoutCode);
    const bool login = !loginCode.IsEmpty() && copy->remoteAddress.Contains(loginCode);
    if (logout)
        m_config.SetIntParameter(kShouldBeLoggedOut, 0);
    if (login)
        m_config.SetIntParameter(kShouldBeLoggedOut, 1);
    if (m_uplink.PressButton(button) != 0) {
        log->LogError(kMakeCallLog, L"MakeCall: internal error: failed to press button\n");
        // The answer carries the index of the call, so it is sent before RemoveCall gives the slot
        // up.
        m_controller->RespondToCreateSession(*copy, index, 25);
        calls.RemoveCall(index);
        return 25;
    }
    // An agent logging in or out by feature code waits for the service link
    // only when a telecommuter call is to reach the login.
    const bool telecommuterWait =
        IsTelecommuterLinkDown() && (!(logout || login) || m_config.GetIntValue(kAnswerTCCallToLoginAgent, 0) != 0);
    // The task takes its clone here, after the address was cut at the comma, so the digits sent
    // later do not include the access code.
    if (!QueueNewCallTask(index, button, *copy, telecommuterWait)) {
        log->LogError(kMakeCallLog, L"MakeCall: internal error: addpending task failed -  press button\n");
        m_controller->RespondToCreateSession(*copy, index, 25);
        calls.RemoveCall(index);
        return 25;
    }
    return 0;
}

// Queues the second half of a new call, to run when the pressed button's lamps are lit. Both ways
// of starting a call use it, so the request may be a create-session or a press-button request.
// Returns false when the task is not accepted; the callers then remove the call.
bool CMakeCallSequences::QueueNewCallTask(int callIndex, int button, const Msg::CBaseRequest& request,
                                          bool telecommuterWait)
{
    CPendingTask task;
    task.m_nCallIndex = callIndex;
    task.m_pRequest.reset(static_cast<Msg::CBaseRequest*>(request.Clone()));
    task.button = button;
    // Only lamps still to be lit are waited for, since one that is already steady may bring no
    // further change to trigger on. With green steady and red dark the mask is TRIGGER_RED_ON
    // alone.
    task.m_nTriggerState = (m_station.GetLampState(button, LAMP_GREEN) == LAMP_STATE_STEADY_ON ? 0 : TRIGGER_GREEN_ON) |
                           (m_station.GetLampState(button, LAMP_RED) == LAMP_STATE_STEADY_ON ? 0 : TRIGGER_RED_ON);
    task.relatedTaskId = m_station.GetRelatedTaskID(button);
    unsigned timeout = static_cast<unsigned>(m_controller->GetConfig()->newCallWaitTimeoutMs);
    if (telecommuterWait) {
        task.m_nTriggerState |= TRIGGER_SERVICE_LINK_UP;
        // The service link has to come up as well, so the wait is half as long again: 4000 becomes
        // 6000.
        timeout += timeout / 2;
    }
    return m_controller->GetPendingTasks().Add(std::move(task), timeout);
}

// Starts the timer that ends the dialling phase. The request is null when the digits came from the
// dial pad, where there is no create-session request to carry along.
void CMakeCallSequences::QueueDialComplete(int callIndex, const Msg::CBaseRequest* request)
{
    CPendingTask task;
    task.m_nCallIndex = callIndex;
    if (request)
        task.m_pRequest.reset(static_cast<Msg::CBaseRequest*>(request->Clone()));
    task.m_nTriggerState = TRIGGER_TIMER;
    const unsigned timeout = static_cast<unsigned>(m_controller->GetConfig()->dialCompleteTimeoutMs);
    // Without the timer nothing here would move the call on from dialing, so it is set to
    // connected at once.
    if (!m_controller->GetPendingTasks().Add(std::move(task), timeout))
        m_controller->GetCallMgr().SetCallState(callIndex, eCALLSTATE_CONNECTED);
}

// Second half of a call begun by MakeCallCopy. The task's request must be a create-session
// request, as the cast is unchecked. A failure to send is answered here with the uplink's result;
// after a successful send the request goes on, still unanswered, in the dial-complete task.
void CMakeCallSequences::ProcessMakeCallTask(CPendingTask& task)
{
    Utils::CLogger* log = Utils::Log();
    const auto& request = static_cast<const Msg::CCreateSessionRequest&>(*task.m_pRequest);
    const int call = task.m_nCallIndex;
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (calls.GetCallNumber(call).GetLength() > kMaxShownNumber) {
        log->LogError(kMakeCallLog, L"8737 - blocks > 30\n");
        return;
    }
    // No number means that just the line was wanted. The request is answered as a success with the
    // call's index, and no digits are sent and no timer is started.
    if (request.remoteAddress.IsEmpty()) {
        m_controller->RespondToCreateSession(request, call, 0);
        return;
    }
    calls.SetCallState(call, eCALLSTATE_DIALING);
    const int sent = m_uplink.SendDigits(request.remoteAddress);
    if (sent != 0) {
        log->LogError(kMakeCallLog, L"ProcessMakeCallTask: failed to send digits\n");
        m_controller->RespondToCreateSession(request, call, sent);
        return;
    }
    calls.SetCallDialedDigits(call, request.remoteAddress);
    m_controller->GenerateSessionUpdatedEvent(call, -1, false);
    QueueDialComplete(call, &request);
}

// Handles one key press. The digit is sent to the uplink at once unless the telecommuter link is
// down, in which case it is buffered. What follows depends on the active call: without one, a
// telecommuter's key starts a new call; with one that is still dialing, the digit is added to the
// number shown.
void CMakeCallSequences::OnRequestPressDigit(const Msg::CPressButtonRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const int code = request.button.GetCount() > 0 ? *request.button.GetAt(0) : -1;
    log->LogDebug(kMakeCallLog, L"OnRequestPressDigit: input digit constant: %d\n", code);
    Utils::CStringW digit;
    wchar_t character = 0;
    if (code == kStarButton)
        character = L'*';
    else if (code == kHashButton)
        character = L'#';
    else
        character = static_cast<wchar_t>(L'0' + (code - kFirstDigitButton));
    digit += character;
    const bool telecommuter = m_controller->GetLoginMode() == kMakeCallTelecommuterMode;
    int result = 0;
    if (!IsTelecommuterLinkDown()) {
        if (telecommuter)
            log->LogError(kMakeCallLog, L"10372: OnRequestPressDigit: service link is up\n");
        result = m_uplink.SendDigits(digit);
    }
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int active = calls.GetActiveCall();
    const auto answer = [&] { m_controller->RespondToRequest(request, result); };
    // Outside telecommuter mode a key without a call has been sent already, so all that is left is
    // to answer with the uplink's result.
    if (active == -1) {
        if (!telecommuter) {
            answer();
            return;
        }
        log->LogDebug(kMakeCallLog, L"10372: OnRequestPressDigit: nCallIndex IS UNDEFINED_CALL\n");
        MakeCallFromDialpad(request, character);
        return;
    }
    log->LogDebug(kMakeCallLog, L"10372: OnRequestPressDigit: nCallIndex != UNDEFINED_CALL\n");
    if (IsTelecommuterLinkDown()) {
        log->LogDebug(kMakeCallLog, L"10372: TC mode: service link is NOT up\n");
        // The digit was not sent above, so it is kept for DialCallFromDialpad to send together
        // with the others.
        m_dialpadBuffer += character;
        log->LogDebug(kMakeCallLog, L"10372: new buffer = <%s>\n", m_dialpadBuffer.GetString());
        return;
    }
    log->LogDebug(kMakeCallLog, L"OnRequestPressDigit: nCallIndex %d: call State: %d\n", active,
                  calls.GetCallState(active));
    if (calls.GetCallState(active) == eCALLSTATE_DIALING) {
        // The first digit of a call starts the dial-complete timer, and later digits do not start
        // another. The count has to be read before SetCallDialedDigits is told of this digit.
        if (calls.GetCall(active)->m_nDigitsSent == 0)
            QueueDialComplete(active, nullptr);
        calls.SetCallDialedDigits(active, digit);
        m_controller->GenerateSessionUpdatedEvent(active, -1, false);
    }
    answer();
}

// Dial-pad counterpart of MakeCallCopy: it takes a slot, presses the button and queues the task
// with the key press as its request. A failure after the slot is taken removes the call again. The
// result codes go to the log's reader at most, since OnRequestPressDigit does not look at them.
int CMakeCallSequences::MakeCallFromDialpad(const Msg::CPressButtonRequest& request, wchar_t digit)
{
    Utils::CLogger* log = Utils::Log();
    // With the link up, OnRequestPressDigit has already sent this digit, and buffering it would
    // send it twice.
    if (IsTelecommuterLinkDown())
        m_dialpadBuffer += digit;
    log->LogDebug(kMakeCallLog, L"10372: MakeCallFromDialpad: new buffer = <%s>\n", m_dialpadBuffer.GetString());
    const int button = m_station.FindIdleCallAppearance(-1);
    if (button == -1) {
        log->LogError(kMakeCallLog, L"CallControl:MakeCallFromDialpad: no available call appearance\n");
        return 530;
    }
    CH323Call* call = m_controller->CreateCall(button, true);
    if (!call) {
        log->LogError(kMakeCallLog, L"CallControl:MakeCall: failed to create call\n");
        return 25;
    }
    const int index = call->m_nCallIndex;
    log->LogDebug(kMakeCallLog, L"MakeCallFromDialpad: create call %d for button %d\n", index, button);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    calls.SetCallState(index, eCALLSTATE_DIALING);
    if (m_uplink.PressButton(button) != 0) {
        log->LogError(kMakeCallLog, L"MakeCallFromDialpad: internal error: failed to press button\n");
        calls.RemoveCall(index);
        return 25;
    }
    if (!QueueNewCallTask(index, button, request, IsTelecommuterLinkDown())) {
        log->LogError(kMakeCallLog, L"MakeCallFromDialPad: internal error: addpending task failed -  press button\n");
        calls.RemoveCall(index);
        return 25;
    }
    log->LogDebug(kMakeCallLog, L"10372: requestID = %d\n", request.typeId);
    return 0;
}

// Sends the buffered keys as one string, then treats them like a first key press: dial-complete
// timer if no digits were counted yet, number shown, session update. An empty buffer ends it
// before anything is sent.
void CMakeCallSequences::DialCallFromDialpad(CPendingTask& task)
{
    Utils::CLogger* log = Utils::Log();
    if (m_dialpadBuffer.IsEmpty()) {
        log->LogDebug(kMakeCallLog, L"10372: DialCallFromDialpad: no digits to send\n");
        return;
    }
    const Utils::CStringW buffer = m_dialpadBuffer;
    log->LogDebug(kMakeCallLog, L"10372: DialCallFromDialpad: SendDigits(%s)\n", buffer.GetString());
    m_uplink.SendDigits(buffer);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int call = task.m_nCallIndex;
    // The call may have ended while the task was waiting. A slot whose own index is -1 holds no
    // call, so being within the table's range is not enough.
    if (!CH323CallMgr::IsValidCallIndex(call) || calls.GetCall(call)->m_nCallIndex == -1) {
        log->LogError(kMakeCallLog, L"DialCallFromDialpad: NULL pCall\n");
        return;
    }
    if (calls.GetCallState(call) == eCALLSTATE_DIALING) {
        if (calls.GetCall(call)->m_nDigitsSent == 0)
            QueueDialComplete(call, nullptr);
        calls.SetCallDialedDigits(call, buffer);
        m_controller->GenerateSessionUpdatedEvent(call, -1, false);
    }
    if (m_dialpadBuffer.GetLength() == buffer.GetLength())
        m_dialpadBuffer = Utils::CStringW();
}

// Turns the stored access code into timed key presses. All of them are queued now, each with its
// delay counted from this moment, so the delays must grow along the string to keep the keys in
// order.
void CMakeCallSequences::DialAccessCode(int callIndex)
{
    Utils::CLogger* log = Utils::Log();
    CH323CallMgr& calls = m_controller->GetCallMgr();
    CH323Call* call = CH323CallMgr::IsValidCallIndex(callIndex) ? calls.GetCall(callIndex) : nullptr;
    if (!call || call->m_nCallIndex == -1) {
        log->LogError(kMakeCallLog, L"CCallController::ProcessCallAcessCode: fail to get call by call index (%d)",
                      callIndex);
        return;
    }
    const Utils::CStringW code = call->m_sAccessCode;
    log->LogDebug(kMakeCallLog, L"CCallController::ProcessCallAcessCode: call index = (%d), AccessCode = %s", callIndex,
                  code.GetString());
    // Cleared before the presses are queued, so a second run for the same call dials nothing.
    call->m_sAccessCode = Utils::CStringW();
    const int pause = m_config.GetIntValue(kCommaDialingPauseDuration, kDefaultPauseMs);
    // The count starts at one pause and each comma adds another. With a pause of 1000, ",,42#"
    // puts the 4 at 3000, the 2 at 3000 + kDigitStepMs and the hash one step after that.
    int delay = pause;
    for (int i = 0; i < code.GetLength(); ++i) {
        const wchar_t c = code.GetAt(i);
        if (c == L',') {
            delay += pause;
            continue;
        }
        const int id = ButtonIdOf(c);
        // Characters without a key, such as spaces or hyphens, are passed over and take up no
        // time.
        if (id == -1)
            continue;
        auto press = std::make_unique<Msg::CPressButtonRequest>();
        press->button.Add(id);
        press->localGenerated = true;
        CPendingTask task;
        task.m_nCallIndex = callIndex;
        task.m_pRequest = std::move(press);
        task.m_nTriggerState = TRIGGER_TIMER;
        // The delay moves on just for a press that was accepted, so a refused one leaves no gap.
        if (m_controller->GetPendingTasks().Add(std::move(task), static_cast<unsigned>(delay)))
            delay += kDigitStepMs;
    }
}

// Dials one key on the active call as if the user had pressed it, then plays the tone locally. A
// key that arrives when that call is not connected is dropped.
void CMakeCallSequences::DialButtonAccessCode(const Msg::CPressButtonRequest& request)
{
    const int id = request.button.GetCount() > 0 ? *request.button.GetAt(0) : -1;
    const int call = m_controller->GetCallMgr().GetActiveCall();
    Utils::Log()->LogDebug(
        kMakeCallLog, L"CCallController::ProcessPressButtonForCallAcessCode: call index = (%d), button = %d", call, id);
    if (m_controller->GetCallMgr().GetCallState(call) != eCALLSTATE_CONNECTED)
        return;
    OnRequestPressDigit(request);
    if (id >= kFirstDigitButton && id <= kHashButton && m_playTone)
        m_playTone(kFirstDtmfTone + (id - kFirstDigitButton), kLocalToneMs);
}

void CMakeCallSequences::CWCFeature_Invoke(const Msg::CFeatureInvocationRequest& request, int button)
{
    Utils::Log()->LogDebug(kMakeCallLog, L"CWCFeature_Invoke: button %d", button);
    if (button == -1)
        return;
    Utils::CStringW code = FeatureAttributeValue(request, L"cwc-code");
    // The code is sent with a closing hash, added when it holds none: "1234" goes out as "1234#",
    // while "1234#" is left as it is.
    if (!code.Contains(L"#"))
        code += L"#";
    m_uplink.SendDigits(code);
}

// Works in two ways. With a feature button, the request is queued until a green lamp comes on.
// With -1 there is no lamp to wait for, so the destination is sent straight away, provided the
// active line has a call; otherwise nothing is sent.
void CMakeCallSequences::ComplexFeature_Invoke(const Msg::CFeatureInvocationRequest& request, int button)
{
    Utils::Log()->LogDebug(kMakeCallLog, L"ComplexFeature_invoke: button %d", button);
    if (button != -1) {
        // The feature button lit: the destination follows once a call
        // appearance lights.
        CPendingTask task;
        task.m_pRequest.reset(static_cast<Msg::CBaseRequest*>(request.Clone()));
        task.m_nTriggerState = TRIGGER_GREEN_ON;
        m_controller->GetPendingTasks().Add(std::move(task),
                                            static_cast<unsigned>(m_controller->GetConfig()->newCallWaitTimeoutMs));
        return;
    }
    const int active = m_station.activeLine;
    if (active != -1 && m_station.HasCall(active)) {
        Utils::Log()->LogDebug(kMakeCallLog, L"ComplexFeature_Invoke: HasCall(%d), listSize=%d", active,
                               request.feature.attributeList.GetCount());
        m_uplink.SendDigits(FeatureAttributeValue(request, L"qelto-h323-destination"));
    }
}

// From here to the end of the class, methods pass their arguments unchanged to the next sequences
// and return its result. They are here because this object stands in front of the others behind
// the same interface; a step that dialling has to take over would be handled here before it is
// passed on.
void CMakeCallSequences::ActivateCall(int callIndex, const Msg::CBaseRequest& request)
{
    m_next.ActivateCall(callIndex, request);
}

void CMakeCallSequences::ConferenceEnded(int conferenceIndex)
{
    m_next.ConferenceEnded(conferenceIndex);
}

int CMakeCallSequences::Transfer_Timeout(const Msg::CTransferSessionRequest& request, int callIndex)
{
    return m_next.Transfer_Timeout(request, callIndex);
}

int CMakeCallSequences::Transfer_DialConsultCall(const Msg::CTransferSessionRequest& request)
{
    return m_next.Transfer_DialConsultCall(request);
}

int CMakeCallSequences::Transfer_ActivateConsultCall(const Msg::CTransferSessionRequest& request, int consultCall)
{
    return m_next.Transfer_ActivateConsultCall(request, consultCall);
}

int CMakeCallSequences::Transfer_CompleteSetup(const Msg::CTransferSessionRequest& request, int firstCall,
                                               int secondCall)
{
    return m_next.Transfer_CompleteSetup(request, firstCall, secondCall);
}

int CMakeCallSequences::Conference_Error(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                         int secondCall)
{
    return m_next.Conference_Error(request, firstCall, secondCall);
}

int CMakeCallSequences::Conference_DialConsultCall(const Msg::CMoveSessionToConferenceRequest& request)
{
    return m_next.Conference_DialConsultCall(request);
}

int CMakeCallSequences::Conference_ActivateCall(const Msg::CMoveSessionToConferenceRequest& request, int callIndex)
{
    return m_next.Conference_ActivateCall(request, callIndex);
}

int CMakeCallSequences::Conference_StartConference(const Msg::CMoveSessionToConferenceRequest& request, int firstCall)
{
    return m_next.Conference_StartConference(request, firstCall);
}

int CMakeCallSequences::Conference_CompleteConf(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                                int consultCall)
{
    return m_next.Conference_CompleteConf(request, firstCall, consultCall);
}

int CMakeCallSequences::Conference_ActivateConsultCall(const Msg::CMoveSessionToConferenceRequest& request,
                                                       int firstCall, int consultCall)
{
    return m_next.Conference_ActivateConsultCall(request, firstCall, consultCall);
}

int CMakeCallSequences::Conference_Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                          int consultCall)
{
    return m_next.Conference_Merged(request, firstCall, consultCall);
}

int CMakeCallSequences::ConferenceNumber_CompleteConference(const Msg::CMoveSessionToConferenceRequest& request,
                                                            int firstCall, int secondCall)
{
    return m_next.ConferenceNumber_CompleteConference(request, firstCall, secondCall);
}

int CMakeCallSequences::ConferenceNumber_Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                                int consultCall)
{
    return m_next.ConferenceNumber_Merged(request, firstCall, consultCall);
}

} // namespace H323Control
