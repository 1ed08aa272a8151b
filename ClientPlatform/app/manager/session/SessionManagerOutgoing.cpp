#include "manager/session/SessionManager.h"

namespace Control {

void CSessionManager::OnRequestCreateSession(const Msg::CCreateSessionRequest&) {}

int32_t CSessionManager::InternalCreateSession(const Msg::CCreateSessionRequest&, CCallSession*& session, int32_t,
                                               CCallSession*, bool, bool, bool)
{
    session = nullptr;
    return 1;
}

int32_t CSessionManager::StartCallSession(const Utils::CStringW&, const Utils::CStringW&, int32_t, int32_t,
                                          const Utils::CStringW&, int32_t, CCallSession*& session,
                                          const Utils::CStringW&, bool, bool, int32_t, CCallSession*, bool, bool,
                                          int32_t, int32_t, const Utils::CStringW&, const Utils::CStringW&, bool)
{
    session = nullptr;
    return 1;
}

int32_t CSessionManager::StartCallSession(const Utils::CStringW&, const Utils::CStringW&, CCallSession*& session,
                                          int32_t)
{
    session = nullptr;
    return 1;
}

int32_t CSessionManager::AutoHoldActiveSession(int32_t, bool, int32_t, bool) { return 0; }

int32_t CSessionManager::AutoHoldActiveSession(CBaseConferenceSession*, bool) { return 0; }

bool CSessionManager::EndOffHookDialedSession(bool) { return false; }

int32_t CSessionManager::GetNextAvailableLocalCallAppearanceID() { return -1; }

int32_t CSessionManager::GetNextAvailableBridgeCallAppearanceID(Utils::CStringW&) { return -1; }

void CSessionManager::GenerateSessionCreatedEvent(CBaseSession*, int32_t, bool, int32_t, bool) {}

void CSessionManager::CallSessionCreated(CBaseSession*, bool, bool) {}

bool CSessionManager::IsOutboundCallInProgress() const { return false; }

} // namespace Control
