#include "manager/session/SessionManager.h"

namespace Control {

void CSessionManager::SessionEstablished(CBaseSession*) {}

void CSessionManager::SessionFailed(CBaseSession*, int32_t, bool) {}

int32_t CSessionManager::SessionHandleSRTPFailure(CBaseSession*, int32_t) { return 1; }

void CSessionManager::SessionDelivered(CBaseSession*) {}

void CSessionManager::SessionUpdated(CBaseSession*, bool, bool) {}

void CSessionManager::SessionHeld(CBaseSession*) {}

void CSessionManager::SessionResumed(CBaseSession*) {}

void CSessionManager::SessionEnded(CBaseSession*, bool, bool) {}

void CSessionManager::SessionRemoved(CBaseSession*) {}

void CSessionManager::FeatureInvocationResult(CBaseSession*, const Utils::CStringW&, const Utils::CStringW&, int32_t)
{
}

void CSessionManager::FeatureStateUpdate(CBaseSession*, const Utils::CStringW&, const Utils::CStringW&) {}

} // namespace Control
