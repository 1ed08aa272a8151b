#pragma once
// CWEQMainWindow: the single top-level window of the full-window mode: the
// main-menu button, the alert button and the audio controls on top, the
// views' buttons below, and the dock panel under them. Every user action
// leaves it as a signal; every state change enters through a call of the
// UI manager. GUI thread only.
//
// On a desktop without a system tray, closing to the tray and "Hide
// Interface" minimise the window instead, so that it never becomes
// unreachable, and a balloon's text shows in the window's bottom row for
// the balloon's time ("<name>_Notice"); the last tray balloon is kept
// (lastTrayMessage).
#include "agent/ui/base/UiRecords.h"
#include "agent/widgets/CustomFrame.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QSystemTrayIcon>

class CAnimation;
class QAction;
class QLabel;
class QMenu;
class CDockManager;
class CLockManager;
class CSizeGrip;
class CSystemTrayIcon;
class ErrorPopUpWindow;
class QTimer;
class QToolButton;
class Ui_CWEQMainWindow;
class WEQToolBar;

class CWEQMainWindow : public CCustomFrame {
    Q_OBJECT
public:
    explicit CWEQMainWindow(CLockManager* lockManager, QWidget* parent = nullptr);
    ~CWEQMainWindow() override;

    // Second-stage set-up, once, before the window is shown.
    void Initialize();
    // The start-up's current step, shown in the call panels' place
    // ("MainWindow_StartupProgress"): over the panels when they are set
    // already, so that the window has the size it keeps after the start-up,
    // else in the empty central widget; an empty text removes it.
    void setStartupProgress(const QString& text);

    void setAlwaysOnTop(bool onTop);
    // The window's place from settings 720 and 721 and back into them:
    // the window's own top left corner, without the window manager's frame.
    void moveToLastPosition();
    void saveLastPosition() const;
    void setStationActionsEnabled(bool on);
    // Whether some child widget carries the property "singleWindow" = true
    // and, when `checkKind`, is a message box of that kind.
    bool hasSingleWindowChild(int kind, bool checkKind) const;
    void quit();
    // A balloon of the tray icon (kept as lastTrayMessage); without a tray
    // that shows balloons, a notice in the window.
    void showMessage(const QString& title, const QString& text);

    CDockManager* dockManager() const;
    // What the docked views give up of their height for the window to stay
    // above its screen's foot (DockPanelRow).
    int dockedViewsHeightGivenUp() const;
    WEQToolBar* toolBar() const { return m_pToolBar; }
    ErrorPopUpWindow* errorPopUp() const { return m_pErrorPopUp; }
    CSystemTrayIcon* trayIcon() const { return m_pTrayIcon; }
    int agentState() const { return m_agentState; }
    int stationState() const { return m_stationState; }
    int scSessionState() const { return m_scSessionState; }
    QString auxReasonCode() const { return m_auxReasonCode; }
    QString loggedInAgentId() const { return m_loggedInAgentId; }
    bool applyStateUponLogin() const { return m_applyStateUponLogin; }
    int volume() const;
    bool isInitialized() const { return m_initialized; }
    bool isQuitRequested() const { return m_quitRequested; }
    void setQuitRequested(bool requested) { m_quitRequested = requested; }
    bool isStatsConsoleEnabled() const;
    // The tray icon's file as last shown, and the timer of the ringing
    // blink (the UI manager starts it with 500 ms while a call rings).
    QString trayIconShown() const { return m_trayIconShown; }
    QString trayNormalIcon() const { return m_trayIconPath; }
    QString trayRingIcon() const { return m_trayRingIconPath; }
    QTimer* callStateTimer() const { return m_pCallStateTimer; }
    QTimer* remoteMuteTimer() const { return m_pRemoteMuteTimer; }
    bool isRemoteMuted() const { return m_remoteMuted; }

    // The agent-state side: reason codes (records with "value" and
    // "description"), the state header and its timers, the station state.
    using ReasonCodes = QList<QVariantHash>;
    void setReasonCodes(const ReasonCodes& aux, const ReasonCodes& logout, const QString& dndReasonCode);
    void setAgentStateChange(int state);
    void updateAgentState();
    void updateAgentToolTip(bool onCall);
    void showAgentStateTime(int seconds);
    void changeAuxReasonCodeText();
    void setAuxReasonCode(const QString& code) { m_auxReasonCode = code; }
    void clearAuxReasonDescription() { m_auxReasonDescription.clear(); }
    void updateEnableAgentRegister(int status);
    void startWaitingFeaturesTimer();
    void createAndStartQPRDownloadEndedEventTimer();
    void stopAndDeleteQPRDownloadEndedEventTimer();
    void setStationState(UIStationState state, bool deskPhoneMode, bool scSessionActive);
    void setAgentStationNumbers(const QString& stationNumber, const QString& agentNumber);
    void setAgentStateText(const QString& text);
    void setPrvKorpLogoutText(const QString& text);
    void setPrvKorpLogoutVisible(bool visible);
    void startCallStateTimer(int ms);
    void stopCallStateTimer();
    void reapplyMenuLocks();
    void setLoggedInAgentId(const QString& id) { m_loggedInAgentId = id; }
    void clearLoggedInAgentId() { m_loggedInAgentId.clear(); }
    void setAgentLoginInProgress(bool on) { m_agentLoginInProgress = on; }
    bool agentLoginInProgress() const { return m_agentLoginInProgress; }
    void setStationLogoutInProgress(bool on) { m_stationLogoutInProgress = on; }
    void setApplyStateUponLogin(bool on) { m_applyStateUponLogin = on; }
    void setAuxRequestedByFeatureButton(bool on) { m_auxFromFeatureButton = on; }
    void setPresenceConnected(bool on) { m_presenceConnected = on; }
    void setSCSessionState(int state) { m_scSessionState = state; }
    QTimer* agentTimer() const { return m_pAgentTimer; }
    QTimer* acwTimer() const { return m_pACWTimer; }
    QTimer* agentStateIconTimer() const { return m_pAgentStateIconTimer; }
    QTimer* waitingFeaturesTimer() const { return m_pWaitingFeaturesTimer; }
    QTimer* qprDownloadTimer() const { return m_pQPRDownloadTimer; }

    // The main menu's rules (setSubMenuVisibility's argument is not used).
    void setSubMenuEnabling(bool enable);
    void setSubMenuVisibility(bool visible);
    void setTrayState(int state);
    void setTrayTooltip(const QString& text, bool showBalloon);
    void setMicrophoneEnabled(bool enable);
    void setSpeakerControlsEnabled(bool enable);
    // Login mode (setting 169): 1 this computer, 2 desk phone, 3 other
    // phone; signaling 2 is SIP.
    void updateControlsForLoginMode(int loginMode, bool scSessionActive, int signaling);
    void setVolumeTracking(bool tracking);
    void setInputDeviceAvailable(bool available);
    void setExtendedMicrophone(bool present);
    void setQualityIcon(int qualityLevel);
    void showMWI(bool show);
    void updateMWI(bool messagesWaiting);
    // The call panels take the empty central widget's place (before
    // Initialize, so that the window is placed at its size with them).
    void setCallPanelContainer(QWidget* container);
    // Collapsed from the command line: for good.
    void setCollapsedByCommandLine();
    // The last tray balloon (title, text), also where no tray shows it.
    QStringList lastTrayMessage() const { return m_lastTrayMessage; }

    // The signals and slots below are the window's fixed interface for the
    // UI manager: keep their order (the meta-object indices) as it is.
signals:
    void windowSizeStateChanged(bool state);
    void mainWindowInitialized();
    void updateAgentControls();
    void checkEnablingAgentRegister(bool enable);
    void agentStateChanged(AgentState state, const QString& reasonCode);
    void actRegisterClicked();
    void actReadyStateClicked();
    void actAuxStateClicked(const QString& reasonCode);
    void actACWStateClicked();
    void actAgentLogoutClicked(const QString& reasonCode);
    void actCollapsedModeChecked(bool checked);
    void actAlwaysOnTopChecked(bool checked);
    void actHideInterfaceChecked(bool checked);
    void actResetWindowPositionClicked();
    void actConfigurationClicked();
    void actStatsConsoleChecked(bool checked);
    void actSaveLogsClicked();
    void actStationLogoutClicked();
    void actPrvKorpLogoutClicked();
    void actAboutClicked();
    void actQuitClicked();
    void btnContactsClicked();
    void btnDialpadClicked();
    void btnFeatureButtonsClicked();
    void btnHistoryClicked();
    void btnMediaQualityClicked();
    void btnStatsConsoleClicked();
    void btnVolumeChanged(int volume);
    void btnSpeakerChecked(bool checked);
    void btnMuteChecked(bool checked);
    void btnRemoteMuteChecked(bool checked);
    void btnMWIClicked();
    void btnBrowserClicked();
    void actLoadWorkspaceClicked(const QString& name);
    void actAddWorkspaceClicked();
    void actSaveWorkspaceClicked(const QString& name);
    void actRemoveWorkspaceClicked(const QString& name);
    void actRenameWorkspaceClicked(const QString& name);
    void actLockWindowsPositionChecked(bool checked);

public slots:
    void onSetEnabledReadyAct(bool enable);
    void onSetEnabledAcwAct(bool enable);
    void onSetEnabledAuxAct(bool enable);
    void onSetEnabledLogoutAct(bool enable);
    void setMuteSpeaker(bool mute);
    void setMuteMicrophone(bool mute, bool isRemote = false);
    void setRemoteMute(bool mute);
    void adjustRemoteMicrophone(bool unused);
    void changeVolume(int volume);
    void onButtonErrorClicked(bool checked);
    // Public too, as the UI manager calls several of them directly.
    void onScreenCountChanged(int count);
    void onTrayFrameChanged(int frame);
    void onHideInterface();
    void onResetWindow();
    void onActAgntAuxClicked();
    void onActAgntLogoutClicked();
    void onHandleSystemTrayClick(QSystemTrayIcon::ActivationReason reason);
    void onUpdateCallState();
    void onCollapse(bool collapse);
    void onOpenSystemTrayIconMenu();
    void onAgentStateButtonMenuShow();
    void onAgentTimerTicked();
    void onACWTimerElapsed();
    void WaitingFeaturesTimeout();
    void onAgentStateIconTimeout();
    void onRemoteMuteTimeout();
    void onWorkspaceButtonMenuShow();
    void onActLoadWorkspaceClicked();
    void onActAddWorkspaceClicked();
    void onActSaveWorkspaceClicked();
    void onActRemoveWorkspaceClicked();
    void onActRenameWorkspaceClicked();
    void onMicBtnPressed();
    void onWaitingQPRDownloadEndedEventTimerElapsed();
    // The main menu next to the tool bar's menu button (collapsed mode).
    void correctMainMenuPosition(QToolButton* button);
    void setDockVisible(bool visible);

protected:
    // Key presses that no child widget takes reach the key-stroke commands.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    // After each layout pass: see fitFoldedHeight.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUIWidgets();
    void setupMenu();
    // Moves the window (and cuts its height) into its screen's available area.
    void keepInsideScreen();
    // After a change of height, or of what the docked views need: a view
    // that needs more room than before moves the window inside its screen,
    // once, as it opens; a window reaching past the screen's foot otherwise
    // (made so, or reported so late, at a size it was asked for before) is
    // made as high as the room there allows. Other growth (the call panels)
    // keeps the window's corner: the docked views give up what the room
    // lacks in the layout itself (DockPanelRow, with heightToScreenFoot as
    // the room).
    void fitDockedViewsToScreen();
    // The docked views' own minimum height while one shows, else 0.
    int dockedViewsNeed() const;
    // The height the window may have below its top without its frame
    // reaching past its screen's foot; QWIDGETSIZE_MAX while that does not
    // apply (not shown yet, hidden, maximised, full screen).
    int heightToScreenFoot() const;
    // A new room below the window (shown, moved, its screen's area or its
    // state changed): with views docked the rows are laid out anew.
    void roomChanged();
    // With the dock panel folded nothing takes up spare height: the window
    // keeps to the height of its rows, giving back what a row no longer
    // needs (a call panel's entry closed, a call ended).
    void fitFoldedHeight();
    void registerKeyStrokes();
    void forwardControls();
    bool anyViewButtonEnabled() const;
    void watchScreens();
    bool isLocked(const QObject* control) const;
    void showTrayIcon(const QString& path);
    void showNotice(const QString& text);
    void updateRemoteMicrophoneTexts();
    void setupAgentStateTimers();
    void fillAgentStateSubMenu(QMenu* menu, int kind, void (CWEQMainWindow::*slot)());
    void resetAgentTimer(int state);
    void startAgentStateIconTimer();
    void showOfflineStationPresence();
    void updateAuxStateText();
    void setAgentHeader(const char* icon, const QString& toolTip);
    void setTrayIconPair(const char* kind);
    void repolishAgentStateIcon();
    bool findAuxReasonDescription();

    Ui_CWEQMainWindow* ui = nullptr;
    QTimer* m_pCallStateTimer = nullptr;
    bool m_callStateBlink = false;
    QStringList m_lastTrayMessage;
    QLabel* m_pNotice = nullptr;
    QTimer* m_pNoticeTimer = nullptr;
    CAnimation* m_pTrayAnimation = nullptr;
    QString m_trayIconShown;
    QTimer* m_pRemoteMuteTimer = nullptr;
    int m_remoteMuteWaited = 0;
    bool m_remoteMuted = false;
    ErrorPopUpWindow* m_pErrorPopUp = nullptr;
    CSizeGrip* m_pLeftSizeGrip = nullptr;
    CSizeGrip* m_pRightSizeGrip = nullptr;
    WEQToolBar* m_pToolBar = nullptr;
    CSystemTrayIcon* m_pTrayIcon = nullptr;
    QWidget* m_pCallPanels = nullptr;
    bool m_initialized = false;
    bool m_quitRequested = false;
    bool m_alwaysOnTopBeforeCollapse = false;
    bool m_applyStateUponLogin = true;
    bool m_wasMaximized = false;
    // What the docked views needed when their fit last ran.
    int m_dockedViewsNeeded = 0;
    QString m_trayIconPath = ":/Icons/Resources/skins/default/icons/other/tray-offline.svg";
    QString m_trayRingIconPath = ":/Icons/Resources/skins/default/icons/other/tray-offline-ring.svg";
    CLockManager* m_pLockManager = nullptr;
    int m_agentState = -1;
    int m_stationState = 0;
    int m_scSessionState = -1;
    QString m_auxReasonCode = "0";
    QString m_auxReasonDescription;
    QString m_agentLabel;
    QString m_blinkIconName;
    QString m_dndReasonCode = "-1";
    ReasonCodes m_auxReasonCodes;
    ReasonCodes m_logoutReasonCodes;
    QAction* m_pNumbersAction = nullptr;
    QAction* m_pSeparatorAfterNumbers = nullptr;
    QTimer* m_pAgentTimer = nullptr;
    QTimer* m_pACWTimer = nullptr;
    QTimer* m_pAgentStateIconTimer = nullptr;
    QTimer* m_pWaitingFeaturesTimer = nullptr;
    QTimer* m_pQPRDownloadTimer = nullptr;
    int m_secondsInState = 0;
    qint64 m_stateStart = 0;
    int m_acwDuration = 0;
    bool m_timedAcw = false;
    bool m_presenceConnected = false;
    bool m_agentLoginInProgress = false;
    bool m_stationLogoutInProgress = false;
    bool m_auxFromMenu = false;
    bool m_auxFromFeatureButton = false;
    QString m_loggedInAgentId;
};
