/*
 * Builds the agent's main window and ties its buttons, menu entries, tool bar and key strokes to
 * the window's signals. The constructor creates the form, the tray icon and the error pop-up;
 * Initialize then names the controls, applies the locks, connects everything, creates timers and
 * places the window. Much of the state lives in the Qt controls themselves, such as a checked
 * action or the slider's value, and code changes it there so that the same handlers run as for a
 * user's click. Locks are looked up by object name, so controls are named before they are locked.
 */
#include "agent/ui/managers/mainwindow/MainWindow.h"

#include "agent/main/keystrokes/AltKeyFilter.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/ErrorPopUpWindow.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/DockPanelRow.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/widgets/Animation.h"
#include "agent/widgets/CustomMessageBox.h"
#include "agent/widgets/CustomSlider.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/SizeGrip.h"
#include "agent/widgets/TitleBar.h"
#include "agent/widgets/WidgetResources.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Reads the window's name at the moment of the call, so it must run after setObjectName: with
// "MainWindow" and "BtnMWI" it gives "MainWindow_BtnMWI". A later change of the window's name does
// not reach names already given.
QString Named(const QObject* window, const char* suffix)
{
    return window->objectName() + "_" + suffix;
}

} // namespace

CWEQMainWindow::CWEQMainWindow(CLockManager* lockManager, QWidget* parent)
    : CCustomFrame(parent), ui(new Ui_CWEQMainWindow), m_pLockManager(lockManager)
{
    RegisterUiMetaTypes();
    // Makes the pointer type known by name, which Qt needs to carry it through a queued connection
    // or a string-based one.
    qRegisterMetaType<QToolButton*>("QToolButton*");
    m_pToolBar = new WEQToolBar(this);
    ui->setupUi(this);
    // The row gets only what is left inside the margins of the frame and the layout: 800 px to the
    // screen's foot with margins of 6 above and 6 below leave 788. While heightToScreenFoot
    // returns QWIDGETSIZE_MAX the result stays so large that it sets no practical limit.
    ui->m_pDockRow->setRoom([this] {
        const QMargins outer = contentsMargins() + layout()->contentsMargins();
        return heightToScreenFoot() - outer.top() - outer.bottom();
    });
    connect(ui->m_pActAgntAUX, &QAction::triggered, this, &CWEQMainWindow::onActAgntAuxClicked);
    connect(ui->m_pActDoNotDisturb, &QAction::triggered, this, &CWEQMainWindow::onActAgntAuxClicked);
    connect(ui->m_pActAgntLogout, &QAction::triggered, this, &CWEQMainWindow::onActAgntLogoutClicked);
    // Qt calls receivers in the order they were connected. This connection is older than the one
    // in forwardControls, so the window has run onCollapse before actCollapsedModeChecked goes
    // out. The same holds for the window's reset below.
    connect(ui->m_pActCollapsed, &QAction::toggled, this, &CWEQMainWindow::onCollapse);
    connect(ui->m_pActResetWindow, &QAction::triggered, this, &CWEQMainWindow::onResetWindow);
    // Comes after setupUi, so that this name stands, and before the first call of Named, which
    // uses it as the prefix.
    setObjectName("MainWindow");

    m_pTrayIcon = new CSystemTrayIcon(this);
    showTrayIcon(m_trayIconPath);
    m_pTrayAnimation = new CAnimation(8, this);
    m_pTrayAnimation->setObjectName(Named(this, "TrayAnimation"));
    connect(m_pTrayAnimation, &CAnimation::frameChanged, this, &CWEQMainWindow::onTrayFrameChanged);
    m_pTrayIcon->setToolTip(tr("Qelto Agent"));
    // The tray icon, the main-menu button and the tool bar all share this one menu, so a change to
    // its entries shows in all three places.
    m_pTrayIcon->setContextMenu(ui->m_pAgentStateButtonMenu);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_pTrayIcon->show();
    m_pTrayIcon->setObjectName(Named(this, "SystemTrayIcon"));

    m_pErrorPopUp = new ErrorPopUpWindow(this);
    WEQ_TRACE() << "Constructor";
}

CWEQMainWindow::~CWEQMainWindow()
{
    // The callback captures this window and reads its layout, so it is removed while ui can still
    // be used. A row asking for its room later in the destruction would otherwise call into a
    // window that is partly gone.
    ui->m_pDockRow->setRoom(nullptr);
    delete ui;
    WEQ_TRACE() << "Destructor";
}

// The order matters: setupUIWidgets connects the controls and creates the entries that setupMenu
// and the state calls work on, and the timers exist before the first agent state is set. Nothing
// here starts the three timers directly.
void CWEQMainWindow::Initialize()
{
    WEQ_TRACE() << "Enter";
    setProperty("customWnd", true);
    setupUIWidgets();
    setupMenu();
    m_pRemoteMuteTimer = new QTimer(this);
    m_pRemoteMuteTimer->setObjectName(Named(this, "RemoteMuteTimer"));
    connect(m_pRemoteMuteTimer, &QTimer::timeout, this, &CWEQMainWindow::onRemoteMuteTimeout);
    m_pAgentStateIconTimer = new QTimer(this);
    m_pAgentStateIconTimer->setObjectName(Named(this, "AgentStateIconTimer"));
    connect(m_pAgentStateIconTimer, &QTimer::timeout, this, &CWEQMainWindow::onAgentStateIconTimeout);
    m_pWaitingFeaturesTimer = new QTimer(this);
    m_pWaitingFeaturesTimer->setObjectName(Named(this, "WaitingFeaturesTimer"));
    connect(m_pWaitingFeaturesTimer, &QTimer::timeout, this, &CWEQMainWindow::WaitingFeaturesTimeout);
    // The desktop widget's 10 px maximum width keeps a Windows desktop from
    // growing with the window; X11 has no such effect, so nothing is set.
    addAction(ui->m_pActQuitAction);
    setStyleSheet(QeltoWidgets::StyleSheet());
    setWindowTitle("Qelto Agent");
    connect(ui->m_pDockManager, &CDockManager::dockState, this, &CWEQMainWindow::setDockVisible);
    // The slider has its range of 0 to 255 and its connections by now, as setupUIWidgets ran
    // first. Without a stored value the volume starts at 0.
    changeVolume(MainWindowSettings::ReadInt(MainWindowSettings::kStoredVolume, 0));
    ui->retranslateUi(this);
    setAgentStateChange(kAgentStateOffline);
    updateAgentState();
    updateEnableAgentRegister(0);
    // Placed at the size its styled contents lay out to (the call panels
    // among them when set), so that it shows at the size it keeps and a
    // window centred at the start is centred as it shows, not as the form's
    // first size. Laid out anew: a child not shown yet does not tell its
    // parent's layout that the style changed its size.
    for (QLayout* each : findChildren<QLayout*>())
        each->invalidate();
    layout()->activate();
    moveToLastPosition();
    // Set before the signal, so that a listener asking isInitialized() gets true, and quit() no
    // longer returns early.
    m_initialized = true;
    const bool showAtStart = MainWindowSettings::ReadBool(MainWindowSettings::kShowAtStart, true);
    emit mainWindowInitialized();
    // setupMenu left this action checked, so unchecking it emits actHideInterfaceChecked(false),
    // the request to show the window. It follows mainWindowInitialized so that listeners have
    // finished their own set-up. With the setting off the action stays checked and no signal goes
    // out.
    if (showAtStart)
        ui->m_pActHideInterface->setChecked(false);
}

// Runs before setupMenu. Stored values are put into the controls before forwardControls connects
// them, and locks are applied before the code looks at which buttons are still enabled.
void CWEQMainWindow::setupUIWidgets()
{
    WEQ_TRACE() << "Enter";
    m_pLeftSizeGrip = new CSizeGrip(Qt::AlignLeft, this);
    m_pRightSizeGrip = new CSizeGrip(Qt::AlignRight, this);

    struct Rename {
        QWidget* control;
        const char* suffix;
    };
    // These names are what setStationActionsEnabled passes to isControlLocked, so they must be in
    // place before the locks are applied further down. Changing a suffix changes the key of that
    // control's lock.
    for (const Rename& rename :
         {Rename{ui->m_pBtnDialPad, "BtnDialPad"}, Rename{ui->m_pBtnFeatureButtons, "BtnFeatures"},
          Rename{ui->m_pBtnStatsConsole, "BtnStatsConsole"}, Rename{ui->m_pBtnMediaQualityDetails, "BtnMediaQuality"},
          Rename{ui->m_pBtnMicrophone, "BtnMicrophone"}, Rename{ui->m_pBtnRemoteMicrophone, "BtnRemoteMicrophone"},
          Rename{ui->m_pBtnSpeaker, "BtnSpeaker"}, Rename{ui->m_pBtnHistory, "BtnHistory"},
          Rename{ui->m_pBtnContacts, "BtnContacts"}, Rename{ui->m_pBtnMWI, "BtnMWI"},
          Rename{ui->m_pBtnBrowser, "BtnBrowser"}})
        rename.control->setObjectName(Named(this, rename.suffix));

    // The login details, the main menu's first entry.
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setProperty("name", "MainMenuNumberSeparator");
    auto* numbers = new QWidget(this);
    numbers->setObjectName("AgentStationNumbersWidget");
    auto* numbersLayout = new QHBoxLayout(numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* name;
        const char* icon;
    } numberButtons[] = {{"AgentNumber", ":/Icons/Resources/skins/default/icons/title-bar/agents.svg"},
                         {"StationNumber", ":/Icons/Resources/skins/default/icons/title-bar/phone-hard.svg"}};
    for (const auto& entry : numberButtons) {
        auto* button = new QToolButton(numbers);
        button->setObjectName(entry.name);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setProperty("name", "MainMenuNumber");
        button->setIcon(QIcon(entry.icon));
        numbersLayout->addWidget(button);
        // Puts the line between the two buttons: agent number, separator, station number. Adding
        // it to the layout also makes it a child of the numbers widget.
        if (QString(entry.name) == "AgentNumber")
            numbersLayout->addWidget(separator);
    }
    auto* numbersAction = new QWidgetAction(this);
    numbersAction->setObjectName(Named(this, "ActAgentStationNumbers"));
    // The action takes ownership of the widget, which therefore lives as long as the action does.
    numbersAction->setDefaultWidget(numbers);
    m_pNumbersAction = numbersAction;
    QMenu* menu = ui->m_pAgentStateButtonMenu;
    menu->insertAction(ui->m_pActAgentRegister, numbersAction);
    // Both insertions go in front of the same entry, so the later one lands nearer to it: numbers,
    // separator, then the register entry.
    m_pSeparatorAfterNumbers = menu->insertSeparator(ui->m_pActAgentRegister);
    ui->m_pSeparatorBeforeRegister = menu->insertSeparator(ui->m_pActRegister);
    ui->m_pSeparatorBeforeRegister->setVisible(false);

    ui->m_pMainMenuWidget->setMenu(menu);
    // The menu itself reports opening and closing, so the chevron also follows when the menu is
    // opened from elsewhere, such as the tool bar.
    connect(menu, &QMenu::aboutToShow, ui->m_pMainMenuWidget, &CMainMenuWidget::onMenuOpen);
    connect(menu, &QMenu::aboutToHide, ui->m_pMainMenuWidget, &CMainMenuWidget::onMenuClose);

    ui->m_pVolumeSlider->setRange(0, 255);
    ui->m_pVolumeSlider->setSingleStep(5);
    // Checked before forwardControls makes its connection, so restoring the setting does not emit
    // actLockWindowsPositionChecked as if the user had just chosen it.
    if (MainWindowSettings::ReadBool(MainWindowSettings::kLockWindowsPosition, false))
        ui->m_pActLockWindowsPosition->setChecked(true);
    ui->m_pBtnMWI->setVisible(MainWindowSettings::ReadInt(MainWindowSettings::kShowMessageWaiting, 0) != 0);
    ui->m_pBtnError->setVisible(false);

    watchScreens();
    connect(ui->m_pBtnError, &QToolButton::clicked, this, &CWEQMainWindow::onButtonErrorClicked);
    connect(ui->m_pChkHideDock, &QToolButton::toggled, this, &CWEQMainWindow::setDockVisible);

    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(this);
    // Asked after the locks, which can disable view buttons. With none left, the bar that holds
    // them and the switch for the dock are hidden. This is decided once here and not repeated when
    // a button is enabled later.
    if (!anyViewButtonEnabled()) {
        ui->m_pBottomBar->setVisible(false);
        ui->m_pChkHideDock->setVisible(false);
    }
    forwardControls();
    registerKeyStrokes();
    // Alt combinations of commands run also while a text field has the focus.
    new AltKeyFilter(this);
    setupAgentStateTimers();
    setAgentStationNumbers(QString(), QString());
    WEQ_TRACE() << "End";
}

// Names the entries, sets their state for an agent who is not signed in, and connects the menus.
// It relies on setupUIWidgets having renamed the buttons, because setStationActionsEnabled looks
// up a lock by the button's name.
void CWEQMainWindow::setupMenu()
{
    WEQ_TRACE() << "Enter";
    struct Rename {
        QObject* entry;
        const char* suffix;
    };
    // A QMenu and its menuAction() are two objects, hence the separate names for the AUX and
    // logout menus. The entries are held as QObject because menus and actions share no nearer base
    // class.
    for (const Rename& rename : {Rename{ui->m_pActAgentRegister, "ActAgentRegister"},
                                 Rename{ui->m_pActAgentReady, "ActAgentReady"},
                                 Rename{ui->m_pActAgentACW, "ActAgentACW"},
                                 Rename{ui->m_pActAgntAUX, "ActAgntAUX"},
                                 Rename{ui->m_pMenuAUX, "MenuAUX"},
                                 Rename{ui->m_pMenuAUX->menuAction(), "ActMenuAUX"},
                                 Rename{ui->m_pActDoNotDisturb, "ActDoNotDisturb"},
                                 Rename{ui->m_pActRegister, "ActRegister"},
                                 Rename{ui->m_pActPRVLogout, "ActPRVLogout"},
                                 Rename{ui->m_pActAgntLogout, "ActAgntLogout"},
                                 Rename{ui->m_pMenuLogout, "MenuLogout"},
                                 Rename{ui->m_pMenuLogout->menuAction(), "ActMenuLogout"},
                                 Rename{ui->m_pActLogout, "ActLogout"},
                                 Rename{ui->m_pLogsMenu, "ActLogs"},
                                 Rename{ui->m_pActLogsSaveAs, "ActLogsSaveAs"},
                                 Rename{ui->m_pWorkspaceMenu, "ActWorkspace"},
                                 Rename{ui->m_pLoadWorkspaceMenu, "LoadWorkspaceMenu"},
                                 Rename{ui->m_pSaveWorkspaceMenu, "SaveWorkspaceMenu"},
                                 Rename{ui->m_pManageWorkspaceMenu, "ManageWorkspaceMenu"},
                                 Rename{ui->m_pActLockWindowsPosition, "LockWindowsPosition"},
                                 Rename{ui->m_pActMute, "ActMute"},
                                 Rename{ui->m_pActCollapsed, "ActCollapsed"},
                                 Rename{ui->m_pActAlwaysOnTop, "ActAlwaysOnTop"},
                                 Rename{ui->m_pActHideInterface, "ActHideInterface"},
                                 Rename{ui->m_pActResetWindow, "ActResetWindow"},
                                 Rename{ui->m_pActConfiguration, "ActConfiguration"},
                                 Rename{ui->m_pActAbout, "ActAbout"},
                                 Rename{ui->m_pActQuitAction, "ActQuitAction"},
                                 Rename{ui->m_pActStatsConsole, "ActStatsConsole"}})
        rename.entry->setObjectName(Named(this, rename.suffix));

    ui->m_pAgentStateButtonMenu->setTitle(QString());
    ui->m_pActAgentReady->setEnabled(false);
    ui->m_pActAgentACW->setEnabled(false);
    ui->m_pActAgntAUX->setEnabled(false);
    ui->m_pMenuAUX->menuAction()->setEnabled(false);
    ui->m_pActPRVLogout->setVisible(false);
    ui->m_pActAgntLogout->setEnabled(false);
    ui->m_pMenuLogout->menuAction()->setEnabled(false);
    ui->m_pActMute->setVisible(false);
    {
        // Checked before anything listens: the window starts hidden.
        const QSignalBlocker blocker(ui->m_pActHideInterface);
        // setupUIWidgets has already run forwardControls, so the handler of toggled is connected
        // at this point. The blocker keeps this check from emitting actHideInterfaceChecked(true)
        // or, without a tray, from minimising the window.
        ui->m_pActHideInterface->setChecked(true);
    }
    m_pCallStateTimer = new QTimer(this);
    m_pCallStateTimer->setObjectName(Named(this, "CallStateTimer"));
    m_callStateBlink = false;
    m_pToolBar->setMenu(ui->m_pAgentStateButtonMenu);
    setStationActionsEnabled(false);
    connect(m_pToolBar, &WEQToolBar::mainMenuShown, this, &CWEQMainWindow::correctMainMenuPosition);
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, &CWEQMainWindow::onHandleSystemTrayClick);
    connect(m_pCallStateTimer, &QTimer::timeout, this, &CWEQMainWindow::onUpdateCallState);
    connect(ui->m_pWorkspaceMenu, &QMenu::aboutToShow, this, &CWEQMainWindow::onWorkspaceButtonMenuShow);
    connect(ui->m_pAgentStateButtonMenu, &QMenu::aboutToShow, this, &CWEQMainWindow::onAgentStateButtonMenuShow);
    ui->m_pAgentStateButtonMenu->installEventFilter(this);
    // Done after the setEnabled and setVisible calls above, so that the locks are applied to the
    // entries' final start state.
    if (m_pLockManager) {
        for (QMenu* menu : {ui->m_pAgentStateButtonMenu, ui->m_pLogsMenu, ui->m_pWorkspaceMenu})
            m_pLockManager->applyToWidgetTree(menu);
    }
    WEQ_TRACE() << "End";
}

// Turns the controls' own signals into the window's. Actions connected through triggered report
// only a user's choice or a key stroke; those connected through toggled also report a setChecked
// made by code, which closeEvent, onHideInterface and setAlwaysOnTop make use of.
void CWEQMainWindow::forwardControls()
{
    connect(ui->m_pActAgentRegister, &QAction::triggered, this, &CWEQMainWindow::actRegisterClicked);
    connect(ui->m_pActRegister, &QAction::triggered, this, &CWEQMainWindow::actRegisterClicked);
    connect(ui->m_pActAgentReady, &QAction::triggered, this, &CWEQMainWindow::actReadyStateClicked);
    connect(ui->m_pActAgentACW, &QAction::triggered, this, &CWEQMainWindow::actACWStateClicked);
    connect(ui->m_pActCollapsed, &QAction::toggled, this, &CWEQMainWindow::actCollapsedModeChecked);
    connect(ui->m_pActAlwaysOnTop, &QAction::toggled, this, &CWEQMainWindow::actAlwaysOnTopChecked);
    connect(ui->m_pActHideInterface, &QAction::toggled, this, [this](bool checked) {
        // Without a tray the hidden window could not come back: minimise.
        if (checked && !QSystemTrayIcon::isSystemTrayAvailable()) {
            WEQ_TRACE().SetLevel(4) << "No system tray: the window is minimised instead of hidden";
            // Unchecking would call this same handler again and emit
            // actHideInterfaceChecked(false). Blocked, the action just returns to unchecked, so
            // the next attempt to hide is a change again and works the same way.
            const QSignalBlocker blocker(ui->m_pActHideInterface);
            ui->m_pActHideInterface->setChecked(false);
            showMinimized();
            return;
        }
        emit actHideInterfaceChecked(checked);
    });
    connect(ui->m_pActResetWindow, &QAction::triggered, m_pToolBar, &WEQToolBar::resetWindow);
    connect(ui->m_pActResetWindow, &QAction::triggered, this, &CWEQMainWindow::actResetWindowPositionClicked);
    connect(ui->m_pActConfiguration, &QAction::triggered, this, &CWEQMainWindow::actConfigurationClicked);
    connect(ui->m_pActLogsSaveAs, &QAction::triggered, this, &CWEQMainWindow::actSaveLogsClicked);
    connect(ui->m_pActLogout, &QAction::triggered, this, &CWEQMainWindow::actStationLogoutClicked);
    connect(ui->m_pActPRVLogout, &QAction::triggered, this, &CWEQMainWindow::actPrvKorpLogoutClicked);
    connect(ui->m_pActAbout, &QAction::triggered, this, &CWEQMainWindow::actAboutClicked);
    connect(ui->m_pActQuitAction, &QAction::triggered, this, &CWEQMainWindow::actQuitClicked);
    connect(ui->m_pActLockWindowsPosition, &QAction::toggled, this, &CWEQMainWindow::actLockWindowsPositionChecked);
    connect(ui->m_pActStatsConsole, &QAction::toggled, this, &CWEQMainWindow::actStatsConsoleChecked);

    connect(ui->m_pBtnContacts, &QToolButton::clicked, this, &CWEQMainWindow::btnContactsClicked);
    connect(ui->m_pBtnDialPad, &QToolButton::clicked, this, &CWEQMainWindow::btnDialpadClicked);
    connect(ui->m_pBtnFeatureButtons, &QToolButton::clicked, this, &CWEQMainWindow::btnFeatureButtonsClicked);
    connect(ui->m_pBtnHistory, &QToolButton::clicked, this, &CWEQMainWindow::btnHistoryClicked);
    connect(ui->m_pBtnMediaQualityDetails, &QToolButton::clicked, this, &CWEQMainWindow::btnMediaQualityClicked);
    connect(ui->m_pBtnStatsConsole, &QToolButton::clicked, this, &CWEQMainWindow::btnStatsConsoleClicked);
    connect(ui->m_pBtnBrowser, &QToolButton::clicked, this, &CWEQMainWindow::btnBrowserClicked);
    connect(ui->m_pBtnMWI, &QToolButton::clicked, this, &CWEQMainWindow::btnMWIClicked);

    // Connected before btnVolumeChanged, so the window has applied the new volume when the signal
    // leaves. The slider emits valueChanged only for a real change, so setting the value it
    // already has ends the chain.
    connect(ui->m_pVolumeSlider, &QSlider::valueChanged, this, &CWEQMainWindow::changeVolume);
    connect(ui->m_pVolumeSlider, &QSlider::valueChanged, this, &CWEQMainWindow::btnVolumeChanged);
    // toggled follows each change of the check state, also one made by code, while clicked follows
    // only a press or click(). A press therefore runs setMuteSpeaker first and then emits
    // btnSpeakerChecked; a setChecked from code mutes or unmutes without that signal.
    connect(ui->m_pBtnSpeaker, &QToolButton::toggled, this, &CWEQMainWindow::setMuteSpeaker);
    connect(ui->m_pBtnSpeaker, &QToolButton::clicked, this, &CWEQMainWindow::btnSpeakerChecked);
    connect(ui->m_pBtnMicrophone, &QToolButton::clicked, this, &CWEQMainWindow::btnMuteChecked);
    connect(ui->m_pBtnRemoteMicrophone, &QToolButton::clicked, this, &CWEQMainWindow::btnRemoteMuteChecked);
    // The tool bar presses the window's own button instead of emitting the signal itself, so both
    // follow one path, and a disabled button ignores the request.
    connect(m_pToolBar, &WEQToolBar::muteMicrophoneClicked, ui->m_pBtnMicrophone, &QToolButton::click);
    connect(m_pToolBar, &WEQToolBar::muteSpeakersClicked, ui->m_pBtnSpeaker, &QToolButton::click);
    // The slider limits the value to its range, and its valueChanged then does the rest.
    connect(m_pToolBar, &WEQToolBar::volumeChanged, ui->m_pVolumeSlider, &QSlider::setValue);
}

// Registers the commands with the same KeyStrokes instance that keyPressEvent hands its events to.
// A command given an action goes through that action, so it reaches the connections made in
// forwardControls; the others name a signal, a slot or a function.
void CWEQMainWindow::registerKeyStrokes()
{
    KeyStrokes* keys = KeyStrokes::instance();
    keys->addCommand("RegisterAgent", tr("Sign In Agent"), Qt::CTRL + Qt::Key_R, ui->m_pActAgentRegister);
    keys->addCommand("SaveLogsAs", tr("Save Logs As"), Qt::CTRL + Qt::Key_S, ui->m_pActLogsSaveAs);
    keys->addCommand("Quit", tr("Quit"), Qt::CTRL + Qt::Key_Q, ui->m_pActQuitAction);
    keys->addCommand("PRVLogout", tr("Control Manager / Device Services Sign out"), Qt::CTRL + Qt::Key_K,
                     ui->m_pActPRVLogout);
    keys->addCommand("StationLogout", tr("Station Sign out"), Qt::CTRL + Qt::Key_L, ui->m_pActLogout);
    // Emits the window's signal directly and does not press the button, so the command does not
    // depend on the button being visible.
    keys->addCommand("ListenMailbox", tr("Listen Mailbox"), Qt::ALT + Qt::Key_M, this, SIGNAL(btnMWIClicked()));
    keys->addCommand("Mute", tr("Mute/Unmmute"), Qt::CTRL + Qt::Key_M, this, SLOT(onMicBtnPressed()));
    // The steps match the slider's single step. The sum is not limited here: changeVolume can be
    // handed 260 from a volume of 255, and the command below can hand it -5 from 0.
    keys->addCommand("VolumeUp", tr("Volume Up"), Qt::CTRL + Qt::Key_Plus,
                     [this] { changeVolume(ui->m_pVolumeSlider->value() + 5); });
    keys->addCommand("VolumeDown", tr("Volume Down"), Qt::CTRL + Qt::Key_Minus,
                     [this] { changeVolume(ui->m_pVolumeSlider->value() - 5); });
    keys->addCommand("ReadyMode", tr("Ready Mode"), Qt::ALT + Qt::Key_R, ui->m_pActAgentReady);
    keys->addCommand("ACWMode", tr("After Call Work Mode"), Qt::ALT + Qt::Key_A, ui->m_pActAgentACW);
    keys->addCommand("VolumeOnOff", tr("Volume On/Off"), Qt::CTRL + Qt::Key_Equal,
                     [this] { ui->m_pBtnSpeaker->click(); });
}

// The message-waiting button is left out, so it alone does not keep the bottom bar. Only the
// enabled state counts, not whether a button is visible.
bool CWEQMainWindow::anyViewButtonEnabled() const
{
    for (const QWidget* button :
         {static_cast<QWidget*>(ui->m_pBtnContacts), static_cast<QWidget*>(ui->m_pBtnHistory),
          static_cast<QWidget*>(ui->m_pBtnFeatureButtons), static_cast<QWidget*>(ui->m_pBtnDialPad),
          static_cast<QWidget*>(ui->m_pBtnStatsConsole), static_cast<QWidget*>(ui->m_pBtnMediaQualityDetails),
          static_cast<QWidget*>(ui->m_pBtnBrowser)}) {
        if (button->isEnabled())
            return true;
    }
    return false;
}

void CWEQMainWindow::setAlwaysOnTop(bool onTop)
{
    // Setting the action emits actAlwaysOnTopChecked. If a listener answers by calling this method
    // again, the nested call finds the action already equal, so the calls do not go round in
    // circles.
    if (ui->m_pActAlwaysOnTop->isChecked() != onTop)
        ui->m_pActAlwaysOnTop->setChecked(onTop);
    // Changing a window flag makes Qt hide the window, so its visibility is read beforehand and
    // restored below. A window that was hidden stays hidden.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show();
}

// Shows and enables what needs a signed-in station. m_pLogoutMenu is a different menu from
// m_pMenuLogout, which setupMenu disables.
void CWEQMainWindow::setStationActionsEnabled(bool on)
{
    ui->m_pActLogout->setVisible(on);
    ui->m_pActLogout->setEnabled(on);
    ui->m_pLogoutMenu->menuAction()->setVisible(on);
    const bool statsConsole = MainWindowSettings::ReadInt(MainWindowSettings::kStatsConsoleEnabled, 1) != 0;
    const bool locked = m_pLockManager && m_pLockManager->isControlLocked(ui->m_pBtnStatsConsole->objectName());
    // The action leaves the lock out and the button includes it: with the setting at 1, `on` true
    // and the button locked, the action is enabled here and the button is not. The menu's own
    // locks are applied last, since enabling the entries above could have overridden one.
    ui->m_pActStatsConsole->setEnabled(statsConsole && on);
    ui->m_pBtnStatsConsole->setEnabled(statsConsole && on && !locked);
    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(ui->m_pAgentStateButtonMenu);
}

// Searches all descendants, hidden ones included. A child without the property counts as false.
// With `checkKind` false the first marked child is enough and `kind` is ignored; otherwise a
// marked child that is not a CCustomMessageBox does not match.
bool CWEQMainWindow::hasSingleWindowChild(int kind, bool checkKind) const
{
    for (const QWidget* child : findChildren<QWidget*>()) {
        if (!child->property("singleWindow").toBool())
            continue;
        if (!checkKind)
            return true;
        const auto* box = qobject_cast<const CCustomMessageBox*>(child);
        if (box && box->kind() == kind)
            return true;
    }
    return false;
}

void CWEQMainWindow::quit()
{
    // Before Initialize the call-state timer does not exist yet and there is nothing to stop.
    if (!m_initialized)
        return;
    m_pCallStateTimer->stop();
    stopAndDeleteQPRDownloadEndedEventTimer();
}

void CWEQMainWindow::onButtonErrorClicked(bool)
{
    // The button's geometry is relative to its parent, so this mapping holds only while the button
    // sits directly in m_pTopBar. A button at (100, 4) of 24 by 24 px has its corner at (123, 27)
    // there, which is then mapped to the window and on to the screen.
    const QPoint corner = mapToGlobal(ui->m_pTopBar->mapTo(this, ui->m_pBtnError->geometry().bottomRight()));
    m_pErrorPopUp->popUpAt(corner.x(), corner.y());
}

void CWEQMainWindow::onHideInterface()
{
    // Goes through the action, so its handler also covers a desktop without a tray. If the action
    // is checked already, nothing happens.
    ui->m_pActHideInterface->setChecked(true);
}

void CWEQMainWindow::onActAgntLogoutClicked()
{
    // The reason code travels in the data of the action that was triggered: "3" is passed on as
    // "3". An entry without a code, or a call that no action triggered, gives "-1".
    const auto* action = qobject_cast<QAction*>(sender());
    const QString code = action ? action->data().toString() : QString();
    emit actAgentLogoutClicked(code.isEmpty() ? QString("-1") : code);
}

// The base class's handler is not called, so a key that is no command gets no further treatment
// from it.
void CWEQMainWindow::keyPressEvent(QKeyEvent* event)
{
    KeyStrokes::instance()->keyEvent(event);
}

// The stored setting chooses what a close request does: 0 minimises, 1 hides through the action, 2
// asks to quit. With no setting (-1) or another value the request has no effect. In each case the
// window itself stays open.
void CWEQMainWindow::closeEvent(QCloseEvent* event)
{
    switch (MainWindowSettings::ReadInt(MainWindowSettings::kCloseAction, -1)) {
    case 0:
        showMinimized();
        break;
    case 1:
        // Without a tray the action's handler minimises the window instead and leaves the action
        // unchecked.
        ui->m_pActHideInterface->setChecked(true);
        break;
    case 2:
        emit actQuitClicked();
        break;
    default:
        break;
    }
    // Quitting goes through the UI manager, never through the window system.
    event->ignore();
}

CDockManager* CWEQMainWindow::dockManager() const
{
    return ui->m_pDockManager;
}

// The slider holds the volume, from 0 to 255; there is no second copy in a member.
int CWEQMainWindow::volume() const
{
    return ui->m_pVolumeSlider->value();
}

// True only when the setting, the station state and the lock all allowed it in
// setStationActionsEnabled; Qt also reports false while a parent widget is disabled.
bool CWEQMainWindow::isStatsConsoleEnabled() const
{
    return ui->m_pBtnStatsConsole->isEnabled();
}
