#pragma once
// The application bridge: the UI managers' and windows' way to the control
// layer. Initialize wires it to the control layer and the UI signal hub and
// applies the headset-integration rules; Shutdown closes the application:
// the control layer is deleted and the event loop asked to end with 0, on
// the GUI thread, once. Everything runs on the GUI thread but the two
// sign-in workers (AgentLoginWorker.h), which report back queued.
#include "agent/bridge/TelephonyAction.h"
#include "agent/bridge/application/AdaptorManagers.h"
#include "agent/control/OperationDetails.h"
#include "agent/ui/base/UiRecords.h"
#include "core/data/AgentRecords.h"

#include <QObject>
#include <QString>

#include <memory>

class WEQAControlLayer;
class WEQAUserInterfaceController;
class QWidget;

class CWEQAdaptor : public QObject {
    Q_OBJECT
public:
    // The one bridge, created on first call (on the GUI thread).
    static CWEQAdaptor* Instance();
    static void Destroy();

    // False, with nothing changed, when either pointer is null. The bridge
    // takes ownership of the control layer: it deletes it when the
    // application closes (or with the bridge, if it never closed).
    bool Initialize(WEQAControlLayer* controlLayer, WEQAUserInterfaceController* uiController);
    // True when the control layer is set; otherwise a WRN line and false.
    bool IsControlInitialized();

    // Migrates the password-storage choice of an older installation from
    // "config.xml" of the data folder into setting 786 while that is 0.
    void ParseOldConfigParameters();

    // Starts closing the application; a second call repeats the notices but
    // closes nothing again.
    void Shutdown(bool synchronous);
    // Synchronous: the control layer is deleted before the return;
    // otherwise that is queued to the GUI thread's event loop.
    void doCloseApp(bool synchronous);
    // Deletes the control layer (its destructor stops the core) and asks
    // the application to exit with 0.
    void doCloseControlLayer();

    void SetConnectionRecovery() { m_connectionRecovery = true; }
    void SetCertificateError(int code) { m_pendingCertificateError = code; }
    void SetLogoutInProgress(bool inProgress) { m_logoutInProgress = inProgress; }

    void OpenConfirmQuitDialog(int reason);
    void ShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                          const char* closeFunction, QWidget* parent, bool modality, bool singleShowing);
    void ShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                             const char* closeFunction, bool screenCentred, QWidget* parent, bool modality);
    void ShowSOErrorMessage(const QString& errorMessage);

    int closeState() const { return m_closeState; }

    // The managers calls and sign-ins are handed to (not owned).
    void SetManagers(const AdaptorManagers& managers) { m_managers = managers; }

    // Call operations (CWEQAdaptorTelephony.cpp): the action codes of
    // TelephonyAction on the control layer; false without it, for action 4
    // and when no free line is left for a consultative transfer or
    // conference (an error message then).
    bool PerformTelephonyAction(int callId, int secondId, TelephonyAction action, const QString& number, bool flag);
    // Another application confirms or cancels the call's pending
    // operation; a request id other than the pending one is ignored.
    void onThirdPartyCancelRequest(int callId, int requestId);
    void onThirdPartyConfirmConference(int callId, int requestId);
    void onThirdPartyConfirmTransfer(int callId, int requestId);
    void CompletePendingOperationAfterUnhold(int callId);
    void CompletePendingOperationFromSC(int callId);
    QString ApplyDialingRules(const QString& number);
    // Holds a transfer or conference completion while the call's screen pop
    // waits for an outside confirmation; false without the control layer.
    bool InitiateOperationCompleteWaiting(int callId, int operationType,
                                          std::shared_ptr<OperationDetails::BaseOperationDetails> operationData);
    QString lastDialedNumber() const { return m_lastDialedNumber; }

    // DTMF (CWEQAdaptorDtmf.cpp): each symbol of 0-9, * and # into the
    // active call, by the station's button (H.323, "Desk Phone", DTMF type
    // 0) or the media engine (types 1 in-band, 2 out-of-band), and a local
    // 100 ms tone. An ERR line and nothing sent without an active call.
    void SendDTMFString(const QString& symbols);
    void SendDTMF(int buttonCode, int toneCode);
    void PressButton(int buttonCode);

    // Features, no-hold conference and service observing
    // (CWEQAdaptorFeatures.cpp).
    bool InvokeFeature(int featureIndex);
    void InvokeWorkCodeFeature(const QString& workCode, int featureIndex);
    void InitiateNoHoldConference(const QString& number, bool applyDialingRules);
    void CancelPendingNoHoldConferenceInvocation();
    void OverlapCurrentNoHoldConferenceSession(bool overlap);
    bool InvokeNoHoldConferenceFeature(const QString& number);
    bool InvokeServiceObserving(const QString& agentNumber, const QString& mode);
    bool InvokeEndServiceObserving();
    bool InvokeEndCoaching();
    bool ChangeServiceObservingMode(int mode);
    bool CreateServiceObservingSession(const QString& agentNumber);
    int GetServiceObservingMode();
    bool IsServiceObservingActive();
    bool CanMakeNewCall();
    bool IsServiceObservingFeatureConfigured();
    bool IsServiceObservingAvailable();

    // The eleven call and agent commands of the keyboard shortcuts
    // (CWEQAdaptorKeyStrokes.cpp), registered by Initialize.
    void RegisterKeyStrokeCommands();

    // Sign-in flows (CWEQAdaptorSignIn.cpp). The agent signs in only on a
    // signed-in station; a cancelled or ended sign-in deletes the passwords
    // the user chose not to save (792 agent, 793 station).
    void AgentLogin();
    // The automatic agent sign-in waits for the feature list on a worker.
    void AutoAgentLogin(bool recovery);
    void CancelAutoAgentLogin();
    void AgentLogout(const QString& reasonCode, bool silent);
    bool SetAgentReady();
    // Only while the agent is Ready (1).
    void ChangeAgentReadyMode();
    bool SetAgentAux(const QString& reasonCode, bool flag);
    bool SetAgentAfterCallWork();
    void SetAuxReasonInfo(const CReasonInfo& info);
    bool checkEnableAgentRegister();
    // Blocked by a pending certificate error.
    void StartExtensionLogin();
    void ContinueExtensionLogin();
    void ExtensionForceLogin();
    // Signs a signed-in station out and, on the sign-out report, in again;
    // true without doing anything on a signed-out station.
    bool ReLoginExtension();
    void ExtensionLogout();
    // True while a cancelled station sign-in waits for its final sign-out
    // report (which then comes from completeLogout after the wait).
    bool IsLoginCancellationPending();
    int GetStationState();
    void UpdateAgentState(int state, const QString& reasonText);
    int GetAgentState();
    int GetPreviousAgentState();
    void SetPendingAgentState(int state);
    bool IsTCDeviceAvailable();
    void RaiseStationLoginAttempt(int attempt);
    bool stationLoginInProgress() const { return m_stationLoginInProgress; }
    // How long a cancelled station sign-in waits (10 s).
    void SetCancellationWaitMs(int ms) { m_cancellationWaitMs = ms; }

public slots:
    void startAgentLogin(bool featuresAvailable, bool recovery);
    bool cancelAgentLogin();
    bool cancelExtensionLogin();
    void completeLogout();
    void onStationLoginCompleted(int statusCode, bool recovery);
    void onStationLogoutCompleted(bool success);
    void setLoginProcessStatus(int status, bool recovery);

signals:
    void stopMonitorDevice();

private:
    CWEQAdaptor();
    ~CWEQAdaptor() override;

    void applyHeadsetIntegrationMode();
    // Resets the password setting unless the user saves it, and deletes the
    // credential.
    void forgetUnsavedPassword(int type);
    // The keyboard commands' call steps; each needs the control layer.
    void answerRingingCall();
    void endActiveOrOutgoingCall();
    void disconnectActiveCall();
    void resumeHeldCall();

    WEQAUserInterfaceController* m_uiController = nullptr;
    WEQAControlLayer* m_controlLayer = nullptr;
    bool m_connectionRecovery = false;
    bool m_brexnLoggedIn = false;
    bool m_korpLoggedIn = false;
    bool m_logoutInProgress = false;
    int m_pendingCertificateError = 0;
    int m_closeState = 0;
    AdaptorManagers m_managers;
    QString m_lastDialedNumber;
    bool m_stationLoginCancelled = false;
    bool m_stationLoginInProgress = false;
    bool m_reLoginPending = false;
    int m_cancellationWaitMs = 10000;
};
