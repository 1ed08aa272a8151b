#pragma once
// The program's control components: the real controllers and state
// machines over the UI signal hub and the application bridge. The program
// registers one with WEQAControlLayer::SetComponents before the control
// layer's init. The screen-pop controller reads the application's settings,
// features and session services; the one-step conference state machine is
// the process's.
#include "agent/control/ControlComponents.h"

class CWEQAdaptor;
class WEQAUserInterfaceController;

class ApplicationComponents : public IControlComponents {
public:
    // Neither is owned; both outlive the control layer's controllers.
    ApplicationComponents(WEQAUserInterfaceController* hub, CWEQAdaptor* bridge);

    std::unique_ptr<Config::IFeatureConfiguration> createFeatureConfigController() override;
    std::unique_ptr<IExtensionController> createExtensionController() override;
    std::unique_ptr<IAgentController> createAgentController() override;
    std::unique_ptr<IContactController> createContactController() override;
    std::unique_ptr<IScreenPopController> createScreenPopController() override;
    std::unique_ptr<IControlListener> createStationStateMachine() override;
    std::unique_ptr<IControlListener> createAgentStateMachine() override;
    IOneStepConferenceStateMachine* oneStepConferenceStateMachine() override;

private:
    WEQAUserInterfaceController* m_hub;
    CWEQAdaptor* m_bridge;
};
