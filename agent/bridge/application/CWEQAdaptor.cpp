#include "agent/bridge/application/CWEQAdaptor.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/AgentLoginWorker.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpServices.h"
#include "manager/config/ConfigurationManager.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QXmlStreamReader>

#include <exception>

namespace {

using namespace AdaptorConstants;

constexpr int32_t kEnableExternalAppInterface = 717;
constexpr int32_t kStartupSipControllerList = 257;
constexpr int32_t kPasswordStorageMode = 786;

constexpr int kMyComputer = 1;
constexpr int kExternalApi = 3;

CWEQAdaptor* g_instance = nullptr;

// The start-up file's key of the program version whose first start migrated
// the old configuration (the settings upgrade keeps its own).
const char* const kOldConfigVersionKey = "OldConfigurationCheckedVersion";

// True at the first call for this program version; records the version.
bool IsFirstStartOfVersion()
{
    QSettings& settings = WEQConfigurationModule::StartupSettings();
    const QLatin1String version(WEQConfigurationModule::kProgramVersion);
    if (settings.value(QLatin1String(kOldConfigVersionKey)).toString() == version)
        return false;
    settings.setValue(QLatin1String(kOldConfigVersionKey), version);
    settings.sync();
    return true;
}

} // namespace

CWEQAdaptor* CWEQAdaptor::Instance()
{
    if (!g_instance) {
        try {
            g_instance = new CWEQAdaptor();
        } catch (const std::exception& error) {
            WEQ_TRACE().SetLevel(kError) << error.what();
            throw;
        } catch (...) {
            WEQ_TRACE().SetLevel(kCritical) << "Unexpected exception";
            throw;
        }
    }
    return g_instance;
}

void CWEQAdaptor::Destroy()
{
    WEQ_TRACE() << "Enter";
    delete g_instance;
    g_instance = nullptr;
}

CWEQAdaptor::CWEQAdaptor()
{
    WEQ_TRACE() << "Constructor";
    qRegisterMetaType<KORPAdaptorError>("KORPAdaptorError");
    qRegisterMetaType<KORPDNSSDResult>("KORPDNSSDResult");
    qRegisterMetaType<eKORPDownloadFileType>("eKORPDownloadFileType");
    qRegisterMetaType<SchemeCommands::ISchemeCommandRef>("SchemeCommands::ISchemeCommandRef");
}

CWEQAdaptor::~CWEQAdaptor()
{
    if (m_uiController)
        RegisterAudioErrorCallback(false);
    deleteControlLayer();
    // The feature list goes with the bridge, after the controllers that
    // read it.
    CAgentFeatureManager::Destroy();
}

void CWEQAdaptor::deleteControlLayer()
{
    RegisterKorpBridge(false);
    RegisterSessionServices(false);
    // A sign-in worker still running finds the control layer gone.
    if (m_workerAccess)
        m_workerAccess->Release();
    m_workerAccess.reset();
    delete m_controlLayer;
    m_controlLayer = nullptr;
}

bool CWEQAdaptor::Initialize(WEQAControlLayer* controlLayer, WEQAUserInterfaceController* uiController)
{
    WEQ_TRACE().SetLevel(kError) << "Enter";
    if (!controlLayer || !uiController) {
        return false;
    }
    m_controlLayer = controlLayer;
    m_uiController = uiController;
    m_workerAccess = std::make_shared<ControlLayerAccess>(controlLayer);
    RegisterKorpBridge(true);
    RegisterSessionServices(true);
    CreateManagers();
    applyHeadsetIntegrationMode();
    RegisterAudioErrorCallback(true);
    if (IsFirstStartOfVersion())
        ParseOldConfigParameters();
    WEQConfigurationModule::CopyWEQSIPServerToSIPServerSettings();
    removeCachedSipControllerList();
    connect(m_uiController, &WEQAUserInterfaceController::StationLoginCompleted, this,
            &CWEQAdaptor::onStationLoginCompleted, Qt::UniqueConnection);
    connect(m_uiController, &WEQAUserInterfaceController::StationLogoutCompleted, this,
            &CWEQAdaptor::onStationLogoutCompleted, Qt::UniqueConnection);
    bool connected = true;
    const auto track = [&connected](const QMetaObject::Connection& connection) {
        connected = bool(connection) && connected;
    };
    track(connect(m_uiController, &WEQAUserInterfaceController::addSession, this, &CWEQAdaptor::onSessionUpdated));
    track(connect(m_uiController, &WEQAUserInterfaceController::updateSession, this, &CWEQAdaptor::onSessionUpdated));
    track(connect(m_uiController, &WEQAUserInterfaceController::removeSession, this, &CWEQAdaptor::onSessionUpdated));
    track(connect(m_uiController, &WEQAUserInterfaceController::processScreenPopForOperation, this,
                  &CWEQAdaptor::onProcessScreenPopForOperation));
    WEQAControlLayer::CredentialStore()->initialize();
    // Queued events of the GUI thread are handled before the directory
    // access starts.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    m_controlLayer->initLDAP();
    if (!m_clickToDialServer && SchemeSupport())
        m_clickToDialServer = SchemeSupport()->createCommandServer(*this);
    CreatePresenceManager();
    RegisterKeyStrokeCommands();
    // The device-services local settings come back in the program's
    // start-up, right after this (RestoreFromKorpLocalConfigFile).
    return connected;
}

// Integration needs the headset at this computer (login mode 1); mode 3
// also needs the core's external-application interface.
void CWEQAdaptor::applyHeadsetIntegrationMode()
{
    int32_t mode = 0;
    WEQConfigurationModule::GetSetting(kHeadsetIntegrationMode, mode);
    if (mode != 0 && WEQConfigurationModule::GetLoginMode() != kMyComputer) {
        WEQConfigurationModule::SetSetting(kHeadsetIntegrationMode, int32_t{0});
        mode = 0;
    }
    if (mode == kExternalApi) {
        bool external = false;
        WEQConfigurationModule::GetSetting(kEnableExternalAppInterface, external);
        if (external) {
            RequestExternalAppInterface();
        } else {
            WEQConfigurationModule::SetSetting(kHeadsetIntegrationMode, int32_t{0});
        }
    }
    if (mode == 1 || mode == 2) {
        Utils::CStringW name;
        WEQConfigurationModule::GetSetting(kHeadsetName, name);
        if (m_managers.headset) {
            m_managers.headset->setDevice(ToQString(name));
            m_managers.headset->setEnableHeadsetIntegration(true);
        }
    }
}

// Cached entries holding the current server list go from every source. An
// empty list matches nothing: entries that merely hold no text stay.
void CWEQAdaptor::removeCachedSipControllerList()
{
    Utils::CStringW controllers;
    WEQConfigurationModule::GetSetting(kStartupSipControllerList, controllers);
    if (controllers.IsEmpty())
        return;
    Config::CConfigurationManager::GetInstance()->RemoveCachedText(controllers);
}

// The core is asked to switch its external-application interface on; a
// refusal is logged and the start-up goes on.
void CWEQAdaptor::RequestExternalAppInterface()
{
    try {
        m_korpBridge->SetExternalAppMode(true);
    } catch (...) {
        WEQ_TRACE().SetLevel(kWarning) << "The external-application interface of the core was not switched on";
    }
}

bool CWEQAdaptor::IsControlInitialized()
{
    if (m_controlLayer) {
        return true;
    }
    WEQ_TRACE().SetLevel(kWarning) << "ControlLayer is not initialized in WEQAdaptor";
    return false;
}

void CWEQAdaptor::ParseOldConfigParameters()
{
    WEQ_TRACE() << "Enter";
    bool storageMode = false;
    WEQConfigurationModule::GetSetting(kPasswordStorageMode, storageMode);
    if (storageMode) {
        return;
    }
    QFile file(WEQConfigurationModule::DataFolder() + QStringLiteral("/config.xml"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return;
    }
    // The flags are applied only once the whole document was read well-formed.
    bool useConfigFile = false;
    bool allowNonSecure = false;
    QString name;
    QXmlStreamReader xml(&file);
    int depth = 0;
    int parameterDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (--depth < parameterDepth) {
                parameterDepth = -1;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        ++depth;
        if (xml.name() == QLatin1String("parameter")) {
            parameterDepth = depth;
            name.clear();
            continue;
        }
        if (depth != parameterDepth + 1 || parameterDepth < 0) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            name = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            --depth;
        } else if (xml.name() == QLatin1String("value")) {
            const bool on = xml.readElementText(QXmlStreamReader::IncludeChildElements).toInt() == 1;
            --depth;
            if (name == QLatin1String("UsePSWDFromConfigFile")) {
                useConfigFile = on;
            } else if (name == QLatin1String("AllowNonSecureStorage")) {
                allowNonSecure = on;
            }
        }
    }
    if (xml.hasError()) {
        WEQ_TRACE().SetLevel(kWarning) << "config.xml is not well-formed: " << xml.errorString().toStdString();
        return;
    }
    if (useConfigFile) {
        WEQConfigurationModule::SetSetting(kPasswordStorageMode, int32_t{2});
    } else if (allowNonSecure) {
        WEQConfigurationModule::SetSetting(kPasswordStorageMode, int32_t{1});
    }
}

void CWEQAdaptor::Shutdown(bool synchronous)
{
    WEQ_TRACE() << "Enter";
    if (m_uiController) {
        m_uiController->raiseShutdown(tr("Please wait. Application is closing..."));
    }
    emit stopMonitorDevice();
    if (m_brexnLoggedIn && IsBREXNEnabled()) {
        // The upload closes the application when it ends.
        m_brexnLoggedIn = false;
        BREXNLogout();
        return;
    }
    if (m_closeState != kClosing) {
        DeleteUserData();
    }
    if (m_korpLoggedIn && IsKORPEnabled()) {
        doKORPShutdown();
    }
    if (m_closeState != kClosing) {
        m_closeState = kClosing;
        doCloseApp(synchronous);
    }
}

void CWEQAdaptor::doCloseApp(bool synchronous)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->cleanOldHistoryItemDB();
    // A running control-manager transfer ends; its client objects go with
    // the bridge, as the close may run inside one of their reports.
    if (m_brexnAccessor)
        m_brexnAccessor->Cancel();
    if (synchronous) {
        doCloseControlLayer();
        return;
    }
    // The deletion and the exit stay on the GUI thread, in this order; the
    // control layer's destructor runs the blocking core stop on a thread of
    // its own.
    QTimer::singleShot(0, this, [this] { doCloseControlLayer(); });
}

void CWEQAdaptor::doCloseControlLayer()
{
    deleteControlLayer();
    WEQ_TRACE() << "exit of the application";
    QCoreApplication::exit(0);
}

void CWEQAdaptor::OpenConfirmQuitDialog(int reason)
{
    if (m_uiController) {
        m_uiController->raiseOpenConfirmQuitDialog(reason);
    }
}

void CWEQAdaptor::ShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                   const char* closeFunction, QWidget* parent, bool modality, bool singleShowing)
{
    if (m_uiController) {
        m_uiController->raiseShowErrorMessage(caption, type, closeReceiver, closeFunction, parent, modality,
                                              singleShowing);
    }
}

void CWEQAdaptor::ShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                      const char* closeFunction, bool screenCentred, QWidget* parent, bool modality)
{
    if (m_uiController) {
        m_uiController->raiseShowQuestionMessage(caption, type, closeReceiver, closeFunction, screenCentred, parent,
                                                 modality);
    }
}

void CWEQAdaptor::ShowSOErrorMessage(const QString& errorMessage)
{
    if (m_uiController) {
        m_uiController->raiseShowSOErrorMessage(errorMessage);
    }
}
