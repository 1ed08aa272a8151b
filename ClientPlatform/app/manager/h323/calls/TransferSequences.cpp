// CConferenceTransferSequences: the transfer request and its steps.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/ConferenceTransferSequences.h"
#include "manager/h323/calls/StationUplink.h"
#include "manager/h323/station/StationInfo.h"
#include "message/CallSessionMessages.h"

namespace H323Control {
namespace {

constexpr int kTransferLog = Utils::LOG_CAT_SESSION;
constexpr int kTransferInvalidCall = 14;
constexpr int kTransferWrongState = 61;
constexpr int kTransferNoAppearance = 530;
constexpr int kTransferTimedOut = 6;

} // namespace

void CConferenceTransferSequences::OnRequestTransferSession(const Msg::CTransferSessionRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const bool toCall = request.transferTargetConnectionId.IsSet();
    log->LogInfo(kTransferLog,
                 L"OnRequestTransferSession() entered from sessionId=%d. TargetConnectionIdSpecified=%d\n",
                 request.connectionId, toCall ? 1 : 0);
    const H323::CH323Config* config = m_controller->GetConfig();
    if (!config) {
        log->LogError(kTransferLog, L"OnRequestTransferSession: internal error. config data null\n");
        return;
    }
    if (request.consult.Get() && !request.initiate.Get()) {
        // The core completes a consult transfer it set up.
        Transfer_CompleteSetup(request, request.connectionId, request.transferTargetConnectionId.Get());
        return;
    }
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int active = calls.GetActiveCall();
    if (active == -1) {
        log->LogError(kTransferLog, L"OnRequestTransferSession: no active call. Wrong state.\n");
        m_controller->RespondToRequest(request, kTransferWrongState);
        return;
    }
    Msg::CTransferSessionRequest copy(request);
    const int overFirst = calls.GetRelatedConfCall(copy.connectionId);
    if (overFirst != -1 && overFirst != copy.connectionId) {
        copy.connectionId = overFirst;
        log->LogDebug(kTransferLog, L"OnRequestTransferSession: reset connection id to conf %d\n", overFirst);
    }
    int idle = -1;
    if (toCall) {
        log->LogDebug(kTransferLog, L"OnRequestTransferSession: To session id=%d\n",
                      copy.transferTargetConnectionId.Get());
        const int first = copy.connectionId;
        if (!IsEstablishedCallState(calls.GetCallState(first))) {
            log->LogError(kTransferLog, L"OnRequestTransferSession: Invalid call state %d for call %d\n",
                          calls.GetCallState(first), first);
            m_controller->RespondToRequest(request, kTransferWrongState);
            return;
        }
        int target = copy.transferTargetConnectionId.Get();
        const int overTarget = calls.GetRelatedConfCall(target);
        if (overTarget != -1 && overTarget != target) {
            target = overTarget;
            copy.transferTargetConnectionId.Set(target);
            log->LogDebug(kTransferLog, L"OnRequestTransferSession: reset target connection id to conf %d\n", target);
        }
        if (!IsEstablishedCallState(calls.GetCallState(target))) {
            log->LogError(kTransferLog, L"OnRequestTransferSession: Invalid Call state %d for call-2 %d\n",
                          calls.GetCallState(target), target);
            m_controller->RespondToRequest(request, kTransferWrongState);
            return;
        }
        if (first != active && target != active) {
            log->LogError(kTransferLog, L"OnRequestTransferSession: both calls(%d, %d) are not active call (%d)\n",
                          first, target, active);
            m_controller->RespondToRequest(request, kTransferInvalidCall);
            return;
        }
        calls.SetXferRelatedCall(first, target);
        calls.SetXferRelatedCall(target, first);
        const int partner = active == first ? target : first;
        if (calls.GetCallState(partner) == eCALLSTATE_SOFT_HELD) {
            Transfer_CompleteSetup(copy, active, partner);
            return;
        }
    } else {
        log->LogDebug(kTransferLog, L"To phone#: '%s'\n", copy.transferTarget.Get().GetString());
        if (calls.GetCallState(active) != eCALLSTATE_CONNECTED) {
            log->LogError(kTransferLog, L"Invalid call state %d for call %d\n", calls.GetCallState(active), active);
            m_controller->RespondToRequest(request, kTransferWrongState);
            return;
        }
        idle = m_station.FindIdleCallAppearance(calls.GetCallButton(active));
        if (idle == -1) {
            log->LogError(kTransferLog, L"OnRequestTransferSession: no available call appearance\n");
            m_controller->RespondToRequest(request, kTransferNoAppearance);
            return;
        }
        if (copy.applyDialingRules.Get() && m_controller->GetDialingRules()) {
            copy.transferTarget.Set(m_controller->GetDialingRules()->ApplyDialingRulesToNumber(copy.transferTarget.Get()));
            log->LogDebug(kTransferLog, L"OnRequestTransferSession: after apply dialing rule - transfer target '%s'\n",
                          copy.transferTarget.Get().GetString());
        }
    }
    if (m_uplink.PressButton(FIXED_BUTTON_TRANSFER) != 0) {
        log->LogError(kTransferLog, L"Press Transfer button failed\n");
        m_controller->RespondToRequest(request, 1);
        return;
    }
    const int group =
        QueueTask(active, copy, calls.GetCallButton(active), TRIGGER_FLUTTER, config->holdCallWaitTimeoutMs, kNewGroup);
    if (group == -1) {
        log->LogError(kTransferLog, L"Add pending task to wait for transfer Green Flutter failed\n");
        m_controller->RespondToRequest(request, 1);
        return;
    }
    if (toCall)
        return;
    CPendingTaskMgr& tasks = m_controller->GetPendingTasks();
    if (m_uplink.PressButton(idle) != 0) {
        log->LogError(kTransferLog, L"Press Consult call button failed\n");
        tasks.RemoveRelatedTasks(group, -1);
        m_controller->RespondToRequest(request, 1);
        return;
    }
    if (QueueTask(-1, copy, -1, TRIGGER_RED_ON | TRIGGER_GREEN_ON, config->newCallWaitTimeoutMs, group) == -1) {
        log->LogError(kTransferLog, L"Add pending task to wait for transfer new consult call failed\n");
        tasks.RemoveRelatedTasks(group, -1);
        m_controller->RespondToRequest(request, 1);
    }
}

int CConferenceTransferSequences::Transfer_DialConsultCall(const Msg::CTransferSessionRequest& request)
{
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int active = calls.GetActiveCall();
    if (active == -1) {
        Utils::Log()->LogError(kTransferLog, L"Transfer_DialConsultCall: no active call");
        m_controller->RespondToRequest(request, 1);
        return 1;
    }
    calls.SetXferRelatedCall(request.connectionId, active);
    calls.SetXferRelatedCall(active, request.connectionId);
    const Utils::CStringW& target = request.transferTarget.Get();
    if (m_uplink.SendDigits(target) != 0) {
        m_controller->RespondToRequest(request, 1);
        return 1;
    }
    calls.SetCallDialedDigits(active, target);
    m_controller->GenerateSessionUpdatedEvent(active, -1, false);
    calls.SetCallState(active, eCALLSTATE_DIALING);
    // A consult transfer waits for the core's completing request.
    if (!request.consult.Get() &&
        QueueTask(active, request, calls.GetCallButton(active), TRIGGER_TIMER, m_controller->GetConfig()->dialCompleteTimeoutMs) == -1)
        calls.SetCallState(active, eCALLSTATE_CONNECTED);
    return 0;
}

int CConferenceTransferSequences::Transfer_ActivateConsultCall(const Msg::CTransferSessionRequest& request,
                                                               int consultCall)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kTransferLog, L"Transfer_ActivateConsultCall: %d", consultCall);
    const int button = m_controller->GetCallMgr().GetCallButton(consultCall);
    if (m_uplink.PressButton(button) != 0) {
        log->LogError(kTransferLog, L"ProcessTransferCallTask failed to activate the call %d",
                      request.transferTargetConnectionId.Get());
        m_controller->RespondToRequest(request, 1);
        return 1;
    }
    if (QueueTask(consultCall, request, button, TRIGGER_RED_ON | TRIGGER_GREEN_ON,
                  m_controller->GetConfig()->activateCallWaitTimeoutMs) == -1) {
        log->LogError(kTransferLog, L"ProcessTransferCallTask failed to add pending task when activating the call %d",
                      consultCall);
        m_controller->RespondToRequest(request, 1);
        return 1;
    }
    return 0;
}

int CConferenceTransferSequences::Transfer_CompleteSetup(const Msg::CTransferSessionRequest& request, int firstCall,
                                                         int secondCall)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kTransferLog, L"Transfer_CompleteSetup: nfirstCall: %d, nSecondCall: %d", firstCall, secondCall);
    if (firstCall == -1 || secondCall == -1) {
        log->LogError(kTransferLog, L"Transfer_CompleteSetup: nFirstCall: %d, nSecondCall: %d - one of the call is invalid",
                      firstCall, secondCall);
        return 1;
    }
    if (m_uplink.PressButton(FIXED_BUTTON_TRANSFER) != 0) {
        m_controller->RespondToRequest(request, 1);
        return 1;
    }
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int timeout = m_controller->GetConfig()->completeTransferTimeoutMs;
    const int group = QueueTask(firstCall, request, calls.GetCallButton(firstCall), TRIGGER_GREEN_OFF, timeout, kNewGroup);
    if (group != -1 &&
        QueueTask(secondCall, request, calls.GetCallButton(secondCall), TRIGGER_GREEN_OFF, timeout, group) == -1)
        m_controller->GetPendingTasks().RemoveRelatedTasks(group, -1);
    // Answered once the second press went out; the waits only end the
    // sequence when the lines go dark.
    m_controller->RespondToRequest(request, 0);
    return 0;
}

bool CConferenceTransferSequences::BackToTransferredCall(int transferredCall)
{
    if (transferredCall == m_controller->GetCallMgr().GetActiveCall())
        return true;
    if (m_uplink.PressButton(FIXED_BUTTON_HOLD) != 0)
        return false;
    m_uplink.PressButton(m_controller->GetCallMgr().GetCallButton(transferredCall));
    return true;
}

int CConferenceTransferSequences::Transfer_Timeout(const Msg::CTransferSessionRequest& request, int callIndex)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(kTransferLog, L"Transfer_Timeout entered");
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int transferred = request.connectionId;
    if (request.transferTargetConnectionId.IsSet()) {
        log->LogError(kTransferLog, L"ProcessTransferTimeout: transfer two existing call failed.");
        if (!BackToTransferredCall(transferred))
            log->LogError(kTransferLog, L"PressButton(eBUTTON_HOLD) failed ");
        m_controller->RespondToRequest(request, 1);
        return 1;
    }
    if (callIndex == -1) {
        log->LogError(kTransferLog, L"ProcessTransferTimeout: transfer to phone#. No new call comes in.");
        m_uplink.PressButton(calls.GetCallButton(transferred));
        m_controller->RespondToRequest(request, kTransferTimedOut);
        return 1;
    }
    if (callIndex == transferred) {
        BackToTransferredCall(transferred);
        m_controller->RespondToRequest(request, 1);
        return 1;
    }
    if (calls.GetCallState(callIndex) == eCALLSTATE_DIALING)
        return Transfer_CompleteSetup(request, callIndex, calls.GetXferRelatedCall(callIndex));
    log->LogError(kTransferLog, L"ProcessTransferTimeout: transfer to a phone# failed.");
    if (!BackToTransferredCall(transferred))
        log->LogError(kTransferLog, L"ProcessTransferTimeout: eBUTTON_HOLD != RC_SUCCESS");
    m_controller->RespondToRequest(request, 1);
    return 1;
}

} // namespace H323Control
