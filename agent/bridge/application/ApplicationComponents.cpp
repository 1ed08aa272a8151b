#include "agent/bridge/application/ApplicationComponents.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentController.h"
#include "agent/control/AgentStateMachine.h"
#include "agent/control/ContactController.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/FeatureConfigController.h"
#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/control/StationStateMachine.h"
#include "agent/main/logger/trace/Trace.h"
#include "manager/config/ConfigurationManager.h"

ApplicationComponents::ApplicationComponents(WEQAUserInterfaceController* hub, CWEQAdaptor* bridge)
    : m_hub(hub), m_bridge(bridge)
{
}

std::unique_ptr<Config::IFeatureConfiguration> ApplicationComponents::createFeatureConfigController()
{
    return std::make_unique<CFeatureConfigController>(*Config::CConfigurationManager::GetInstance());
}

std::unique_ptr<IExtensionController> ApplicationComponents::createExtensionController()
{
    return std::make_unique<CExtensionController>(*m_bridge);
}

std::unique_ptr<IAgentController> ApplicationComponents::createAgentController()
{
    return std::make_unique<CAgentController>(m_hub, m_bridge);
}

std::unique_ptr<IContactController> ApplicationComponents::createContactController()
{
    return std::make_unique<ContactController>();
}

std::unique_ptr<IScreenPopController> ApplicationComponents::createScreenPopController()
{
    WEQ_TRACE_NOT_AVAILABLE("screen-pop controller");
    return nullptr;
}

std::unique_ptr<IControlListener> ApplicationComponents::createStationStateMachine()
{
    return std::make_unique<CStationStateMachine>(m_hub, m_bridge);
}

std::unique_ptr<IControlListener> ApplicationComponents::createAgentStateMachine()
{
    return std::make_unique<CAgentStateMachine>(m_hub, m_bridge);
}

IOneStepConferenceStateMachine* ApplicationComponents::oneStepConferenceStateMachine()
{
    return COneStepConferenceStateMachine::GetInstance();
}
