// Control::CSessionManager: answering and refusing incoming calls: the
// accept and deny requests of the user interface, the answer of a listed
// incoming call and the take-over of a call that rings on a bridged
// appearance.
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
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <memory>

namespace Control {
namespace {

// The remote session's tag order in the Replaces record: the local tag is
// the from tag when this side initiated the dialog.
constexpr int32_t kDialogInitiator = 1;

} // namespace

void CSessionManager::OnRequestAcceptSession(const Msg::CAcceptSessionRequest& request)
{
    const int32_t sessionId = request.connectionId;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestAcceptSession(). Session id= %d.", sessionId);
    Msg::CAcceptSessionResponse response;
    response.connectionId = sessionId;

    Media::IAudioManager* audio = m_pMediaManager ? m_pMediaManager->GetAudioManager() : nullptr;
    if (!audio || !audio->IsAvailable()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestAcceptSession(). Handsfree device disabled!!!, request rejected");
        SendResponse(request, response, 515);
        return;
    }
    if (IRemoteSession* remote = m_pRemoteSessionManager->FindRemoteSession(sessionId)) {
        SendResponse(request, response, AnswerRemoteCallSession(remote));
        return;
    }
    CCallSession* session = GetCallSession(sessionId);
    if (!session || session->GetSignalInterface() != m_pSignalInterface) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"SM[%d]: Ignoring OnRequestAcceptSession(), session %d not found.", m_signalingManagerId,
                              sessionId);
        return;
    }

    int32_t result = 0;
    if (!AcceptInTelecommuterMode(request, *session, result))
        result = AnswerCallSession(sessionId, -1);
    if (result == kTelecommuterAnswerLater)
        return;
    SendResponse(request, response, result);
    if (result != 0)
        return;
    PostAcceptedEstablishedEvent(request, *session);
}

void CSessionManager::OnRequestDenySession(const Msg::CDenySessionRequest& request)
{
    const int32_t sessionId = request.connectionId;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestDenySession(). Session id= %d. Denial Code= %d.",
                          sessionId, request.denialCode);
    Msg::CDenySessionResponse response;
    response.connectionId = sessionId;
    CCallSession* session = GetCallSession(sessionId);

    if (request.denialCode != 0) {
        int32_t result = 23;
        const bool ringing = session && session->GetStateId() == CSessionState::IncomingRinging;
        if (session)
            result = session->Deny(403, L"Authorization Denied") ? 0 : 1;
        SendResponse(request, response, result);
        // The user agent reports nothing more for a refused call: it ends
        // here, as a ringing call ended locally does, so that its ring tone
        // stops, its appearance goes idle and it leaves the list.
        if (ringing && result == 0) {
            session->EndTone(0);
            session->EndMedia(false);
            SessionEnded(session, true, false);
            UnlistAndDispose(session);
        }
        return;
    }

    auto* conference = dynamic_cast<CBaseConferenceSession*>(FindConferenceSession(sessionId));
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestDenySession(). Session ptr= %p Conference session ptr=%p.",
                          static_cast<void*>(session), static_cast<void*>(conference));
    if (conference) {
        conference->End(0);
    } else if (session) {
        session->Ignore();
    } else {
        m_pRemoteSessionManager->StopRingingTimers();
        if (IRemoteSession* remote = m_pRemoteSessionManager->FindRemoteSession(sessionId)) {
            StopTone(remote->GetToneId(), Media::MEDIA_FLAG_AUDIO);
            remote->SetToneId(0);
        }
    }
    SendResponse(request, response, 0);
    Msg::CSessionDeniedEvent denied;
    denied.targetId = m_signalingManagerId;
    denied.connectionId = sessionId;
    denied.denialCode = 0;
    GetMessageManager()->SendMessage(&denied, 0);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestDenySession(): Incoming session is being ignored.");
}

int32_t CSessionManager::AnswerCallSession(int32_t sessionId, int32_t replacedLineAppearanceId)
{
    bool answerSent = false;
    return AnswerCallSession(sessionId, replacedLineAppearanceId, answerSent);
}

int32_t CSessionManager::AnswerCallSession(int32_t sessionId, int32_t replacedLineAppearanceId, bool& answerSent)
{
    answerSent = false;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CSessionManager::AnswerCallSession(%d)", sessionId);
    m_bCallsActiveOnServer = m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface);
    if (!m_bQeltoEnvironment) {
        DeleteLocalCallFWDTimers(sessionId);
        DeleteAttendedTransferTimers(sessionId);
    }

    CCallSession* session = GetCallSession(sessionId);
    if (!session) {
        for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
            auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
            if (conference && conference->HasParticipant(sessionId)) {
                session = dynamic_cast<CCallSession*>(conference->GetHostCallSession());
                break;
            }
        }
    }
    if (!session)
        return 23;

    m_pRemoteSessionManager->StopRingingTimers();
    if (IRemoteSession* remote = m_pRemoteSessionManager->GetSessionFromLineInfo(session->GetLineAppearanceId(),
                                                                                 session->GetLineAppearanceOwner())) {
        if (remote->GetToneId() > 0)
            StopTone(remote->GetToneId(), Media::MEDIA_FLAG_AUDIO);
        m_pRemoteSessionManager->RemoveRemoteSession(remote->GetSessionId());
    }

    if (session->GetReplacesLineId() >= 0) {
        auto* old = dynamic_cast<CCallSession*>(m_pSessionList->FindSessionByLine(session->GetReplacesLineId()));
        if (!old) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CSessionManager::AnswerCallSession: Session with line ID= %d is not found.",
                                   session->GetReplacesLineId());
            return 1;
        }
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"CSessionManager::AnswerCallSession session %d is replacing session %d. Ending session %d.",
            session->GetSessionId(), old->GetSessionId(), old->GetSessionId());
        if (old->End(true))
            UnlistAndDispose(old);
    }

    EndFailedSession();
    if (EndOffHookDialedSession(true))
        return 1;
    if (replacedLineAppearanceId == -1) {
        const int32_t held = AutoHoldActiveSession(sessionId, false, 8, false);
        if (held != 0)
            return held;
    }
    // In telecommuter mode the call's media go to the remote phone's line.
    if (CCallSession* line = GetTelecommuterCallSession())
        session->SetLinkedSession(line);

    const Utils::CStringW agentId = m_pFeatureManager ? m_pFeatureManager->GetOQTAgentId() : Utils::CStringW();
    answerSent = true;
    const int32_t answered = session->Answer(replacedLineAppearanceId, agentId);
    if (answered != 0) {
        session->End(true);
        return answered;
    }
    StopIncomingRingTones();
    session->StampCreationTime();
    if (!m_bCallsActiveOnServer)
        PostCallStateActive();
    return 0;
}

int32_t CSessionManager::AnswerRemoteCallSession(IRemoteSession* remote)
{
    if (!remote) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"AnswerRemoteCallSession(): pProxySession Info is NULL.");
        return 22;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"AnswerRemoteCallSession.");
    const int32_t remoteId = remote->GetSessionId();
    if (GetCallSession(remoteId)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Session[%d]: Answer request is received for Bridge call, but call is Already Anwsered. "
                              L"Ignoring.",
                              remoteId);
        return 0;
    }

    m_bCallsActiveOnServer = m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface);
    if (EndOffHookDialedSession(true))
        return 1;
    const int32_t held = AutoHoldActiveSession(-1, false, 8, false);
    if (held != 0)
        return held;

    const SRemoteDialog dialog = remote->GetDialog();
    const bool wasRinging = remote->GetRingState() == CSessionState::IncomingRinging;
    if (dialog.remoteIdentity.Find(L'@') < 0)
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"AnswerRemoteCallSession(): User handle of the remote URI is empty.");
    if (dialog.remoteTarget.IsEmpty() || dialog.remoteIdentity.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"AnswerRemoteCallSession(): Remote URL is not valid.");
        m_pRemoteSessionManager->RemoveRemoteSession(remoteId);
        return 22;
    }

    const Utils::CStringW target = SecureTarget(dialog.remoteTarget);

    Utils::CStringW owner = dialog.localIdentity;
    QualifyAddress(owner);
    auto session =
        std::make_unique<CCallSession>(this, this, target, dialog.remoteIdentity, dialog.remoteDisplayName,
                                       dialog.localLine, owner, CCallSession::kMediaAudioAndVideo, remoteId, false);
    session->SetSleeper(m_sleeper);
    PrepareCallMedia(*session, Utils::MEDIA_DIRECTION_SEND_RECEIVE, false, CCallSession::kMediaAudioVideo);

    SReplacesRecord replaces;
    replaces.callId = dialog.callId;
    replaces.fromTag = dialog.direction == kDialogInitiator ? dialog.localTag : dialog.remoteTag;
    replaces.toTag = dialog.direction == kDialogInitiator ? dialog.remoteTag : dialog.localTag;
    if (session->Answer(replaces) != 0) {
        session.reset();
        m_pRemoteSessionManager->RemoveRemoteSession(remoteId);
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"AnswerRemoteCallSession(): New session creation failed.");
        return 22;
    }

    m_pSessionList->AddCallSession(session.release());
    if (!m_bCallsActiveOnServer)
        PostCallStateActive();
    if (wasRinging)
        StopRinging();
    return 0;
}

Utils::CStringW CSessionManager::QualifyWithOwnHost(const Utils::CStringW& address) const
{
    const Utils::CURI uri(address);
    if (uri.GetUser().IsEmpty() || uri.HasUser())
        return address;
    return uri.GetUser() + L"@" + Utils::CURI(GetOwnSipAddress()).GetHost();
}

void CSessionManager::IncomingInfo(CBaseSession* session, const Utils::CStringW&)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"IncomingInfo(). Session id= %d ** Not implemented **.",
                          session ? session->GetSessionId() : -1);
}

} // namespace Control
