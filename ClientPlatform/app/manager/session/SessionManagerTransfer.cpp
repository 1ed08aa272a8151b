// Control::CSessionManager: the transfers the user asks for. An attended
// transfer moves a call to another call of the user and waits at most
// 8,000 ms for its outcome; an unattended one moves it to a dialed address.
// Both hold the call first where needed: the call keeps the request until
// its hold is through, and the request is then dispatched anew. The
// outcome comes from the call session (SessionTransferred) or from the
// attended-transfer timer, whichever is first.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/MessageTypeIds.h"

namespace Control {
namespace {

constexpr unsigned kAttendedTransferTimeoutMs = 8000;
constexpr int32_t kTransferQueued = 3;
constexpr int32_t kRequestTimeout = 408;

Config::CConfigurationManager& TransferConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

// Characters below 33 are cut from both ends.
Utils::CStringW TrimTarget(const Utils::CStringW& text)
{
    const wchar_t* begin = text.GetString();
    const wchar_t* end = begin + text.GetLength();
    while (begin < end && static_cast<unsigned>(*begin) < 33)
        ++begin;
    while (end > begin && static_cast<unsigned>(end[-1]) < 33)
        --end;
    return Utils::CStringW(begin, static_cast<int>(end - begin));
}

bool UserTransferSucceeded(int32_t status)
{
    return status == 180 || status == 200 || status == 202;
}

bool ControlTransferSucceeded(int32_t status)
{
    return status == 200 || status == 202;
}

} // namespace

void CSessionManager::AnswerTransferRequest(const Msg::CTransferSessionRequest& request, int32_t resultCode)
{
    Msg::CTransferSessionResponse response;
    response.connectionId = request.connectionId;
    SendResponse(request, response, resultCode);
}

void CSessionManager::OnRequestTransferSession(const Msg::CTransferSessionRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestTransferSession().");
    if (!m_bStarted) {
        log->LogError(Utils::LOG_CAT_SESSION, L"OnRequestTransferSession: m_bStarted = %d, Invalid State.",
                      m_bStarted ? 1 : 0);
        Msg::CTransferSessionResponse response;
        SendResponse(request, response, Config::kResultInvalidState);
        return;
    }
    Media::IAudioManager* audio = m_pMediaManager ? m_pMediaManager->GetAudioManager() : nullptr;
    if (!audio || !audio->IsAvailable()) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"OnRequestTransferSession(). Handsfree device disabled!!!, request rejected");
        AnswerTransferRequest(request, Config::kResultDeviceUnusable);
        return;
    }

    const int32_t targetId = request.transferTargetConnectionId.IsSet() ? request.transferTargetConnectionId.Get() : -1;
    CCallSession* target = targetId >= 0 ? GetCallSession(targetId) : nullptr;
    // Outside the Qelto environment only an active call can be the other
    // end of an attended transfer.
    const bool attended = target && (m_bQeltoEnvironment || target->GetStateId() == CSessionState::Active);
    const int32_t result =
        attended ? RequestAttendedTransfer(request, target) : UnattendedTransferOfCallSession(request, target);
    if (result >= 0)
        AnswerTransferRequest(request, result);
}

// The unattended branch: the answer, or -1 when the request waits.
int32_t CSessionManager::UnattendedTransferOfCallSession(const Msg::CTransferSessionRequest& request,
                                                         CCallSession* target)
{
    Utils::CLogger* log = Utils::Log();
    Utils::CStringW text = request.transferTarget.IsSet() ? request.transferTarget.Get() : Utils::CStringW();
    if (target) {
        // The user's other call, not active: the transfer goes to its
        // address and the call itself ends.
        text = target->GetDestinationURL();
        const int32_t targetId = target->GetSessionId();
        EndTransferTarget(targetId);
    }
    text = TrimTarget(text);
    if (text.IsEmpty())
        return Config::kResultFailed;
    if (m_ports.dialingRules && request.applyDialingRules.IsSet() && request.applyDialingRules.Get())
        text = m_ports.dialingRules->ApplyDialingRulesToNumber(text);
    QualifyAddress(text);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestTransferSession(). sTransferTarget= %ls.", text.GetString());

    CCallSession* session = GetCallSession(request.connectionId);
    if (text.IsEmpty() || !session)
        return Config::kResultFailed;

    if (session->GetStateId() == CSessionState::Held) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"UnattendedTransferOfCallSession(): Call on Hold - start Transferring ");
        const int32_t result = session->UnattendedTransfer(text);
        if (result == 0) {
            QueuePendingRequest(request);
            return -1;
        }
        if (result == Config::kResultInProgress) {
            session->QueuePendingRequest(request);
            return -1;
        }
        return Config::kResultFailed;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"UnattendedTransferOfCallSession(): Call was not on Hold - start Holding ");
    const int32_t result = HoldCallSession(session->GetSessionId(), 1, Utils::CStringW(), Utils::CStringW());
    if (result == 0 || result == Config::kResultInProgress) {
        // Sent again by SessionHeld once the call is held.
        session->QueuePendingRequest(request);
        return -1;
    }
    return Config::kResultFailed;
}

// The attended branch: the answer, or -1 when the request waits.
int32_t CSessionManager::RequestAttendedTransfer(const Msg::CTransferSessionRequest& request, CCallSession* target)
{
    const bool consult = request.consult.IsSet() && request.consult.Get();
    const int32_t result = AttendedTransferOfCallSession(request.connectionId, target->GetSessionId(), consult);
    if (result == 0) {
        QueuePendingRequest(request);
        return -1;
    }
    // A transfer that waits (its hold started, or the operation cannot start
    // yet) is queued like a started hold.
    if (result != Config::kResultInProgress && result != Config::kResultOperationCannotStart)
        return result;

    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: OnRequestTransferSession(): Queue transfer (REFER) request. Delay response.",
                          request.connectionId);
    // The call whose hold was started keeps the request, so that its
    // SessionHeld sends it again: the transferred call when it was not held
    // yet, else the target.
    CCallSession* keeper = target;
    if (result == Config::kResultInProgress) {
        CCallSession* session = GetCallSession(request.connectionId);
        if (session && session->GetStateId() != CSessionState::Held)
            keeper = session;
        else if (target->GetStateId() == CSessionState::Held)
            keeper = nullptr;
    }
    if (!keeper)
        return Config::kResultFailed;
    keeper->QueuePendingRequest(request);
    return kTransferQueued;
}

int32_t CSessionManager::AttendedTransferOfCallSession(int32_t sessionId, int32_t targetSessionId, bool consult)
{
    Utils::CLogger* log = Utils::Log();
    CCallSession* session = GetCallSession(sessionId);
    if (!session)
        return Config::kResultSessionNotFound;
    CCallSession* target = GetCallSession(targetSessionId);
    if (!target)
        return Config::kResultFailed;

    if (TransferConfig().GetIntValue(Config::Param::UseNoHoldTransferType, 1) == 0) {
        // Both calls are held before the REFER goes out.
        int32_t holdId = -1;
        if (session->GetStateId() != CSessionState::Held) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"AttendedTransferOfCallSession(): Transferee call session is not on Hold - start Holding ");
            holdId = sessionId;
        } else if (target->GetStateId() != CSessionState::Held) {
            log->LogInfo(
                Utils::LOG_CAT_SESSION,
                L"AttendedTransferOfCallSession(): Transfer target call session is not on Hold - start Holding ");
            holdId = targetSessionId;
        }
        if (holdId >= 0) {
            const int32_t held = HoldCallSession(holdId, 1, Utils::CStringW(), Utils::CStringW());
            if (held == 0)
                return Config::kResultInProgress;
            log->LogError(Utils::LOG_CAT_SESSION, L"CSessionManager::AttendedTransferOfCallSession failed, rc = %d ",
                          held);
            return held;
        }
    }

    const int32_t result = session->AttendedTransfer(target, false, consult);
    if (result != 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CSessionManager::AttendedTransferOfCallSession failed, rc = %d ",
                      result);
        return result;
    }
    if (target->GetStateId() == CSessionState::Ringing)
        target->SetState(CSessionState::TransferredToWhileRinging);
    ArmSessionTimer(m_attendedTransferTimers, TIMER_ATTENDED_TRANSFER, L"ATTENDED TRANSFER TIMEOUT",
                    kAttendedTransferTimeoutMs, sessionId);
    return 0;
}

void CSessionManager::PostIdleWhenNoActiveCalls()
{
    if (m_pSessionList && m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface))
        return;
    m_bCallsActiveOnServer = false;
    Msg::CCallStateIdleEvent idle;
    idle.targetId = m_signalingManagerId;
    GetMessageManager()->SendMessage(&idle, 0);
}

void CSessionManager::FinishTransferredSession(CBaseSession& session)
{
    GenerateSessionEndedEvent(session.GetSessionId(), Utils::CStringW());
    DisposeSession(&session);
    PostIdleWhenNoActiveCalls();
}

void CSessionManager::SessionTransferred(CBaseSession* session, int32_t transferStatus)
{
    if (!session)
        return;
    Utils::CLogger* log = Utils::Log();
    const int32_t sessionId = session->GetSessionId();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"SessionTransferred(). id= %d, transfer status= %d.", sessionId,
                 transferStatus);
    auto* call = dynamic_cast<CCallSession*>(session);
    if (call && call->IsOutOfDialogTransferPending()) {
        OODSessionTransferred(session, transferStatus);
        return;
    }

    DeleteAttendedTransferTimers(sessionId);
    const Msg::MessagePtr pending = FindAndRemovePendingRequest(Msg::eMSG_TRANSFER_SESSION_REQUEST);
    const auto* request = dynamic_cast<const Msg::CTransferSessionRequest*>(pending.get());
    const bool failed = !UserTransferSucceeded(transferStatus);
    if (!request) {
        log->LogError(Utils::LOG_CAT_SESSION, L"SessionTransferred - Unable to locate pending transfer request.");
        // A failed transfer leaves the call up (held): only a call that is
        // gone leaves the list.
        if (!failed)
            FinishTransferredSession(*session);
        return;
    }

    Msg::CTransferSessionResponse response;
    response.connectionId = sessionId;
    response.displayTransferStatus = request->displayTransferStatus;
    SendResponse(*request, response, failed ? Config::kResultFailed : Config::kResultSuccess);

    const int32_t targetId =
        request->transferTargetConnectionId.IsSet() ? request->transferTargetConnectionId.Get() : -1;
    if (failed) {
        if (TransferConfig().GetIntValue(Config::Param::CallTransferMode, 0) != 0 && !m_bQeltoEnvironment &&
            GetCallSession(targetId)) {
            EndTransferTarget(targetId);
        }
    } else {
        CCallSession* target = GetCallSession(targetId);
        if (target && target->GetStateId() == CSessionState::TransferredToWhileRinging) {
            EndTransferTarget(targetId);
            log->LogInfo(Utils::LOG_CAT_SESSION, L"SessionTransferred - terminate transfer target session.");
        }
        FinishTransferredSession(*session);
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"SessionTransferred(). exit");
}

void CSessionManager::PostTransferStatus(int32_t sessionId, int32_t statusCode)
{
    Msg::CTransferSessionStatusEvent status;
    status.targetId = m_signalingManagerId;
    status.connectionId = sessionId;
    status.statusCode = statusCode;
    status.displayTransferStatus = true;
    GetMessageManager()->SendMessage(&status, 0);
}

void CSessionManager::OODSessionTransferred(CBaseSession* session, int32_t transferStatus)
{
    auto* call = dynamic_cast<CCallSession*>(session);
    if (!call)
        return;
    Utils::CLogger* log = Utils::Log();
    const int32_t sessionId = call->GetSessionId();
    if (!call->IsOutOfDialogTransferPending()) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"OODSessionTransferred(): session %d transfer should not be handled here .", sessionId);
        return;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OODSessionTransferred(). id= %d, transfer status= %d.", sessionId,
                 transferStatus);
    DeleteAttendedTransferTimers(sessionId);
    const bool failed = !ControlTransferSucceeded(transferStatus);
    if (call->GetPendingControlRequestId() != -1) {
        if (m_pSignalInterface)
            m_pSignalInterface->NotifyController(call->GetPendingControlRequestId(), transferStatus, Utils::CStringW());
        call->SetPendingControlRequestId(-1);
    }
    PostTransferStatus(sessionId, failed ? Config::kResultFailed : Config::kResultSuccess);
    call->SetOutOfDialogTransferPending(false);
    if (failed) {
        call->SetState(CSessionState::Held);
        return;
    }
    FinishTransferredSession(*call);
}

void CSessionManager::OnAttendedTransferTimeOut(const Msg::CTimerMessage& timer)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OnAttendedTransferTimeOut - Entry.");
    const auto sessionId = static_cast<int32_t>(timer.clientId);
    auto* session = m_pSessionList ? dynamic_cast<CCallSession*>(m_pSessionList->FindSession(sessionId)) : nullptr;
    const Msg::MessagePtr pending = FindAndRemovePendingRequest(Msg::eMSG_TRANSFER_SESSION_REQUEST);
    const auto* request = dynamic_cast<const Msg::CTransferSessionRequest*>(pending.get());
    if (!request) {
        if (!session) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"OnAttendedTransferTimeOut - pRequest and pSeesion both not exist, reutrn .");
            return;
        }
        if (!session->IsOutOfDialogTransferPending()) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"OnAttendedTransferTimeOut - Unable to locate pending transfer request.");
            return;
        }
        log->LogInfo(Utils::LOG_CAT_SESSION, L"OnAttendedTransferTimeOut - OOD Attended Transfer Timer Timeout.");
    }
    DeleteAttendedTransferTimers(sessionId);

    if (!request) {
        PostTransferStatus(sessionId, Config::kResultTimedOut);
        if (session->GetPendingControlRequestId() != -1) {
            if (m_pSignalInterface)
                m_pSignalInterface->NotifyController(session->GetPendingControlRequestId(), kRequestTimeout,
                                                     Utils::CStringW());
            session->SetPendingControlRequestId(-1);
        }
        if (GetCallSession(sessionId) == session) {
            session->SetState(CSessionState::Held);
            session->SetOutOfDialogTransferPending(false);
            log->LogInfo(Utils::LOG_CAT_SESSION, L"OnAttendedTransferTimeOut - Entry.");
        }
        return;
    }

    Msg::CTransferSessionResponse response;
    response.connectionId = sessionId;
    response.displayTransferStatus = request->displayTransferStatus;
    SendResponse(*request, response, Config::kResultTimedOut);

    const int32_t targetId =
        request->transferTargetConnectionId.IsSet() ? request->transferTargetConnectionId.Get() : -1;
    if (session && GetCallSession(sessionId) == session) {
        if (GetCallSession(targetId)) {
            EndTransferTarget(targetId);
        }
        // Ending the target may have ended this call too.
        if (GetCallSession(sessionId) == session)
            session->OnTransferPartnerNotice(targetId, L"Transfer TimeOut");
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OnAttendedTransferTimeOut - Entry.");
}

// EndSession reports the end itself: through the session's own report
// when it reports its events, or with an event of its own when the session
// could not be ended. Only a session that reports no events and ended gets
// the event here.
void CSessionManager::EndTransferTarget(int32_t targetId)
{
    const CCallSession* target = GetCallSession(targetId);
    const bool reportsItsEnd = target && target->GetGenerateEvents();
    if (EndSession(targetId) == 0 && !reportsItsEnd)
        GenerateSessionEndedEvent(targetId, Utils::CStringW());
}

} // namespace Control
