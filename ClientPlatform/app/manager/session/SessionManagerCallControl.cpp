// Control::CSessionManager: remote call control. The call server drives the
// user's calls with REFERs, which the user agent turns into control events;
// each is refused (DenySession) or taken on (AcceptControlRequest) and its
// outcome reported to the controller (NotifyController), at once or later
// through the session that observes the REFER line. Only inside the Qelto
// environment. This file holds the entry and the orders on one call: make,
// answer, hold, resume, single-step transfer, REFER and end.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalControlEvents.h"

namespace Control {
namespace {

constexpr int32_t kControlDenied = 403;
constexpr int32_t kControlUnauthorized = 401;
constexpr int32_t kControlTimeout = 408;
constexpr int32_t kControlOk = 200;
constexpr int32_t kControlLoginModeTelecommuter = 3;
// The telecommuter line's call states (GetCallState).
constexpr int32_t kControlTcIdle = 0;
constexpr int32_t kControlTcConnected = 4;
// The telecommuter session's pending operations.
constexpr int32_t kControlTcNone = 0;
constexpr int32_t kControlTcAnswer = 2;
constexpr int32_t kControlTcUnhold = 3;
// Line appearance states of an answered conference's host.
constexpr int32_t kControlAppearanceOnCall = 7;
constexpr int32_t kControlAppearanceOnConference = 10;
// The hold reason of a controller's hold.
constexpr int32_t kControlHoldReason = 1;
// The hold reason of an automatic hold before answering or resuming.
constexpr int32_t kControlAutoHoldReason = 8;

bool ControlIsTelecommuterMode()
{
    return Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1) ==
           kControlLoginModeTelecommuter;
}

} // namespace

CCallSession* CSessionManager::ControlledCall(int32_t line) const
{
    if (line == -1 || !m_pSessionList)
        return nullptr;
    return dynamic_cast<CCallSession*>(m_pSessionList->FindSessionByLine(line));
}

void CSessionManager::On3pccControlEvent(const Msg::CSignalBaseEvent& event)
{
    const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    if (!lineEvent || !m_pSignalInterface || !m_pSessionList) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"On3pccControlEvent: %ls cannot be handled here.",
                               event.GetElementName().GetString());
        return;
    }
    const int32_t line = lineEvent->lineNumber;
    if (!m_bQeltoEnvironment) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"On3pccControlEvent: Not in the Qelto Environment -  Reject request : %ls",
                              event.GetElementName().GetString());
        m_pSignalInterface->DenySession(line, kControlDenied, L"Forbidden");
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"On3pccControlEvent: Processing 3PCC Control Event: %ls",
                          event.GetElementName().GetString());

    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_CONTROL_MAKE_CALL_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlMakeCallEvent*>(&event))
            ControlMakeCall(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_ANSWER_CALL_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlAnswerCallEvent*>(&event))
            ControlAnswerCall(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_HOLD_CALL_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlHoldCallEvent*>(&event))
            ControlHoldCall(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_RESUME_CALL_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlResumeCallEvent*>(&event))
            ControlResumeCall(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_SS_CONFERENCE_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlSSConferenceEvent*>(&event))
            ControlSingleStepConference(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_INIT_XFER_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlInitXferEvent*>(&event))
            ControlInitTransferOrConference(event.typeId, order->controlledLineID, order->remoteAddress, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_INIT_CONF_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlInitConfEvent*>(&event))
            ControlInitTransferOrConference(event.typeId, order->controlledLineID, order->remoteAddress, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_COMPLETE_XFER_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlCompleteXferEvent*>(&event))
            ControlCompleteTransfer(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_ATTENDED_XFER_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlAttendedXferEvent*>(&event))
            ControlAttendedTransfer(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_COMPLETE_CONF_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlCompleteConfEvent*>(&event))
            ControlCompleteConference(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_CONSULT_SUPERVISOR_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlConsultSupervisorEvent*>(&event))
            ControlConsultSupervisor(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_CALL_SUPERVISOR_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlCallSupervisorEvent*>(&event))
            ControlCallSupervisor(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_SS_TRANSFER_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlSSTransferEvent*>(&event))
            ControlSingleStepTransfer(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_REFER_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlReferEvent*>(&event))
            ControlRefer(*order, line);
        break;
    case Msg::eMSG_SIGNAL_CONTROL_END_CALL_EVENT:
        if (const auto* order = dynamic_cast<const Msg::CSignalControlEndCallEvent*>(&event))
            ControlEndCall(*order, line);
        break;
    default:
        break;
    }
}

void CSessionManager::ControlMakeCall(const Msg::CSignalControlMakeCallEvent& event, int32_t referLine)
{
    const Utils::CStringW paiUser = Utils::CURI(event.pai).GetUser();
    bool known = false;
    for (unsigned i = 0; i < m_userIdentities.GetCount() && !known; ++i)
        known = m_userIdentities.GetAt(static_cast<int>(i))->identity == paiUser;
    if (!known) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"On3pccControlEvent: PAI is not in the list of Identities for this user -  Reject request : %ls",
            event.pai.GetString());
        m_pSignalInterface->DenySession(referLine, kControlUnauthorized,
                                        L"UnAuthorized (PAI Header is not Authorized)");
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"On3pccControlEvent: PAI is successfully authenticated : %ls",
                          event.pai.GetString());
    const bool telecommuterCall = m_pTelecommuter && m_pTelecommuter->GetCallSession();
    if ((!telecommuterCall && HasActiveCallSessions()) || m_pOffHookDialedSession) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Failure due to an active call");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    Msg::CCreateSessionRequest request;
    request.targetId = -1;
    request.mediaType = CCallSession::kMediaAudio;
    request.remoteAddress = event.remoteAddress;
    request.headers = event.referToHeaders;
    request.parameters = event.referToParameters;
    request.remoteOffHook = true;
    request.observingUALineId = referLine;
    GetMessageManager()->SendMessage(&request, 0);
}

void CSessionManager::ControlAnswerCall(const Msg::CSignalControlAnswerCallEvent& event, int32_t referLine)
{
    CCallSession* call = ControlledCall(event.controlledLineID);
    IConferenceSession* conference = nullptr;
    if (!call && event.controlledLineID != -1)
        conference = m_pSessionList->FindConferenceSessionByLine(event.controlledLineID);
    if (!call && !conference) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not found");
        return;
    }
    const int32_t state = call ? call->GetStateId() : conference->GetConferenceState();
    if (state < CSessionState::IncomingRinging || state > CSessionState::Unholding) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not in valid state");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    const int32_t id = call ? call->GetSessionId() : conference->GetConferenceId();
    if (state == CSessionState::IncomingRinging && !AnswerForController(call, conference, id)) {
        m_pSignalInterface->NotifyController(referLine, kControlDenied, L"Call cannot be answered");
        return;
    }
    m_pSignalInterface->NotifyController(referLine, kControlOk, L"OK");
}

bool CSessionManager::AnswerForController(CCallSession* call, IConferenceSession* conference, int32_t id)
{
    CCallSession* telecommuterCall =
        ControlIsTelecommuterMode() && m_pTelecommuter ? m_pTelecommuter->GetCallSession() : nullptr;
    if (telecommuterCall && telecommuterCall->GetStateId() == CSessionState::Ringing &&
        m_pTelecommuter->GetCallState() == kControlTcIdle) {
        // The remote phone still rings: the call is answered once it connects.
        if (call)
            call->SetWaitingForTelecommuter(true);
        return true;
    }
    int32_t result = 0;
    if (telecommuterCall && m_pTelecommuter->GetCallState() == kControlTcConnected && IsAnyOtherCallActive()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Need to hold active call session before answer.");
        m_pTelecommuter->SetWaitingForHold(true);
        m_pTelecommuter->SetPendingOperation(kControlTcAnswer);
        m_pTelecommuter->SetAnswerThroughControlSessionId(id);
        result = AutoHoldActiveSession(-1, false, kControlAutoHoldReason, false);
        if (result != 0) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Session is not held. Return previous state.");
            m_pTelecommuter->SetWaitingForHold(false);
            m_pTelecommuter->SetPendingOperation(kControlTcNone);
            m_pTelecommuter->SetAnswerThroughControlSessionId(-1);
        }
    } else {
        result = AnswerCallSession(id, -1);
    }
    if (result != 0)
        return false;

    if (call) {
        Msg::CEstablishedEvent established;
        established.targetId = m_signalingManagerId;
        established.connectionId = id;
        established.remoteOffHook.Set(true);
        GetMessageManager()->SendMessage(&established, 0);
        return true;
    }
    Msg::CConferenceEstablishedEvent established;
    established.targetId = m_signalingManagerId;
    established.conferenceId = id;
    if (auto* host = dynamic_cast<CCallSession*>(conference->GetHostCallSession())) {
        RefreshLineAppearance(host, host->GetLineAppearanceId(), host->GetLineAppearanceOwner(),
                              host->IsFocusOrBridge() ? kControlAppearanceOnConference : kControlAppearanceOnCall,
                              established.lineAppearance);
        host->StampCreationTime();
    }
    GetMessageManager()->SendMessage(&established, 0);
    return true;
}

void CSessionManager::ControlHoldCall(const Msg::CSignalControlHoldCallEvent& event, int32_t referLine)
{
    CCallSession* call = ControlledCall(event.controlledLineID);
    if (!call) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not found");
        return;
    }
    const int32_t state = call->GetStateId();
    if (state != CSessionState::Active && state != CSessionState::Holding) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not in valid state");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    if (state == CSessionState::Active &&
        HoldCallSession(call->GetSessionId(), kControlHoldReason, event.referToHeaders, event.referToParameters) != 0) {
        m_pSignalInterface->NotifyController(referLine, kControlDenied, L"Call cannot be held");
        return;
    }
    m_pSignalInterface->NotifyController(referLine, kControlOk, L"OK");
}

void CSessionManager::ControlResumeCall(const Msg::CSignalControlResumeCallEvent& event, int32_t referLine)
{
    CCallSession* call = ControlledCall(event.controlledLineID);
    if (!call) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not found");
        return;
    }
    const int32_t state = call->GetStateId();
    if (state != CSessionState::Held && state != CSessionState::Unholding) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not in valid state");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    int32_t result = 0;
    if (state == CSessionState::Held) {
        result = ResumeThroughTelecommuter(*call, event);
        if (result == -1)
            result = UnholdCallSession(call->GetSessionId(), event.referToHeaders, event.referToParameters, 0);
    }
    if (result != 0) {
        m_pSignalInterface->NotifyController(referLine, kControlDenied, L"Call cannot be resumed");
        return;
    }
    m_pSignalInterface->NotifyController(referLine, kControlOk, L"OK");
}

int32_t CSessionManager::ResumeThroughTelecommuter(const CCallSession& call,
                                                   const Msg::CSignalControlResumeCallEvent& event)
{
    if (!ControlIsTelecommuterMode() || !m_pTelecommuter || !m_pTelecommuter->GetCallSession() ||
        m_pTelecommuter->GetCallState() != kControlTcConnected)
        return -1;
    const bool otherActive = IsAnyOtherCallActive();
    if (!otherActive && !AreAllOtherCallsHeld())
        return -1;
    m_pTelecommuter->SetWaitingForHold(true);
    m_pTelecommuter->SetPendingOperation(kControlTcUnhold);
    m_pTelecommuter->SetCTIUnholdRequest(call.GetSessionId(), event.referToHeaders, event.referToParameters);
    int32_t result = 0;
    if (otherActive) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Need to hold active call session before unhold.");
        result = AutoHoldActiveSession(-1, false, kControlAutoHoldReason, false);
        if (result != 0)
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Session is not held. Return previous state.");
    } else {
        m_pTelecommuter->SetUnholdMode(1);
        result = UnholdLinkedSession(call.GetSessionId());
        if (result != 0) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Session is not resumed. Return previous state.");
            m_pTelecommuter->SetUnholdMode(0);
        }
    }
    if (result != 0) {
        m_pTelecommuter->SetWaitingForHold(false);
        m_pTelecommuter->SetPendingOperation(kControlTcNone);
        m_pTelecommuter->SetCTIUnholdRequest(-1, Utils::CStringW(), Utils::CStringW());
    }
    return result;
}

void CSessionManager::ControlSingleStepTransfer(const Msg::CSignalControlSSTransferEvent& event, int32_t referLine)
{
    CCallSession* call = ControlledCall(event.controlledLineID);
    if (!call) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not found");
        return;
    }
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    m_pSignalInterface->SetSessionObserver(call->GetUALineId(), referLine);
    if (call->UnattendedTransfer(Utils::CStringW()) != 0)
        m_pSignalInterface->NotifyController(referLine, kControlDenied, L"Failed to send Refer");
}

void CSessionManager::ControlRefer(const Msg::CSignalControlReferEvent& event, int32_t referLine)
{
    m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
    if (m_pSignalInterface->ReferFromRefer(event.dialogLineID) != 0)
        m_pSignalInterface->NotifyController(referLine, kControlDenied, L"Failed to send Refer");
}

void CSessionManager::ControlEndCall(const Msg::CSignalControlEndCallEvent& event, int32_t referLine)
{
    if (event.controlledLineID == -1) {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not found");
        return;
    }
    int32_t result = 0;
    if (CCallSession* call = ControlledCall(event.controlledLineID)) {
        m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
        m_pSignalInterface->SetSessionObserver(call->GetUALineId(), referLine);
        result = EndSession(call->GetSessionId());
    } else if (IConferenceSession* conference = m_pSessionList->FindConferenceSessionByLine(event.controlledLineID)) {
        m_pSignalInterface->AcceptControlRequest(referLine, 0, 0);
        const int32_t conferenceId = conference->GetConferenceId();
        m_pSignalInterface->SetSessionObserver(conferenceId, referLine);
        result = EndConference(conferenceId, false);
    } else {
        m_pSignalInterface->DenySession(referLine, kControlDenied, L"Call not found");
        return;
    }
    if (result == Config::kResultSessionNotFound)
        m_pSignalInterface->NotifyController(referLine, kControlTimeout, L"Request Timeout");
    else
        m_pSignalInterface->NotifyController(referLine, kControlOk, L"OK");
}

} // namespace Control
