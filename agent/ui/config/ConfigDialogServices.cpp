/*
 * Connects the settings dialog to the running application by filling a ConfigDialogServices with
 * small functions. Most of them forward to the CWEQAdaptor singleton, which is looked up at each
 * call, so no pointer to it is kept; the greetings objects are instead obtained at once, while
 * Application() runs. The dialog asks `state` anew whenever it works out its disable reasons, and
 * the other functions serve its messages, audio and headset items and certificates.
 */
#include "ConfigDialogServices.h"

#include "GreetingAudio.h"
#include "GreetingsBridge.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/korp/KorpServices.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/models/CertificatesListModel.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

ConfigDialogServices ConfigDialogServices::Application()
{
    ConfigDialogServices services;
    // Builds a fresh snapshot at each call; nothing is pushed to the dialog when a sign-in
    // changes.
    services.state = [] {
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        State state;
        // The flag is a number here, and any value but 0 counts as signed in.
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
        // The feature buttons are handled before the ready mode is changed. Without a feature
        // manager only that step is left out.
        if (CAgentFeatureManager* features = CAgentFeatureManager::Instance())
            features->updateFeaturesLockState(bridge->GetAgentState() > 0);
        bridge->ChangeAgentReadyMode();
    };
    services.greetings = GreetingsBridge::Application();
    services.greetingAudio = GreetingAudio::Application();
    services.ask = [](const QString& question, QObject* receiver, const char* slot, QWidget* parent) {
        CWEQAdaptor::Instance()->ShowQuestionMessage(question, MessageType(kConfigurationMessageType), receiver, slot,
                                                     false, parent, true);
    };
    services.audio = [] { return WEQMedia::CWRTCAudioAdaptor::GetInstance(); };
    services.restoreAudio = [](bool output, bool ringer, bool microphone) {
        CWEQAdaptor::Instance()->RestoreAudioSettings(output, ringer, microphone, 0);
    };
    services.controlDevices = [] { return CWEQAdaptor::Instance()->getControlDeviceNameList(); };
    services.supportsAdvancedHeadset = [](const QString& name) {
        return CWEQAdaptor::Instance()->isDeviceSupportedAdvancedSDK(name);
    };
    services.supportsHold = [](const QString& name) { return CWEQAdaptor::Instance()->isHoldSupportedForDevice(name); };
    // The core's external-application interface follows at once: on with
    // "External API" (while 717 allows it), off with any other mode.
    services.headsetIntegrationChanged = [](int mode, bool external) {
        // Modes 1 and 2 switch the headset integration on, 0 and 3 switch it off. The external
        // mode needs both mode 3 and `external`: with mode 3 and `external` false, both end up
        // off.
        CWEQAdaptor::Instance()->setEnableHeadsetIntegration(mode == 1 || mode == 2);
        // The bridge may be null, in which case only the adaptor is told.
        if (WEQConfigurationModule::IKorpBridge* bridge = WEQConfigurationModule::KorpBridge())
            bridge->SetExternalAppMode(external && mode == 3);
    };
    // The mapping is set again each time the model is asked for. A null model is passed on to the
    // caller, which has to expect it.
    services.certificates.model = []() -> QAbstractItemModel* {
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        CertificatesListModel* model = bridge->GetCertificatesListModel();
        if (model)
            bridge->SetCertificatesListModelMapping({{0, 0}, {1, 1}});
        return model;
    };
    services.certificates.load = [] { CWEQAdaptor::Instance()->LoadCertificates(); };
    services.certificates.add = [](const MappedRecord& record) { CWEQAdaptor::Instance()->AddCertificate(record); };
    services.certificates.remove = [](int row) { return CWEQAdaptor::Instance()->RemoveCertificate(row); };
    services.certificates.saveIfChanged = [] { return CWEQAdaptor::Instance()->SaveCertificatesIfChanged(); };
    return services;
}
