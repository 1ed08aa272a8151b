// The bridge's features: the agent's feature buttons, the no-hold
// conference and service observing, through their managers.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatures.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace {

constexpr int32_t kSupervisorFeaturesEnabled = 698;
constexpr int kHookObserving = 15;
constexpr int kHookObservingEnded = 7;
constexpr int kHookNoCall = -2;

IAgentFeatureManager* Features()
{
    IAgentFeatureManager* features = IAgentFeatureManager::Instance();
    if (!features)
        WEQ_TRACE_NOT_AVAILABLE("agent feature manager");
    return features;
}

} // namespace

bool CWEQAdaptor::InvokeFeature(int featureIndex)
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return false;
    IAgentFeatureManager* features = Features();
    if (features && featureIndex == features->workCodeFeatureIndex() && !m_controlLayer->isActiveCallKXZ() &&
        m_controlLayer->getActiveCallId() != -1)
        return false; // a work code belongs to a call through a KXZ
    if (features && featureIndex == features->noHoldConferenceFeatureIndex()) {
        if (!m_managers.noHoldConference) {
            WEQ_TRACE_NOT_AVAILABLE("no-hold conference manager");
            return false;
        }
        return m_managers.noHoldConference->InitiateOrCancelNoHoldConference();
    }
    return m_controlLayer->invokeFeature(featureIndex);
}

void CWEQAdaptor::InvokeWorkCodeFeature(const QString& workCode, int featureIndex)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->invokeWorkCodeFeature(workCode, featureIndex);
}

void CWEQAdaptor::InitiateNoHoldConference(const QString& number, bool applyDialingRules)
{
    WEQ_TRACE() << "Enter";
    const QString target = applyDialingRules ? ApplyDialingRules(number) : number;
    if (m_managers.noHoldConference)
        m_managers.noHoldConference->PrepareNoHoldConferenceInitiation(target, false);
    else
        WEQ_TRACE_NOT_AVAILABLE("no-hold conference manager");
}

void CWEQAdaptor::CancelPendingNoHoldConferenceInvocation()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    const int activeCall = m_controlLayer->getActiveCallId();
    if (!m_managers.noHoldConference) {
        WEQ_TRACE_NOT_AVAILABLE("no-hold conference manager");
        return;
    }
    if (activeCall != -1 && m_managers.noHoldConference->isWaitingForFeatureInvocation(activeCall))
        m_managers.noHoldConference->CancelPendingNoHoldConference();
    else
        WEQ_TRACE() << "Cancel NHC request received from another session. Just skip it.";
}

void CWEQAdaptor::OverlapCurrentNoHoldConferenceSession(bool overlap)
{
    WEQ_TRACE() << "Enter";
    if (m_managers.noHoldConference)
        m_managers.noHoldConference->OverlapCurrentNoHoldConferenceSession(overlap);
    else
        WEQ_TRACE_NOT_AVAILABLE("no-hold conference manager");
}

bool CWEQAdaptor::InvokeNoHoldConferenceFeature(const QString& number)
{
    return m_controlLayer && m_controlLayer->invokeNoHoldConferenceFeature(number);
}

bool CWEQAdaptor::InvokeServiceObserving(const QString& agentNumber, const QString& mode)
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return false;
    if (m_managers.headset && m_managers.headset->hasControlDevice())
        m_managers.headset->setHookState(kHookNoCall, kHookObserving);
    return m_controlLayer->startServiceObserving(agentNumber, mode);
}

bool CWEQAdaptor::InvokeEndServiceObserving()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return false;
    if (m_managers.headset && m_managers.headset->hasControlDevice())
        m_managers.headset->setHookState(kHookNoCall, kHookObservingEnded);
    return m_controlLayer->endServiceObserving();
}

bool CWEQAdaptor::InvokeEndCoaching()
{
    WEQ_TRACE() << "Enter";
    return m_controlLayer && m_controlLayer->endCoaching();
}

void CWEQAdaptor::CancelFeatureInvocation(int featureIndex)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->invokeCancelFeatureInvocation(featureIndex);
}

bool CWEQAdaptor::ChangeServiceObservingMode(int mode)
{
    if (!m_managers.serviceObserving) {
        WEQ_TRACE_NOT_AVAILABLE("service-observing manager");
        return false;
    }
    return m_managers.serviceObserving->changeMode(mode);
}

bool CWEQAdaptor::CreateServiceObservingSession(const QString& agentNumber)
{
    if (!m_managers.serviceObserving) {
        WEQ_TRACE_NOT_AVAILABLE("service-observing manager");
        return false;
    }
    return m_managers.serviceObserving->createSOSession(agentNumber);
}

int CWEQAdaptor::GetServiceObservingMode()
{
    return m_managers.serviceObserving ? m_managers.serviceObserving->mode() : 0;
}

SOInfo CWEQAdaptor::GetServiceObservingInfo()
{
    return m_managers.serviceObserving ? m_managers.serviceObserving->getSOInfo() : SOInfo();
}

bool CWEQAdaptor::IsServiceObservingActive()
{
    return GetServiceObservingMode() != 0;
}

bool CWEQAdaptor::CanMakeNewCall()
{
    return GetServiceObservingMode() == 0;
}

bool CWEQAdaptor::IsServiceObservingFeatureConfigured()
{
    IAgentFeatureManager* features = IAgentFeatureManager::Instance();
    return features && features->serviceObservingFeatureIndex() >= 0;
}

bool CWEQAdaptor::IsServiceObservingAvailable()
{
    bool supervisor = false;
    WEQConfigurationModule::GetSetting(kSupervisorFeaturesEnabled, supervisor);
    return supervisor && IsServiceObservingFeatureConfigured() && !IsServiceObservingActive();
}
