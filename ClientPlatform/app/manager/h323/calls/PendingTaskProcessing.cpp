// CPendingTaskMgr: what a completed, failed or expired task does, by the
// request it holds.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/calls/H323CallMgr.h"
#include "manager/h323/calls/PendingTaskMgr.h"
#include "manager/h323/calls/PendingTaskSteps.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kProcessingLog = Utils::LOG_CAT_SESSION;
enum : int { kTaskSuccess = 0, kTaskFailed = 1, kTaskTimedOut = 6 };

} // namespace

void CPendingTaskMgr::ProcessPendingTask(CPendingTask& task, bool failure)
{
    StopTimer(task.timer);
    if (!task.m_pRequest) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessPendingTask: m_pRequest is NULL");
        return;
    }
    const Msg::CBaseRequest& request = *task.m_pRequest;
    const bool held = m_calls && m_calls->GetCallState(task.m_nCallIndex) == eCALLSTATE_HELD;
    switch (request.typeId) {
    case Msg::eMSG_CREATE_SESSION_REQUEST:
        if (failure) {
            Utils::Log()->LogError(kProcessingLog, L"ProcessMakeCallTask: bFailureTrigger == true (8737)");
            m_controller->RespondToRequest(request, kTaskFailed);
        } else {
            m_controller->ContinueSequence(task, false);
        }
        return;
    case Msg::eMSG_PRESS_BUTTON_REQUEST:
        if (failure)
            Utils::Log()->LogError(kProcessingLog,
                                   L"ProcessMakeCallFromDialpadTaskTask: bFailureTrigger == true (8737)");
        else if (!held)
            m_controller->ContinueSequence(task, false);
        return;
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
        const int wanted = unhold ? static_cast<const Msg::CUnholdSessionRequest&>(request).connectionId
                                  : static_cast<const Msg::CConferenceResumeRequest&>(request).conferenceId;
        if (wanted == task.m_nCallIndex)
            m_controller->RespondToRequest(request, kTaskSuccess);
        else
            m_controller->ActivateCall(wanted, request);
        return;
    }
    case Msg::eMSG_END_CONFERENCE_REQUEST:
        m_controller->RespondToRequest(request, kTaskSuccess);
        return;
    case Msg::eMSG_FEATURE_INVOCATION_REQUEST:
    case Msg::eMSG_TRANSFER_SESSION_REQUEST:
    case Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST:
        m_controller->ContinueSequence(task, failure);
        return;
    default:
        Utils::Log()->LogError(kProcessingLog, L"ProcessPendingTask: unhandled request %d", request.typeId);
        return;
    }
}

void CPendingTaskMgr::ProcessEndSessionTask(CPendingTask& task, bool failure)
{
    if (m_calls && m_calls->IsConferenceCall(task.m_nCallIndex))
        m_controller->ConferenceEnded(task.m_nCallIndex);
    RemoveRelatedTasks(task.relatedTaskId, task.taskId);
    if (task.m_pRequest)
        m_controller->RespondToRequest(*task.m_pRequest, failure ? kTaskFailed : kTaskSuccess);
}

void CPendingTaskMgr::ProcessTimeout(CPendingTask& task)
{
    if (!task.m_pRequest) {
        Utils::Log()->LogError(kProcessingLog, L"OnTimerExpired: unhandled timeout task: %d", -1);
        return;
    }
    const Msg::CBaseRequest& request = *task.m_pRequest;
    switch (request.typeId) {
    case Msg::eMSG_CREATE_SESSION_REQUEST:
    case Msg::eMSG_TRANSFER_SESSION_REQUEST:
    case Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST:
        m_controller->SequenceTimedOut(task);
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
    case Msg::eMSG_FEATURE_INVOCATION_REQUEST:
        return;
    default:
        Utils::Log()->LogError(kProcessingLog, L"OnTimerExpired: unhandled timeout task: %d", request.typeId);
        return;
    }
}

void CPendingTaskMgr::ProcessTimerTask(CPendingTask& task)
{
    if (!m_calls || !m_controller || !m_calls->GetCall(task.m_nCallIndex)) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessTimerTask: unable to locate call %d", task.m_nCallIndex);
        return;
    }
    const int state = m_calls->GetCallState(task.m_nCallIndex);
    bool failed = false;
    if (state == eCALLSTATE_IDLE || state == eCALLSTATE_DENIED || state == eCALLSTATE_FREE) {
        Utils::Log()->LogError(kProcessingLog, L"ProcessTimerTask: call not in dialing state but in %d", state);
        m_controller->SetHookState(true);
        failed = true;
    } else {
        m_calls->SetCallState(task.m_nCallIndex, eCALLSTATE_CONNECTED);
    }
    if (!task.m_pRequest)
        return;
    if (task.m_pRequest->typeId == Msg::eMSG_CREATE_SESSION_REQUEST) {
        m_controller->RespondToRequest(*task.m_pRequest, failed ? kTaskFailed : kTaskSuccess);
        if (failed)
            return;
    }
    m_controller->ContinueSequence(task, failed);
}

} // namespace H323Control
