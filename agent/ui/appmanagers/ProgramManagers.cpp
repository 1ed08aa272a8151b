#include "agent/ui/appmanagers/ProgramManagers.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"

ProgramManagers::ProgramManagers(CWEQAdaptor& bridge) : m_bridge(bridge)
{
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    CNoHoldConferenceManager* noHoldConference = CNoHoldConferenceManager::Instance();
    ServiceObservingManager* serviceObserving = ServiceObservingManager::instance();
    IAgentFeatureManager::SetInstance(features);
    noHoldConference->SetBridge(&m_bridge);
    serviceObserving->SetBridge(&m_bridge);
    WEQAControlLayer::SetNoHoldConferenceCompletion(noHoldConference);
    features->setLampListeners(serviceObserving, noHoldConference);
}

ProgramManagers::~ProgramManagers()
{
    if (CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::ExistingInstance())
        adaptor->SetHooks(CAdaptorHooks());
    CAgentFeatureManager::Instance()->setLampListeners(nullptr, nullptr);
    WEQAControlLayer::SetNoHoldConferenceCompletion(nullptr);
    ServiceObservingManager::instance()->SetBridge(nullptr);
    CNoHoldConferenceManager::Instance()->SetBridge(nullptr);
    IAgentFeatureManager::SetInstance(nullptr);
}

void ProgramManagers::RegisterAdaptorHooks()
{
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::ExistingInstance();
    if (!adaptor)
        return;
    CAdaptorHooks hooks;
    hooks.serviceObserving = ServiceObservingManager::instance();
    hooks.agentFeatures = CAgentFeatureManager::Instance();
    adaptor->SetHooks(hooks);
}
