/*
 * Builds the windows of the user interface, wires them together, hands over to the sign-in and
 * takes them down again. Initialize depends on its order: the main window comes first as the
 * parent of others, the views exist before they are put into dock widgets, and the dock widgets
 * before the layout is restored. The connections follow, since the wiring table names its objects
 * and wiringEnd turns a name into whatever pointer the manager holds at that moment. The main
 * window may be older than the rest, when showStartupProgress needed it during the start; both
 * paths make it through makeMainWindow.
 */
#include "agent/ui/managers/UIManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/Workspaces.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/AdaptorBridge.h"
#include "agent/ui/appmanagers/AutoAgentRecoveryControl.h"
#include "agent/ui/callviews/CallNotificationsPanel.h"
#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/FeatureButtonsDialog.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/QualityWindow.h"
#include "agent/ui/callviews/StatsConsole.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/BrowserDialog.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/dialogs/web/SAMLWindowLink.h"
#include "agent/ui/managers/ManagerTimers.h"
#include "agent/ui/managers/SignInFlow.h"
#include "agent/ui/managers/UIManagerSettings.h"
#include "agent/ui/managers/UIWiring.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/widgets/ProgressBar.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <QCoreApplication>

#include <cstring>

namespace {

constexpr int kH323RejectWaitMs = 15000;
constexpr int kSCVolumeThrottleMs = 500;
const char kBuiltInBasic[] = "Basic";

} // namespace

UIManager::UIManager()
{
    WEQ_TRACE() << "Constructor";
}

UIManager::~UIManager()
{
    WEQ_TRACE() << "Destructor";
    releaseTimer(m_pAgentLogoutTimer);
    releaseTimer(m_pSCVolumeTimer);
    releaseTimer(m_pProfileSelectionTimer);
    // The sign-in dialog was given the link as a raw pointer, and the link was made around the
    // window deleted next. The dialog lives on until further down, so it is detached first.
    if (m_pLoginDialog)
        m_pLoginDialog->setSingleSignOnWindow(nullptr);
    delete m_pSAMLLoginDialog;
    // deleteLater only posts the deletion. Should the main window's deletion below destroy the
    // view first as a child, Qt drops the posted event, so the view is not deleted twice.
    if (m_pFeatureButtonsDialog)
        m_pFeatureButtonsDialog->deleteLater();
    if (m_pDialPad)
        m_pDialPad->deleteLater();
    if (m_pAutoAgentRecoveryControl)
        m_pAutoAgentRecoveryControl->deleteLater();
    delete m_pLoginDialog;
    // Cleared before the main window goes, so that a slot reached during that deletion finds no
    // dialog instead of a dead one.
    m_pLoginDialog = nullptr;
    delete m_pMainWindow;
}

// The manager does not own the store and never deletes it, so the caller keeps it alive. It has to
// be set before Initialize, which runs the password storage check; null goes back to the
// process-wide store.
void UIManager::setCredentialStore(SecurityStorageModule* store)
{
    m_pCredentialStore = store;
}

SecurityStorageModule* UIManager::credentialStore() const
{
    return m_pCredentialStore ? m_pCredentialStore : SecurityStorageModule::instance();
}

void UIManager::Initialize()
{
    WEQ_TRACE() << "Enter";
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    CLockManager* locks = hub->getLockManager();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    WEQAMediaQualityAdaptor::Instance()->Init();

    // Making a second window here would lose the pointer to the one already on the screen.
    if (!m_pMainWindow)
        makeMainWindow();
    m_pDisclaimerDialog = new DisclaimerDialog(m_pMainWindow);
    m_pProgressDialog = new CProgressBar(m_pMainWindow);
    m_progressOpenTimer.setSingleShot(true);
    m_progressOpenTimer.setInterval(kProgressOpenDelayMs);
    // The state is tested when the timer fires and not when it is started, as a quit may begin
    // within the 400 ms between.
    connect(&m_progressOpenTimer, &QTimer::timeout, this, [this] {
        if (!m_bQuitting && m_pProgressDialog)
            m_pProgressDialog->open();
    });

    m_pCallNotificationsPanel = new CallNotificationsPanel(m_pMainWindow);
    m_pMainWindow->installEventFilter(m_pCallNotificationsPanel);

    // Needs the main window, which shows its message about non-secure storage, and comes before
    // the sign-in, which may read a stored password.
    checkPswdUsage();

    {
        // The block ends the manager's hold on the shared audio adaptor as soon as the microphone
        // state is passed on, instead of keeping it until Initialize returns.
        const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        if (!audio->GetMicrophoneDeviceName().IsEmpty())
            onInputDeviceAvailabilityChanged(true);
        m_pMainWindow->setExtendedMicrophone(bridge->hasControlDevice());
        m_pMainWindow->setMuteMicrophone(audio->IsAdaptorMuted(), true);
    }

    updateReasonCodes();
    fillCallPanelLists();

    m_pContactListDialog = new ContactListDlg(locks, m_pMainWindow);
    m_pHistoryDialog = new HistoryDialog(locks, m_pMainWindow);

    m_pGreetingTimer = new QTimer(this);
    connect(m_pGreetingTimer, SIGNAL(timeout()), this, SLOT(onGreetingTimerElapsed()));
    m_h323RejectWaitTimer.setInterval(kH323RejectWaitMs);
    connect(&m_h323RejectWaitTimer, SIGNAL(timeout()), this, SLOT(onH323WaitForPossibleLoginRejectTimeout()));

    const FeatureModelList models = bridge->GetFeatureButtonModels();
    m_pDialPad = new DialPad();
    m_pFeatureButtonsDialog = new FeatureButtonsDialog(locks, models);

    m_pQualityWindow = new QualityWindow(m_pMainWindow);
    m_pQualityWindow->SetInputLevelTracing(isAudioAdaptorMuted());

    m_pBrowserDialog = new BrowserDialog(hub->getPolicyManager(), m_pMainWindow);

    WEQ_TRACE() << "UIManager::isStatsConsoleEnabled";
    // When the setting is off the pointer stays null; createDockWidgets then skips this view, and
    // setupConnections tells the wiring that there is none.
    if (MainWindowSettings::ReadBool(MainWindowSettings::kStatsConsoleEnabled, false)) {
        m_pStatsConsole = new StatsConsole(m_pMainWindow);
        m_pStatsConsole->onButtonListUpdated(bridge->GetFeatureButtonModels());
    }

    m_pSAMLLoginDialog = new SAMLLoginDialog(locks);
    // The member keeps the link alive; the sign-in dialog below only gets a raw pointer to it.
    m_pSingleSignOnLink = std::make_unique<SAMLWindowLink>(m_pSAMLLoginDialog);
    auto* loginDialog = new LoginDialog(locks, MainWindowSettings::ReadInt(UIManagerSettings::kSignInType, -1));
    loginDialog->setSingleSignOnWindow(m_pSingleSignOnLink.get());
    SignInFlow::SetConfigurationSources(loginDialog);
    m_pLoginDialog = loginDialog;

    onLoginModeChanged(WEQConfigurationModule::GetLoginMode());

    m_pDockManager = m_pMainWindow->dockManager();
    createDockWidgets();
    restoreWorkspace();

    WEQ_TRACE() << "UIManager::onLockWindowsPosition";
    const bool lockPositions = MainWindowSettings::ReadBool(MainWindowSettings::kLockWindowsPosition, false);
    // The setting says locked while the dock manager asks for movable, hence the negation.
    m_pDockManager->setDockWidgetsMovable(!lockPositions);
    // Writes back the value just read, so that an unset setting ends up holding the default used
    // here.
    WEQConfigurationModule::SetSetting(MainWindowSettings::kLockWindowsPosition, lockPositions);

    onAlwaysOnTop(MainWindowSettings::ReadBool(UIManagerSettings::kAlwaysOnTop, false));

    setupConnections();

    // For each of the two lists the column mapping is set up before the bridge is asked for the
    // model, so it is in place when the model arrives.
    m_pContactListDialog->setupModelMapping();
    bridge->CallSetContactListModel(ContactListContacts);
    m_pHistoryDialog->setupModelMapping();
    bridge->CallSetContactListModel(ContactListHistory);

    bridge->startMonitorDevice();

    if (commandLineParser().isSet(QStringLiteral("collapsed")))
        m_pMainWindow->setCollapsedByCommandLine();

    m_pRecoveryBridge = std::make_unique<CAdaptorBridge>(*bridge);
    m_pAutoAgentRecoveryControl = new AutoAgentRecoveryControl(*m_pRecoveryBridge, this);
    // The rows of the recovery control are a group of their own because the control is made after
    // setupConnections; at that point wiringEnd still gives null for its name.
    UIWiring::connectRows(UIWiring::rowsBegin(), UIWiring::rowsEnd(), "recovery", false,
                          [this](const char* name) { return wiringEnd(name); });

    if (MainWindowSettings::ReadBool(MainWindowSettings::kShowAtStart, true))
        m_pMainWindow->show();
    // The empty text ends the start-up step that covered the call panels.
    m_pMainWindow->setStartupProgress(QString());

    // Certificate results noted before this point are shown only now, with the main window in
    // place.
    if (!m_expiredCertsText.isEmpty())
        showTrayMessage(m_expiredCertsText);
    if (!m_expiringCertsText.isEmpty())
        showTrayMessage(m_expiringCertsText);
    if (m_bIdentityCertFailed)
        onShowErrorMessage(tr("Failed to apply Identity Certificate, please contact system administrator"),
                           MessageType(4), nullptr, nullptr, nullptr, true, false);

    applyControlLocks();
    // Comes last: it can open the dialog or start a login at once, and the results need the
    // windows, connections and control locks set up above.
    doLogin();
}

// The main window as it stays after the start, before it is placed and
// shown, so that it first shows at that size: its call panels in place (the
// start-up's step covers them until Initialize) and the dock panel
// collapsed, as a workspace without open views leaves it (one with views
// opens it when Initialize restores the workspace).
void UIManager::makeMainWindow()
{
    CLockManager* locks = WEQAUserInterfaceController::Instance()->getLockManager();
    m_pMainWindow = new CWEQMainWindow(locks);
    m_pCallPanelContainer = new CallPanelContainer(locks, m_pMainWindow);
    m_pCallPanelContainer->setupUIWidgets();
    m_pMainWindow->setCallPanelContainer(m_pCallPanelContainer);
    m_pMainWindow->setDockVisible(false);
    // Called once the panels are in and the dock is hidden; earlier it would set up a window that
    // still lacks them.
    m_pMainWindow->Initialize();
}

bool UIManager::hasStartupWindow() const
{
    return MainWindowSettings::ReadBool(MainWindowSettings::kShowAtStart, true);
}

void UIManager::showStartupProgress(const QString& text)
{
    if (!m_pMainWindow) {
        // With no window wanted at the start the text is dropped and m_pMainWindow stays null, so
        // Initialize makes the window itself.
        if (!hasStartupWindow())
            return;
        makeMainWindow();
    }
    m_pMainWindow->setStartupProgress(text);
    m_pMainWindow->show();
}

// Chooses where passwords are kept. Mode 2 or more uses the settings store at once, and mode 0
// does not use it even after a load error. Mode 1 uses it only when the credential store failed to
// load, and then tells the person. A storage mode given on the command line counts as 0 here: with
// 2 stored in the settings, the result is still no settings store.
void UIManager::checkPswdUsage()
{
    WEQ_TRACE() << "UIManager::checkPswdUsage";
    SecurityStorageModule* store = credentialStore();
    const int mode =
        commandLineStorageModeGiven() ? 0 : MainWindowSettings::ReadInt(SecurityStorageModule::kStorageModeSetting, 0);
    if (mode >= 2) {
        store->setUseSettingsStore(true);
        return;
    }
    if (!store->hasLoadError()) {
        store->setUseSettingsStore(false);
        return;
    }
    store->setUseSettingsStore(mode == 1);
    if (mode == 1)
        m_pMainWindow->showMessage(tr("Qelto Agent"), tr("Qelto Agent is using non-secure storage to store passwords"));
}

void UIManager::createDockWidgets()
{
    WEQ_TRACE() << "Enter";
    // QT_TR_NOOP only marks the titles; tr(title) in the loop translates them, in the same class
    // context.
    const std::pair<QWidget*, const char*> windows[] = {
        {m_pContactListDialog, QT_TR_NOOP("Contacts")}, {m_pHistoryDialog, QT_TR_NOOP("History")},
        {m_pDialPad, QT_TR_NOOP("Dial Pad")},           {m_pFeatureButtonsDialog, QT_TR_NOOP("Feature Buttons")},
        {m_pQualityWindow, QT_TR_NOOP("Call Details")}, {m_pBrowserDialog, QT_TR_NOOP("Browser")},
        {m_pStatsConsole, QT_TR_NOOP("Stats Console")},
    };
    for (const auto& [window, title] : windows) {
        if (!window)
            continue;
        auto* dockWidget = new CDockWidget(tr(title));
        // The dock widget takes its view's object name because it is looked up by that name, first
        // by the hide call below. Two views with the same name could not be told apart.
        dockWidget->setObjectName(window->objectName());
        dockWidget->setWidget(window);
        m_pDockManager->addDockWidget(CenterArea, dockWidget);
        // Each view starts hidden, and the workspace restored afterwards decides which are open.
        m_pDockManager->hideDockWidgetByName(window->objectName());
    }
}

void UIManager::restoreWorkspace()
{
    WEQ_TRACE() << "Enter";
    QString name;
    WEQConfigurationModule::GetSettingString(UIManagerSettings::kCurrentWorkspace, name);
    if (!name.isEmpty())
        m_dockState = WEQConfigurationModule::GetWorkspace(name);
    // Without a name, or when the dock manager refuses the stored bytes, the built-in layout is
    // used. It is passed on directly and not stored, so m_dockState still holds what was read for
    // the named workspace.
    if (name.isEmpty() || !m_pDockManager->restoreDockState(m_dockState, 0))
        m_pDockManager->restoreDockState(WEQConfigurationModule::GetWorkspace(kBuiltInBasic), 0);
}

// The table is built again on each call, so the answer follows the members: a window asked for
// before it is made gives null, and later the window itself. Making the table static would freeze
// the pointers of the first call. An unknown name also gives null, so the caller cannot tell a
// misspelt name from a window not made yet.
QObject* UIManager::wiringEnd(const char* name)
{
    const std::pair<const char*, QObject*> ends[] = {
        {"manager", this},
        {"mainWindow", m_pMainWindow},
        {"disclaimer", m_pDisclaimerDialog},
        {"contacts", m_pContactListDialog},
        {"history", m_pHistoryDialog},
        {"dialPad", m_pDialPad},
        {"featureButtons", m_pFeatureButtonsDialog},
        {"qualityAdaptor", WEQAMediaQualityAdaptor::Instance()},
        {"qualityWindow", m_pQualityWindow},
        {"statsConsole", m_pStatsConsole},
        {"featureManager", CAgentFeatureManager::Instance()},
        {"callPanels", m_pCallPanelContainer},
        {"browser", m_pBrowserDialog},
        {"dockManager", m_pDockManager},
        {"singleSignOn", m_pSAMLLoginDialog},
        {"loginDialog", m_pLoginDialog},
        {"callNotifications", m_pCallNotificationsPanel},
        {"recovery", m_pAutoAgentRecoveryControl},
    };
    for (const auto& [endName, object] : ends) {
        if (std::strcmp(endName, name) == 0)
            return object;
    }
    return nullptr;
}

void UIManager::setupConnections()
{
    WEQ_TRACE() << "Enter";
    // The flag is false without a statistics console, as wiringEnd then has only null for its
    // name. It must match the pointer, since a failure in the wiring ends Initialize with an
    // exception.
    UIWiring::connectRows(UIWiring::rowsBegin(), UIWiring::rowsEnd(), "windows", m_pStatsConsole != nullptr,
                          [this](const char* name) { return wiringEnd(name); });
    for (const UIWiring::SShortcutRow& row : UIWiring::kShortcutRows) {
        // Qt numbers Key_A to Key_Z in sequence, so a row with the letter D gives Key_A + 3, which
        // is Key_D, with Alt added. This holds for capital letters only. The identifier is passed
        // untranslated and the description translated.
        KeyStrokes::instance()->addCommand(QString::fromLatin1(row.identifier),
                                           QCoreApplication::translate("UIManager", row.description),
                                           int(Qt::ALT) + int(Qt::Key_A) + (row.letter - 'A'), this, row.slot);
    }
}

void UIManager::setVolumeOnSCSlave(int volume)
{
    WEQ_TRACE() << "Enter";
    // The timer pointer doubles as the mark that a volume was sent within the last 500 ms. Of 10,
    // 20 and 30 arriving within 100 ms, only 10 is sent from here, and m_lastSCVolume stays 10.
    // The pointer has to become null again after the wait, or no later change would pass.
    if (m_pSCVolumeTimer)
        return;
    CWEQAdaptor::Instance()->SetPlaybackVolume(volume);
    m_lastSCVolume = volume;
    restartTimer(this, m_pSCVolumeTimer, kSCVolumeThrottleMs, this, SLOT(onSCVolumeChangeTimer()));
}
