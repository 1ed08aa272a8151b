#include "manager/session/SessionManager.h"

namespace Control {

int32_t CSessionManager::EndSession(int32_t) { return 23; }

int32_t CSessionManager::EndCallSession(int32_t) { return 23; }

void CSessionManager::EndFailedSession() {}

void CSessionManager::EndSessions() {}

void CSessionManager::ProcessAudioEnded() {}

int32_t CSessionManager::UnholdCallSession(int32_t, const Utils::CStringW&, const Utils::CStringW&, int32_t)
{
    return 23;
}

void CSessionManager::OnRequestEndSession(const Msg::CEndSessionRequest&) {}

void CSessionManager::OnRequestHoldSession(const Msg::CHoldSessionRequest&) {}

void CSessionManager::OnRequestUnholdSession(const Msg::CUnholdSessionRequest&) {}

void CSessionManager::OnRequestSessionMediaAction(const Msg::CSessionMediaActionRequest&) {}

void CSessionManager::OnRequestSendVideoKeyFrameRequest(const Msg::CRequestSendVideoKeyFrameRequest&) {}

void CSessionManager::OnRequestSendVideoKeyFrameRequest(const Msg::CSendVideoFastUpdateRequest&) {}

void CSessionManager::OnRequestPressDigit(const Msg::CPressButtonRequest&) {}

void CSessionManager::OnEventDigitReleased(const Msg::CDigitReleasedEvent&) {}

void CSessionManager::OnEventCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent&) {}

} // namespace Control
