// Control::CSessionManager: telecommuter mode on the manager's side. The
// telecommuter session reports its end and asks the manager to carry out
// the requests it kept until its line to the remote phone was ready; the
// accept and unhold requests wait for that line first.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/session/TelecommuterSession.h"
#include "media/BaseMediaConnection.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"

namespace Control {

namespace {

Utils::CLogger& TelecommuterLog()
{
    return *Utils::Log();
}

// A create request that asks for an intercom call reserves no appearance.
bool TcReservesAppearance(const Utils::CStringW& requestURL)
{
    return requestURL.IsEmpty() || requestURL.Find(L"auto-intercom") >= 0 || requestURL.Find(L"dial-intercom") >= 0;
}

constexpr int32_t kTcHoldReasonNewCall = 8;
constexpr int32_t kTcConferenceInProgress = 2;

} // namespace

std::unique_ptr<ITelecommuterSession> CSessionManager::BuildTelecommuterSession()
{
    if (m_ports.makeTelecommuterSession)
        return m_ports.makeTelecommuterSession(this, this, this);
    return std::make_unique<CTelecommuterSession>(this, this, this, m_ports.dialingRules);
}

// ----- the telecommuter session's reports -----

void CSessionManager::TelecommuterSessionEnded()
{
    // The session may still be running (it reports from its own handling):
    // it is deleted once the current dispatch returns.
    if (m_pOwnedTelecommuter)
        m_endedTelecommuters.push_back(std::move(m_pOwnedTelecommuter));
    m_pTelecommuter = nullptr;
}

void CSessionManager::TelecommuterAcceptParticipantMedia(CCallSession* line, CCallSession* participant)
{
    if (!line || !participant)
        return;
    line->SetMediaForShuffle(participant);
    line->MediaAccept();
}

void CSessionManager::TelecommuterTCEstablished()
{
    TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"TelecommuterTCEstablished() ");
    if (!m_pTelecommuter)
        return;
    ITelecommuterSession& telecommuter = *m_pTelecommuter;
    CCallSession* line = telecommuter.GetCallSession();
    const Msg::CCreateSessionRequest* kept = telecommuter.GetCreateRequest();

    if (kept && (!kept->remoteAddress.IsEmpty() || !kept->requestURL.IsEmpty())) {
        const Msg::CCreateSessionRequest request(*kept);
        CCallSession* call = m_pOffHookDialedSession;
        if (call) {
            // The number is dialed on the off-hook session as if typed.
            call->SetRequestURL(request.requestURL);
            call->SetLinkedSession(line);
            call->SetMediaForShuffle(line);
            if (Utils::CBaseMediaConnection* audio = call->GetAudioConnection())
                audio->SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
            call->GoOffHook(false);
            DigitsDialed(request.remoteAddress);
        } else {
            const int32_t result = InternalCreateSession(request, call, request.observingUALineId, line,
                                                         TcReservesAppearance(request.requestURL), false, false);
            if (result != 0 || !call) {
                // The call asked for cannot be made: its requester learns so.
                AnswerCreateRequest(request, result != 0 ? result : 1, nullptr);
                return;
            }
            call->SetLinkedSession(line);
            telecommuter.HandOverSession(call);
        }
        if (line)
            line->SetLinkedSession(call);
        Msg::CCreateSessionResponse response;
        response.connectionId = call->GetSessionId();
        response.remoteAddress = call->GetDestinationURL();
        response.remoteUserContactId.Set(call->GetContactId());
        response.requestURL = request.requestURL;
        SendResponse(request, response, 0);
        return;
    }

    if (CCallSession* incoming = telecommuter.GetPendingIncomingSession()) {
        incoming->SetWaitingForTelecommuter(false);
        telecommuter.SetPendingIncomingSession(nullptr);
        // Answered the usual way, as the user's own accept would be.
        Msg::CAcceptSessionRequest accept;
        accept.targetId = m_signalingManagerId;
        accept.connectionId = incoming->GetSessionId();
        GetMessageManager()->SendMessage(&accept, 0);
    }
}

void CSessionManager::TelecommuterAnswerCallSession()
{
    TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"TelecommuterAnswerCallSession() ");
    if (!m_pTelecommuter)
        return;
    const int32_t controlSessionId = m_pTelecommuter->GetAnswerThroughControlSessionId();
    if (controlSessionId != -1) {
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION,
                                  L"TelecommuterAnswerCallSession(): answer session through CTI. ");
        m_pTelecommuter->SetAnswerThroughControlSessionId(-1);
        AnswerCallSession(controlSessionId, -1);
        return;
    }
    TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"TelecommuterAnswerCallSession(): answer call from UI. ");
    const Msg::CAcceptSessionRequest* kept = m_pTelecommuter->GetAcceptRequest();
    if (!kept)
        return;
    const Msg::CAcceptSessionRequest request(*kept);
    const int32_t result = AnswerCallSession(request.connectionId, -1);
    Msg::CAcceptSessionResponse response;
    response.connectionId = request.connectionId;
    SendResponse(request, response, result);
    CCallSession* session = GetCallSession(request.connectionId);
    if (result != 0 || !session)
        return;
    TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION,
                              L"TelecommuterAnswerCallSession(): session is answered successfully. ");
    PostAcceptedEstablishedEvent(request, *session);
}

void CSessionManager::TelecommuterUnholdCallSession()
{
    TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"TelecommuterUnholdCallSession() ");
    if (!m_pTelecommuter)
        return;
    ITelecommuterSession& telecommuter = *m_pTelecommuter;
    const int32_t mode = telecommuter.GetUnholdMode();
    const int32_t controlSessionId = telecommuter.GetCTIUnholdSessionId();
    if (controlSessionId != -1) {
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION,
                                  L"TelecommuterUnholdCallSession(): unhold call through CTI. ");
        const Utils::CStringW text1 = telecommuter.GetCTIUnholdText1();
        const Utils::CStringW text2 = telecommuter.GetCTIUnholdText2();
        telecommuter.SetCTIUnholdRequest(-1, Utils::CStringW(), Utils::CStringW());
        UnholdCallSession(controlSessionId, text1, text2, mode);
        return;
    }
    TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"TelecommuterUnholdCallSession(): unhold call from UI. ");
    const Msg::CUnholdSessionRequest* kept = telecommuter.GetUnholdRequest();
    if (!kept)
        return;
    const Msg::CUnholdSessionRequest request(*kept);
    const int32_t result = UnholdCallSession(request.connectionId, Utils::CStringW(), Utils::CStringW(), mode);
    if (result == 532) {
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestUnholdSession(): rc =  RC_AUTO_UNHOLD_ACTIVE");
        return;
    }
    Msg::CUnholdSessionResponse response;
    response.connectionId = request.connectionId;
    SendResponse(request, response, result);
}

void CSessionManager::TelecommuterUnholdConference()
{
    TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"TelecommuterUnholdConference() ");
    const Msg::CConferenceResumeRequest* kept =
        m_pTelecommuter ? m_pTelecommuter->GetResumeConferenceRequest() : nullptr;
    if (!kept)
        return;
    const Msg::CConferenceResumeRequest request(*kept);
    const int32_t result = UnholdConference(request.conferenceId);
    Msg::CConferenceResumeResponse response;
    response.conferenceId = request.conferenceId;
    SendResponse(request, response, result == kTcConferenceInProgress ? 0 : result);
    if (result != 0 && result != kTcConferenceInProgress)
        return;
    if (CBaseConferenceSession* conference = FindConference(request.conferenceId))
        GenerateConferenceResumedEvent(*conference);
    else
        TelecommuterLog().LogError(Utils::LOG_CAT_SESSION,
                                   L"TelecommuterUnholdConference(): Unable to locate the conference (ID= %d). "
                                   L"GenerateConferenceResumedEvent failed.",
                                   request.conferenceId);
}

// ----- requests that wait for the line -----

bool CSessionManager::AcceptInTelecommuterMode(const Msg::CAcceptSessionRequest& request, CCallSession& session,
                                               int32_t& result)
{
    if (!IsTelecommuterMode() || !m_pTelecommuter)
        return false;
    ITelecommuterSession& telecommuter = *m_pTelecommuter;
    const CCallSession* line = telecommuter.GetCallSession();
    if (!line)
        return false;

    if (line->GetStateId() == CSessionState::Ringing && telecommuter.GetCallState() == 0) {
        // The remote phone still rings: the call is answered once it
        // connects. Only one call can wait for it.
        for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
            const auto* call = dynamic_cast<const CCallSession*>(entry);
            if (call && call->IsWaitingForTelecommuter()) {
                Msg::CFailedEvent failed;
                failed.targetId = m_signalingManagerId;
                failed.connectionId = request.connectionId;
                failed.errorCode = 1;
                GetMessageManager()->SendMessage(&failed, 0);
                result = kTelecommuterAnswerLater;
                return true;
            }
        }
        session.SetWaitingForTelecommuter(true);
        result = 0;
        return true;
    }

    if (telecommuter.GetCallState() == CTelecommuterSession::SHUFFLE_STABLE && IsAnyOtherCallActive()) {
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"Need to held active session before answer.");
        telecommuter.SetWaitingForHold(true);
        telecommuter.SetPendingOperation(CTelecommuterSession::PENDING_ANSWER);
        telecommuter.SetAcceptRequest(request);
        telecommuter.SetAnswerThroughControlSessionId(-1);
        result = AutoHoldActiveSession(-1, false, kTcHoldReasonNewCall, false);
        if (result == 0) {
            result = kTelecommuterAnswerLater;
            return true;
        }
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"Session is not held. Return previous state.");
        telecommuter.SetWaitingForHold(false);
        telecommuter.SetPendingOperation(CTelecommuterSession::PENDING_NONE);
        return true;
    }
    return false;
}

bool CSessionManager::UnholdInTelecommuterMode(const Msg::CUnholdSessionRequest& request, int32_t& result)
{
    if (!IsTelecommuterMode() || !m_pTelecommuter || !m_pTelecommuter->GetCallSession() ||
        m_pTelecommuter->GetCallState() != CTelecommuterSession::SHUFFLE_STABLE)
        return false;
    const bool otherActive = IsAnyOtherCallActive();
    if (!otherActive && !AreAllOtherCallsHeld())
        return false;

    ITelecommuterSession& telecommuter = *m_pTelecommuter;
    telecommuter.SetWaitingForHold(true);
    telecommuter.SetPendingOperation(CTelecommuterSession::PENDING_UNHOLD);
    telecommuter.SetUnholdRequest(request);
    telecommuter.SetCTIUnholdRequest(-1, Utils::CStringW(), Utils::CStringW());
    if (otherActive) {
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"Need to hold active call session before unhold.");
        result = AutoHoldActiveSession(-1, false, kTcHoldReasonNewCall, false);
    } else {
        // The line is resumed first; the call alone follows once it is up.
        telecommuter.SetUnholdMode(1);
        result = UnholdLinkedSession(request.connectionId);
    }
    if (result == 0) {
        result = kTelecommuterAnswerLater;
        return true;
    }
    if (otherActive) {
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"Session is not held. Return previous state.");
    } else {
        TelecommuterLog().LogInfo(Utils::LOG_CAT_SESSION, L"Session is not resumed. Return previous state.");
        telecommuter.SetUnholdMode(0);
    }
    telecommuter.SetWaitingForHold(false);
    telecommuter.SetPendingOperation(CTelecommuterSession::PENDING_NONE);
    return true;
}

void CSessionManager::PostAcceptedEstablishedEvent(const Msg::CAcceptSessionRequest& request, CCallSession& session)
{
    Msg::CEstablishedEvent established;
    established.targetId = m_signalingManagerId;
    established.connectionId = request.connectionId;
    established.remoteOffHook.Set(request.remoteOffHook);
    if (const Utils::CBaseMediaConnection* connection = session.GetAudioConnection()) {
        const bool secure = connection->protocol == Utils::MEDIA_PROTOCOL_SRTP;
        TelecommuterLog().LogDebug(Utils::LOG_CAT_SESSION, L"OnrequestAcceptSession(): secure= %d.", secure ? 1 : 0);
        established.audioSecure.Set(secure);
    }
    CLineAppearance appearance;
    if (RefreshSessionLineAppearance(session, session.IsFocusOrBridge() ? 10 : 7, appearance))
        established.lineAppearance.Set(appearance);
    GetMessageManager()->SendMessage(&established, 0);
}

// ----- the unheld event -----

void CSessionManager::OnEventUnheld(const Msg::CUnheldEvent& event)
{
    if (m_pTelecommuter &&
        Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::ShufflingEnabled, 0) != 0)
        m_pTelecommuter->ProcessUnheldEvent(event);
}

} // namespace Control
