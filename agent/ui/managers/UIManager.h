#pragma once
// UIManager: the UI manager of the full-window mode. The constructor only
// sets members; Initialize builds the user interface in a fixed order: the
// main window (unless showStartupProgress made it already while the core
// started), the dialogs and views, seven dock widgets inside the main
// window's dock manager, the saved or built-in dock layout, and the wiring
// of the windows' signals to the manager's slots (wiring.tsv), and ends by
// starting the sign-in. GUI thread only.
//
// The slots are grouped by job, one section per job and one .cpp file per
// section. Hub signals can reach a slot before Initialize: every slot checks
// the windows it uses.
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/MediaQualityReport.h"
#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/ui/managers/GreetingMute.h"
#include "agent/ui/managers/MessageBoxes.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/bridge/TelephonyAction.h"
#include "agent/ui/base/UIKeys.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class AboutDialog;
class AutoAgentRecoveryControl;
class BrowserDialog;
class CAdaptorBridge;
class CallNotificationsPanel;
class CConfigDialog;
class CDockManager;
class ContactListDlg;
class CProgressBar;
class CWEQMainWindow;
class DialPad;
class DisclaimerDialog;
class FeatureButtonsDialog;
class HistoryDialog;
class QualityWindow;
class SAMLLoginDialog;
class SAMLWindowLink;
class SecurityStorageModule;
class StatsConsole;

// How long an operation runs before its progress dialog opens.
constexpr int kProgressOpenDelayMs = 400;

class UIManager : public BaseUIManager {
    Q_OBJECT
public:
    UIManager();
    ~UIManager() override;

    // --- construction, wiring (UIManager.cpp, UIManagerWiring.cpp) ---
    // Builds the user interface once; throws std::runtime_error("UI
    // initialization error.") when the wiring fails.
    void Initialize() override;

    CWEQMainWindow* mainWindow() const { return m_pMainWindow; }
    CDockManager* dockManager() const { return m_pDockManager; }
    // The bytes of the workspace setting 801 names (empty when it names
    // none or its file is missing), whatever layout was applied.
    QByteArray dockState() const { return m_dockState; }
    // The window of a sender or receiver name of the wiring table; null
    // when the manager has none (yet).
    QObject* wiringEnd(const char* name);
    // The credential store the password storage check sets.
    // Test seam: the process-wide one (SecurityStorageModule::instance())
    // unless set; agent_managers_tests, agent_managers_agent_core_tests,
    // agent_managers_config_core_tests and agent_managers_presence_core_tests
    // give their own.
    void setCredentialStore(SecurityStorageModule* store);

public slots:
    void setVolumeOnSCSlave(int volume);

protected:
    void createDockWidgets();
    void restoreWorkspace();
    void setupConnections();
    void checkPswdUsage();
    // The main window, made and given its second-stage set-up.
    void makeMainWindow();
    SecurityStorageModule* credentialStore() const;

    // Members in the order of the design.
    CWEQMainWindow* m_pMainWindow = nullptr;
    CConfigDialog* m_pConfigDialog = nullptr;
    DisclaimerDialog* m_pDisclaimerDialog = nullptr;
    CProgressBar* m_pProgressDialog = nullptr;
    CallPanelContainer* m_pCallPanelContainer = nullptr;
    StatsConsole* m_pStatsConsole = nullptr;
    ContactListDlg* m_pContactListDialog = nullptr;
    HistoryDialog* m_pHistoryDialog = nullptr;
    DialPad* m_pDialPad = nullptr;
    FeatureButtonsDialog* m_pFeatureButtonsDialog = nullptr;
    QualityWindow* m_pQualityWindow = nullptr;
    BrowserDialog* m_pBrowserDialog = nullptr;
    AboutDialog* m_pAboutDialog = nullptr;
    CDockManager* m_pDockManager = nullptr;
    SAMLLoginDialog* m_pSAMLLoginDialog = nullptr;
    // The one network box shown at a time; a QPointer, as the box may go
    // while a signal of its own is being delivered.
    QPointer<CCustomNetworkMessageBox> m_pNetworkMessageBox;
    CallNotificationsPanel* m_pCallNotificationsPanel = nullptr;
    // The call panel that last asked for the dial pad's keys (none: the
    // manager's own onHandleDialpadClick); a call takes them first.
    QPointer<QObject> m_dialPadHolder;
    QTimer* m_pAgentLogoutTimer = nullptr;
    QTimer* m_pGreetingTimer = nullptr;
    QTimer* m_pProfileSelectionTimer = nullptr;
    QTimer* m_pSCVolumeTimer = nullptr;
    int m_lastSCVolume = -1;
    QString m_workspaceNameInEdit;
    QByteArray m_dockState;
    AutoAgentRecoveryControl* m_pAutoAgentRecoveryControl = nullptr;
    bool m_bRemoteMicMuted = false;
    bool m_bRecovery = false;
    bool m_bBlockAgentStateActions = false;
    bool m_bIdentityCertFailed = false;
    QString m_agentLogoutReasonCode = "-1";
    QString m_expiredCertsText;
    QString m_expiringCertsText;
    int m_callAppearancesCount = -1;
    bool m_bAlwaysOnTop = false;
    int m_prvDownloadsCount = 0;
    bool m_bH323RecoveryInProgress = false;
    bool m_bH323RejectWaitExpired = false;
    int m_h323RecoveryStatusCode = 0;
    QTimer m_h323RejectWaitTimer;
    // The progress dialog opens once its operation has lasted this long
    // (kProgressOpenDelayMs): a dialog mapped and withdrawn again at once
    // (a conference made in some tens of milliseconds) leaves the window
    // manager redirecting every activation of the main window to it, and the
    // main window takes no key or click until another dialog comes and goes.
    QTimer m_progressOpenTimer;
    // Set by a quit that waits for the main window.
    bool m_bQuitting = false;
    // What the recovery control asks of the bridge.
    std::unique_ptr<CAdaptorBridge> m_pRecoveryBridge;
    // The sign-in dialog's view of the single-sign-on window.
    std::unique_ptr<SAMLWindowLink> m_pSingleSignOnLink;
    SecurityStorageModule* m_pCredentialStore = nullptr;
    //
    //

    // --- message boxes, progress (UIManagerBoxes.cpp) ---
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
    // Shows the main window (made at once, unless it is not to be shown at
    // the start) with the start-up's step until Initialize adds the rest.
    bool hasStartupWindow() const override;
    void showStartupProgress(const QString& text) override;
    void showEditMessage(const QString& caption, MessageType type, const QString& initialText,
                         const QObject* receiver, const char* finishedSlot, bool screenCentred, QWidget* parent,
                         bool modality, bool singleShowing);
    void resetProgress();
    CCustomNetworkMessageBox* networkMessageBox() const { return m_pNetworkMessageBox; }
public slots:
    void onShowQuestionWithAlwaysOptionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                               const char* closeFunction, bool screenCentred = false,
                                               QWidget* parent = nullptr, bool modality = true,
                                               bool singleShowing = false);
    void onShowNetworkMessage(const QString& errorMessage, const QString& header, int flags = 0,
                              const char* closeFunction = nullptr);
private slots:
    void onShowCustomMessageBox(CCustomMessageBox* msg, QWidget* parent, bool modality);
    void onQuestionMessageFinishedUnlockMainWindow(int result);
    // Shows the boxes that waited for a single-window box to close.
    void showSuppressedBoxes();
private:
    void showBox(MessageBoxes::BoxRequest request);
    void showNetworkBox(const QString& errorMessage, const QString& header, QObject* closeReceiver,
                        const char* closeFunction);
    // Boxes with a continuation that a single-window box held back.
    QList<MessageBoxes::BoxRequest> m_suppressedBoxes;
    //
    //

    // --- contacts, presence, statistics, notices (UIManagerContacts.cpp) ---
public slots:
    void onContactDialingNumberMenuShow();
    void onHistoryDialingNumberMenuShow();
    void onSetContactsHeaderData(const QStringList& labels, ContactListMode mode);
    void onSetContactsModelMapping(const IndexTypeMap& columns, ContactListMode mode);
    void onDisplayUpdateContactDialog(int sourceRow);
    void onAddContactListItem(HashMapData& record, ContactListMode mode);
    void onUpdateContactListItem(HashMapData& record, int sourceRow, ContactListMode mode);
    void onUpdateContactFavoritism(int sourceRow, int fieldType);
    void onUpdateContactSpeedDial(int sourceRow, int fieldType);
    void onRemoveContactListItem(QList<int>& sourceRows, ContactListMode mode);
    void onRemoveRemoteContacts();
    void onSearchLDAPContact(const QString& searchStr, bool isPageSearch);
    void onSaveHistory(const HashMapData& record, ContactListMode mode);
    void onDisplayContacts();
    void onRefreshStatsButtons(const QList<int>& buttonList);
    void onShowNotification(const QString& text);
    void onHideInterface(bool hide);
public:
    void onLdapSearchStarted() override;
    void onSearchContactError() override;
    void onStopContactsFetch() override;
    void onSetTableModel(int listId, QAbstractItemModel* model) override;
    void onPresenceConnectionStatusChanged(bool connected) override;
    void onUpdatePresenceInfo(const PresenceInfo& info) override;
    void onUpdateSelfPresenceInfo(const PresenceInfo& info) override;
    void onQStatsReceived(const CAgentQStatsInfo& info) override;
    void onKivmetrReceived(const CAgentKivmetrInfo& info) override;
    void onShowPhoneDisplayMessage(const QString& displayString) override;
    void onProcessScreenPopParameterStart() override;
    void onProcessScreenPopParameterFinished() override;
    void onMWIUpdate(bool bMessageWaiting) override;
    void onMWIShow(bool bShow) override;
private:
    // The contact's record with the flag of the number kind inverted
    // (favourite or speed dial), written back.
    void flipContactFlag(int sourceRow, int fieldType, const char* workKey, const char* mobileKey);
    //
    //

    // --- sign-in flow (UIManagerLogin.cpp) ---
public slots:
    void onOpenLoginDialog(bool bCentered = false);
    void showLoginDialog();
    void onLoginDialogFinished(int result);
    void onConfSrvLoginContiniue();
    void onCompleteLogin(bool forcedExtensionLogin = false);
    void onExistingLoginDialogFinished(int result);
    void onLoginModeChanged(int loginMode) override;
public:
    void onQPRDownloadFinished() override;
    void onFocusOnLoginDialog() override;
    void updateCurrentLoginFile();
    void updateWindowTitleWithLoginDetails();
    void reapplyControlLocks();
protected:
    void doLogin();
    void continueLogin();
    void applyControlLocks();
private:
    // The windows the locks reach, in their order; those not made yet are
    // left out.
    QList<QWidget*> lockableWindows() const;
    // The progress of the station's sign-in (onCompleteLogin): in the sign-in
    // dialog when it is open, else in the main window, in the call panels'
    // place, so that no dialog is shown before it is known to be needed
    // (one shown and gone again within the start takes the focus from the
    // main window). The dialog opens when the sign-in needs the person: a
    // station or agent result that failed, or a station signed in with the
    // agent still to be signed in by hand.
    void showSignInProgress();
    // A station or agent result while the main window shows the progress.
    void settleSignInProgress(bool success);
    void endSignInProgressInWindow();
    bool m_bSignInProgressInWindow = false;
    //
    //

    // --- quit, window requests (UIManagerQuit.cpp) ---
public slots:
    void onOpenConfigDialog();
    void onDisplayAboutDialog();
    void onDisplayFeatureButtonsDialog();
    void onDisplayHistory();
    void onDisplayStatsConsole();
    void onDisplayBrowser();
public:
    void onOpenConfirmQuitDialog(int autoConfirmDelay = -1) override;
    void onQuit(bool direct = false) override;
    void onShutdown(const QString& caption) override;
    void onUpdateUIonConfigChanges() override;
    void onOpenUrl(const QString& url, bool useInternalBrowser) override;
    void onLaunchApp(const QString& url, const QString& params) override;
    void onAlwaysOnTop(bool value) override;
    void onFocusOnMainWindow() override;
    void saveParams();
    void updateQuitMessageBox();
protected slots:
    void onPrvLoginTypeChanged(int type) override;
private slots:
    void onReopenLoginDialog();
    void onConfigDialogFinished(int result);
    void onAboutDialogFinished();
private:
    void tearDown(bool direct);
    void connectConfigDialog();
    // Whether the open configuration dialog came from the sign-in dialog's
    // Settings button: the sign-in is the window the agent goes back to.
    bool m_bConfigOpenedFromSignIn = false;
    // Shows a hidden view with its dock widget; false without the view.
    bool revealView(QWidget* view);
    void displayView(QWidget* view);
    // Set by the station sign-out while it runs: a quit then waits for it.
    bool m_bStationLogoutInProgress = false;
    //
    //

    // --- workspaces (UIManagerWorkspaces.cpp) ---
public slots:
    void onLoadWorkspace(const QString& name);
    void onAddWorkspace();
    void onSaveWorkspace(const QString& name);
    void onRenameWorkspace(const QString& name);
    void onRemoveWorkspace(const QString& name);
    void onLockWindowsPosition(bool lock);
private slots:
    void onAddWorkspaceDialogFinished(int res);
    void onSaveWorkspaceDialogFinished(int res);
    void onRenameWorkspaceDialogFinished(int res);
    void onRemoveWorkspaceDialogFinished(int res);
private:
    void showWorkspaceFailure(const QString& text);
    void askWorkspaceName(const QString& text, const QString& initialName, const char* finishedSlot);
    void askWorkspaceQuestion(const QString& text, const char* finishedSlot);
    // The name typed into the box that answered; none unless it is a name
    // box and the answer is Yes.
    std::optional<QString> typedWorkspaceName(int res) const;
    void saveWorkspaceAs(const QString& name);
    //
    //

    // --- device services, control manager (UIManagerConfigServer.cpp) ---
public slots:
    void ongoToKORPStepOne();
    void onKORPDNSSDQueryStarted(const QString& email);
    void onGetKORPDNSSDUrlFromService(const QString& location);
    void onOpenConfirmKorpLogoutDialog();
    void onOpenConfirmPrvLogoutDialog();
    void onOpenConfirmPrvKorpLogoutDialog();
    void onDoPRVLogout();
    void onDoPRVProfileLogin(const QString& profile);
    void onKORPOAuthCallbackReceived(const QString& url);
    void onDisableSSLConnectKORPUserChoice(int result);
    void onKORPSAMLLoginTypeChanged();
    void onDisableSSLConnectBrexnUserChoice(int result);
    void onDisableBrexnLoginFinished(int result);
    void onPRVProfileSelectTimerElapsed();
    void onAbortAgentLogout();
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
    // The restart question after a configuration-server sign-in, or the
    // sign-in chain goes on at once.
    void askRestartOrContinue();
    void askServerSignOut(bool controlManager, const char* signOutSlot);
    // Set while onKORPForceLogout runs: a second call returns at once.
    bool m_bKORPForceLogoutRunning = false;
    // A control-manager sign-out waits for the agent and the station.
    bool m_bControlManagerSignOutPending = false;
    //
    //

    // --- agent state (UIManagerAgent.cpp) ---
public slots:
    void onFeatureInvocation(int featureIndex);
    void onUpdateAgentControls();
    void onAgentReadyClicked();
    void onAgentAuxClicked(const QString& reasonCode);
    void onAgentACWClicked();
    void onCheckEnablingAgentRegister(bool enable);
    void onWorkCodeFeatureInvocation(const QString& code, int sessionId);
    void onDockWidgetUpdateSize(QWidget* widget);
    void onAllCallNotificationsClosed();
    void onDoLogInAgent();
    void onUpdateAgentStateAfterRecovery(int agentState, const QString& reasonCode, bool applied);
    void onSetBlockUserActionAgentStateChangeDuringRecovery(bool blocked);
    void onDoAgentLogout(const QString& reasonCode = QStringLiteral("-1"));
    void onDoSilentAgentLogout();
    void onSkipAgentLogout();
    void onCancelByAgentLogoutFailed();
    void onAgentLogoutTimedOut();
public:
    void onAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) override;
    void onAgentLoginFinishing() override;
    void onAgentLoginCompleted(bool bSuccess) override;
    void onAgentLogoutStarted() override;
    void onAgentLogoutCompleted(bool bSuccess) override;
    void onOpenConfirmAgentLogoutDialog(const QString& logoutReasonCode,
                                        bool isLogoutThroughFeatureButton = false) override;
    void onSetLogoutInProgress() override;
    void onSetCancelButtonAvailability(bool enable) override;
    void onSetAgentStateChange(AgentState state) override;
    void onUpdateAgentStateTime(uint seconds) override;
    void onSetLoggedInAgentID(const QString& loggedInAgentID) override;
    void onAgentStateChanged(AgentState state, const QString& reasonCode) override;
    void onChangeAuxReasonCode(const QString& reasonCode) override;
    void onSetFlagActAgntAuxWorkFeatureButton(bool auxWorkFeatureButton) override;
    void onUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister) override;
    void onShowFeatureInvocationErrorMessage() override;
    void onShowAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode) override;
    void onAddWorkCodeForSession(int sessionId, const QString& workCode) override;
    void onAuxFeatureInvocationFailed() override;
    bool isAgentLogoutInProgress() const { return m_bAgentLogoutInProgress; }
protected:
    void updateReasonCodes();
    void fillCallPanelLists();
    void updateAgentState();
    void updateAgentToolTip();
    void checkWorkCodeFeatureAvailability();
    void updateServiceObservingAvailability();
    void updateCallWorkCodes();
    // The call panels' speed dials from the contact list.
    void updateCallPanelSpeedDials();
    // Whether the contact list lets directory rows be deleted and flipped:
    // not while a configuration server's sign-in holds the contacts.
    void setRemoteContactsEditable(bool editable);
    // Rejects the open session-expired question (message type 9) among
    // the main window's children.
    void closeExpiredSessionQuestion();
    void applyAgentStateUponSignIn();
    // Set by a sign-out request or the hub; cleared by the sign-out result.
    bool m_bAgentLogoutInProgress = false;
    // The station is to be signed out once the agent is.
    bool m_bStationSignOutPending = false;
    //
    //

    // --- station, shared control, recovery (UIManagerStation.cpp) ---
public slots:
    void onStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) override;
    void onStationLoginCompleted(int statusCode, bool bRecovery) override;
    void onStationLogoutStarted() override;
    void onStationLogoutCompleted(bool bSuccess) override;
    void onSetStationState(UIStationState state) override;
    void onShowRecovering() override;
    void onRecoveryCompletedSuccessfully() override;
    void onShowWrongStationMessage() override;
    void onSCSessionStateChanged(int state) override;
    void onSCH323EndpointLogoutRequested() override;
    void onSCDeviceIPChanged() override;
    void onOpenConfirmLogoutDialog();
    void onDoStationLogout();
    void onWaitingForLogout();
    void onSCVolumeChangeTimer();
    void onH323WaitForPossibleLoginRejectTimeout();
    // The network-issue notice, when the recovery timer expires.
    void onShowRecoveryNotice();
public:
    // Login mode 2 (desk phone) and either H.323 or an established
    // shared-control session.
    bool isSCSessionActive();
    // A station sign-in result during a desk phone's H.323 logout recovery:
    // kept until the reject wait ends, then passed to the sign-in dialog.
    void H323SCEndpointLoggedOut(int statusCode, bool bRecovery, bool* agentRequested);
    QTimer* recoveryTimer() const { return m_pRecoveryTimer; }
    QTimer* scVolumeTimer() const { return m_pSCVolumeTimer; }
    const QTimer& h323RejectWaitTimer() const { return m_h323RejectWaitTimer; }
    bool isWaitingForLogout() const { return m_bWaitingForLogout; }
protected:
    // The automatic agent sign-in after a successful station sign-in.
    void autoAgentLoginAfterStation(bool agentRequested, bool bRecovery);
    void showStationLoginFailure(int statusCode);
    bool m_bWaitingForLogout = false;
    //
    //

    // --- calls, audio, greetings (UIManagerCalls.cpp) ---
public slots:
    void onAddSession(const SessionDetails& details) override;
    void onUpdateSession(const SessionDetails& details) override;
    void onRemoveSession(const SessionDetails& details) override;
    void onTransferCompleted(const SessionDetails& details) override;
    void onTransferFailed() override;
    void onConferenceCreateCompleted(ConferenceErrorReason reason) override;
    void onSMRedirectRequestReceived() override;
    void onCallAppearancesCountUpdated(int count, bool needUpdate) override;
    void onDisableNewCallDialing(bool disable, bool updatedBySignal) override;
    void onShowOverlapNoHoldConferenceMessage() override;
    void onNoHoldConferenceStateUpdated(const NHCInfo& info) override;
    void onShowNoHoldConferenceErrorMessage(const QString& message) override;
    void onSOInfoUpdated(const SOInfo& info) override;
    void onShowSOErrorMessage(const QString& errorMessage) override;
    void onMuteStateChanged(bool isMuted, bool isRemoteAction) override;
    void onSetRemoteMute(bool isMuted) override;
    void onRemoteSetVolume(int nVolume) override;
    void onRemoteConfirmSetVolume(bool bFailed) override;
    void onSupportedDevice(bool supported) override;
    void onInputDeviceAvailabilityChanged(bool available) override;
    void onSetMuteForGreeting(int value) override;
    void onSetMuteForGreetingDelay() override;
    void onPlayGreetingStop() override;
    void onShowAudioErrorMessages(const QStringList& messages) override;
    void onShowAudioErrorMessage(const QString& message) override;
    void onPerformTelephonyAction(int sessionId, int otherId, TelephonyAction action, const QString& number,
                                  bool applyDialingRules);
    void onPerformTelephonyActionWithActiveCall(int otherId, TelephonyAction action, const QString& number,
                                                bool applyDialingRules);
    void onSOActionTriggered(const QString& number);
    void onInitiateNoHoldConference(const QString& number, bool applyDialingRules);
    void onHandleDialpadClick(UIKeys key);
    void onDialPadKey(UIKeys key);
    void onRedialButtonClicked();
    void onShowBadQualityMessage();
    void onUpdateQualityIcon(const MediaQualityReport& report);
    void onDisplayDialPad();
    void onDisplayQuality();
    void onChangeVolume(int volume);
    void onSpeakerMuted(bool muted);
    void onAdjustMicrophone(bool muted);
    void onAdjustRemoteMicrophone(bool muted);
    void onMakeCallToVoiceMessage();
    void onDTMFButtonEntered(UIKeys key);
    void onGrabDialPadInput(QObject* panel, bool grab);
    void onDropSOSession();
    void onSOModeChanged(ServiceObservingMode mode);
    void onDropCoaching();
    void onTramelButtonClicked(int connectionId, const QString& featureId);
    void onCancelPendingNoHoldConference();
    void onClickToDial(const QString& number);
    void onCallAcceptedFromCallNotification(int callId1, int callId2, TelephonyAction action, const QString& number,
                                            bool applyDialingRules);
    void onGreetingTimerElapsed();
    void onNHCDialogAccepted();
    void onNHCDialogRejected();
public:
    void makeCall(const QString& number, bool applyDialingRules);
    const GreetingMute& greeting() const { return m_greeting; }
    QTimer* greetingTimer() const { return m_pGreetingTimer; }
    int callAppearancesCount() const { return m_callAppearancesCount; }
protected:
    bool isAudioAdaptorMuted();
    // What the calls' handlers do alike for an added or updated session.
    void passSessionToCallPanels(const SessionDetails& details);
    void showSessionInQualityWindow(const SessionDetails& details);
    void showBalloon(const QString& text);
    void setPlaybackVolume(int volume);
    GreetingMute::Host greetingHost();
    GreetingMute m_greeting;
    //
    //
};
