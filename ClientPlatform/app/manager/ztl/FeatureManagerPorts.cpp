// Control::CFeatureManager: the invocations whose call reports their
// result through the session manager (FeatureInvocations.h). The result
// answers the invocation as its feature would (the IBaseFeatureObserver
// outcomes), with the invocation's address and location, and the
// invocation is no longer held.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Control {
namespace {

void LogNotPending(const wchar_t* operation, const Utils::CStringW& name)
{
    Utils::Log()->LogWarning(Utils::LOG_CAT_ZTL, L"%ls: the invocation of fnu %ls is no longer pending.\n", operation,
                             name.GetString());
}

} // namespace

CFeatureInvocation* CFeatureManager::FindPendingInvocation(int32_t lineOrSessionId)
{
    ZH_LOCK_SCOPE(m_Lock);
    return m_PendingInvocations.Find(lineOrSessionId);
}

void CFeatureManager::FeatureInvocationFailed(const Utils::CStringW& name, const Utils::CStringW& state,
                                              CFeatureInvocation* invocation, int32_t statusCode)
{
    ZH_LOCK_SCOPE(m_Lock);
    CFeatureInvocation taken;
    if (!m_PendingInvocations.Take(invocation, taken)) {
        LogNotPending(L"FeatureInvocationFailed", name);
        return;
    }
    FeatureInvocationFailed(name, state, taken.address, statusCode, taken.location);
}

void CFeatureManager::FeatureInvocationSuccessful(const Utils::CStringW& name, const Utils::CStringW& state,
                                                  CFeatureInvocation* invocation)
{
    ZH_LOCK_SCOPE(m_Lock);
    CFeatureInvocation taken;
    if (!m_PendingInvocations.Take(invocation, taken)) {
        LogNotPending(L"FeatureInvocationSuccessful", name);
        return;
    }
    FeatureInvocationSuccessful(name, state, taken.address, taken.location);
}

} // namespace Control
