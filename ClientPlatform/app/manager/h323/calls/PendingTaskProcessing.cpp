// CPendingTaskMgr: what a completed, failed or expired task does, by the
// request it holds, and which step of a transfer or conference sequence
// follows from the call states.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/FeatureRecords.h"
#include "manager/h323/calls/CallSequences.h"
#include "manager/h323/calls/H323CallMgr.h"
#include "manager/h323/calls/PendingTaskMgr.h"
#include "manager/h323/calls/PendingTaskSteps.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kProcessingLog = Utils::LOG_CAT_SESSION;
// Result codes put in the responses. An end-session wait that runs out is answered with 1 rather
// than 6, because ProcessTimeout hands it to ProcessEndSessionTask as a failure.
enum : int { kTaskSuccess = 0, kTaskFailed = 1, kTaskTimedOut = 6 };

// The conference request's other call: its conference, or its call when
// the conference is the task's own call.
int OtherConferenceCall(const Msg::CMoveSessionToConferenceRequest& request, int taskCall)
{
    // With conferenceId 4 and connectionId 2, a task on call 4 gets 2 and a task on call 2 gets 4.
    // A task on some third call also gets 4, so the conference is the default answer.
    return request.conferenceId == taskCall ? request.connectionId.Get() : request.conferenceId;
}

} // namespace

// Chooses the next step by the type of the stored request, not by a kind of task. One request can
// therefore come through here several times: a sequence step may queue a further task with its own
// copy of the request, and the call state tells how far it has got.
void CPendingTaskMgr::ProcessPendingTask(CPendingTask& task, bool failure)
{
    // The timer is stopped before the step runs, so a wait that has completed does not also time
    // out while a sequence is working.
    StopTimer(task.timer);
    if (!task.m_pRequest) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessPendingTask: m_pRequest is NULL");
        return;
    }
    const Msg::CBaseRequest& request = *task.m_pRequest;
    ICallSequences& sequences = m_controller->Sequences();
    // Read once, before a sequence can change it. For the make-call, join and accept requests,
    // held means that the task was waiting for another call to go on hold, so the request itself
    // still has to be carried out.
    const bool held = m_calls->GetCallState(task.m_nCallIndex) == eCALLSTATE_HELD;
    switch (request.typeId) {
    // After a hold the call is made from the start with MakeCall. In any other state the task is
    // already on the new call's way, and ProcessMakeCallTask takes it further.
    case Msg::eMSG_CREATE_SESSION_REQUEST:
        if (failure) {
            Utils::Log()->LogError(kProcessingLog, L"ProcessMakeCallTask: bFailureTrigger == true (8737)");
            m_controller->RespondToCreateSession(request, task.m_nCallIndex, kTaskFailed);
        } else if (held) {
            sequences.MakeCall(static_cast<const Msg::CCreateSessionRequest&>(request));
        } else {
            sequences.ProcessMakeCallTask(task);
        }
        return;
    case Msg::eMSG_PRESS_BUTTON_REQUEST:
        if (failure)
            Utils::Log()->LogError(kProcessingLog,
                                   L"ProcessMakeCallFromDialpadTaskTask: bFailureTrigger == true (8737)");
        else if (!held)
            sequences.DialCallFromDialpad(task);
        return;
    // A task that ends with its call held was the preparatory hold started by TakeCall, so the
    // request is handled again from the top, now without an active call in the way. Otherwise the
    // requested call itself has come up and the request is answered.
    case Msg::eMSG_JOIN_SESSION_REQUEST:
    case Msg::eMSG_ACCEPT_SESSION_REQUEST:
        if (failure)
            m_controller->RespondToRequest(request, kTaskFailed);
        else if (held)
            m_controller->HandleRequestAgain(request);
        else
            m_controller->RespondToRequest(request, kTaskSuccess);
        return;
    case Msg::eMSG_END_SESSION_REQUEST:
        ProcessEndSessionTask(task, false);
        return;
    case Msg::eMSG_HOLD_SESSION_REQUEST:
    case Msg::eMSG_CONFERENCE_HOLD_REQUEST:
        m_controller->RespondToRequest(request, failure ? kTaskFailed : kTaskSuccess);
        return;
    case Msg::eMSG_UNHOLD_SESSION_REQUEST:
    case Msg::eMSG_CONFERENCE_RESUME_REQUEST: {
        const bool unhold = request.typeId == Msg::eMSG_UNHOLD_SESSION_REQUEST;
        if (failure) {
            Utils::Log()->LogError(kProcessingLog, unhold ? L"ProcessUnholdCallTask: unhold call failed"
                                                          : L"ProcessConferenceUnholdTask: unhold conference failed");
            m_controller->RespondToRequest(request, kTaskFailed);
            return;
        }
        // The two requests name the call to resume in different fields, but the rest of the step
        // is the same for both.
        const int wanted = unhold ? static_cast<const Msg::CUnholdSessionRequest&>(request).connectionId
                                  : static_cast<const Msg::CConferenceResumeRequest&>(request).conferenceId;
        // Resuming call 3 while call 1 is active takes two rounds. The first task is on call 1,
        // and 3 differs from 1, so call 3 is activated with the same request. The second task is
        // on call 3, the numbers match, and the request is answered.
        if (wanted == task.m_nCallIndex)
            m_controller->RespondToRequest(request, kTaskSuccess);
        else
            sequences.ActivateCall(wanted, request);
        return;
    }
    case Msg::eMSG_END_CONFERENCE_REQUEST:
        m_controller->RespondToRequest(request, kTaskSuccess);
        return;
    case Msg::eMSG_FEATURE_INVOCATION_REQUEST: {
        const auto& invocation = static_cast<const Msg::CFeatureInvocationRequest&>(request);
        if (invocation.feature.fnu == L"work-code")
            sequences.CWCFeature_Invoke(invocation, task.button);
        else
            sequences.ComplexFeature_Invoke(invocation, task.button);
        return;
    }
    case Msg::eMSG_TRANSFER_SESSION_REQUEST:
        ProcessTransferCallTask(task, failure);
        return;
    case Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST:
        ProcessConferenceCallTask(task, failure);
        return;
    default:
        Utils::Log()->LogError(kProcessingLog, L"ProcessPendingTask: unhandled request %d", request.typeId);
        return;
    }
}

// Shared by a completed wait and a time-out. Hanging up queues two tasks with the same request, so
// the first one to get here must remove the other, or the request would be answered twice.
void CPendingTaskMgr::ProcessEndSessionTask(CPendingTask& task, bool failure)
{
    if (m_calls->IsConferenceCall(task.m_nCallIndex))
        m_controller->Sequences().ConferenceEnded(task.m_nCallIndex);
    // The running task is passed as the one to keep, because its request is still read for the
    // response below.
    RemoveRelatedTasks(task.relatedTaskId, task.taskId);
    m_controller->RespondToRequest(*task.m_pRequest, failure ? kTaskFailed : kTaskSuccess);
}

// Ends a wait whose timer fired before its bits came. Requests that need no clean-up are answered
// with the time-out code here, while make-call, transfer, conference and end-session have steps of
// their own.
void CPendingTaskMgr::ProcessTimeout(CPendingTask& task)
{
    if (!task.m_pRequest) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessPendingTask: m_pRequest is NULL");
        return;
    }
    const Msg::CBaseRequest& request = *task.m_pRequest;
    switch (request.typeId) {
    case Msg::eMSG_CREATE_SESSION_REQUEST:
        m_controller->OnMakeCallTimeout(task);
        return;
    case Msg::eMSG_JOIN_SESSION_REQUEST:
    case Msg::eMSG_HOLD_SESSION_REQUEST:
    case Msg::eMSG_UNHOLD_SESSION_REQUEST:
    case Msg::eMSG_ACCEPT_SESSION_REQUEST:
    case Msg::eMSG_CONFERENCE_HOLD_REQUEST:
        m_controller->RespondToRequest(request, kTaskTimedOut);
        return;
    case Msg::eMSG_END_SESSION_REQUEST:
        ProcessEndSessionTask(task, true);
        return;
    case Msg::eMSG_TRANSFER_SESSION_REQUEST:
        ProcessTransferTimeout(task);
        return;
    case Msg::eMSG_FEATURE_INVOCATION_REQUEST:
        return;
    case Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST:
        ProcessConferenceError(task);
        return;
    default:
        Utils::Log()->LogError(kProcessingLog, L"OnTimerExpired: unhandled timeout task: %d", request.typeId);
        return;
    }
}

// Moves a dialling call on when its timer fires: the call is treated as connected unless it has
// already gone, and then the stored request decides what is dialled or completed next.
void CPendingTaskMgr::ProcessTimerTask(CPendingTask& task)
{
    if (!m_calls || !m_controller || !m_calls->IsValidCallIndex(task.m_nCallIndex)) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessTimerTask: unable to locate call %d", task.m_nCallIndex);
        return;
    }
    const int call = task.m_nCallIndex;
    const int state = m_calls->GetCallState(call);
    bool failed = false;
    // In these three states there is no longer a call to go on with, so the station is put back on
    // hook. The state must be tested before it is set to connected below, which would hide that
    // the call was lost.
    if (state == eCALLSTATE_IDLE || state == eCALLSTATE_DENIED || state == eCALLSTATE_FREE) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessTimerTask: call not in dialing state but in %d", state);
        m_controller->SetHookState(true);
        failed = true;
    } else {
        m_calls->SetCallState(call, eCALLSTATE_CONNECTED);
    }
    // A task without a request still gets the state change or the hook change above; there is just
    // nothing to answer or continue.
    if (!task.m_pRequest)
        return;
    const Msg::CBaseRequest& request = *task.m_pRequest;
    ICallSequences& sequences = m_controller->Sequences();
    switch (request.typeId) {
    case Msg::eMSG_CREATE_SESSION_REQUEST:
        m_controller->RespondToCreateSession(request, call, failed ? kTaskFailed : kTaskSuccess);
        // The access code is dialled after the response, and not on a call that was found idle,
        // denied or free.
        if (!failed)
            sequences.DialAccessCode(call);
        return;
    case Msg::eMSG_TRANSFER_SESSION_REQUEST:
        sequences.Transfer_CompleteSetup(static_cast<const Msg::CTransferSessionRequest&>(request), call,
                                         m_calls->GetXferRelatedCall(call));
        return;
    case Msg::eMSG_PRESS_BUTTON_REQUEST:
        sequences.DialButtonAccessCode(static_cast<const Msg::CPressButtonRequest&>(request));
        return;
    case Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST:
        sequences.ConferenceNumber_CompleteConference(static_cast<const Msg::CMoveSessionToConferenceRequest&>(request),
                                                      call, m_calls->GetRelatedCall(call));
        return;
    default:
        return;
    }
}

// Advances a conference by one step each time a task completes. The states of the task's call and
// of the other call show which step is due, so no separate progress counter is kept.
void CPendingTaskMgr::ProcessConferenceCallTask(CPendingTask& task, bool failure)
{
    const auto& request = static_cast<const Msg::CMoveSessionToConferenceRequest&>(*task.m_pRequest);
    ICallSequences& sequences = m_controller->Sequences();
    if (failure) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessConferenceCallTask: failure trigger");
        ProcessConferenceError(task);
        return;
    }
    // A button of -1 means the task was not tied to one call appearance, so there is no call state
    // to judge by yet and the consultation call is dialled.
    if (task.button == -1) {
        sequences.Conference_DialConsultCall(request);
        return;
    }
    // Without a connectionId the conference is being made with a dialled number instead of a
    // second existing call. The failure case has been dealt with above, hence the false.
    if (!request.connectionId.IsSet()) {
        ProcessConferenceNumberTask(task, false);
        return;
    }
    const int call = task.m_nCallIndex;
    const int other = OtherConferenceCall(request, call);
    const int otherState = m_calls->GetCallState(other);
    switch (m_calls->GetCallState(call)) {
    // Both calls are on hold, so the other one is activated. If the other call is in a different
    // state, nothing is done on this trigger.
    case eCALLSTATE_HELD:
        if (otherState == eCALLSTATE_HELD)
            sequences.Conference_ActivateCall(request, other);
        return;
    // The other call's state separates two stages: held means the conference has still to be
    // started, soft-held means it has been started and can be completed. Any other state is
    // logged, and completion is tried all the same.
    case eCALLSTATE_CONNECTED:
        if (otherState == eCALLSTATE_HELD) {
            sequences.Conference_StartConference(request, call);
            return;
        }
        if (otherState != eCALLSTATE_SOFT_HELD)
            Utils::Log()->LogError(kProcessingLog, L"ProcessConferenceCallTask: incorrect call state %d for call %d",
                                   otherState, other);
        sequences.Conference_CompleteConf(request, call, other);
        return;
    // When both consult and initiate are set, the soft hold needs no further step here; otherwise
    // the consultation call is activated.
    case eCALLSTATE_SOFT_HELD:
        if (!(request.consult.Get() && request.initiate.Get()))
            sequences.Conference_ActivateConsultCall(request, call, other);
        return;
    // The task's call has gone idle, which Conference_Merged examines. Its result 0 lets the
    // group's remaining tasks be dropped; this task is kept because it is still being processed.
    case eCALLSTATE_IDLE:
        if (sequences.Conference_Merged(request, call, other) == 0)
            RemoveRelatedTasks(task.relatedTaskId, task.taskId);
        return;
    default:
        return;
    }
}

// The counterpart of ProcessConferenceCallTask for a party given by number. It acts when the call
// is connected or idle, and lets a soft hold pass with a log line.
void CPendingTaskMgr::ProcessConferenceNumberTask(CPendingTask& task, bool failure)
{
    const auto& request = static_cast<const Msg::CMoveSessionToConferenceRequest&>(*task.m_pRequest);
    ICallSequences& sequences = m_controller->Sequences();
    if (failure) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessConferenceNumberTask: bFailureTrigger (broken flutter)");
        return;
    }
    if (task.button == -1) {
        Utils::Log()->LogDebug(kProcessingLog, L"ProcessConferenceNumberTask: triggerButton == UNDEFINED_BUTTON");
        sequences.Conference_DialConsultCall(request);
        return;
    }
    const int call = task.m_nCallIndex;
    switch (m_calls->GetCallState(call)) {
    case eCALLSTATE_SOFT_HELD:
        Utils::Log()->LogDebug(kProcessingLog, L"ProcessConferenceNumberTask: eCALLSTATE_SOFT_HELD");
        return;
    case eCALLSTATE_CONNECTED:
        Utils::Log()->LogDebug(kProcessingLog, L"ProcessConferenceNumberTask: eCALLSTATE_CONNECTED");
        sequences.ConferenceNumber_CompleteConference(request, call, m_calls->GetXferRelatedCall(call));
        return;
    case eCALLSTATE_IDLE:
        Utils::Log()->LogDebug(kProcessingLog, L"ProcessConferenceNumberTask: eCALLSTATE_IDLE");
        if (sequences.ConferenceNumber_Merged(request, call, OtherConferenceCall(request, call)) == 0)
            RemoveRelatedTasks(task.relatedTaskId, task.taskId);
        return;
    default:
        return;
    }
}

// Common end for a failure trigger and a time-out of a conference request. The sequences are told
// first, with both calls, and then the group's other tasks are dropped so that none of them
// carries on with the conference.
void CPendingTaskMgr::ProcessConferenceError(CPendingTask& task)
{
    const auto& request = static_cast<const Msg::CMoveSessionToConferenceRequest&>(*task.m_pRequest);
    m_controller->Sequences().Conference_Error(request, task.m_nCallIndex,
                                               OtherConferenceCall(request, task.m_nCallIndex));
    RemoveRelatedTasks(task.relatedTaskId, task.taskId);
}

void CPendingTaskMgr::ProcessTransferTimeout(CPendingTask& task)
{
    const auto& request = static_cast<const Msg::CTransferSessionRequest&>(*task.m_pRequest);
    // Here a non-zero result drops the group's other tasks, the reverse of the Merged steps, where
    // 0 does. With 0 the other tasks go on waiting.
    if (m_controller->Sequences().Transfer_Timeout(request, task.m_nCallIndex) != 0)
        RemoveRelatedTasks(task.relatedTaskId, task.taskId);
}

// Advances a transfer by one step, chosen from the state of the task's call. A failure trigger
// takes the same path as a time-out.
void CPendingTaskMgr::ProcessTransferCallTask(CPendingTask& task, bool failure)
{
    const auto& request = static_cast<const Msg::CTransferSessionRequest&>(*task.m_pRequest);
    ICallSequences& sequences = m_controller->Sequences();
    if (failure) {
        ProcessTransferTimeout(task);
        return;
    }
    if (task.button == -1) {
        sequences.Transfer_DialConsultCall(request);
        return;
    }
    const int call = task.m_nCallIndex;
    const int partner = m_calls->GetXferRelatedCall(call);
    switch (m_calls->GetCallState(call)) {
    case eCALLSTATE_SOFT_HELD:
        // Picks the request's other call. With connectionId 1 and target 2, a task on call 1
        // activates 2, and a task on call 2 activates 1. Without a target there is no second call
        // to activate.
        if (request.transferTargetConnectionId.IsSet())
            sequences.Transfer_ActivateConsultCall(request, request.connectionId == call
                                                                ? request.transferTargetConnectionId.Get()
                                                                : request.connectionId);
        return;
    case eCALLSTATE_CONNECTED:
        sequences.Transfer_CompleteSetup(request, call, partner);
        return;
    case eCALLSTATE_IDLE: {
        // A missing partner counts as free, so -1 is not used to look up a call state and the
        // transfer is taken as completed.
        const int partnerState = partner == -1 ? eCALLSTATE_FREE : m_calls->GetCallState(partner);
        if (partnerState == eCALLSTATE_IDLE || partnerState == eCALLSTATE_FREE) {
            // Transfer_CompleteSetup answered when it pressed Transfer again.
            Utils::Log()->LogDebug(kProcessingLog, L"ProcessTransferCallTask: Transfer completed.");
            return;
        }
        // The partner is still in use, so the two calls are unlinked on both sides. The partner
        // cannot be -1 here, since that case counted as free and returned above.
        m_calls->SetXferRelatedCall(call, -1);
        m_calls->SetXferRelatedCall(partner, -1);
        return;
    }
    default:
        return;
    }
}

} // namespace H323Control
