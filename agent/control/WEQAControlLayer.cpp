#include "agent/control/WEQAControlLayer.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/control/ControlLayerDatabase.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUpdater.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/korp/KorpLocalFile.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/Errors.h"
#include "manager/config/FeatureConfiguration.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <exception>

namespace {

constexpr int kCritical = 2;
constexpr int kError = 3;

constexpr int32_t kScreenPopEnabled = 697;
constexpr int32_t kEnableMediaLog = 747;
constexpr int32_t kUseDirectSound = 832;

IControlComponents* g_components = nullptr;

} // namespace

void WEQAControlLayer::SetComponents(IControlComponents* components)
{
    g_components = components;
}

WEQAControlLayer::WEQAControlLayer()
    : m_pGreetingsModel(std::make_unique<GreetingsTableModel>()),
      m_pGreetingFilesModel(std::make_unique<GreetingsListModel>()),
      m_pReasonCodesModel(std::make_unique<ReasonCodesTableModel>()),
      m_pCertificatesModel(std::make_unique<CertificatesListModel>())
{
    m_pGreetingsModel->setDataMapping(
        {{0, "id"}, {1, "kxz"}, {2, "description"}, {3, "autoPlay"}, {4, "filePath"}, {5, "duration"}, {7, "orderId"}});
    m_pGreetingFilesModel->setDataMapping({{4, "filePath"}});
    m_pReasonCodesModel->setDataMapping(
        {{0, "id"}, {1, "type"}, {2, "value"}, {3, "description"}, {4, "readOnly"}, {5, "readOnly"}});
    m_pCertificatesModel->setDataMapping({{0, "name"}, {1, "cert"}});
    WEQ_TRACE() << "Constructor";
}

int WEQAControlLayer::init(WEQAUserInterfaceController* uiController)
{
    WEQ_TRACE() << "Enter";
    m_pUIController = uiController;

    m_audioAdaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    m_audioAdaptor->SetLocalIPAddress(L"127.0.0.1");

    if (g_components) {
        m_pFeatureConfigController = g_components->createFeatureConfigController();
        m_pExtensionController = g_components->createExtensionController();
        m_pAgentController = g_components->createAgentController();
        m_pContactController = g_components->createContactController();
    } else {
        WEQ_TRACE_NOT_AVAILABLE("controllers");
    }

    m_pClientPlatformAdaptor = CClientPlatformAdaptor::GetInstance();
    for (IClientPlatformObserver* observer : {static_cast<IClientPlatformObserver*>(m_pExtensionController.get()),
                                              static_cast<IClientPlatformObserver*>(m_pAgentController.get()),
                                              static_cast<IClientPlatformObserver*>(m_pContactController.get())}) {
        if (observer)
            m_pClientPlatformAdaptor->AddObserver(observer);
    }
    CClientPlatformAdaptor::SetFeatureConfigController(m_pFeatureConfigController.get());
    bool started = false;
    m_pClientPlatformAdaptor->Start(started);

    WEQConfigurationModule::UpdateConfigParameters(ToCString(WEQConfigurationModule::GetAutoconfigPath()));

    bool mediaLog = false;
    WEQConfigurationModule::GetSetting(kEnableMediaLog, mediaLog);
    m_audioAdaptor->EnableWebRTCTrace(mediaLog);
    int32_t audioLayer = -1;
    WEQConfigurationModule::GetSetting(kUseDirectSound, audioLayer);
    WEQ_TRACE() << "USE_DIRECTSOUND = " << audioLayer;
    m_audioAdaptor->SetUseDirectSound(audioLayer);

    // The updater's connection goes with it on every way out.
    WEQUpdater updater;
    bool upgradeFailed = false;
    std::string upgradeText;
    try {
        updater.updateDB();
    } catch (const upgrade_error& error) {
        upgradeFailed = true;
        upgradeText = error.what();
    }

    try {
        initializeDB();
    } catch (...) {
        WEQ_TRACE().SetLevel(kCritical) << "Initialization failed";
        return 1;
    }
    if (upgradeFailed) {
        throw upgrade_error(upgradeText);
    }

    if (m_pContactController) {
        m_pContactController->Init();
    }
    // The database loaded: only now does it replace its backup.
    WEQConfigurationModule::BackUpDbFile();
    bool screenPops = false;
    WEQConfigurationModule::GetSetting(kScreenPopEnabled, screenPops);
    if (screenPops && g_components) {
        m_pScreenPopController = g_components->createScreenPopController();
        if (m_pScreenPopController) {
            m_pScreenPopController->setRulesLock(m_screenPopsMutex);
            m_pScreenPopController->init();
        }
    }
    if (g_components) {
        m_pStationStateMachine = g_components->createStationStateMachine();
        m_pExtensionController->AddListener(m_pStationStateMachine.get());
        m_pAgentStateMachine = g_components->createAgentStateMachine();
        m_pAgentController->AddListener(m_pAgentStateMachine.get());
        if (IOneStepConferenceStateMachine* oneStep = g_components->oneStepConferenceStateMachine()) {
            oneStep->setExtensionController(m_pExtensionController.get());
            m_pExtensionController->AddListener(oneStep);
        }
    }

    if (!started) {
        WEQ_TRACE().SetLevel(kCritical) << "Client Platform initialization failed";
        return 2;
    }
    restoreAudioSettings(true, true, true, true, false);
    return 0;
}

std::unique_ptr<std::thread> WEQAControlLayer::stopClientPlatform()
{
    WEQ_TRACE() << "Enter";
    if (!m_pClientPlatformAdaptor) {
        return nullptr;
    }
    m_pClientPlatformAdaptor = nullptr;
    try {
        return std::make_unique<std::thread>([] { CClientPlatformAdaptor::Shutdown(); });
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kError) << error.what();
        throw;
    } catch (...) {
        WEQ_TRACE().SetLevel(kCritical) << "Unexpected exception";
        throw;
    }
}

WEQAControlLayer::~WEQAControlLayer()
{
    if (std::unique_ptr<std::thread> shutdown = stopClientPlatform()) {
        shutdown->join();
    }
    m_pFeatureConfigController.reset();
    m_pContactController.reset();
    m_pExtensionController.reset();
    m_pAgentController.reset();
    m_pAgentStateMachine.reset();
    m_pStationStateMachine.reset();
    m_pGreetingsModel.reset();
    m_pReasonCodesModel.reset();
    m_pScreenPopController.reset();
    m_pCertificatesModel.reset();
    m_pGreetingFilesModel.reset();
    ControlLayerDatabase::closeDB();
    WEQ_TRACE() << "Destructor";
    m_audioAdaptor.reset();
}

void WEQAControlLayer::setAgentState(int state)
{
    if (m_agentState != 0) {
        m_previousAgentState = m_agentState;
    }
    m_agentState = state;
}

void WEQAControlLayer::initializeDB()
{
    ControlLayerDatabase::openDB();
    loadGreetings();
    loadReasonCodes();
}

bool WEQAControlLayer::MaintenanceTestBlocks()
{
    if (m_pExtensionController && m_pExtensionController->m_bMaintenanceTest) {
        m_pExtensionController->OnSilentFailoverExpired();
        return true;
    }
    return false;
}
