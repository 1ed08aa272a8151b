// Control::CFeatureManager: the operations of IFeatureManager whose handling
// (the session manager's invocation outcomes) is not built yet. Each gives
// the neutral answer, so the signaling and session managers run unchanged.
#include "manager/ztl/FeatureManager.h"

namespace Control {

CFeatureInvocation* CFeatureManager::FindPendingInvocation(int32_t)
{
    return nullptr;
}

void CFeatureManager::FeatureInvocationFailed(const Utils::CStringW&, const Utils::CStringW&, CFeatureInvocation*,
                                              int32_t)
{
}

void CFeatureManager::FeatureInvocationSuccessful(const Utils::CStringW&, const Utils::CStringW&, CFeatureInvocation*)
{
}

} // namespace Control
