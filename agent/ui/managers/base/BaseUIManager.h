#pragma once
// BaseUIManager: the observer interface with its defaults, and what the
// full-window and the tray-only managers share: the logs export, the
// certificate-validation tray message and the purge of stored passwords at
// exit. A slot not listed below only writes a
// DBG "Enter" line. GUI thread only.
//
// The logs export (onLogsSaveAs) flushes the three logs one after the other
// on Qt's global thread pool while the GUI thread keeps serving events, each
// flush bounded by a 2,000 ms watchdog that asks every flush to stop, then
// starts the exporter program "CrashReporter" beside the executable. An
// export asked for while one is under way (flushing, or its exporter still
// running) is ignored.
#include "agent/ui/managers/base/LogsExport.h"
#include "agent/ui/managers/base/WEQObserverInterface.h"

#include <QProcess>
#include <QString>

#include <vector>

class LoginDialog;
class QTimer;

class BaseUIManager : public WEQObserverInterface {
    Q_OBJECT
public:
    explicit BaseUIManager(QObject* parent = nullptr);
    ~BaseUIManager() override;

    void Initialize() override;

    // The log flushes and the exporter program of onLogsSaveAs.
    // Test seam: the program's own (DefaultLogFlushSteps, "CrashReporter" in
    // the application's folder) unless set; agent_managers_base_tests give
    // their own.
    void setLogFlushSteps(std::vector<LogFlushStep> steps);
    void setExporterProgram(const QString& program);
    // The exporter of the export under way or last started; null when none.
    QProcess* exporterProcess() const { return m_exporter; }

public slots:
    void onShowPhoneDisplayMessage(const QString& displayString) override;
    void onQStatsReceived(const CAgentQStatsInfo& info) override;
    void onKivmetrReceived(const CAgentKivmetrInfo& info) override;
    void onSetAgentStateChange(AgentState state) override;
    void onUpdateAgentStateTime(uint seconds) override;
    void onSetStationState(UIStationState state) override;
    void onSCSessionStateChanged(int state) override;
    void onSCH323EndpointLogoutRequested() override;
    void onShowRecovering() override;
    void onRecoveryCompletedSuccessfully() override;
    void onSOInfoUpdated(const SOInfo& info) override;
    void onSetLoggedInAgentID(const QString& loggedInAgentID) override;
    void onSetStationLoginAttempt(int attempt) override;
    void onAddSession(const SessionDetails& details) override;
    void onUpdateSession(const SessionDetails& details) override;
    void onRemoveSession(const SessionDetails& details) override;
    void onMuteStateChanged(bool isMuted, bool isRemoteAction) override;
    void onSetRemoteMute(bool isMuted) override;
    void onSetMuteForGreeting(int value) override;
    void onSetMuteForGreetingDelay() override;
    void onPlayGreetingStop() override;
    void onRemoteSetVolume(int nVolume) override;
    void onRemoteConfirmSetVolume(bool bFailed) override;
    void onLaunchApp(const QString& url, const QString& params) override;
    void onOpenConfirmQuitDialog(int autoConfirmDelay) override;
    void onShutdown(const QString& caption) override;
    void onQuit(bool direct) override;
    void onAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) override;
    void onAgentLoginCompleted(bool bSuccess) override;
    void onAgentLoginFinishing() override;
    void onAgentLogoutStarted() override;
    void onAgentLogoutCompleted(bool bSuccess) override;
    void onOpenConfirmAgentLogoutDialog(const QString& logoutReasonCode, bool isLogoutThroughFeatureButton) override;
    void onSetLogoutInProgress() override;
    void onSetCancelButtonAvailability(bool enable) override;
    void onStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) override;
    void onStationLoginCompleted(int statusCode, bool bRecovery) override;
    void onStationLogoutStarted() override;
    void onStationLogoutCompleted(bool bSuccess) override;
    void onBREXNLoginStarted() override;
    void onBREXNLoginCompleted(int error) override;
    void onBREXNLogoutStarted() override;
    void onBREXNLogoutCompleted(bool success) override;
    void onPRVProfilesDownloadFinished(const QStringList& profiles) override;
    void onPRVProfileConfigurationDownloadStarted() override;
    void onKORPLoginStarted(const QString& sKORPUrl) override;
    void onKORPLoginCompleted(int error) override;
    void completeKORPLogout() override;
    void onKORPDNSSDQueryLookupStarted() override;
    void onKORPDNSSDQueryLookupCompleted(int error, const QStringList& sServiceList) override;
    void onKORPTokenRefreshFailed(int error, const QString& sErrString, int secsLeft) override;
    void onKORPTokenRefreshSucceed() override;
    void onSwitchLoginDialogToKORPWindowThree() override;
    void onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString& sUrl) override;
    void onKORPSAMLLoadAuthPageRequest(const QString& url, bool bUseExternalBrowser) override;
    void onKORPGreetingFileDownloadFailed(const QString& sFileName) override;
    void onKORPCertificateFileDownloadFailed(const QString& sFileName) override;
    void onKORPLockManagerDownloaded() override;
    void onUpdateUIonConfigChanges() override;
    void onConferenceCreateCompleted(ConferenceErrorReason reason) override;
    void onTransferCompleted(const SessionDetails& details) override;
    void onTransferFailed() override;
    void onMWIUpdate(bool bMessageWaiting) override;
    void onMWIShow(bool bShow) override;
    void onQPRDownloadFinished() override;
    void onSMRedirectRequestReceived() override;
    void onUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister) override;
    void onSetTableModel(int listId, QAbstractItemModel* model) override;
    void onShowProgress(const QString& caption, const QObject* cancelReceiver, const char* cancelFunction) override;
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                            const char* closeFunction, QWidget* parent, bool modality, bool singleShowing) override;
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                               const char* closeFunction, bool screenCentred, QWidget* parent, bool modality,
                               bool singleShowing) override;
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                               const char* acceptFunction, const char* rejectFunction, bool screenCentred,
                               QWidget* parent, bool modality, bool singleShowing, int yesTimerDelay,
                               bool bUseType) override;
    void onShowWrongStationMessage() override;
    void onShowFeatureInvocationErrorMessage() override;
    void onShowNoHoldConferenceErrorMessage(const QString& message) override;
    void onNoHoldConferenceStateUpdated(const NHCInfo& info) override;
    void onShowOverlapNoHoldConferenceMessage() override;
    void onShowSOErrorMessage(const QString& errorMessage) override;
    void onShowAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode) override;
    void onShowAudioErrorMessages(const QStringList& messages) override;
    void onShowAudioErrorMessage(const QString& message) override;
    void onShowValidationErrorMessage(int error) override;
    void onShowCertificateErrorMessage(int errCode) override;
    void onShowExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList) override;
    void onShowNetworkMessageBox(const QString& errorMessage, const QString& header,
                                 const char* closeFunction) override;
    void onAgentStateChanged(AgentState state, const QString& reasonCode) override;
    void onShowMyCertFailureMessage() override;
    void onLdapSearchStarted() override;
    void onSearchContactError() override;
    void onStopContactsFetch() override;
    void onDisableNewCallDialing(bool disable, bool updatedBySignal) override;
    void onChangeAuxReasonCode(const QString& reasonCode) override;
    void onSetFlagReasonCodeFromServer(bool reasonCodeFromServer) override;
    void onSetFlagActAgntAuxWorkFeatureButton(bool auxWorkFeatureButton) override;
    void onSupportedDevice(bool supported) override;
    void onInputDeviceAvailabilityChanged(bool available) override;
    void onProcessScreenPopParameterStart() override;
    void onProcessScreenPopParameterFinished() override;
    void onOpenUrl(const QString& url, bool useInternalBrowser) override;
    void onPresenceConnectionStatusChanged(bool connected) override;
    void onUpdatePresenceInfo(const PresenceInfo& info) override;
    void onUpdateSelfPresenceInfo(const PresenceInfo& info) override;
    void onAddWorkCodeForSession(int sessionId, const QString& workCode) override;
    void onCallAppearancesCountUpdated(int count, bool needUpdate) override;
    void onAlwaysOnTop(bool onTop) override;
    void onKORPForceLogout() override;
    void onShowSAMLLoginWindow() override;
    void onSCDeviceIPChanged() override;
    void onFocusOnLoginDialog() override;
    void onFocusOnMainWindow() override;
    void onAuxFeatureInvocationFailed() override;
    void onKORPLoginStepChanged(KORPLoginWindowType fromStep, KORPLoginWindowType toStep) override;
    void onKORPSignInFailure() override;

    virtual void onLoginModeChanged(int loginMode) = 0;
    // Only logs; the managers show the message in the tray.
    virtual void showTrayMessage(const QString& message);
    // Whether the manager shows the start-up in a window (none here: the
    // start then blocks until the core has started, as the manager's slots
    // expect nothing before Initialize).
    virtual bool hasStartupWindow() const;
    // The start-up's current step while the core starts, before Initialize;
    // nothing here (the full-window manager shows its main window with it).
    virtual void showStartupProgress(const QString& text);

    void onLogsSaveAs();
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessCanceled();

protected slots:
    // The configuration dialog saved another sign-in type: only logs here;
    // the managers pass it on to their sign-in dialog.
    virtual void onPrvLoginTypeChanged(int type);

protected:
    // The sign-in dialog: made by the derived manager's Initialize or on
    // demand, deleted by the derived manager's destructor; null until then.
    LoginDialog* m_pLoginDialog = nullptr;
    // The connection-recovery timer: null until a manager creates it;
    // deleted later by the destructor.
    QTimer* m_pRecoveryTimer = nullptr;

private:
    void flushLogs();

    QProcess* m_exporter = nullptr;
    QTimer* m_flushWatchdog = nullptr;
    bool m_flushing = false;
    std::vector<LogFlushStep> m_flushSteps;
    QString m_exporterProgram;
};
