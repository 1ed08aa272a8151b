// Control::CFeatureManager: the operations of IFeatureManager whose handling
// (contact-centre information, team and
// call-pickup alerting, show screens, supervisor assist, the session
// manager's invocation outcomes) is not built yet. Each gives the neutral
// answer, so the signaling and session managers run unchanged;
// contact-centre notifications are still kept while the endpoint
// configuration is incomplete.
#include "manager/ztl/FeatureManager.h"

namespace Control {

void CFeatureManager::EnableAlerting(bool) {}

void CFeatureManager::RefreshAvailableFeatures(int32_t, Utils::CArray<Utils::CStringW>&) {}

CFeatureInvocation* CFeatureManager::FindPendingInvocation(int32_t)
{
    return nullptr;
}

void CFeatureManager::DeactivateAssistButton(const Utils::CStringW&, int32_t) {}

void CFeatureManager::RefreshTeamButtons() {}

void CFeatureManager::ClearPendingSupervisorAssist(const Utils::CStringW&) {}

void CFeatureManager::FeatureInvocationFailed(const Utils::CStringW&, const Utils::CStringW&, CFeatureInvocation*,
                                              int32_t)
{
}

void CFeatureManager::FeatureInvocationSuccessful(const Utils::CStringW&, const Utils::CStringW&, CFeatureInvocation*)
{
}

void CFeatureManager::StopTeamAlerting() {}

Utils::CStringW CFeatureManager::GetPendingAssistTarget()
{
    return Utils::CStringW();
}

void CFeatureManager::ActivateAssistButton(const Utils::CStringW&) {}

} // namespace Control
