#pragma once
// AutoAgentRecoveryControl: brings the station's and the agent's sign-in
// back to what they were before a network failure. A failure arms the
// recovery time-out (setting 824, seconds; negative: no recovery); when the
// station signs in again the control compares the station and agent states
// with the remembered ones, signs in again what is missing, asks the
// windows for the remembered work state, watches ten more seconds whether
// the server changes it, and tells the agent the outcome. A recovery that
// outlasts the time-out falls back to Aux with the call server's default
// reason code, then to Offline.
//
// Threads: GUI thread only; the UI manager calls the entry methods from
// its slots, and the timers and the receivers of the signals live there.
#include <QObject>
#include <QString>
#include <QTimer>

// What the control asks of the application bridge.
class IRecoveryBridge {
public:
    virtual ~IRecoveryBridge() = default;
    // 0 Offline, 1 Ready, 3 Aux, 5 after-call work; above 0 signed in.
    virtual int GetAgentState() = 0;
    // 1 when the station is signed in.
    virtual int GetControlLayerAgentFlag() = 0;
    virtual void ExtensionForceLogin() = 0;
    virtual void ExtensionLogout() = 0;
    virtual void AutoAgentLogin(bool recovery) = 0;
    virtual QString GetZQDefaultAuxReasonCode() = 0;
};

// The timers' lengths; the recovery time-out is setting 824 times
// secondMs.
struct RecoveryIntervals {
    int secondMs = 1000;
    int restoreMs = 30000;
    int monitorMs = 10000;
    int h323LogoutMs = 2000;
};

// Flags of showNetworkMessage: 1 a message box, 2 the tray's tool tip.
enum MessageDisplayConfig : int {
    kNetworkMessageBox = 1,
    kNetworkMessageToolTip = 2,
};

class AutoAgentRecoveryControl : public QObject {
    Q_OBJECT
public:
    // The bridge is not owned and must outlive the control.
    AutoAgentRecoveryControl(IRecoveryBridge& bridge, QObject* parent = nullptr,
                             const RecoveryIntervals& intervals = RecoveryIntervals());

    void onNetworkFailed();
    void onStationLoginCompleted(int status, int unused);
    void onStationLoginCompletedOnH323(int status);
    void onAgentLoginCompleted(bool success);
    void onAgentStateChanged(int agentState, const QString& reasonCode);
    void onAuxFeatureInvocationFailed();
    void CompleteAutoRecovery(bool failed);

    // 0 inactive, 1 network failed, 2 timed out, 3 restoring the station,
    // 4 restoring the agent, 5 monitoring.
    int state() const { return m_autoAgentRecoveryControlState; }
    int previousAgentState() const { return m_previousAgentState; }

public slots:
    void onAutoRecoveryTimeout();
    void CompleteTimedoutAutoRecovery();
    void CompleteSCH323EndpointLogoutRecovery();

signals:
    // closeFunction: the signal to emit when the message box closes; null
    // for none.
    void showNetworkMessage(const QString& message, const QString& header, int flags, const char* closeFunction);
    void updateAgentStateAfterRecovery(int agentState, const QString& reasonCode, bool applied);
    void afterAutoRecoveryMonitoringActive(bool active);
    void showLoginDialogOnMsgClose();
    void recoveryCompletedSuccessfully();

private slots:
    void restoreStationAndAgentStatesIfNeeded();
    void flashSenderSlotConnections();

private:
    void showResult(bool failed, int agentState);
    void setMonitoringActive(bool active);
    void disconnectMonitorTimer();

    IRecoveryBridge& m_bridge;
    RecoveryIntervals m_intervals;
    QTimer m_recoveryTimer;
    QTimer m_restoreTimer;
    QTimer m_monitorTimer;
    QTimer m_h323LogoutTimer;
    int m_previousStationState = 0;
    int m_previousAgentState = -1;
    QString m_previousReasonCode = QStringLiteral("-1");
    int m_pendingFallbackState = -1;
    bool m_readyDetected = false;
    int m_autoAgentRecoveryControlState = 0;
};
