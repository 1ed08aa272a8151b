#pragma once
// HeadlessManager: the UI manager of the tray-only mode. No main window and
// no docking: a tray icon with its menu, a floating tool bar and dialogs
// made when needed. Most slots behave as the full-window manager's without
// the windows only that mode has. GUI thread only.
//
// The slots are grouped by job, one section per job and one .cpp file per
// section.
#include "agent/ui/managers/GreetingMute.h"
#include "agent/ui/managers/MessageBoxes.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>

#include <memory>

class AboutDialog;
class BrowserDialog;
class CAnimation;
class CConfigDialog;
class CSystemTrayIcon;
class DisclaimerDialog;
class LoginDialog;
class QAction;
class QMenu;
class QTimer;
class SAMLLoginDialog;
class SAMLWindowLink;
class WEQToolBar;

class HeadlessManager : public BaseUIManager {
    Q_OBJECT
public:
    HeadlessManager();
    ~HeadlessManager() override;

    // --- construction, tray menu (HeadlessManager.cpp, HeadlessManagerTray.cpp) ---
    void Initialize() override;

    CSystemTrayIcon* trayIcon() const { return m_pTrayIcon; }
    // The tray icon's tool tip with a balloon for a non-empty text, and the
    // tool tip rebuilt from the current state.
    void setTrayTooltip(const QString& text);
    void changeTrayToolTip();

protected:
    // Members in the order of the design.
    DisclaimerDialog* m_pDisclaimerDialog = nullptr;
    CConfigDialog* m_pConfigDialog = nullptr;
    BrowserDialog* m_pBrowserDialog = nullptr;
    AboutDialog* m_pAboutDialog = nullptr;
    CSystemTrayIcon* m_pTrayIcon = nullptr;
    CAnimation* m_pTrayAnimation = nullptr;
    WEQToolBar* m_pToolBar = nullptr;
    SAMLLoginDialog* m_pSAMLLoginDialog = nullptr;
    // The one network box shown at a time (see UIManager).
    QPointer<CCustomNetworkMessageBox> m_pNetworkMessageBox;
    QMenu* m_pTrayMenu = nullptr;
    QMenu* m_pToolBarOwner = nullptr;
    QMenu* m_pTraySubMenu = nullptr;
    QAction* m_pActMuteMicrophone = nullptr;
    QTimer* m_pAgentLogoutTimer = nullptr;
    QTimer* m_pGreetingTimer = nullptr;
    QTimer* m_pCallStateTimer = nullptr;
    QTimer* m_pProfileSelectionTimer = nullptr;
    bool m_bGreetingMuted = false;
    bool m_bGreetingMuteDelayed = false;
    bool m_bIdentityCertFailed = false;
    QString m_trayIconPath = ":/Icons/Resources/skins/default/icons/other/tray-offline.svg";
    QString m_trayRingIconPath = ":/Icons/Resources/skins/default/icons/other/tray-offline-ring.svg";
    QString m_expiredCertsText;
    QString m_expiringCertsText;
    int m_stationState = 0;
public:
    void setTrayState(int state);
    void closeExpiredSessionQuestion();
    // The last balloon of the tray menu's own (title, text), also where no
    // tray shows it, and the icon file last shown.
    QStringList lastTrayMessage() const { return m_lastTrayMessage; }
    QString trayIconShown() const { return m_trayIconShown; }
public slots:
    void onTrayFrameChanged(int frame);
    void onUpdateCallState();
    void onHandleSystemTrayClick(QSystemTrayIcon::ActivationReason reason);
private:
    void setupMenu();
    void connectTrayMenu();
    void activateWindows();
    void checkPswdUsage();
    void applyStoredVolume();
    void showTrayIcon(const QString& path);
    // A balloon through showTrayMessage, kept as the last one.
    void showBalloon(const QString& text);
    QAction* addTrayAction(QMenu* menu, const QString& text, const char* suffix);
    bool isTrayControlLocked(const QObject* control) const;
    // A connection to a slot of another job, by name; a failure is logged.
    void connectByName(const QObject* sender, const char* signal, const char* slot);
    // The tray menu's entries besides the microphone mute.
    QAction* m_pActRegister = nullptr;
    QAction* m_pActLogout = nullptr;
    QAction* m_pActConfiguration = nullptr;
    QAction* m_pActLogsSaveAs = nullptr;
    QAction* m_pActPRVLogout = nullptr;
    QAction* m_pActAbout = nullptr;
    QAction* m_pActQuit = nullptr;
    bool m_callStateBlink = false;
    QString m_trayIconShown;
    QStringList m_lastTrayMessage;
    //
    //

    // --- message boxes, progress (HeadlessManagerBoxes.cpp) ---
public:
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver = nullptr,
                            const char* closeFunction = nullptr, QWidget* parent = nullptr, bool modality = true,
                            bool singleShowing = false) override;
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                               const char* closeFunction, bool screenCentred = false, QWidget* parent = nullptr,
                               bool modality = true, bool singleShowing = false) override;
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                               const char* acceptFunction, const char* rejectFunction, bool screenCentred = false,
                               QWidget* parent = nullptr, bool modality = true, bool singleShowing = false,
                               int yesTimerDelay = -1, bool bUseType = false) override;
    void onShowCertificateErrorMessage(int errCode) override;
    void onShowExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList) override;
    void onShowMyCertFailureMessage() override;
    void onShowNetworkMessageBox(const QString& errorMessage, const QString& header,
                                 const char* closeFunction = nullptr) override;
    void onShowProgress(const QString& caption, const QObject* cancelReceiver = nullptr,
                        const char* cancelFunction = nullptr) override;
    void showTrayMessage(const QString& message) override;
    void resetProgress();
    CCustomNetworkMessageBox* networkMessageBox() const { return m_pNetworkMessageBox; }
public slots:
    void onShowQuestionWithAlwaysOptionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                               const char* closeFunction, bool screenCentred = false,
                                               QWidget* parent = nullptr, bool modality = true,
                                               bool singleShowing = false);
private slots:
    void onShowCustomMessageBox(CCustomMessageBox* msg, QWidget* parent, bool modality);
private:
    void showBox(const MessageBoxes::BoxRequest& request);
    //
    //

    // --- sign-in flow (HeadlessManagerLogin.cpp) ---
public slots:
    void onOpenLoginDialog(bool bCentered = false);
    void onLoginDialogFinished(int result);
    void onConfSrvLoginContiniue();
    void onCompleteLogin(bool forcedExtensionLogin = false);
    void onExistingLoginDialogFinished(int result);
    void onLoginModeChanged(int loginMode) override;
public:
    void doLogin();
    void continueLogin();
    void updateCurrentLoginFile();
    void updateWindowTitleWithLoginDetails();
    void applyControlLocks();
    void reapplyControlLocks();
    void setStationActionsEnabled(bool enabled);
    LoginDialog* loginDialog() const { return m_pLoginDialog; }
private:
    void createLoginDialog();
    void showServerSignOutAction(const QString& text);
    // The windows the locks reach, in their order; those not made yet are
    // left out.
    QList<QWidget*> lockableWindows() const;
    // The sign-in dialog's view of the single-sign-on window.
    std::unique_ptr<SAMLWindowLink> m_pSingleSignOnLink;
    //
    //

    // --- quit, window requests (HeadlessManagerQuit.cpp) ---
public:
    void onOpenConfirmQuitDialog(int autoConfirmDelay = -1) override;
    void onQuit(bool direct = false) override;
    void onUpdateUIonConfigChanges() override;
    void onOpenUrl(const QString& url, bool useInternalBrowser) override;
    void onLaunchApp(const QString& url, const QString& params) override;
    void saveParams();
    void updateQuitMessageBox();
protected slots:
    void onPrvLoginTypeChanged(int type) override;
private slots:
    void onReopenLoginDialog();
    void onOpenConfigDialog();
    void onConfigDialogFinished(int result);
    void onShowAboutDialog();
    void onAboutDialogFinished();
protected:
    // Set by the station sign-out while it runs: a quit then waits for it.
    bool m_bStationLogoutInProgress = false;
    // Set when a quit waits for the station sign-out; the sign-out's
    // completion quits again when it is set, and a later quit question
    // counts down.
    bool m_bQuitAfterSignOut = false;
    //
    //

    // --- device services, control manager (HeadlessManagerConfigServer.cpp) ---
public slots:
    void ongoToKORPStepOne();
    void onKORPDNSSDQueryStarted(const QString& address);
    void onGetKORPDNSSDUrlFromService(const QString& service);
    void onKORPOAuthCallbackReceived(const QString& sUrl);
    void onDisableSSLConnectKORPUserChoice(int result);
    void onKORPSAMLLoginTypeChanged();
    void onDisableSSLConnectBrexnFinished(int result);
    void onDisableBrexnLoginFinished(int result);
    void onDoPRVProfileLogin(const QString& profile);
    void onPRVProfileSelectTimerElapsed();
    void onDoPRVLogout();
    void onOpenConfirmPrvLogoutDialog();
    void onOpenConfirmKorpLogoutDialog();
    void onOpenConfirmPrvKorpLogoutDialog();
public:
    void onKORPLoginStarted(const QString& sKORPUrl) override;
    void onKORPLoginCompleted(int error) override;
    void completeKORPLogout() override;
    void onKORPDNSSDQueryLookupStarted() override;
    void onKORPDNSSDQueryLookupCompleted(int error, const QStringList& sServiceList) override;
    void onKORPTokenRefreshFailed(int error, const QString& sErrString, int secsLeft) override;
    void onKORPTokenRefreshSucceed() override;
    void onSwitchLoginDialogToKORPWindowThree() override;
    void onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString& sUrl) override;
    void onKORPGreetingFileDownloadFailed(const QString& sFileName) override;
    void onKORPCertificateFileDownloadFailed(const QString& sFileName) override;
    void onKORPLockManagerDownloaded() override;
    void onKORPForceLogout() override;
    void onShowSAMLLoginWindow() override;
    void onKORPLoginStepChanged(KORPLoginWindowType fromStep, KORPLoginWindowType toStep) override;
    void onKORPSignInFailure() override;
    void onBREXNLoginStarted() override;
    void onBREXNLoginCompleted(int error) override;
    void onBREXNLogoutStarted() override;
    void onBREXNLogoutCompleted(bool success) override;
    void onPRVProfilesDownloadFinished(const QStringList& profiles) override;
    void onPRVProfileConfigurationDownloadStarted() override;
protected:
    void askRestartOrContinue();
    void askServerSignOut(bool controlManager, const char* signOutSlot);
    bool isTrayActionLocked(const QAction* action) const;
    // "Show Sign In Dialog" enabled unless locked.
    void enableSignInAction();
    // "Control Manager / Device Services Sign out" shown (unless locked) or
    // hidden.
    void setServerSignOutActionVisible(bool visible);
    bool m_bKORPForceLogoutRunning = false;
    bool m_bControlManagerSignOutPending = false;
    //
    //

    // --- agent state (HeadlessManagerAgent.cpp) ---
public slots:
    void onDoAgentLogout(const QString& reasonCode);
    void onSkipAgentLogout();
    void onCancelByAgentLogoutFailed();
    void onAgentLogoutTimedOut();
public:
    void onAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) override;
    void onAgentLoginFinishing() override;
    void onAgentLoginCompleted(bool bSuccess) override;
    void onAgentLogoutStarted() override;
    void onAgentLogoutCompleted(bool bSuccess) override;
    void onSetLogoutInProgress() override;
    void onSetCancelButtonAvailability(bool enable) override;
    void onSetAgentStateChange(AgentState state) override;
    void onUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister) override;
    void onShowFeatureInvocationErrorMessage() override;
    QString trayIconPath() const { return m_trayIconPath; }
protected:
    bool m_bAgentLogoutInProgress = false;
    // The station is to be signed out once the agent is.
    bool m_bStationSignOutPending = false;
    //
    //

    // --- station, shared control, recovery (HeadlessManagerStation.cpp) ---
public slots:
    void onStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) override;
    void onStationLoginCompleted(int statusCode, bool bRecovery) override;
    void onStationLogoutStarted() override;
    void onStationLogoutCompleted(bool bSuccess) override;
    void onSetStationState(UIStationState state) override;
    void onShowRecovering() override;
    void onShowWrongStationMessage() override;
    void onOpenConfirmLogoutDialog();
    void onDoStationLogout();
    void onWaitingForLogout();
    // The network-issue notice, when the recovery timer expires.
    void onShowRecoveryNotice();
public:
    int stationState() const { return m_stationState; }
    QTimer* recoveryTimer() const { return m_pRecoveryTimer; }
    bool isWaitingForLogout() const { return m_bWaitingForLogout; }
protected:
    // Enables the tray menu's entry unless the lock manager locks it.
    void enableTrayAction(QAction* action, bool enable);
    void showStationLoginFailure(int statusCode);
    bool m_bWaitingForLogout = false;
    //
    //

    // --- calls, audio, greetings (HeadlessManagerCalls.cpp) ---
public slots:
    void onAddSession(const SessionDetails& details) override;
    void onUpdateSession(const SessionDetails& details) override;
    void onRemoveSession(const SessionDetails& details) override;
    void onTransferCompleted(const SessionDetails& details) override;
    void onTransferFailed() override;
    void onConferenceCreateCompleted(ConferenceErrorReason reason) override;
    void onShowNoHoldConferenceErrorMessage(const QString& message) override;
    void onMuteStateChanged(bool isMuted, bool isRemoteAction) override;
    void onSetMuteForGreeting(int value) override;
    void onSetMuteForGreetingDelay() override;
    void onPlayGreetingStop() override;
    void onShowAudioErrorMessages(const QStringList& messages) override;
    void onAdjustMicrophone(bool muted);
    void onAdjustVolume(int volume);
    void onAdjustSpeaker(bool muted);
    void onClickToDial(const QString& number);
    void onGreetingTimerElapsed();
    // Not connected in this mode (the quality monitor's warning reaches the
    // full-window manager only); shows the same balloon.
    void onShowBadQualityMessage();
public:
    const GreetingMute& greeting() const { return m_greeting; }
protected:
    GreetingMute::Host greetingHost();
    GreetingMute m_greeting;
    //
    //
};
