#include "manager/session/SessionManager.h"

namespace Control {

void CSessionManager::OnNewCallSession(const Msg::CSignalBaseEvent&) {}

void CSessionManager::OnRequestAcceptSession(const Msg::CAcceptSessionRequest&) {}

void CSessionManager::OnRequestDenySession(const Msg::CDenySessionRequest&) {}

int32_t CSessionManager::AnswerCallSession(int32_t, int32_t) { return 1; }

Utils::CStringW CSessionManager::QualifyWithOwnHost(const Utils::CStringW& address) const { return address; }

bool CSessionManager::LocalCallForward(CCallSession*) { return false; }

bool CSessionManager::LocalCallForwardBusy(CCallSession*) { return false; }

void CSessionManager::LocalCallForwardNoAnswer(CCallSession*) {}

void CSessionManager::OnLocalCallFWDTimeOut(const Msg::CTimerMessage&) {}

bool CSessionManager::StartRinging() { return false; }

void CSessionManager::StopRinging() {}

void CSessionManager::StopIncomingRingTones() {}

void CSessionManager::ProcessFastResponseEvent(const Msg::CSignalBaseEvent&) {}

void CSessionManager::IncomingInfo(CBaseSession*, const Utils::CStringW&) {}

} // namespace Control
