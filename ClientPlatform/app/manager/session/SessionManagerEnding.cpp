// Control::CSessionManager: the ways a session leaves the manager: ended on
// request or by the manager, failed sessions cleared by the session error
// timer, every session ended when the manager stops, and the end of the
// audio of a call kept while the signaling link was down.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <memory>

namespace Control {
namespace {

// The same text serves as the reason given to transfer partners and to
// GenerateSessionEndedEvent(). SessionEnded() writes an identical literal as the cause of a local
// end, so a change here needs the same change there to keep both paths reporting alike.
constexpr const wchar_t* kLocallyEnded = L"session locally ended";

} // namespace

// Returns 0 when the session ended, 23 when the id is unknown, and 1 when the call's End()
// returned false. A result of 1 does not mean the call is still there: it is removed in that case
// too.
int32_t CSessionManager::EndSession(int32_t sessionId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"EndSession(session id= %d).", sessionId);
    if (m_pSessionList->FindIMSession(sessionId)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"EndSession: Ending IM session.");
        // The first lookup only tests for existence. This one, with true, hands the session over,
        // so the unique_ptr deletes it once End() has returned.
        std::unique_ptr<CBaseSession> im(m_pSessionList->FindIMSession(sessionId, true));
        im->End();
        return 0;
    }
    CCallSession* session = GetCallSession(sessionId);
    if (!session) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"EndSession(session id= %d). Session not found.", sessionId);
        return 23;
    }

    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"EndSession: Ending call session.");
    if (session->GetStateId() == CSessionState::Failed) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"EndSession: Session state was eSS_FAILED.");
        // SessionFailed() restarts this timer for a failed call. Ending the failed call by request
        // stops the pending run.
        if (m_pSessionErrorTimer)
            m_pSessionErrorTimer->Stop();
    }
    // The other calls are told while this session still exists, so one that has it as transfer
    // partner can react before it is disposed of.
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* other = dynamic_cast<CCallSession*>(entry);
        if (other && other != session)
            other->OnTransferPartnerNotice(sessionId, kLocallyEnded);
    }
    // The call that initiated the transfer is ended first, through a recursive call with its own
    // id. Its result is ignored, so a failure there does not change what the caller gets for this
    // session.
    if (!m_bQeltoEnvironment && session->GetTransferorSession())
        EndSession(session->GetTransferorSession()->GetSessionId());
    // The line appearance is read here because the session is gone after SessionRemoved().
    if (session->IsCallPreserved())
        m_pRemoteSessionManager->SetPreservedDialog(session->GetLineAppearanceId(), session->GetLineAppearanceOwner());

    // The pointer is cleared before End(), since the end is reported to SessionEnded(), which may
    // replay the dial tone on the off-hook session. Clearing it later could put a tone on the call
    // that is just ending.
    if (m_pOffHookDialedSession == session)
        m_pOffHookDialedSession = nullptr;
    if (session->End(true)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"EndSession: CCallSession::End() returned true, can delete session object.");
        SessionRemoved(session);
        return 0;
    }
    // When End() returns false the ended event is generated here, and the session is then removed
    // just as on success.
    GenerateSessionEndedEvent(sessionId, kLocallyEnded);
    SessionRemoved(session);
    return 1;
}

// Returns 0 on success, 23 for an unknown id and 60 when End() fails. Unlike EndSession(), a
// failed end leaves the session in the list and generates no event here.
int32_t CSessionManager::EndCallSession(int32_t sessionId)
{
    // The flag is sampled before the call ends. PostCallStateIdleWhenNoCalls() posts only if the
    // flag was true and no active call remains, so sampling after the end of the last call would
    // give false and suppress the idle event.
    m_bCallsActiveOnServer = m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface);
    const int index = m_pSessionList->GetCallSessionIndex(sessionId);
    CCallSession* session = GetCallSession(sessionId);
    if (!session) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"EndCallSession(): Session not found, nSessionID = %d, nIndex = %d.", sessionId, index);
        return 23;
    }
    if (!session->End(true)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"EndCallSession(): Session not successfully ended, nSessionID = %d, nIndex = %d.",
                               sessionId, index);
        return 60;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"EndCallSession(): Session successfully ended, nSessionID = %d, nIndex = %d.", sessionId,
                          index);
    if (m_pOffHookDialedSession == session)
        m_pOffHookDialedSession = nullptr;
    SessionRemoved(session);
    return 0;
}

void CSessionManager::EndFailedSession()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CSessionManager::EndFailedSession()");
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = dynamic_cast<CCallSession*>(entry);
        if (!session || session->GetStateId() != CSessionState::Failed)
            continue;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CSessionManager::EndFailedSession: Ending session that is in failed state.");
        EndAndDispose(session);
    }
}

void CSessionManager::EndSessions()
{
    // The sessions are disposed of below, so the raw pointer is dropped first and cannot outlive
    // its session.
    m_pOffHookDialedSession = nullptr;
    m_pRemoteSessionManager->EndRemoteSessions();
    DropTelecommuterSession();

    // The list is copied because ending a call changes it. Walking backwards, three calls are
    // visited as 2, 1, 0, and with an empty list the first test, 0 > 0, ends the loop at once.
    const std::vector<CCallSessionBase*> calls = m_pSessionList->GetCallSessions();
    for (size_t i = calls.size(); i-- > 0;) {
        auto* session = dynamic_cast<CCallSession*>(calls[i]);
        if (!session || session->GetSignalInterface() != m_pSignalInterface)
            continue;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"EndSessions: Ending session[%d]. Far-end adddress: %ls.",
                              static_cast<int>(i), session->GetDestinationURL().GetString());
        Msg::CSessionEndedEvent ended;
        ended.targetId = m_signalingManagerId;
        ended.connectionId = session->GetSessionId();
        if (session->GetStateId() == CSessionState::IncomingRinging) {
            ended.missed = true;
            // The tone id is always stored but marked present only above 0, so a tone id of 0
            // leaves the field absent for receivers that test presence.
            ended.toneId.Value() = session->GetToneId();
            if (session->GetToneId() > 0)
                ended.toneId.SetPresent();
        }
        CLineAppearance appearance;
        if (RefreshSessionLineAppearance(*session, 0, appearance))
            ended.lineAppearance.Set(appearance);
        // The event is sent before EndAndDispose(), while the session's id, tone and line
        // appearance can still be read.
        GetMessageManager()->SendMessage(&ended, 0);
        EndAndDispose(session);
    }

    const std::vector<IConferenceSession*> conferences = m_pSessionList->GetConferenceSessions();
    for (size_t i = 0; i < conferences.size(); ++i) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(conferences[i]);
        if (!conference || conference->GetSignalInterface() != m_pSignalInterface)
            continue;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"EndSessions: Ending conference session[%d]. conf ID[%d].",
                              static_cast<int>(i), conference->GetConferenceId());
        // The conference leaves the list first, then the unique_ptr takes it over. It is therefore
        // no longer listed while End() runs, and it is deleted at the end of the loop pass.
        m_pSessionList->RemoveConferenceSession(conference->GetConferenceId());
        std::unique_ptr<IConferenceSession> ended(conference);
        conference->End(0);
    }

    for (CBaseSession* conversation : m_pSessionList->GetIMSessions()) {
        std::unique_ptr<CBaseSession> ended(m_pSessionList->FindIMSession(conversation->GetSessionId(), true));
        ended->End();
    }
}

void CSessionManager::ProcessAudioEnded()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"ProcessAudioEnded()");
    // Both conditions must hold. Without the network error state a saved event stays where it is.
    if (!m_pSavedEndAudioEvent || !m_bNetworkErrorDetected)
        return;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"ProcessAudioEnded(): EndAudio event pending in network error state");
    // Moving the event out empties the member before the call is ended, so the event is handled
    // once. It is also used up when its reason is outside 0 to 2: reason 3, for instance, ends
    // nothing and the event is discarded.
    const std::unique_ptr<Msg::CEndAudioEvent> pending = std::move(m_pSavedEndAudioEvent);
    if (pending->reasonCode >= 0 && pending->reasonCode <= 2)
        EndCallSession(pending->connectionId);
}

void CSessionManager::OnRequestEndSession(const Msg::CEndSessionRequest& request)
{
    const int32_t sessionId = request.connectionId;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestEndSession(). session= %d.", sessionId);
    Msg::CEndSessionResponse response;
    response.connectionId = sessionId;
    // SessionEnded() stores the id of the call it reports here. Resetting it to -1 lets the last
    // check of this method tell whether the end was reported during this request.
    m_lastEndedSessionId = -1;

    CCallSession* session = GetCallSession(sessionId);
    // A session on another signaling interface gets the same answer, 23, as one that does not
    // exist.
    if (!session || session->GetSignalInterface() != m_pSignalInterface) {
        SendResponse(request, response, 23);
        return;
    }
    // An emergency call can be ended even while the manager is not started; other calls are
    // refused with 21.
    if (!m_bStarted && !session->IsEmergencyCall()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnRequestEndSession: m_bStarted = %d, Invalid State.",
                               m_bStarted ? 1 : 0);
        SendResponse(request, response, 21);
        return;
    }
    // Ending the focus call of a conference ends the conference (every one
    // it is the focus of), not on its server.
    int32_t result = 0;
    bool focusOfConference = false;
    for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
        if (!conference || conference->GetFocusSessionId() != sessionId)
            continue;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestEndSession(): the session is the conference");
        // If the call is the focus of several conferences, the response carries the result of the
        // last one ended.
        result = EndConference(conference->GetConferenceId(), false);
        focusOfConference = true;
    }
    if (!focusOfConference) {
        // Going on hook and clearing the pointer happen before EndSession(), which may dispose of
        // the session. After that call only the id is used.
        if (session == m_pOffHookDialedSession) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestEndSession(): Off-hook session has been ended.");
            if (m_pDialPlanManager)
                m_pDialPlanManager->GoOnHook();
            m_pOffHookDialedSession = nullptr;
        }
        result = EndSession(sessionId);
    }
    SendResponse(request, response, result);
    // The call's own end has reported it ended (or EndSession did, for a
    // line that would not end); a second event would end it twice for
    // everyone listening. A conference's focus call that stays is reported
    // here.
    if (m_lastEndedSessionId != sessionId)
        GenerateSessionEndedEvent(sessionId, kLocallyEnded);
}

} // namespace Control
