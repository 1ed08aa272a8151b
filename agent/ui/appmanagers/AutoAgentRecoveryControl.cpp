// The automatic recovery of station and agent: the network failure and
// its time-out, the restore check with the forced station and automatic
// agent sign-ins, the monitoring period, the timed-out fallback to Aux
// and Offline, the H.323 endpoint's sign-in again and the result message.
#include "agent/ui/appmanagers/AutoAgentRecoveryControl.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace {

constexpr int kRcLevelError = 3;
constexpr int kRcLevelInfo = 6;
constexpr int32_t kRecoveryTimeoutSetting = 824;
constexpr int32_t kReconnectMessageSetting = 822;
constexpr int32_t kPermanentMessageSetting = 823;
constexpr int kDefaultTimeoutSeconds = 60;

constexpr int kInactive = 0;
constexpr int kNetworkFailed = 1;
constexpr int kTimedOut = 2;
constexpr int kRestoringStation = 3;
constexpr int kRestoringAgent = 4;
constexpr int kMonitoring = 5;

constexpr int kAgentOffline = 0;
constexpr int kAgentReady = 1;
constexpr int kAgentAux = 3;
constexpr int kStationSignedIn = 1;

const char* InOut(int stationState)
{
    return stationState == kStationSignedIn ? "IN" : "OUT";
}

// The setting, or the default when it cannot be read (the reader logs it).
template <typename T>
T SettingOr(int32_t id, T fallback)
{
    T value = fallback;
    return WEQConfigurationModule::GetSetting(id, value) == 0 ? value : fallback;
}

} // namespace

AutoAgentRecoveryControl::AutoAgentRecoveryControl(IRecoveryBridge& bridge, QObject* parent,
                                                   const RecoveryIntervals& intervals)
    : QObject(parent), m_bridge(bridge), m_intervals(intervals)
{
    m_recoveryTimer.setSingleShot(true);
    connect(&m_recoveryTimer, &QTimer::timeout, this, &AutoAgentRecoveryControl::onAutoRecoveryTimeout);
    m_restoreTimer.setSingleShot(true);
    m_restoreTimer.setInterval(m_intervals.restoreMs);
    connect(&m_restoreTimer, &QTimer::timeout, this, &AutoAgentRecoveryControl::restoreStationAndAgentStatesIfNeeded);
    m_monitorTimer.setSingleShot(true);
    m_monitorTimer.setInterval(m_intervals.monitorMs);
    m_h323LogoutTimer.setInterval(m_intervals.h323LogoutMs);
    connect(&m_h323LogoutTimer, &QTimer::timeout, this,
            &AutoAgentRecoveryControl::CompleteSCH323EndpointLogoutRecovery);
}

void AutoAgentRecoveryControl::disconnectMonitorTimer()
{
    disconnect(&m_monitorTimer, &QTimer::timeout, nullptr, nullptr);
}

void AutoAgentRecoveryControl::setMonitoringActive(bool active)
{
    WEQ_TRACE() << "Emit afterAutoRecoveryMonitoringActive(" << (active ? "true" : "false") << ")";
    emit afterAutoRecoveryMonitoringActive(active);
}

void AutoAgentRecoveryControl::onNetworkFailed()
{
    if (m_autoAgentRecoveryControlState == kTimedOut) {
        WEQ_TRACE().SetLevel(kRcLevelInfo)
            << "Auto Agent State Recovery control is in timeout state already, ignoring event.";
        return;
    }
    m_restoreTimer.stop();
    disconnectMonitorTimer();
    m_monitorTimer.stop();
    setMonitoringActive(false);
    const int seconds = SettingOr<int32_t>(kRecoveryTimeoutSetting, kDefaultTimeoutSeconds);
    const bool running = m_recoveryTimer.isActive();
    WEQ_TRACE().SetLevel(kRcLevelInfo) << "Network Failed event. AutoRecoveryControlState = "
                                       << m_autoAgentRecoveryControlState << " timerInterval = " << seconds
                                       << " timer is active = " << running;
    if (seconds < 0)
        return;
    m_recoveryTimer.setInterval(seconds * m_intervals.secondMs);
    m_recoveryTimer.start();
    if (m_autoAgentRecoveryControlState != kInactive)
        WEQ_TRACE().SetLevel(kRcLevelError)
            << "Auto Agent State Recovery control in not in inactive state (" << m_autoAgentRecoveryControlState << ")";
    m_autoAgentRecoveryControlState = kNetworkFailed;
}

void AutoAgentRecoveryControl::onAgentStateChanged(int agentState, const QString& reasonCode)
{
    WEQ_TRACE() << " Enter : previousAgentState=" << m_previousAgentState << ", newAgentState=" << agentState
                << ", m_autoAgentRecoveryControlState=" << m_autoAgentRecoveryControlState;
    if (m_autoAgentRecoveryControlState == kMonitoring) {
        WEQ_TRACE() << "Agent state changed by server during the Monitoring Period after Auto State Recovery";
    } else if (m_autoAgentRecoveryControlState == kInactive || m_previousAgentState == -1) {
        WEQ_TRACE() << "Update m_previousAgentState and m_previousStationState";
        m_previousAgentState = agentState;
        m_previousStationState = m_bridge.GetControlLayerAgentFlag();
        m_previousReasonCode = reasonCode;
    } else if (m_autoAgentRecoveryControlState == kTimedOut) {
        m_readyDetected = agentState == kAgentReady;
    }
}

void AutoAgentRecoveryControl::onStationLoginCompleted(int status, int)
{
    WEQ_TRACE() << " Enter: nStatus=" << status
                << ", m_autoAgentRecoveryControlState=" << m_autoAgentRecoveryControlState;
    const int state = m_autoAgentRecoveryControlState;
    if (state == kTimedOut) {
        connect(&m_monitorTimer, &QTimer::timeout, this, &AutoAgentRecoveryControl::CompleteTimedoutAutoRecovery);
        m_monitorTimer.start();
        return;
    }
    if (state == kInactive)
        return;
    m_recoveryTimer.stop();
    if (status == 0) {
        if (state != kNetworkFailed && state != kRestoringStation)
            return;
        if (m_previousAgentState > kAgentOffline) {
            if (!m_restoreTimer.isActive())
                m_restoreTimer.start();
            return;
        }
        m_restoreTimer.stop();
        restoreStationAndAgentStatesIfNeeded();
        return;
    }
    if (state == kRestoringStation) {
        CompleteAutoRecovery(true);
        return;
    }
    m_restoreTimer.stop();
    restoreStationAndAgentStatesIfNeeded();
}

void AutoAgentRecoveryControl::onAgentLoginCompleted(bool success)
{
    WEQ_TRACE() << " Enter: bSuccess=" << success
                << ", m_autoAgentRecoveryControlState=" << m_autoAgentRecoveryControlState;
    const int state = m_autoAgentRecoveryControlState;
    if (state == kNetworkFailed || state == kRestoringStation || state == kRestoringAgent) {
        m_restoreTimer.stop();
        restoreStationAndAgentStatesIfNeeded();
    }
}

void AutoAgentRecoveryControl::restoreStationAndAgentStatesIfNeeded()
{
    const int station = m_bridge.GetControlLayerAgentFlag();
    const int agent = m_bridge.GetAgentState();
    const int state = m_autoAgentRecoveryControlState;
    WEQ_TRACE().SetLevel(kRcLevelInfo) << "Enter : currStationState=" << station << ", currAgentState=" << agent
                                       << ", m_previousStationState=" << m_previousStationState
                                       << ", m_previousAgentState=" << m_previousAgentState
                                       << ", m_autoAgentRecoveryControlState=" << state;
    if (station == m_previousStationState) {
        if (agent == m_previousAgentState) {
            emit updateAgentStateAfterRecovery(m_previousAgentState, m_previousReasonCode, false);
            CompleteAutoRecovery(false);
        } else if (state == kNetworkFailed || state == kRestoringStation || state == kMonitoring) {
            if (agent > kAgentOffline) {
                emit updateAgentStateAfterRecovery(m_previousAgentState, m_previousReasonCode, true);
                CompleteAutoRecovery(false);
            } else {
                m_autoAgentRecoveryControlState = kRestoringAgent;
                m_restoreTimer.start();
                m_bridge.AutoAgentLogin(true);
            }
        } else if (state == kRestoringAgent) {
            if (agent > kAgentOffline) {
                emit updateAgentStateAfterRecovery(m_previousAgentState, m_previousReasonCode, true);
                CompleteAutoRecovery(false);
            } else {
                CompleteAutoRecovery(true);
            }
        }
        return;
    }
    if (state == kRestoringStation) {
        WEQ_TRACE() << " we already tried to restore the station state, but it is still not as required ";
        CompleteAutoRecovery(true);
        return;
    }
    WEQ_TRACE().SetLevel(kRcLevelInfo) << " The Station login state does not match. Current state is logged "
                                       << InOut(station) << ", while should be " << InOut(m_previousStationState);
    if (m_previousStationState == kStationSignedIn) {
        m_autoAgentRecoveryControlState = kRestoringStation;
        m_restoreTimer.start();
        m_bridge.ExtensionForceLogin();
        return;
    }
    m_bridge.ExtensionLogout();
    CompleteAutoRecovery(false);
}

void AutoAgentRecoveryControl::CompleteAutoRecovery(bool failed)
{
    const int agent = m_bridge.GetAgentState();
    const int state = m_autoAgentRecoveryControlState;
    WEQ_TRACE() << " Enter: res=" << (failed ? "Failure" : "Success") << ", m_autoAgentRecoveryControlState=" << state;
    if (failed) {
        if (state == kRestoringStation || state == kRestoringAgent) {
            showResult(true, agent);
            m_previousAgentState = kAgentOffline;
        }
        m_restoreTimer.stop();
        m_autoAgentRecoveryControlState = kInactive;
        m_pendingFallbackState = -1;
        m_readyDetected = false;
        return;
    }
    if (state == kMonitoring) {
        setMonitoringActive(false);
        showResult(false, agent);
        m_restoreTimer.stop();
        m_autoAgentRecoveryControlState = kInactive;
        m_previousAgentState = agent;
        m_pendingFallbackState = -1;
        m_readyDetected = false;
        return;
    }
    WEQ_TRACE() << "Start timer for another 10 seconds (monitor if server will change the state)";
    m_autoAgentRecoveryControlState = kMonitoring;
    setMonitoringActive(true);
    emit recoveryCompletedSuccessfully();
    disconnectMonitorTimer();
    connect(&m_monitorTimer, &QTimer::timeout, this, &AutoAgentRecoveryControl::restoreStationAndAgentStatesIfNeeded);
    connect(&m_monitorTimer, &QTimer::timeout, this, &AutoAgentRecoveryControl::flashSenderSlotConnections);
    m_monitorTimer.start();
    m_pendingFallbackState = -1;
    m_readyDetected = false;
}

void AutoAgentRecoveryControl::flashSenderSlotConnections()
{
    disconnectMonitorTimer();
}

void AutoAgentRecoveryControl::onAutoRecoveryTimeout()
{
    WEQ_TRACE().SetLevel(kRcLevelInfo) << "Auto Recovery Timeout event.";
    const int state = m_autoAgentRecoveryControlState;
    if (state == kInactive) {
        WEQ_TRACE().SetLevel(kRcLevelError) << "Error: Auto Agent State Recovery control is in inactive state!";
        return;
    }
    if (state == kTimedOut)
        WEQ_TRACE().SetLevel(kRcLevelError)
            << "Error: Auto Agent State Recovery control is already in timed out state!";
    else if (state == kNetworkFailed)
        CompleteAutoRecovery(true);
    m_autoAgentRecoveryControlState = kTimedOut;
}

void AutoAgentRecoveryControl::CompleteTimedoutAutoRecovery()
{
    const int agent = m_bridge.GetAgentState();
    const int station = m_bridge.GetControlLayerAgentFlag();
    WEQ_TRACE() << " Enter : currAgentState=" << agent << ", currStationState=" << station
                << ", m_autoAgentRecoveryControlState=" << m_autoAgentRecoveryControlState;
    const bool failed = (agent <= kAgentOffline && m_previousAgentState > kAgentOffline) || station == 0;
    if (!failed && agent == kAgentReady && m_readyDetected) {
        if (m_pendingFallbackState == -1) {
            m_pendingFallbackState = kAgentAux;
            WEQ_TRACE() << "Ready state detected after recovery, changing to Aux with ZQ default code (0 or 00 "
                           "depending on code length)";
            emit updateAgentStateAfterRecovery(kAgentAux, m_bridge.GetZQDefaultAuxReasonCode(), true);
            m_monitorTimer.start();
            return;
        }
        if (m_pendingFallbackState == kAgentAux) {
            m_pendingFallbackState = kAgentOffline;
            WEQ_TRACE() << "Ready state detected again, changing to Offline with TUMK default reason code";
            emit updateAgentStateAfterRecovery(kAgentOffline, QStringLiteral("-1"), true);
            m_monitorTimer.start();
            return;
        }
    }
    disconnectMonitorTimer();
    if (agent != m_previousAgentState)
        emit recoveryCompletedSuccessfully();
    showResult(failed, agent);
    m_restoreTimer.stop();
    m_autoAgentRecoveryControlState = kInactive;
    m_previousAgentState = agent;
    m_pendingFallbackState = -1;
    m_readyDetected = false;
}

void AutoAgentRecoveryControl::onAuxFeatureInvocationFailed()
{
    WEQ_TRACE() << "Enter";
    if (m_autoAgentRecoveryControlState != kTimedOut || m_pendingFallbackState != kAgentAux)
        return;
    m_pendingFallbackState = kAgentOffline;
    WEQ_TRACE() << "Aux state request failed, changing to Offline with TUMK default reason code right now";
    emit updateAgentStateAfterRecovery(kAgentOffline, QStringLiteral("-1"), true);
}

void AutoAgentRecoveryControl::onStationLoginCompletedOnH323(int status)
{
    WEQ_TRACE() << "Enter, status = " << status;
    if (status == 0)
        return;
    m_h323LogoutTimer.start();
    m_autoAgentRecoveryControlState = kRestoringStation;
}

void AutoAgentRecoveryControl::CompleteSCH323EndpointLogoutRecovery()
{
    WEQ_TRACE() << "Enter";
    m_h323LogoutTimer.stop();
    m_autoAgentRecoveryControlState = kInactive;
    m_bridge.ExtensionForceLogin();
}

void AutoAgentRecoveryControl::showResult(bool failed, int agentState)
{
    const QString header = tr("Network Issue Resolved");
    if (failed) {
        emit showNetworkMessage(QStringLiteral("Agent Sign In Required\nPlease sign back in."), header,
                                kNetworkMessageBox | kNetworkMessageToolTip, "2showLoginDialogOnMsgClose()");
        return;
    }
    if (agentState != m_previousAgentState) {
        emit showNetworkMessage(
            QStringLiteral("Telephony Services restored\nPlease transition to Ready to accept calls."), header,
            kNetworkMessageBox, nullptr);
        return;
    }
    const bool notice = SettingOr<bool>(kReconnectMessageSetting, true);
    const bool box = SettingOr<bool>(kPermanentMessageSetting, false);
    emit showNetworkMessage(notice ? QStringLiteral("Telephony Services restored\nNo further action is required.")
                                   : QString(),
                            header, box ? kNetworkMessageBox : 0, nullptr);
}
