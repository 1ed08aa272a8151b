// Control::CSessionManager: the per-call requests of the user interface that
// the manager handles itself: hold and resume, media actions, video key
// frames, key presses and released digits.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "media/MediaManager.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/MediaSessionMessages.h"

namespace Control {
namespace {

// Button codes of the dial pad: 19 to 28 the digits 0 to 9, 29 "*", 30 "#".
constexpr int32_t kFirstDigitButton = 19;
constexpr int32_t kStarButton = 29;
constexpr int32_t kPoundButton = 30;

// The character a dial-pad button stands for; '?' for any other button.
wchar_t ButtonCharacter(int32_t button)
{
    if (button >= kFirstDigitButton && button < kStarButton)
        return static_cast<wchar_t>(L'0' + (button - kFirstDigitButton));
    if (button == kStarButton)
        return L'*';
    if (button == kPoundButton)
        return L'#';
    return L'?';
}

// Content kind 2: "application/media_control+xml".
constexpr int32_t kMediaControlContent = 2;

constexpr const wchar_t* kVideoFastUpdateBody =
    L"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
    L"<media_control><vc_primitive><to_encoder><picture_fast_update/></to_encoder></vc_primitive></media_control>";

} // namespace

int32_t CSessionManager::MediaActionFlags(const Utils::CArray<int32_t>& mediaTypes)
{
    int32_t flags = 0;
    for (unsigned i = 0; i < mediaTypes.GetCount(); ++i) {
        const int32_t type = *mediaTypes.GetAt(static_cast<int>(i));
        if (type == CCallSession::kMediaAudio)
            flags |= Media::MEDIA_FLAG_AUDIO;
        else if (type == CCallSession::kMediaVideo)
            flags |= Media::MEDIA_FLAG_VIDEO;
    }
    return flags;
}

void CSessionManager::OnRequestHoldSession(const Msg::CHoldSessionRequest& request)
{
    const int32_t sessionId = request.connectionId;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestHoldSession(). Session id= %d", sessionId);
    if (m_pTelecommuter && m_pTelecommuter->GetCallSession())
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestHoldSession(). In TC mode so Session id= %d",
                              m_pTelecommuter->GetCallSession()->GetSessionId());

    const int32_t result = HoldCallSession(sessionId, 1, 0, 0);
    if (result == 4) {
        // Glare: the call session replays the request once the other
        // operation is over, and that answers it.
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"OnRequestHoldSession(): Glare - queue hold request. Delay response.");
        if (CCallSession* session = GetCallSession(sessionId))
            session->QueuePendingRequest(request);
        return;
    }
    Msg::CHoldSessionResponse response;
    response.connectionId = sessionId;
    SendResponse(request, response, result);
}

void CSessionManager::OnRequestUnholdSession(const Msg::CUnholdSessionRequest& request)
{
    const int32_t sessionId = request.connectionId;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestUnholdSession(). Session id= %d", sessionId);
    int32_t result = 0;
    if (!UnholdInTelecommuterMode(request, result))
        result = UnholdCallSession(sessionId, Utils::CStringW(), Utils::CStringW(), 0);
    if (result == kTelecommuterAnswerLater)
        return;
    if (result == 532) {
        // The resume runs once the automatic hold of the active call is
        // over; that completion answers.
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestUnholdSession(): rc =  RC_AUTO_UNHOLD_ACTIVE");
        return;
    }
    Msg::CUnholdSessionResponse response;
    response.connectionId = sessionId;
    SendResponse(request, response, result);
}

int32_t CSessionManager::UnholdCallSession(int32_t sessionId, const Utils::CStringW& text1,
                                           const Utils::CStringW& text2, int32_t mode)
{
    CCallSession* session = GetCallSession(sessionId);
    if (!session)
        return 23;
    if (m_pSessionList->IsInSessionState(CSessionState::Unholding) ||
        m_pSessionList->IsInSessionState(CSessionState::Holding))
        return 61;
    Media::IAudioManager* audio = m_pMediaManager ? m_pMediaManager->GetAudioManager() : nullptr;
    if (!audio || !audio->IsAvailable()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"UnholdCallSession(). Handsfree device disabled!!!, request rejected");
        return 515;
    }
    if (EndOffHookDialedSession(true))
        return 1;
    // 532: the active call is being held and this session resumes when
    // that hold completes.
    const int32_t held = AutoHoldActiveSession(sessionId, true, 8, false);
    if (held != 0)
        return held;

    int32_t result = 0;
    if (mode == 0 || mode == 1) {
        result = session->Unhold(false, text1, text2, false);
        if (mode == 1)
            return result;
    }
    if (result != 0)
        return result;
    CCallSession* linked = session->GetLinkedSession();
    if (!linked)
        return 0;
    linked->SetLinkedSession(session);
    return linked->Unhold(false, Utils::CStringW(), Utils::CStringW(), true);
}

void CSessionManager::OnRequestSessionMediaAction(const Msg::CSessionMediaActionRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestChangeSessionCapabilities(). Session id= %d",
                          request.connectionId);
    bool failed = false;
    if (CCallSessionBase* active = m_pSessionList->GetActiveCallSession(false)) {
        if (request.connectionId >= 0 && request.connectionId != active->GetSessionId()) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CSessionManager::OnRequestSessionMediaAction(): Ignoring action requested on "
                                  L"session in invalid state (Request ConnectionId: %d, Active ConnectionId: %d, "
                                  L"Action: %d).",
                                  request.connectionId, active->GetSessionId(), request.action);
            failed = true;
        } else if (request.conferenceId.IsSet()) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CSessionManager::OnRequestSessionMediaAction(): Request Included Conference Id but "
                                  L"matching session isn't in a conference (Action: %d).",
                                  request.action);
        } else if (request.connectionId < 0) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CSessionManager::OnRequestSessionMediaAction(): Request Received without a valid "
                                  L"connection id (Action: %d).",
                                  request.action);
        }
        auto* call = dynamic_cast<CCallSession*>(active);
        if (!failed && (!call || !call->ProcessMediaAction(request.action, MediaActionFlags(request.mediaType))))
            failed = true;
    } else if (IConferenceSession* conference = m_pSessionList->GetActiveConferenceSession()) {
        auto* mixer = dynamic_cast<CBaseConferenceSession*>(conference);
        if (request.conferenceId.IsSet() && request.conferenceId.Get() != conference->GetConferenceId()) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CSessionManager::OnRequestSessionMediaAction(): Ignoring conference action "
                                  L"requested on inactive session (Request ConferenceId: %d, Active ConferenceId: "
                                  L"%d, Action: %d).",
                                  request.conferenceId.Get(), conference->GetConferenceId(), request.action);
            failed = true;
        } else if (!request.conferenceId.IsSet()) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CSessionManager::OnRequestSessionMediaAction(): Conference Id not included in "
                                  L"request - Applying action on active conference session (ConferenceId= %d, "
                                  L"Action: %d).",
                                  conference->GetConferenceId(), request.action);
        }
        if (!failed && (!mixer || !mixer->ProcessMediaAction(request.action, MediaActionFlags(request.mediaType))))
            failed = true;
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CSessionManager::OnRequestSessionMediaAction(). There is no session or conference "
                              L"associated with the action request (SessionId=%d, ConferenceId=%d).",
                              request.connectionId, request.conferenceId.Get());
        failed = true;
    }
    if (failed)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CSessionManager::OnRequestSessionMediaAction(). Failed to apply media action to "
                               L"session");
    Msg::CSessionMediaActionResponse response;
    SendResponse(request, response, failed ? 1 : 0);
}

bool CSessionManager::SendVideoFastUpdate(CCallSession& session)
{
    return session.SendData(kVideoFastUpdateBody, kMediaControlContent);
}

int32_t CSessionManager::ApplyVideoKeyFrameRequest(int32_t connectionId, int32_t sessionId, bool bySessionId)
{
    bool failed = false;
    if (bySessionId) {
        CCallSessionBase* named =
            sessionId == -1 ? m_pSessionList->GetActiveCallSession(true) : m_pSessionList->FindCallSession(sessionId);
        if (auto* session = dynamic_cast<CCallSession*>(named))
            failed = !SendVideoFastUpdate(*session);
    }
    auto* active = dynamic_cast<CCallSession*>(m_pSessionList->GetActiveCallSession(false));
    if (!active) {
        failed = true;
    } else if (connectionId < 0 || connectionId == active->GetSessionId()) {
        if (connectionId < 0)
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CSessionManager::OnRequestSendVideoKeyFrameRequest(): Request Received without a "
                                  L"valid connection id.");
        if (!SendVideoFastUpdate(*active))
            failed = true;
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CSessionManager::OnRequestSendVideoKeyFrameRequest(): Ignoring action requested on "
                              L"session in invalid state (Request ConnectionId: %d, Active ConnectionId: %d).",
                              connectionId, active->GetSessionId());
        failed = true;
    }
    if (failed)
        Utils::Log()->LogError(
            Utils::LOG_CAT_SESSION,
            L"CSessionManager::OnRequestSendVideoKeyFrameRequest(). Failed to send video fast update "
            L"request (SessionId=%d.",
            connectionId);
    return failed ? 1 : 0;
}

void CSessionManager::OnRequestSendVideoKeyFrameRequest(const Msg::CRequestSendVideoKeyFrameRequest& request)
{
    Msg::CRequestSendVideoKeyFrameResponse response;
    SendResponse(request, response, ApplyVideoKeyFrameRequest(request.connectionId, request.sessionId, true));
}

void CSessionManager::OnRequestSendVideoKeyFrameRequest(const Msg::CSendVideoFastUpdateRequest& request)
{
    Msg::CSendVideoFastUpdateResponse response;
    SendResponse(request, response, ApplyVideoKeyFrameRequest(request.connectionId, request.sessionId, false));
}

void CSessionManager::OnRequestPressDigit(const Msg::CPressButtonRequest& request)
{
    if (request.button.GetCount() == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestPressDigit: no button in the request");
        return;
    }
    // The key press goes out as if the dial pad had been used: a press and a
    // release of the button, which the digit handlers take like any other.
    const int32_t button = *request.button.GetAt(0);
    Msg::CDigitPressedEvent pressed;
    pressed.targetId = m_signalingManagerId;
    pressed.digit = button;
    GetMessageManager()->SendMessage(&pressed, 0);
    Msg::CDigitReleasedEvent released;
    released.targetId = m_signalingManagerId;
    released.digit = button;
    GetMessageManager()->SendMessage(&released, 0);
}

void CSessionManager::OnEventDigitReleased(const Msg::CDigitReleasedEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnEventDigitReleased(). Digit= %c.",
                          static_cast<int>(ButtonCharacter(event.digit)));
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnEventDigitReleased: m_bStarted = %d, Invalid State.", 0);
        return;
    }
    CCallSession* offHook = m_pOffHookDialedSession;
    if (!offHook || offHook->IsEditDialing()) {
        if (auto* active = dynamic_cast<CCallSession*>(m_pSessionList->GetActiveCallSession(true))) {
            active->OnEventDigitReleased(event.digit);
            return;
        }
        // A conference still being set up takes only the "#" that ends its
        // code.
        IConferenceSession* conference = m_pSessionList->GetActiveConferenceSession();
        if (!conference && event.digit == kPoundButton)
            conference = m_pSessionList->GetConferenceInSetup();
        if (auto* mixer = dynamic_cast<CBaseConferenceSession*>(conference))
            mixer->OnEventDigitReleased(event.digit);
        return;
    }

    if (m_pDialPlanManager)
        m_pDialPlanManager->OnDigitReleased(event.digit);
    offHook->OnEventDigitReleased(event.digit);
    Msg::CSessionUpdatedEvent updated;
    updated.targetId = m_signalingManagerId;
    updated.connectionId = offHook->GetSessionId();
    updated.remoteAddress.Set(m_pDialPlanManager ? m_pDialPlanManager->GetDialedDigits() : Utils::CStringW());
    updated.inDialingState = true;
    GetMessageManager()->SendMessage(&updated, 0);
    if (m_bPendingDialTone) {
        offHook->PlaySessionTone(CCallSession::kToneDial);
        m_bPendingDialTone = false;
    }
    if (m_bPendingPublicDialTone) {
        offHook->PlaySessionTone(CCallSession::kTonePublicDial);
        m_bPendingPublicDialTone = false;
    }
}

} // namespace Control
