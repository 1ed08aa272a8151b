#include "manager/session/SessionManager.h"

namespace Control {

CLineAppearance* CSessionManager::FindLineAppearance(int32_t, const Utils::CStringW&) { return nullptr; }

int32_t CSessionManager::GetLineAppearanceState(const CCallSession*) const { return 0; }

void CSessionManager::SetMidCallOptions(const CCallSession*, int32_t, Utils::CArray<etCALL_OPTION>&) const {}

CCallSession* CSessionManager::GetCallSession(int32_t) const { return nullptr; }

CCallSession* CSessionManager::FindCallSession(int32_t, bool) { return nullptr; }

int32_t CSessionManager::HoldCallSession(int32_t, int32_t, int32_t, int32_t) { return 23; }

int32_t CSessionManager::UnholdLinkedSession(int32_t) { return 1; }

bool CSessionManager::AreAllOtherCallsHeld() const { return true; }

bool CSessionManager::IsAnyOtherCallActive() const { return false; }

bool CSessionManager::IsAnySessionBusy() const { return false; }

Utils::CStringW CSessionManager::GetActiveDialogId() const { return Utils::CStringW(); }

bool CSessionManager::FindSupervisorAssistCall(Utils::CStringW&) const { return false; }

CCallSession* CSessionManager::GetTelecommuterCallSession() const { return nullptr; }

void CSessionManager::RemoveLinkedSession(const CBaseSession*) {}

int32_t CSessionManager::SendInfoToSession(int32_t, const Utils::CStringW&, int32_t) { return 23; }

int32_t CSessionManager::SetCorrelatedSessionLineID(const Msg::CCreateSessionRequest&, int32_t) { return -1; }

void CSessionManager::PostMoveSessionToConference(int32_t, int32_t) {}

void CSessionManager::GenerateEstablishedEvent(int32_t, int32_t, const Utils::CStringW&) {}

void CSessionManager::GenerateSessionEndedEvent(int32_t, const Utils::CStringW&) {}

void CSessionManager::GenerateConferenceHeldEvent(CBaseConferenceSession&) {}

void CSessionManager::GenerateConferenceResumedEvent(CBaseConferenceSession&) {}

void CSessionManager::SessionCreated(CBaseSession*) {}

} // namespace Control
