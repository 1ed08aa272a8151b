#include "agent/main/AgentMain.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/korp/ProgramServices.h"
#include "agent/main/ApplicationEventFilter.h"
#include "agent/main/IdleCursor.h"
#include "agent/main/AudioFileDevice.h"
#include "agent/main/ClickToDialServer.h"
#include "agent/main/FirstRun.h"
#include "agent/main/MetaTypes.h"
#include "agent/main/ProgramSchemeSupport.h"
#include "agent/main/SchemeCommands.h"
#include "agent/main/SingleInstance.h"
#include "agent/main/StartupProgress.h"
#include "agent/main/WinEventFilter.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/keystrokes/KeyStrokesFileStore.h"
#include "agent/main/logger/LogPlacement.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/main/options/CommandLineSettings.h"
#include "agent/servers/ClickToDialSettingsServer.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/EnterpriseConfig.h"
#include "agent/settings/FileSafety.h"
#include "agent/settings/Language.h"
#include "agent/settings/SecuritySettingsSource.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/StartMode.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/LogSettingsSource.h"
#include "agent/settings/korp/KorpLocalFile.h"
#include "agent/ui/appmanagers/AppManagerFactory.h"
#include "agent/ui/appmanagers/ProgramManagers.h"
#include "agent/ui/config/ConfigDialogFactory.h"
#include "agent/ui/dialogs/AccessibilityHelpers.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "agent/widgets/WidgetResources.h"
#include "core/base/Errors.h"
#include "manager/config/ConfigurationManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "session/SessionEndNotifier.h"

#include <QApplication>
#include <QPixmapCache>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdio>

namespace {

const char* const kMainTitle = "Qelto Agent";

QString TrMain(const char* text)
{
    return QCoreApplication::translate("main", text);
}

AppManagerFactory g_appManagers;
ProgramSchemeSupport g_schemeSupport;

// The credential store reads and writes the settings (the passwords of the
// settings-store mode, the old credential names' qualifiers, the storage
// mode in effect) from the start-up until the program ends.
class CredentialSettings {
public:
    CredentialSettings() { WEQAControlLayer::CredentialStore()->setSettings(&m_source); }
    ~CredentialSettings() { WEQAControlLayer::CredentialStore()->setSettings(nullptr); }
    CredentialSettings(const CredentialSettings&) = delete;
    CredentialSettings& operator=(const CredentialSettings&) = delete;

private:
    SecuritySettingsSource m_source;
};

// What the first instance builds, in the order of building; the teardown
// goes the fixed way of tearDown.
struct Running {
    ~Running() { g_schemeSupport.setCommandServer(nullptr); }

    // From the single-instance decision on; the bridge takes its commands.
    std::unique_ptr<ClickToDialServer> commandServer;
    // Once the settings are installed, before the credential store starts.
    std::unique_ptr<CredentialSettings> credentialSettings;
    std::unique_ptr<QTranslator> translator = std::make_unique<QTranslator>();
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio;
    // Before the UI manager it shows the start-up in, so that it goes after
    // the core adaptor's listener that tells it the steps.
    std::unique_ptr<StartupProgress> startup;
    std::unique_ptr<BaseUIManager> ui;
    // Until the bridge goes.
    std::unique_ptr<ProgramManagers> managers;
    std::unique_ptr<ApplicationComponents> components;
    // Until the bridge takes it.
    std::unique_ptr<WEQAControlLayer> control;
    std::unique_ptr<ClickToDialSettingsServer> settingsServer;
    std::unique_ptr<ApplicationEventFilter> applicationFilter;
    std::unique_ptr<IdleCursor> idleCursor;
    std::unique_ptr<platform::SessionEndNotifier> sessionEnd;
    std::unique_ptr<WinEventFilter> sessionFilter;
    // The device-services client and what its settings passes reach.
    std::unique_ptr<KorpProgramServices> korp;
};

// The core reads the settings definitions from its customer folder below
// the data root ("Qelto/Qelto Agent", the core adaptor's start-up record);
// the settings module installs them into the data folder. The core gets the
// copy the settings module just installed.
void InstallCoreSettingsDefinitions()
{
    const QDir data(WEQConfigurationModule::DataFolder());
    const QString customer = data.filePath("Qelto/Qelto Agent");
    WEQConfigurationModule::MakePrivateFolder(customer);
    const QString target = customer + "/config-spec.xml";
    const QString staged = target + ".new";
    QFile::remove(staged);
    if (!QFile::copy(data.filePath("config-spec.xml"), staged)) {
        WEQ_TRACE().SetLevel(3) << "Cannot copy the settings definitions for the core into " << customer;
        return;
    }
    // One step: the core never sees half a file.
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0)
        QFile::remove(staged);
}

// The core adaptor's start waits through the UI manager's start-up window
// while the scope lasts.
struct StartupWaitScope {
    explicit StartupWaitScope(IStartupWait* wait) { CClientPlatformAdaptor::SetStartupWait(wait); }
    ~StartupWaitScope() { CClientPlatformAdaptor::SetStartupWait(nullptr); }
    StartupWaitScope(const StartupWaitScope&) = delete;
    StartupWaitScope& operator=(const StartupWaitScope&) = delete;
};

// The first instance serves the commands of second instances from now on,
// before its start-up touches the data folder; until the bridge takes
// them they are dropped as the command line's is.
void ServeCommands(Running& run)
{
    run.commandServer = std::make_unique<ClickToDialServer>();
    QObject::connect(run.commandServer.get(), &ClickToDialServer::command, &dropCommandBeforeStart);
    g_schemeSupport.setCommandServer(run.commandServer.get());
}

// The start-up of the first instance: the enterprise configuration, the
// settings recovery and installation; false when the configuration
// download was aborted.
bool PrepareDataFolder(const StartupSeams& seams, bool firstLaunch)
{
    if (!WEQConfigurationModule::ApplyEnterpriseConfig(firstLaunch)) {
        WEQ_TRACE().SetLevel(2) << "Configuration download aborted by user, exiting";
        return false;
    }
    WEQConfigurationModule::RecoverDbFile();
    if (seams.installFolder.isEmpty())
        WEQConfigurationModule::Init();
    else
        WEQConfigurationModule::Init(seams.installFolder);
    InstallCoreSettingsDefinitions();
    trc::SetLogSettings(std::make_shared<WEQConfigurationModule::LogSettingsSource>());
    return true;
}

// Once a stop was asked for during the first run, closes the window open
// and each first-run window that opens after it (the Welcome window that
// follows the box about the lost settings), so that none waits for a user.
class FirstRunStop : public QObject {
public:
    void Stop()
    {
        if (!m_stopped) {
            WEQ_TRACE() << "Stop requested during the first run: closing its window";
            m_stopped = true;
            qApp->installEventFilter(this);
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(window) && window->isVisible())
                window->close();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()) {
            WEQ_TRACE() << "Stop requested during the first run: closing the window that opened after it";
            QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
        }
        return false;
    }

private:
    bool m_stopped = false;
};

// The first-run windows, which wait for the user in their own loops: Ctrl+C
// or a stop request meanwhile closes the window open and those opening
// after it, and the program ends as when the user closed them (also when a
// script started the program with SIGINT ignored, which the later notifier
// of the running program catches too).
int RunFirstRunWindowsStoppable(QApplication& app, QTranslator& translator, bool firstLaunch,
                                const StartupSeams& seams, FirstRunState& state)
{
    platform::SessionEndNotifier stop;
    FirstRunStop windows;
    QObject::connect(&stop, &platform::SessionEndNotifier::quitRequested, &windows, &FirstRunStop::Stop);
    QObject::connect(&stop, &platform::SessionEndNotifier::endOfSessionQueried, &windows, &FirstRunStop::Stop);
    return runFirstRunWindows(app, translator, firstLaunch, seams, state);
}

// The steps of the first instance after its data folder is ready, inside
// the guard; the exit code.
int RunFirstInstance(QApplication& app, const StartupSeams& seams, bool firstLaunch,
                     SchemeCommands::ISchemeCommandRef& command, Running& run)
{
    dropCommandBeforeStart(command);
    command.reset();
    app.setWindowIcon(QIcon(":/Icons/Resources/skins/default/icons/logo/tumk-logo.svg"));

    FirstRunState firstRun;
    const int firstRunResult = RunFirstRunWindowsStoppable(app, *run.translator, firstLaunch, seams, firstRun);
    if (firstRunResult != -1)
        return firstRunResult;

    run.credentialSettings = std::make_unique<CredentialSettings>();
    registerMetaTypes();
    if (registerAudioFileDevice())
        WEQ_TRACE().SetLevel(6) << "The sound device wav:qelto-agent writes into a file";
    run.audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    const int startMode = WEQConfigurationModule::GetStartMode();
    KeyStrokes::instance()->setStore(new KeyStrokesFileStore(WEQConfigurationModule::KeyStrokesFile()));
    run.ui = seams.createUiManager(startMode);

    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    hub->Initialize(run.ui.get());
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    CWEQAdaptor::SetAppManagerFactory(&g_appManagers);
    CWEQAdaptor::SetSchemeCommandSupport(&g_schemeSupport);
    // The process-wide managers know their bridge before the core starts.
    run.managers = std::make_unique<ProgramManagers>(*bridge);
    ConfigDialogFactory::Register();
    run.components = std::make_unique<ApplicationComponents>(hub, bridge);
    WEQAControlLayer::SetComponents(run.components.get());
    run.control = std::make_unique<WEQAControlLayer>();
    // Without a window to show the start-up in, the start blocks as it waits.
    if (run.ui->hasStartupWindow())
        run.startup = std::make_unique<StartupProgress>(*run.ui);
    int initResult = 0;
    {
        const StartupWaitScope startupWait(run.startup.get());
        initResult = seams.initControlLayer(*run.control, hub);
    }
    if (initResult != 0) {
        WEQ_TRACE().SetLevel(2) << "Initialization failed.";
        run.control.reset();
        throw weq_error("Initialization failed.");
    }
    run.managers->RegisterAdaptorHooks();
    if (firstRun.languagePending)
        WEQConfigurationModule::SetLanguage(QString());
    if (!firstRun.configurationLostShown && !firstLaunch &&
        Config::CConfigurationManager::GetInstance()->IsConfigurationLost())
        showConfigurationLostMessage(seams);

    run.korp = std::make_unique<KorpProgramServices>(WEQAControlLayer::CredentialStore(), run.audio.get());
    // The bridge owns the control layer from here on.
    const bool initialised = bridge->Initialize(run.control.get(), hub);
    static_cast<void>(run.control.release());
    if (!initialised) {
        WEQ_TRACE() << "WEQAdaptor initialization failed; execution terminated";
        run.managers.reset();
        CWEQAdaptor::Destroy();
        run.korp.reset();
        WEQAControlLayer::SetComponents(nullptr);
        WEQAUserInterfaceController::Destroy();
        run.ui.reset();
        run.audio.reset();
        return 1;
    }

    // The local values a device-services session left in place come back.
    WEQConfigurationModule::RestoreFromKorpLocalConfigFile();
    run.settingsServer = std::make_unique<ClickToDialSettingsServer>();
    run.applicationFilter = std::make_unique<ApplicationEventFilter>();
    app.installEventFilter(run.applicationFilter.get());
    run.idleCursor = std::make_unique<IdleCursor>();
    run.sessionEnd = std::make_unique<platform::SessionEndNotifier>();
    run.sessionFilter = std::make_unique<WinEventFilter>(run.sessionEnd.get());
    app.installNativeEventFilter(run.sessionFilter.get());
    // Ctrl+C at the terminal quits as the user's quit does, without asking.
    BaseUIManager* ui = run.ui.get();
    QObject::connect(run.sessionEnd.get(), &platform::SessionEndNotifier::quitRequested, ui, [ui] {
        WEQ_TRACE() << "SIGINT: quitting";
        ui->onQuit(false);
    });

    CommandLineSettings settings;
    SetCommandLineOptions(settings);
    app.setQuitOnLastWindowClosed(false);
    run.ui->Initialize();
    trc::CWEQLogger::Instance()->RequestReinit();

    seams.runEventLoop();

    run.managers.reset();
    CWEQAdaptor::Destroy();
    run.korp.reset();
    WEQAControlLayer::SetComponents(nullptr);
    WEQAUserInterfaceController::Destroy();
    // What the bridge's parts scheduled for deletion as they went (the
    // headset manager its adaptors) goes now: no event loop runs any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.removeEventFilter(run.applicationFilter.get());
    run.applicationFilter.reset();
    app.removeNativeEventFilter(run.sessionFilter.get());
    run.sessionFilter.reset();
    run.sessionEnd.reset();
    KeyStrokes::destroyInstance();
    WEQ_TRACE() << "Application exit";
    run.settingsServer.reset();
    run.ui.reset();
    run.audio.reset();
    run.translator.reset();
    return 0;
}

// The windows draw with Qt's raster engine and the embedded browser's
// engine renders in software without an OpenGL integration, so the X11
// platform is kept from loading the system's OpenGL driver when it starts
// (with Mesa about 50 MB resident, LLVM among it). Whoever wants it loaded
// names an integration, e.g. QT_XCB_GL_INTEGRATION=xcb_glx.
void LeaveOpenGlUnloaded()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace

void ExceptionMsgBox(const StartupSeams& seams, const QString& text)
{
    seams.warning(kMainTitle,
                  TrMain("Critical error has been caught:\n\n%1\n\nPlease check log files for details.").arg(text));
    WEQ_TRACE().SetLevel(2) << "Critical error has been caught! Bye...";
}

int agent_main(int argc, char** argv, const StartupSeams& seams)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // No OpenGL driver is loaded and no context made here: the embedded
    // browser's module sets up its engine when a browser tab or the
    // single-sign-on view is first made (WebEngineParts.h).
    LeaveOpenGlUnloaded();
    SchemeCommands::ISchemeCommandRef command;
    if (argc == 2)
        command = SchemeCommands::createCommandFromUrl(QString::fromUtf8(argv[1]));
    const QByteArray locale = (QLocale::system().name() + ".UTF-8").toLatin1();
    std::setlocale(LC_ALL, locale.constData());

    auto app = std::make_unique<QApplication>(argc, argv);
    // The style caches its drawings under their palette, and every change
    // of a call panel's face gives its buttons new palettes: over a shift
    // of calls the cache would fill up to Qt's 10 MB with drawings never
    // shown again. What the windows show at once fits well within this.
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
    AccessibilityHelpers::installFactory();
    QApplication::setApplicationName(kMainTitle);
    QApplication::setApplicationVersion(WEQConfigurationModule::kProgramVersion);
    QLoggingCategory::setFilterRules("qt.svg*.warning=false");
    QeltoWidgets::InitResources();
    QFontDatabase::addApplicationFont(":/Fonts/Resources/skins/default/fonts/NotoSans-Regular.ttf");
    QFontDatabase::addApplicationFont(":/Fonts/Resources/skins/default/fonts/NotoSans-SemiBold.ttf");

    QCommandLineParser& parser = commandLineParser();
    parser.process(*app);
    try {
        applyEarlyOptions();
    } catch (const config_error& error) {
        ExceptionMsgBox(seams, QString::fromUtf8(error.what()));
        return 1;
    } catch (...) {
        ExceptionMsgBox(seams, TrMain("Unexpected error happened. Please contact system administrator."));
        return 1;
    }
    const QString logFolder =
        parser.value("logpath").isEmpty() ? QString::fromStdString(trc::LogPath()) : parser.value("logpath");
    if (!isAvailableDiskSpace(WEQConfigurationModule::DataFolder(), logFolder, seams.disk))
        return 0;

    bool delayGiven = false;
    const int delay = parser.value("delay").toInt(&delayGiven, 10);
    if (delayGiven && delay > 0)
        seams.sleep(delay);

    // A second instance reads and writes nothing of the first's files: the
    // lock decides before the start-up's first look at the data folder.
    const std::unique_ptr<QLockFile> lock = takeSingleInstanceLock();
    if (!lock)
        return handOverToFirstInstance(command, seams);
    Running run;
    try {
        ServeCommands(run);
        const bool firstLaunch = WEQConfigurationModule::IsFirstLaunch();
        if (!PrepareDataFolder(seams, firstLaunch))
            return 0;
        return RunFirstInstance(*app, seams, firstLaunch, command, run);
    } catch (const upgrade_error& error) {
        seams.warning(kMainTitle, QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        ExceptionMsgBox(seams, QString::fromUtf8(error.what()));
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception happened";
        ExceptionMsgBox(seams, TrMain("Unexpected error happened. Please contact system administrator."));
    }
    // The control layer, while it is still the start-up's, goes once.
    run.control.reset();
    return 1;
}
