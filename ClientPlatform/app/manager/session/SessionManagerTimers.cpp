#include "manager/session/SessionManager.h"

#include "manager/message/TimerMessage.h"

namespace Control {

void CSessionManager::HandleGlare(CBaseSession*) {}

void CSessionManager::CreateRetryAfterTimer(CBaseSession*, int32_t) {}

void CSessionManager::DeleteRetryAfterTimers(int32_t) {}

void CSessionManager::DeleteAttendedTransferTimers(int32_t) {}

void CSessionManager::DeleteLocalCallFWDTimers(int32_t) {}

void CSessionManager::OnRetryAfterTimeout(const Msg::CTimerMessage*) {}

void CSessionManager::ClearLineAppearance(int32_t, const Utils::CStringW&) {}

void CSessionManager::Stop(bool) {}

void CSessionManager::ArmSessionTimer(std::vector<std::unique_ptr<Msg::CTimerMessage>>&, int, const Utils::CStringW&,
                                      unsigned, int32_t)
{
}

void CSessionManager::DeleteTimers(std::vector<std::unique_ptr<Msg::CTimerMessage>>&, int32_t) {}

} // namespace Control
