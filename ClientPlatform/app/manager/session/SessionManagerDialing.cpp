#include "manager/session/SessionManager.h"

namespace Control {

void CSessionManager::DigitsDialed(const Utils::CStringW&) {}

void CSessionManager::SetRemainingDigitsDialed(const Utils::CStringW&) {}

void CSessionManager::DialToneTimedout() {}

void CSessionManager::PlayDialTone() {}

void CSessionManager::PlayPublicDialTone() {}

} // namespace Control
