// Control::CSessionManager: the remote call-control orders that involve a
// second party: single-step conference, init transfer and init conference,
// complete transfer, attended transfer, complete conference and the
// supervisor-assist orders. Some are only taken on here and handed to the
// user interface as a Msg::COODReferCommandEvent, which performs them.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalControlEvents.h"

#include <memory>

namespace Control {
namespace {

constexpr int32_t kControlXferDenied = 403;
// The commands of Msg::COODReferCommandEvent.
constexpr int32_t kOODInitTransfer = 0;
constexpr int32_t kOODInitConference = 1;
constexpr int32_t kOODCompleteConference = 2;
constexpr int32_t kOODConsultSupervisor = 3;
// The hold reasons of a call held before a transfer or a conference, and of
// the call to a supervisor.
constexpr int32_t kControlHoldForTransfer = 2;
constexpr int32_t kControlHoldForConference = 3;
constexpr int32_t kControlSupervisorHoldReason = 6;
// The join type of a single-step conference.
constexpr int32_t kControlJoinSingleStepConference = 1;
// The dialog of a supervisor call, which has none.
const wchar_t* const kControlNoDialog = L"none";

void PostOODReferCommand(int32_t targetId, int32_t command, int32_t selectedId, int32_t commandTargetId,
                         const Utils::CStringW& remoteAddress, const Utils::CStringW& dialogId, int32_t observingLine)
{
    Msg::COODReferCommandEvent event;
    event.targetId = targetId;
    event.command = command;
    event.selectedConnId = selectedId;
    event.cmdTargetConnId = commandTargetId;
    event.remoteAddress = remoteAddress;
    event.refDialogID = dialogId;
    event.observingUALineId = observingLine;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace

void CSessionManager::ControlSingleStepConference(const Msg::CSignalControlSSConferenceEvent& event, int32_t referLine)
{
    if (HasActiveCallSessions() || m_pOffHookDialedSession) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"On3pccControlEvent: CSignalControlSSConferenceEvent: Failure due to an active call");
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Failure due to an active call");
        return;
    }
    const Utils::CStringW address = SecureTarget(event.remoteAddress);
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"On3pccControlEvent: CSignalControlSSConferenceEvent Calling StartJoinSession");
    // The new call observes the REFER line, so its own outcome reaches the
    // controlling party; only a join that cannot start is answered here.
    CCallSession* joining = nullptr;
    if (StartJoinSession(kControlJoinSingleStepConference, address, Utils::CStringW(), event.targetCallID,
                         event.targetLocalTag, event.targetRemoteTag, joining, event.lineAppearanceId,
                         Utils::CStringW(), CCallSession::kMediaAudio, -1, Utils::CStringW(), referLine, nullptr, 0,
                         event.referToHeaders, event.referToParameters) != 0)
        m_pSignalInterface->NotifyController(referLine, kControlXferDenied, L"Failed to join call");
}

void CSessionManager::ControlInitTransferOrConference(int typeId, int32_t controlledLine,
                                                      const Utils::CStringW& remoteAddress, int32_t referLine)
{
    const bool transfer = typeId == Msg::eMSG_SIGNAL_CONTROL_INIT_XFER_EVENT;
    CCallSession* call = ControlledCall(controlledLine);
    IConferenceSession* conference = nullptr;
    if (!call && controlledLine != -1)
        conference = m_pSessionList->FindConferenceSessionByLine(controlledLine);
    if (!call && !conference) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call not found");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    if (call && call->GetStateId() != CSessionState::Holding &&
        HoldCallSession(call->GetSessionId(), transfer ? kControlHoldForTransfer : kControlHoldForConference,
                        Utils::CStringW(), Utils::CStringW()) != 0) {
        m_pSignalInterface->NotifyController(referLine, kControlXferDenied, L"Call cannot be held");
        return;
    }
    const int32_t id = call ? call->GetSessionId() : conference->GetConferenceId();
    PostOODReferCommand(m_signalingManagerId, transfer ? kOODInitTransfer : kOODInitConference, id, -1, remoteAddress,
                        Utils::CStringW(), referLine);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, transfer ? L"CSignalControlInitXferEvent: make new call"
                                                           : L"CSignalControlInitConfEvent: make new call");
}

void CSessionManager::ControlCompleteTransfer(const Msg::CSignalControlCompleteXferEvent& event, int32_t referLine)
{
    if (event.controlledLineID == -1 || event.xferTargetLineID == -1) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call not found");
        return;
    }
    CCallSession* transferee = ControlledCall(event.controlledLineID);
    if (!transferee) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call with transferee not found");
        return;
    }
    const int32_t transfereeState = transferee->GetStateId();
    if (transfereeState != CSessionState::Held && transfereeState != CSessionState::Holding) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call with transferee is not in valid state");
        return;
    }
    CCallSession* target = ControlledCall(event.xferTargetLineID);
    if (!target) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call with transfer target not found");
        return;
    }
    if (target->GetStateId() != CSessionState::Active) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied,
                                        L"Call with transfer target is not in active state");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    // The transfer's outcome goes to the controller (OODSessionTransferred).
    transferee->SetOutOfDialogTransferPending(true);
    transferee->SetPendingControlRequestId(referLine);
    const int32_t result = AttendedTransferOfCallSession(transferee->GetSessionId(), target->GetSessionId(), true);
    if (result == 0)
        return;
    if (result == 2) {
        // The calls are being held: the transfer runs again when they are.
        Msg::CTransferSessionRequest request;
        request.connectionId = transferee->GetSessionId();
        request.transferTargetConnectionId.Set(target->GetSessionId());
        request.consult.Set(true);
        target->QueuePendingRequest(request);
        return;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                           L"On3pccControlEvent: CSignalControlCompleteXferEvent: CompleteXfer Failure");
    // The REFER was accepted already: the failure is a notification, and
    // the controller learns nothing more of this transfer.
    transferee->SetOutOfDialogTransferPending(false);
    transferee->SetPendingControlRequestId(-1);
    m_pSignalInterface->NotifyController(referLine, kControlXferDenied, L"CompleteXfer Failure");
}

void CSessionManager::ControlAttendedTransfer(const Msg::CSignalControlAttendedXferEvent& event, int32_t referLine)
{
    CCallSession* call = ControlledCall(event.controlledLineID);
    if (!call) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call not found");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    call->EndMedia(true);

    auto leg = std::make_unique<CCallSession>(this, this, event.remoteAddress, Utils::CStringW(), -1, Utils::CStringW(),
                                              CCallSession::kMediaAudioVideo, false);
    leg->SetPartOfAttendedTransfer(true);
    PrepareCallMedia(*leg, Utils::MEDIA_DIRECTION_SEND_RECEIVE, false, CCallSession::kMediaAudioVideo);
    if (leg->StartToOODTransferTarget(referLine, event.replacesData) < 0) {
        // The REFER was accepted already: the failure goes to the controller
        // as a notification, and the call gets its media back.
        m_pSignalInterface->NotifyController(referLine, kControlXferDenied, L"Failed to Make Call to Transfer Target ");
        leg.reset();
        call->ReserveMedia();
        call->StartMedia();
        return;
    }
    // The call now belongs to the new leg as its transferor; it comes back to
    // the list if the leg fails.
    const int32_t callId = call->GetSessionId();
    std::unique_ptr<CCallSession> transferor(static_cast<CCallSession*>(m_pSessionList->FindCallSession(callId, true)));
    leg->SetTransferorSession(std::move(transferor));

    Msg::CSessionEndedEvent ended;
    ended.targetId = m_signalingManagerId;
    ended.connectionId = callId;
    GetMessageManager()->SendMessage(&ended, 0);

    CCallSession* listed = leg.release();
    m_pSessionList->AddCallSession(listed);
    GenerateSessionCreatedEvent(listed, -1, false, -1, false);
}

void CSessionManager::ControlCompleteConference(const Msg::CSignalControlCompleteConfEvent& event, int32_t referLine)
{
    if (event.controlledLineID == -1 || event.secondLegLineID == -1) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call not found");
        return;
    }
    CCallSession* firstCall = ControlledCall(event.controlledLineID);
    IConferenceSession* conference =
        firstCall ? nullptr : m_pSessionList->FindConferenceSessionByLine(event.controlledLineID);
    if (!firstCall && !conference) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Session one not found");
        return;
    }
    const int32_t firstState = firstCall ? firstCall->GetStateId() : conference->GetConferenceState();
    if (firstState != CSessionState::Held && firstState != CSessionState::Holding) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Session one is not in held state");
        return;
    }
    CCallSession* secondCall = ControlledCall(event.secondLegLineID);
    if (!secondCall) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Session two not found");
        return;
    }
    if (secondCall->GetStateId() != CSessionState::Active) {
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Session two is not in active state");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    // The join result of session one answers the controller.
    CBaseSession* answering = firstCall;
    if (!answering)
        answering = dynamic_cast<CBaseSession*>(conference->GetHostCallSession());
    if (answering) {
        answering->SetPendingControlRequestId(referLine);
        answering->SetControlRequestAnsweredByJoinResult(true);
    }
    PostOODReferCommand(m_signalingManagerId, kOODCompleteConference, secondCall->GetSessionId(),
                        firstCall ? firstCall->GetSessionId() : conference->GetConferenceId(), Utils::CStringW(),
                        Utils::CStringW(), -1);
}

void CSessionManager::ControlConsultSupervisor(const Msg::CSignalControlConsultSupervisorEvent& event,
                                               int32_t referLine)
{
    Utils::CLogger* log = Utils::Log();
    if (!HasActiveCallSessions()) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"On3pccControlEvent: Consult Supervisor: failure: No active call");
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"No active call to consult supervisor");
        return;
    }
    Utils::CStringW requested;
    requested.Format(L"%s;local-tag=%s;remote-tag=%s", event.targetCallID.GetString(), event.targetLocalTag.GetString(),
                     event.targetRemoteTag.GetString());
    if (requested != GetActiveDialogId()) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"On3pccControlEvent: Consult Supervisor: failure: dialogID does not match");
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"No pending Supervisor Assist invocation");
        return;
    }
    if (!m_pFeatureManager || !m_pFeatureManager->HasPendingSupervisorAssist(requested)) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"On3pccControlEvent: Consult Supervisor: failure: No pending SA invocation");
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"No pending Supervisor Assist invocation");
        return;
    }
    m_pFeatureManager->ClearPendingSupervisorAssist(requested);
    CCallSession* call = ControlledCall(event.controlledLineID);
    if (!call && event.controlledLineID != -1) {
        if (IConferenceSession* conference = m_pSessionList->FindConferenceSessionByLine(event.controlledLineID))
            call = dynamic_cast<CCallSession*>(conference->GetHostCallSession());
    }
    if (!call) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"On3pccControlEvent : Consult Supervisor: failure: no call found");
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"Call not found");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    PostOODReferCommand(m_signalingManagerId, kOODConsultSupervisor, call->GetSessionId(), -1, event.remoteAddress,
                        requested, referLine);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"On3pccControlEvent: send consult supervisor OOD refer event to UI");
}

void CSessionManager::ControlCallSupervisor(const Msg::CSignalControlCallSupervisorEvent& event, int32_t referLine)
{
    if (!m_pFeatureManager || !m_pFeatureManager->HasPendingSupervisorAssist(kControlNoDialog)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"On3pccControlEvent:Call Supervisor: failure: No pending SA invocation");
        m_pSignalInterface->DenySession(referLine, kControlXferDenied, L"No pending Supervisor Assist invocation");
        return;
    }
    m_pFeatureManager->ClearPendingSupervisorAssist(kControlNoDialog);
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);

    const Utils::CURI account(
        Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::SipUserAccount, L""));
    Msg::CCreateSessionRequest request;
    request.targetId = m_signalingManagerId;
    request.mediaType = CCallSession::kMediaAudio;
    request.remoteAddress = event.remoteAddress;
    request.HoldReason = kControlSupervisorHoldReason;
    request.headers = Utils::CStringW(L"reason=qelto-action;cause=6;text=\"CallSupervisor\"&") +
                      L"alert-info=<cid:priority@" + account.GetHostNoParams() + L">;qelto-zq-alert-type=priority";
    CCallSession* session = nullptr;
    if (InternalCreateSession(request, session, referLine, nullptr, true, true, false) != 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"On3pccControlEvent:Call Supervisor: failure: unable to create a new call");
        m_pSignalInterface->NotifyController(referLine, kControlXferDenied, L"Unable to create a new call");
    }
}

} // namespace Control
