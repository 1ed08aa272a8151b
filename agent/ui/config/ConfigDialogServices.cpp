#include "ConfigDialogServices.h"

#include "GreetingAudio.h"
#include "GreetingsBridge.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/ui/base/UiRecords.h"

ConfigDialogServices ConfigDialogServices::Application()
{
    ConfigDialogServices services;
    services.state = [] {
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        State state;
        state.stationSignedIn = bridge->GetControlLayerAgentFlag() != 0;
        state.stationSignInRunning = bridge->stationLoginInProgress();
        state.controlManagerConnected = bridge->IsBREXNLoggedIn();
        state.controlManagerSignInRunning = bridge->IsBREXNLoginStarted();
        state.deviceServicesSignedIn = bridge->IsKORPLoggedIn();
        state.deviceServicesSignInRunning = bridge->IsKORPLoginInProgress();
        state.passwordStorageFromCommandLine = commandLineStorageModeGiven();
        return state;
    };
    services.showError = [](const QString& message, QWidget* parent) {
        CWEQAdaptor::Instance()->ShowErrorMessage(message, MessageType(kConfigurationMessageType), nullptr, nullptr,
                                                  parent, true, false);
    };
    services.readyModeChanged = [] {
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        if (CAgentFeatureManager* features = CAgentFeatureManager::Instance())
            features->updateFeaturesLockState(bridge->GetAgentState() > 0);
        bridge->ChangeAgentReadyMode();
    };
    services.greetings = GreetingsBridge::Application();
    services.greetingAudio = GreetingAudio::Application();
    return services;
}
