// Control::CSessionManager: the conference requests the manager answers
// itself (create, accept, hold, resume, drop a participant, move a call into
// a conference) and the operations behind them. A request whose operation
// is under way (result 2) waits in the pending-request list for the
// conference's report (SessionManagerConferenceObserver.cpp).
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/ConferenceMessages.h"

namespace Control {
namespace {


// The hold reason of an automatic hold made for a conference.
constexpr int32_t kConfAutoHoldReason = 8;
// Line appearance states of a conference's host line.
constexpr int32_t kConfAppearanceOnCall = 7;
constexpr int32_t kConfAppearanceOnConference = 10;

Utils::CStringW ConfRequestSetting(int32_t parameter)
{
    return Config::CConfigurationManager::GetInstance()->GetStringValue(parameter, L"");
}

bool ConfRunsOnServer()
{
    return !ConfRequestSetting(Config::Param::ConferenceFactoryURI).IsEmpty() ||
           !ConfRequestSetting(Config::Param::ConferenceServerAddress).IsEmpty();
}

bool ConfStartedOrStarting(int32_t result)
{
    return result == Config::kResultSuccess || result == Config::kResultInProgress;
}

} // namespace

// ----- shared helpers of the conference files -----

CBaseConferenceSession* CSessionManager::FindConference(int32_t conferenceId) const
{
    return m_pSessionList ? dynamic_cast<CBaseConferenceSession*>(m_pSessionList->FindConferenceSession(conferenceId))
                          : nullptr;
}

CBaseConferenceSession* CSessionManager::FindConferenceByURI(const Utils::CStringW& uri) const
{
    return m_pSessionList ? dynamic_cast<CBaseConferenceSession*>(m_pSessionList->FindConferenceSessionByURI(uri))
                          : nullptr;
}

Utils::CStringW CSessionManager::ConferenceScheme() const
{
    return IsSecureSignaling() ? Utils::CStringW(L"sips:") : Utils::CStringW(L"sip:");
}

bool CSessionManager::IsHandsfreeUsable() const
{
    Media::IAudioManager* audio = m_pMediaManager ? m_pMediaManager->GetAudioManager() : nullptr;
    return audio && audio->IsAvailable();
}

int32_t CSessionManager::RemoveAndEndConference(CBaseConferenceSession* conference)
{
    m_pSessionList->RemoveConferenceSession(conference->GetConferenceId());
    std::unique_ptr<CBaseConferenceSession> ended(conference);
    return ended->End(0);
}

// ----- creating -----

void CSessionManager::OnRequestCreateConference(const Msg::CCreateConferenceRequest& request)
{
    Msg::CCreateConferenceResponse response;
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnRequestCreateConference: m_bStarted = %d, Invalid State.",
                               m_bStarted ? 1 : 0);
        SendResponse(request, response, Config::kResultInvalidState);
        return;
    }
    if (!IsHandsfreeUsable()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestCreateConference(). Handsfree device disabled!!!, request rejected");
        SendResponse(request, response, Config::kResultDeviceUnusable);
        return;
    }
    // A supervisor-assist call that becomes a conference is no longer one.
    if (auto* active =
            static_cast<CCallSession*>(m_pSessionList ? m_pSessionList->GetFirstActiveCallSession() : nullptr)) {
        if (active->IsSupervisorAssistCall()) {
            const Utils::CStringW target = active->GetAssistTarget();
            active->SetSupervisorAssist(false, Utils::CStringW());
            if (m_pFeatureManager)
                m_pFeatureManager->DeactivateAssistButton(target, 0);
        }
    }

    int32_t conferenceId = -1;
    const int32_t result = CreateConferenceSession(request.mediaType, request.lineAppearanceId, conferenceId);
    if (result == Config::kResultInProgress) {
        QueuePendingRequest(request);
        return;
    }
    if (conferenceId != -1)
        response.conferenceId.Set(conferenceId);
    SendResponse(request, response, result);
    if (result != Config::kResultSuccess)
        return;

    Msg::CConferenceCreatedEvent created;
    created.conferenceId = conferenceId;
    if (CBaseConferenceSession* conference = FindConference(conferenceId)) {
        if (CLineAppearance* appearance =
                FindLineAppearance(conference->GetLineAppearanceId(), conference->GetLineAppearanceOwner()))
            created.lineAppearance.Set(*appearance);
    }
    GetMessageManager()->SendMessage(&created, 0);
}

int32_t CSessionManager::CreateConferenceSession(int32_t mediaType, int32_t, int32_t& conferenceId)
{
    if (EndOffHookDialedSession(true)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CreateConferenceSession(): Error returned by EndOffHookDialedSession(). Unable to "
                               L"start the session.");
        return Config::kResultFailed;
    }
    EndFailedSession();
    // A conference on a server needs the active call held first; a
    // conference mixed here takes the active call in as it is.
    if (ConfRunsOnServer() && AutoHoldActiveSession(-1, false, kConfAutoHoldReason, false) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CreateConferenceSession(): Error returned by AutoHoldActiveSession(). Unable to "
                               L"start the session.");
        return Config::kResultFailed;
    }
    const Utils::CStringW scheme = ConferenceScheme();
    conferenceId = -1;
    const int32_t lineAppearanceId = GetNextAvailableLocalCallAppearanceID();
    if (!m_pConferenceFactory || !m_pSessionList)
        return Config::kResultFailed;

    CBaseConferenceSession* made = nullptr;
    const int32_t created = m_pConferenceFactory->CreateOutgoingConference(mediaType, lineAppearanceId, made, scheme);
    std::unique_ptr<CBaseConferenceSession> conference(made);
    if (created != Config::kResultSuccess)
        return created;
    if (!conference)
        return Config::kResultFailed;

    const int32_t started = conference->Start(m_localMediaAddress);
    if (!ConfStartedOrStarting(started))
        return Config::kResultFailed;
    conferenceId = conference->GetConferenceId();
    m_pSessionList->AddConferenceSession(conference.release());
    return started;
}

// ----- accepting an offered conference -----

void CSessionManager::OnRequestAcceptConferenceSession(const Msg::CAcceptConferenceRequest& request)
{
    Msg::CAcceptConferenceResponse response;
    response.conferenceId = request.conferenceId;
    CBaseConferenceSession* conference = FindConference(request.conferenceId);
    if (!conference) {
        SendResponse(request, response, Config::kResultFailed);
        return;
    }
    EndOffHookDialedSession(true);
    if (AutoHoldActiveSession(conference, false) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestAcceptConferenceSession: AutoHoldActiveSession Failed.");
        SendResponse(request, response, Config::kResultFailed);
        m_pSessionList->RemoveConferenceSession(request.conferenceId);
        delete conference;
        return;
    }
    if (!ConfStartedOrStarting(conference->Start(m_localMediaAddress))) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnRequestAcceptConferenceSession: Conference start failed.");
        SendResponse(request, response, Config::kResultFailed);
        m_pSessionList->RemoveConferenceSession(request.conferenceId);
        delete conference;
        return;
    }
    SendResponse(request, response, Config::kResultSuccess);
    auto* host = static_cast<CCallSession*>(conference->GetHostCallSession());
    if (!host)
        return;
    Msg::CConferenceEstablishedEvent established;
    established.targetId = m_signalingManagerId;
    established.conferenceId = conference->GetConferenceId();
    RefreshLineAppearance(host, host->GetLineAppearanceId(), host->GetLineAppearanceOwner(),
                          host->IsFocusOrBridge() ? kConfAppearanceOnConference : kConfAppearanceOnCall,
                          established.lineAppearance);
    GetMessageManager()->SendMessage(&established, 0);
    host->StampCreationTime();
}

// ----- ending -----

int32_t CSessionManager::EndConference(int32_t conferenceId, bool endOnServer)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CSessionManager::EndConference(id= %d).", conferenceId);
    CBaseConferenceSession* conference = FindConference(conferenceId);
    if (!conference)
        return Config::kResultSessionNotFound;
    constexpr int32_t kAdvancedTypeTRQS = 1;
    if (endOnServer && conference->IsAdvanced() && conference->GetAdvancedType() == kAdvancedTypeTRQS)
        conference->EndOnServer();
    // The host call's dialog stays on the bridged appearance when the call
    // is preserved.
    CCallSessionBase* host = conference->GetHostCallSession();
    if (host && conference->IsCallPreserved() && m_pRemoteSessionManager) {
        auto* hostCall = static_cast<CCallSession*>(host);
        m_pRemoteSessionManager->SetPreservedDialog(hostCall->GetLineAppearanceId(),
                                                    hostCall->GetLineAppearanceOwner());
    }
    return RemoveAndEndConference(conference);
}

// ----- holding and resuming -----

void CSessionManager::HoldConference(const Msg::CConferenceHoldRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"HoldConference(conference ID= %d).", request.conferenceId);
    Msg::CConferenceHoldResponse response;
    response.conferenceId = request.conferenceId;
    CBaseConferenceSession* conference = FindConference(request.conferenceId);
    if (!conference) {
        SendResponse(request, response, Config::kResultSessionNotFound);
        return;
    }
    const int32_t result = conference->Hold(1);
    if (ConfStartedOrStarting(result)) {
        QueuePendingRequest(request);
        return;
    }
    SendResponse(request, response, result);
}

int32_t CSessionManager::UnholdConference(int32_t conferenceId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"UnholdConference(conference ID= %d).", conferenceId);
    CBaseConferenceSession* conference = FindConference(conferenceId);
    if (!conference)
        return Config::kResultSessionNotFound;
    const bool anotherInTransition = m_pSessionList->IsInSessionState(CSessionState::Unholding) ||
                                     m_pSessionList->IsInSessionState(CSessionState::Holding);
    if (anotherInTransition && !conference->IsCallPreserved())
        return Config::kResultInvalidSessionState;
    if (!IsHandsfreeUsable()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"UnholdConference(). Handsfree device disabled!!!, request rejected");
        return Config::kResultDeviceUnusable;
    }
    if (EndOffHookDialedSession(true))
        return Config::kResultFailed;
    const int32_t held = AutoHoldActiveSession(conference, true);
    if (held != Config::kResultSuccess && held != Config::kResultAutoResumeLater)
        return held;
    const int32_t result = conference->Unhold();
    return result == Config::kResultSuccess ? Config::kResultInProgress : result;
}

void CSessionManager::OnRequestResumeConference(const Msg::CConferenceResumeRequest& request)
{
    Msg::CConferenceResumeResponse response;
    response.conferenceId = request.conferenceId;
    const int32_t result = UnholdConference(request.conferenceId);
    if (result == Config::kResultInProgress) {
        QueuePendingRequest(request);
        return;
    }
    SendResponse(request, response, result);
    if (result != Config::kResultSuccess)
        return;
    if (CBaseConferenceSession* conference = FindConference(request.conferenceId))
        GenerateConferenceResumedEvent(*conference);
    else
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestResumeConference(): Unable to locate the conference (ID= %d). "
                               L"GenerateConferenceResumedEvent failed.",
                               request.conferenceId);
}

// ----- participants -----

void CSessionManager::OnRequestDropParticipant(const Msg::CDropParticipantRequest& request)
{
    Msg::CDropParticipantResponse response;
    response.conferenceId = request.conferenceId;
    response.connectionId = request.connectionId;
    response.participantId = request.participantId;
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnRequestDropParticipant: m_bStarted = %d, Invalid State.",
                               m_bStarted ? 1 : 0);
        SendResponse(request, response, Config::kResultInvalidState);
        return;
    }
    CBaseConferenceSession* conference = FindConference(request.conferenceId);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestDropParticipant: Unable to locate the conference session object with "
                               L"conference ID= %d.",
                               request.conferenceId);
        SendResponse(request, response, Config::kResultFailed);
        return;
    }
    const int32_t result = request.connectionId < 0 ? conference->DropParticipant(request.participantId)
                                                    : conference->DropParticipant(request.connectionId);
    if (result == Config::kResultInProgress) {
        QueuePendingRequest(request);
        return;
    }
    if (result == Config::kResultNotFound) {
        // Already gone: the requester gets what it asked for.
        SendResponse(request, response, Config::kResultSuccess);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: DropParticipant(participant= %ls) does not exist. Returning success anyway.",
                              request.conferenceId, request.participantId.GetString());
        OnConferenceParticipantExited(request.participantId, request.conferenceId);
        return;
    }
    SendResponse(request, response, result);
}

int32_t CSessionManager::JoinParticipantToConference(int32_t conferenceId, int32_t sessionId)
{
    CBaseConferenceSession* conference = FindConference(conferenceId);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"JoinParticipantToConference: Unable to locate the conference (ID= %d). Session "
                               L"creation failed.",
                               conferenceId);
        return Config::kResultFailed;
    }
    CCallSession* session = GetCallSession(sessionId);
    if (!session) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"JoinParticipantToConference: Unable to locate the session (ID= %d). Session cannot "
                               L"be added to the conference.",
                               sessionId);
        return Config::kResultFailed;
    }
    // A call is a leg of one conference only.
    for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
        auto* other = dynamic_cast<CBaseConferenceSession*>(entry);
        if (other && other != conference && other->HasParticipant(sessionId))
            other->RemoveConferenceLeg(sessionId);
    }
    return conference->JoinParticipant(session, 1);
}

void CSessionManager::OnRequestMoveSessionToConference(const Msg::CMoveSessionToConferenceRequest& request)
{
    Msg::CMoveSessionToConferenceResponse response;
    response.conferenceId = request.conferenceId;
    const int32_t sessionId = request.connectionId.Get();
    response.connectionId = sessionId;
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestMoveSessionToConference: m_bStarted = %d, Invalid State.",
                               m_bStarted ? 1 : 0);
        SendResponse(request, response, Config::kResultInvalidState);
        return;
    }
    const int32_t result = JoinParticipantToConference(request.conferenceId, sessionId);
    if (result == Config::kResultOperationCannotStart) {
        // The conference is busy: a call waiting for the ACK of its
        // re-INVITE re-posts the request once the ACK arrives.
        CCallSession* waiting = GetCallSession(sessionId);
        if (!waiting || !waiting->IsResendCachedRequestOnAck()) {
            waiting = nullptr;
            CBaseConferenceSession* conference = FindConference(request.conferenceId);
            CCallSessionBase* host = conference ? conference->GetHostCallSession() : nullptr;
            if (host && !ConfRunsOnServer() && m_bQeltoEnvironment) {
                CCallSession* hostCall = GetCallSession(host->GetSessionId());
                if (hostCall && hostCall->IsResendCachedRequestOnAck())
                    waiting = hostCall;
            }
        }
        if (waiting) {
            waiting->QueuePendingRequest(request);
            return;
        }
        SendResponse(request, response, result);
        return;
    }
    if (result == Config::kResultInProgress) {
        QueuePendingRequest(request);
        return;
    }
    if (result == Config::kResultSuccess && !m_bQeltoEnvironment)
        GenerateEstablishedEvent(sessionId, request.conferenceId, Utils::CStringW());
    SendResponse(request, response, result);
}

} // namespace Control
