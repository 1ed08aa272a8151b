/*
 * Carries out requests to accept, join, hold, unhold, deny and end a call, and passes other types
 * to the base class. A request is checked against the call table, turned into button presses or a
 * hook change on the uplink, and then usually left open in a pending task that holds a copy of it.
 * The lamp changes that follow complete that task, and the response is sent from there; a request
 * refused at once is answered here. When another call is active, that call is put on hold first
 * with the same request, which is taken up again once the hold is done.
 */
#include "manager/h323/calls/SessionRequestSequences.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/MakeCallSequences.h"
#include "manager/h323/calls/StationFeatures.h"
#include "manager/h323/calls/StationUplink.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kSessionLog = Utils::LOG_CAT_SESSION;
// Result codes for RespondToRequest, beside 0 for success and the plain 1 that TakeCall uses when
// a hold or a button press fails.
constexpr int kSessionInvalidCall = 14;
constexpr int kSessionNoButton = 23;
constexpr int kSessionNotSupported = 5;
constexpr int kSessionNotActive = 9;
constexpr int kSessionInternalError = 25;
constexpr int kSessionEventsLog = Utils::LOG_CAT_H323EVENTS;

} // namespace

CSessionRequestSequences::CSessionRequestSequences(CStationInfo& station, CStationUplink& uplink,
                                                   CMakeCallSequences& making)
    : m_station(station), m_uplink(uplink), m_making(making)
{
}

// The type id alone decides the cast, so each id must belong to a request of exactly the class
// named in its case.
void CSessionRequestSequences::HandleSessionRequest(const Msg::CBaseRequest& request)
{
    switch (request.typeId) {
    case Msg::eMSG_ACCEPT_SESSION_REQUEST:
        OnRequestAcceptSession(static_cast<const Msg::CAcceptSessionRequest&>(request));
        return;
    case Msg::eMSG_JOIN_SESSION_REQUEST:
        OnRequestJoinSession(static_cast<const Msg::CJoinSessionRequest&>(request));
        return;
    case Msg::eMSG_HOLD_SESSION_REQUEST:
        OnRequestHoldSession(static_cast<const Msg::CHoldSessionRequest&>(request));
        return;
    case Msg::eMSG_UNHOLD_SESSION_REQUEST:
        OnRequestUnholdSession(static_cast<const Msg::CUnholdSessionRequest&>(request));
        return;
    case Msg::eMSG_DENY_SESSION_REQUEST:
        OnRequestDenySession(static_cast<const Msg::CDenySessionRequest&>(request));
        return;
    case Msg::eMSG_END_SESSION_REQUEST:
        OnRequestEndSession(static_cast<const Msg::CEndSessionRequest&>(request));
        return;
    default:
        CMissingCallSequences::HandleSessionRequest(request);
    }
}

// Queues a wait for the given trigger bits and returns the task's id, or -1 when the task could
// not be added. The request is cloned because the task outlives this call, while the caller's
// request is only borrowed.
int CSessionRequestSequences::QueueTask(int call, const Msg::CBaseRequest& request, int button, int triggers,
                                        int timeoutMs, int related)
{
    CPendingTask task;
    // Taken before the task is moved into Add, since the id is needed afterwards for the return
    // value.
    const int id = task.taskId;
    task.m_nCallIndex = call;
    task.m_pRequest.reset(static_cast<Msg::CBaseRequest*>(request.Clone()));
    task.button = button;
    task.m_nTriggerState = triggers;
    // A new group is named after its first task. If that task has id 41, its group is 41, and
    // passing 41 as the related id for the next task puts both in one group.
    task.relatedTaskId = related == kNewGroup ? id : related;
    return m_controller->GetPendingTasks().Add(std::move(task), static_cast<unsigned>(timeoutMs)) ? id : -1;
}

// Presses the call's button and waits for its green lamp, and for red as well when asked. False
// means that the press failed or the wait could not be queued, so the caller has one failure to
// answer.
bool CSessionRequestSequences::PressAndWait(int callIndex, const Msg::CBaseRequest& request, bool withRed,
                                            int timeoutMs)
{
    const int button = m_controller->GetCallMgr().GetCallButton(callIndex);
    if (m_uplink.PressButton(button) != 0)
        return false;
    return QueueTask(callIndex, request, button, TRIGGER_GREEN_ON | (withRed ? TRIGGER_RED_ON : 0), timeoutMs) != -1;
}

void CSessionRequestSequences::OnRequestAcceptSession(const Msg::CAcceptSessionRequest& request)
{
    Utils::Log()->LogInfo(kSessionLog, L"OnRequestAcceptSession(). Session id= %d.\n", request.connectionId);
    if (m_controller->IsRegistered())
        TakeCall(request, request.connectionId, false);
}

void CSessionRequestSequences::OnRequestJoinSession(const Msg::CJoinSessionRequest& request)
{
    Utils::Log()->LogInfo(kSessionLog, L"OnRequestJoinSession(). Session id= %d.\n", request.connectionId);
    TakeCall(request, request.connectionId, true);
}

// Shared by accept and join, which differ in the lamps they wait for and in the name used in the
// log. It may run twice for one request, so the checks must hold on the second pass too.
void CSessionRequestSequences::TakeCall(const Msg::CBaseRequest& request, int call, bool join)
{
    Utils::CLogger* log = Utils::Log();
    const wchar_t* const name = join ? L"OnRequestJoinSession" : L"OnRequestAcceptSession";
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (call < 0 || call >= kMaxCalls) {
        log->LogError(kSessionLog, L"%s: Invalid input parameter nCallIndex=%d\n", name, call);
        m_controller->RespondToRequest(request, kSessionInvalidCall);
        return;
    }
    const int button = calls.GetCallButton(call);
    if (button == -1) {
        log->LogError(kSessionLog, L"%s: Unable to locate the button for the call %d\n", name, call);
        m_controller->RespondToRequest(request, kSessionNoButton);
        return;
    }
    const int active = calls.GetActiveCall();
    // With call 0 active and call 2 requested, call 0 is held and the method returns without
    // pressing anything. When the hold completes, the request is handled again, finds no other
    // active call and presses the button of call 2.
    if (active != -1 && active != call) {
        // The active call is held first; the request runs again after its wink.
        if (m_making.HoldCall(active, request) != 0)
            m_controller->RespondToRequest(request, 1);
        return;
    }
    if (m_uplink.PressButton(button) != 0) {
        log->LogError(kSessionLog, L"%s: Failed to press button %d for the call %d\n", name, button, call);
        m_controller->RespondToRequest(request, 1);
        return;
    }
    CPendingTask task;
    task.m_nCallIndex = call;
    task.m_pRequest.reset(static_cast<Msg::CBaseRequest*>(request.Clone()));
    task.button = button;
    // A join waits only for the lamps that are not lit yet.
    const bool greenOn = m_station.GetLampState(button, LAMP_GREEN) == LAMP_STATE_STEADY_ON;
    const bool redOn = m_station.GetLampState(button, LAMP_RED) == LAMP_STATE_STEADY_ON;
    // An accept waits for green alone. For a join with red steady and green flashing, the bits are
    // just TRIGGER_GREEN_ON, because a lamp counts as lit only when it is steadily on. Waiting for
    // a lamp that is already lit would mean waiting for a change that need not come.
    task.m_nTriggerState = join ? (greenOn ? 0 : TRIGGER_GREEN_ON) | (redOn ? 0 : TRIGGER_RED_ON) : TRIGGER_GREEN_ON;
    if (!m_controller->GetPendingTasks().Add(
            std::move(task), static_cast<unsigned>(m_controller->GetConfig()->activateCallWaitTimeoutMs)))
        log->LogError(kSessionLog, L"%s: Failed to add pending task when press button %d for the call %d\n", name,
                      button, call);
}

void CSessionRequestSequences::OnRequestHoldSession(const Msg::CHoldSessionRequest& request)
{
    Utils::Log()->LogInfo(kSessionLog, L"OnRequestHoldSession(). Session id= %d\n", request.connectionId);
    const int result = m_making.HoldCall(request.connectionId, request);
    // A result of 0 means the hold is under way and the response follows from its pending task.
    // Answering here as well would give the request two responses.
    if (result != 0)
        m_controller->RespondToRequest(request, result);
}

void CSessionRequestSequences::OnRequestUnholdSession(const Msg::CUnholdSessionRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const int call = request.connectionId;
    log->LogInfo(kSessionLog, L"OnRequestUnholdSession(). Session id= %d\n", call);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (call < 0 || call >= kMaxCalls) {
        log->LogError(kSessionLog, L"UnholdCall: Invalid input parameter nCallIndex=%d\n", call);
        m_controller->RespondToRequest(request, kSessionInvalidCall);
        return;
    }
    // A free entry is refused even if a button is still recorded for it.
    if (calls.GetCallState(call) == eCALLSTATE_FREE || calls.GetCallButton(call) == -1) {
        log->LogError(kSessionLog, L"UnholdCall: Unable to locate button for call nCallIndex=%d\n", call);
        m_controller->RespondToRequest(request, kSessionNoButton);
        return;
    }
    const int active = calls.GetActiveCall();
    if (active != -1 && active != call) {
        // The unhold request goes along with the hold of the active call. ProcessPendingTask later
        // sees that the held call is not the wanted one and activates the wanted call, so this
        // method must return without pressing its button.
        const int held = m_making.HoldCall(active, request);
        if (held != 0) {
            log->LogError(kSessionLog,
                          L"OnRequestUnholdSession: failed to hold... calling GenerateUnholdSessionResponse\n");
            m_controller->RespondToRequest(request, held);
        }
        return;
    }
    ActivateCall(call, request);
}

void CSessionRequestSequences::ActivateCall(int callIndex, const Msg::CBaseRequest& request)
{
    const int button = m_controller->GetCallMgr().GetCallButton(callIndex);
    if (button == -1) {
        Utils::Log()->LogError(kSessionLog, L"ActivateCall: cannot find button for call %d\n", callIndex);
        return;
    }
    // On a bridged appearance the green lamp is not enough, and the wait also needs the red one.
    const bool bridged = m_station.IsBridgedAppearance(button);
    if (!PressAndWait(callIndex, request, bridged, m_controller->GetConfig()->activateCallWaitTimeoutMs)) {
        Utils::Log()->LogError(kSessionLog, L"ActivateCall: Unable to Press button %d for nCallIndex=%d\n", button,
                               callIndex);
        m_controller->RespondToRequest(request, kSessionNoButton);
    }
}

// Supports denial code 0, which ignores an incoming call: the ringer is updated and the denial is
// announced inside the client. No button is pressed and the call stays in the call table.
void CSessionRequestSequences::OnRequestDenySession(const Msg::CDenySessionRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(kSessionLog, L"OnRequestDenySession(). Session id= %d. Denial Code= %d.\n", request.connectionId,
                 request.denialCode);
    if (request.denialCode != 0) {
        log->LogError(kSessionLog, L"OnRequestDenySession(): DenialCode: %d not implemented.\n", request.denialCode);
        m_controller->RespondToRequest(request, kSessionNotSupported);
        return;
    }
    const int state = m_controller->GetCallMgr().GetCallState(request.connectionId);
    // Just a call that is still alerting, on its own or a bridged appearance, can be ignored; for
    // one in another state the ringer is left alone.
    if (state == eCALLSTATE_ALERTING || state == eCALLSTATE_ALERTING_BRIDGED) {
        Msg::CAlerterUpdateEvent silent;
        silent.RingerState = 8;
        silent.continuous = true;
        GetMessageManager()->SendMessage(&silent, 0);
        m_controller->RespondToRequest(request, 0);
        Msg::CSessionDeniedEvent denied;
        denied.connectionId = request.connectionId;
        denied.denialCode = 0;
        GetMessageManager()->SendMessage(&denied, 0);
    }
    log->LogDebug(kSessionLog, L"OnRequestDenySession(): Incoming session is being ignored.\n");
}

// Hangs up in one of two ways: with the release button on an auto-answering station that has one,
// which is answered at once, or by going on hook and waiting for the call's lamps to go out.
void CSessionRequestSequences::OnRequestEndSession(const Msg::CEndSessionRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const int release = FindReleaseButton(m_station);
    if (m_uplink.IsAutoAnswer() && release != -1) {
        // An auto-answering station hangs up with its release button.
        if (m_uplink.IsTTSMode()) {
            log->LogError(kSessionLog, L"OnRequestEndSession: ending a TTS call is the registration controller's\n");
            return;
        }
        // For a transferred call the drop button is pressed before release.
        if (request.isTransferredCall)
            m_uplink.PressButton(FIXED_BUTTON_DROP);
        m_uplink.PressButton(release);
        m_controller->RespondToRequest(request, 0);
        return;
    }
    const int call = request.connectionId;
    log->LogInfo(kSessionLog, L"OnRequestEndSession(). session= %d.\n", call);
    if (call == -1) {
        log->LogError(kSessionLog, L"OnRequestEndSession: connection id is not specified (%d)\n", call);
        m_controller->RespondToRequest(request, kSessionInvalidCall);
        return;
    }
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int state = calls.GetCallState(call);
    // A call that is already gone counts as ended, so the caller gets success and repeating the
    // request does no harm.
    if (state == eCALLSTATE_FREE) {
        log->LogInfo(kSessionLog,
                     L"OnRequestEndSession: the call %d does not exist in backend. Just return success for now.\n",
                     call);
        m_controller->RespondToRequest(request, 0);
        return;
    }
    // An idle call has nothing left to hang up. Its entry is removed from the table here, since no
    // pending task will follow for it.
    if (state == eCALLSTATE_IDLE) {
        log->LogInfo(kSessionLog, L"OnRequestEndSession: the call %d is in idle state. Just return success for now.\n",
                     call);
        m_controller->RespondToRequest(request, 0);
        calls.RemoveCall(call);
        return;
    }
    // Going on hook takes no call number and acts on the station as a whole, so a call that is not
    // the active one cannot be ended this way.
    if (call != calls.GetActiveCall()) {
        log->LogError(kSessionLog, L"OnRequestEndSession: this call %d is not active call %d. Cannot hangup for now\n",
                      call, calls.GetActiveCall());
        m_controller->RespondToRequest(request, kSessionNotActive);
        return;
    }
    const int button = calls.GetCallButton(call);
    if (button == -1) {
        log->LogError(kSessionLog, L"OnRequestEndSession: button index invalid\n");
        m_controller->RespondToRequest(request, kSessionInternalError);
        return;
    }
    CPendingTaskMgr& tasks = m_controller->GetPendingTasks();
    // Older waits on this button are dropped and their requests answered before hanging up. This
    // has to come before the new tasks are queued, so that the old ones do not react to the lamp
    // changes the hang-up causes.
    if (m_station.GetRelatedTaskID(button) != -1)
        tasks.RemoveRelatedTasksRespond(m_station.GetRelatedTaskID(button));
    if (request.isTransferredCall) {
        m_uplink.PressButton(FIXED_BUTTON_DROP);
        m_uplink.PressButton(release);
    }
    m_controller->SetHookState(true);
    // Tests the state read before the hook change, so it tells whether digits were still being
    // dialled when the hang-up began.
    if (state == eCALLSTATE_DIALING)
        m_making.ClearDialpadBuffer();
    // Red off and green off, in one group: the first that comes answers.
    const int timeout = m_controller->GetConfig()->callEndWaitTimeoutMs;
    // A task needs every one of its bits, so a single task with both would wait for both lamps.
    // Two tasks let either lamp finish the request, and ProcessEndSessionTask then removes the
    // other one.
    const int group = QueueTask(call, request, button, TRIGGER_RED_OFF, timeout, kNewGroup);
    if (group == -1) {
        log->LogError(kSessionLog, L"OnRequestEndSession: failed to add pending task. internal error\n");
        m_controller->RespondToRequest(request, 0);
        return;
    }
    if (QueueTask(call, request, button, TRIGGER_GREEN_OFF, timeout, group) == -1) {
        log->LogError(kSessionLog, L"OnRequestEndSession: failed to add pending task. internal error\n");
        // The red task is already waiting with the same request. It is removed first, with -1 so
        // that no task of the group is kept, because it would otherwise answer a second time after
        // the response below.
        tasks.RemoveRelatedTasks(group, -1);
        m_controller->RespondToRequest(request, 0);
        return;
    }
    const Utils::CStringW& dialled = m_making.GetLastDialedNumber();
    log->LogInfo(kSessionEventsLog, L"Call terminated to %s", dialled.GetString());
    log->LogError(kSessionEventsLog, L"Call terminated to %s\n", dialled.GetString());
}

} // namespace H323Control
