// Control::CFeatureManager: the operations of IFeatureManager whose handling
// (the feature-status subscription, contact-centre information, the
// session manager's invocation outcomes) is not built yet. Each gives the
// neutral answer, so the signaling and session managers run unchanged: the
// subscription reports itself ended, so that an activation goes on without
// it; contact-centre notifications are still kept while the endpoint
// configuration is incomplete.
#include "manager/ztl/FeatureManager.h"

#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace Control {
namespace {

constexpr const wchar_t* kFeatureManagerName = L"ztl";

} // namespace

void CFeatureManager::StartSubscription()
{
    ZH_LOCK_SCOPE(m_Lock);
    m_sUserName = Configuration().GetStringValue(Config::Param::SipUserAccount, Utils::CStringW());
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZTL, L"StartSubscription(): user= %ls.", m_sUserName.GetString());
    PostSubscriptionActivityEvent(kFeatureManagerName, ACTIVITY_ENDED);
}

void CFeatureManager::EndSubscription()
{
    ZH_LOCK_SCOPE(m_Lock);
    CSubscriptionMgr::EndSubscription();
    PostSubscriptionActivityEvent(kFeatureManagerName, ACTIVITY_ENDED);
}

bool CFeatureManager::OnPublishResponse(const Msg::CBaseMessage&)
{
    return false;
}

void CFeatureManager::OnAgentStatusNotification(const Msg::CBaseMessage& event)
{
    ZH_LOCK_SCOPE(m_DeferredLock);
    if (m_pDeferredNotifyArray)
        m_pDeferredNotifyArray->push_back(Msg::MessagePtr(event.Clone()));
}

Utils::CStringW CFeatureManager::GetOQTAgentId()
{
    return Utils::CStringW();
}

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
