#include "manager/session/SessionManager.h"

namespace Control {

bool CSessionManager::OnMessageReceived(const Msg::CBaseMessage&) { return false; }

void CSessionManager::DispatchSignalingEvent(const Msg::CSignalBaseEvent&) {}

void CSessionManager::OnSignalNetworkError(const Msg::CSignalBaseEvent&) {}

void CSessionManager::ClearPreservedCalls() {}

void CSessionManager::ResumeAfterGlare(int32_t) {}

void CSessionManager::UpdateSessionsAfterRecovery() {}

void CSessionManager::DispatchTimer(const Msg::CBaseMessage&) {}

void CSessionManager::DispatchMessage(const Msg::CBaseMessage&) {}

void CSessionManager::OnConfigurationUpdated(const Msg::CConfigurationUpdatedEvent&) {}

void CSessionManager::OnRegistrationStateChange(const Msg::CRegistrationStateChangeEvent&) {}

void CSessionManager::RouteLineEvent(const Msg::CSignalBaseEvent&) {}

} // namespace Control
