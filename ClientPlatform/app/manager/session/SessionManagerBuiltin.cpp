// Control::CSessionManager: indications and requests it handles itself:
// the telecommuter device check, the first RTP packet of a ringing call,
// the end of a call's audio, the device's video mute, a change of the
// active call's media, the end of a call, the ringing of a bridged
// appearance, the loss of the Ethernet link and the clearing of a
// preserved line appearance.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/NetworkMessages.h"

namespace Control {
namespace {

constexpr int32_t kBuiltinDeviceCheckLoginMode = 3;
constexpr int32_t kBuiltinBridgedNoRing = 8;
constexpr int32_t kBuiltinBridgedRingPeriodMs = 4900;

// The call states in which the device's video mute reaches the active call.
bool IsBuiltinVideoMuteState(int32_t state)
{
    return state == 5 || state == 7 || state == 9 || state == 12;
}

} // namespace

// ----- the telecommuter device check -----

void CSessionManager::OnCheckTCDevice(const Msg::CCheckTCDeviceRequest& request)
{
    Msg::CCheckTCDeviceResponse response;
    if (Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1) !=
        kBuiltinDeviceCheckLoginMode) {
        SendResponse(request, response, 1);
        return;
    }
    Msg::CCreateSessionRequest create;
    create.mediaType = CCallSession::kMediaAudio;
    create.remoteAddress = request.number;
    create.applyDialingRules.Set(true);
    CCallSession* session = nullptr;
    const int32_t result = InternalCreateSession(create, session, -1, nullptr, false, false, false);
    if (result != 0 || !session) {
        SendResponse(request, response, 1);
        return;
    }
    m_tcCheckSessionId = session->GetSessionId();
    m_bTcCheckAnswerRequired = request.answerRequired;
    response.connectionId = m_tcCheckSessionId;
    SendResponse(request, response, 0);
}

void CSessionManager::OnCancelCheckTCDevice(const Msg::CCancelCheckTCDeviceRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnCancelCheckTCDevice(): Enter.");
    CCallSession* session = m_tcCheckSessionId >= 0 ? GetCallSession(m_tcCheckSessionId) : nullptr;
    if (!session)
        return;
    Msg::CCancelCheckTCDeviceResponse response;
    response.connectionId = m_tcCheckSessionId;
    if (!session->End()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnCancelCheckTCDevice(): Cancel failed.");
        SendResponse(request, response, 1);
        return;
    }
    SessionRemoved(session);
    m_tcCheckSessionId = -1;
    m_bTcCheckAnswerRequired = false;
    SendResponse(request, response, 0);
}

// ----- call and media indications -----

void CSessionManager::OnEventIncomingRtpPktDetected(const Msg::CIncomingRtpPktDetectedEvent& event)
{
    if (!m_bPlayToneUntilRtp)
        return;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CSessionMgr::OnEventIncomingRtpPktDetected() SM[%d]: sessionID=%d ------------",
                          m_signalingManagerId, event.connectionId);
    auto* session = dynamic_cast<CCallSession*>(m_pSessionList->FindSession(event.connectionId));
    if (!session) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"SM[%d]: Ignoring CIncomingRtpPktDetectedEvent. No call sessions -------",
                              m_signalingManagerId);
        return;
    }
    if (session->GetStateId() != CSessionState::Ringing) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"SM[%d]: Ignoring CIncomingRtpPktDetectedEvent. call is not in right state -------",
                              m_signalingManagerId);
        return;
    }
    session->StopRingbackTone();
}

void CSessionManager::OnEventEndAudio(const Msg::CEndAudioEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CSessionMgr::OnEventEndAudio() SM[%d]: sessionID=%d reasonCode=%d networkError=%d",
                          m_signalingManagerId, event.connectionId, event.reasonCode, m_bNetworkErrorDetected ? 1 : 0);
    CCallSession* session = GetCallSession(event.connectionId);
    if (!session || session->GetSignalInterface() != m_pSignalInterface) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"SM[%d]: Ignoring CEndAudioEvent, session %d not found.",
                              m_signalingManagerId, event.connectionId);
        return;
    }
    // Reason 0 is the far end's RTCP BYE: it ends the audio only while the
    // signaling link is down and the call is not kept by the server.
    if (event.reasonCode == 0 && (!m_bNetworkErrorDetected || session->IsCallPreserved())) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"SM[%d]: Ignoring CEndAudioEvent with RTCP_BYE.",
                              m_signalingManagerId);
        return;
    }
    m_pSavedEndAudioEvent = std::make_unique<Msg::CEndAudioEvent>(event);
    ProcessAudioEnded();
}

void CSessionManager::OnEventSessionEnded(const Msg::CSessionEndedEvent& event)
{
    if (event.toneId.IsSet() && event.toneId.Get() > 0)
        StopTone(event.toneId.Get(), Media::MEDIA_FLAG_AUDIO);
    if (m_pTelecommuter)
        m_pTelecommuter->OnSessionEndedEvent(event);
    // Another waiting call rings again, unless the off-hook call plays its
    // tone.
    if (!m_pOffHookDialedSession || m_pOffHookDialedSession->GetToneId() < 0)
        StartRinging();
}

void CSessionManager::OnEventIncomingBridgedSession(const Msg::CIncomingSessionEvent& event)
{
    if (m_bStarted && m_bRegistrationInactive)
        return;
    IRemoteSession* remote = m_pRemoteSessionManager->FindRemoteSession(event.connectionId);
    if (!remote || !event.ringMode.IsSet())
        return;
    const int32_t ringMode = event.ringMode.Get();
    if (IsAnyOtherSessionInProgress(nullptr)) {
        // One alert only: the user is busy with another call.
        remote->SetToneId(m_pMediaManager->PlayAlert(ringMode, false, Media::MEDIA_FLAG_AUDIO));
        return;
    }
    remote->SetRingState(CSessionState::IncomingRinging);
    if (event.numberOfRings.IsSet() && event.numberOfRings.Get() > 0) {
        // Abbreviated ringing: the alert stops after the number of rings.
        if (m_pRemoteSessionManager->IsAbbreviatedRingingTimerRunning())
            return;
        remote->SetToneId(m_pMediaManager->PlayAlert(ringMode, true, Media::MEDIA_FLAG_AUDIO));
        m_pRemoteSessionManager->StartAbbreviatedRingingTimer(event.numberOfRings.Get() * kBuiltinBridgedRingPeriodMs);
    } else if (event.ringDelay.IsSet() && event.ringDelay.Get() > 0) {
        // Delayed ringing: the alert starts when the delay is over.
        if (m_pRemoteSessionManager->IsDelayedRingingTimerRunning())
            return;
        IRemoteSession* first = m_pRemoteSessionManager->GetFirstRingingRemoteSession();
        if (first && first->GetRingMode() == kBuiltinBridgedNoRing)
            first->SetRingMode(0);
        m_pRemoteSessionManager->StartDelayedRingingTimer(event.ringDelay.Get() * kBuiltinBridgedRingPeriodMs);
    } else {
        remote->SetToneId(m_pMediaManager->PlayAlert(ringMode, true, Media::MEDIA_FLAG_AUDIO));
    }
}

void CSessionManager::ProcessMuteStateEvent(const Msg::CMuteStateEvent& event)
{
    if (!event.videoMuted.IsSet())
        return;
    if (event.connectionId >= 0 || !event.videoMuted.Get()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CSessionManager::ProcessMuteStateEvent(). Session specific Event not handled - Should "
                              L"have already been directly handled via CMuteSessionRequest/CUnMuteSessionRequest");
        return;
    }
    // The video mute of the device applies to the active call, or else to
    // the active conference.
    auto* active = static_cast<CCallSession*>(m_pSessionList->GetActiveCallSession(false));
    if (active && IsBuiltinVideoMuteState(active->GetStateId())) {
        active->ProcessMediaAction(CCallSession::kActionMute, Media::MEDIA_FLAG_VIDEO);
        return;
    }
    if (auto* conference = dynamic_cast<CBaseConferenceSession*>(m_pSessionList->GetActiveConferenceSession())) {
        conference->MuteVideo();
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CSessionManager::ProcessMuteStateEvent(). There is no active "
                                                  L"session associated with the change request.");
}

void CSessionManager::OnRequestChangeSessionCapabilities(const Msg::CChangeSessionMediaCapabilitiesRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CSessionManager::OnRequestChangeSessionCapabilities(). Session id= %d",
                          request.connectionId);
    // The request's connection id does not choose the call: the active one
    // takes the change.
    if (auto* active = static_cast<CCallSession*>(m_pSessionList->GetActiveCallSession(true)))
        active->ProcessMediaAction(request.action, MediaActionFlags(request.mediaType));
}

// ----- other indications -----

void CSessionManager::OnEventNetworkStatus(const Msg::CNetworkStatusEvent& event)
{
    if (event.type != L"lan_ethernet_link" || event.data != L"down")
        return;
    StopRinging();
    if (EndOffHookDialedSession(true))
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"ProcessSignalingLinkError(): Could not end offhook session");
}

void CSessionManager::OnRequestClearLineAppearance(const Msg::CClearLineAppearanceRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"SM[%d]: OnRequestClearLineAppearance. bIsPreservedSession = %d, line appearance Id %d",
                          m_signalingManagerId, request.preservedSession ? 1 : 0, request.lineAppearanceId);
    if (!request.preservedSession)
        return;
    if (request.lineAppearanceId <= 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"SM[%d]: OnRequestClearLineAppearance. wrong line appearance Id %d",
                               m_signalingManagerId, request.lineAppearanceId);
        return;
    }
    if (m_pSignalInterface)
        m_pSignalInterface->ClearLineAppearance(request.lineAppearanceId, request.lineAppearanceOwner.Get());
}

} // namespace Control
