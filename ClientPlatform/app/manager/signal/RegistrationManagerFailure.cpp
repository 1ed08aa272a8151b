// Losing the server: the response time-out, link failures with their
// exponential back-off, the outbound socket's events and the maintenance
// test that confirms a server after a link failure.
#include "manager/signal/RegistrationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/signal/ISignalInterface.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"

#include <algorithm>

namespace Control {

namespace {

// Event types of Msg::CSocketConnectionEvent.
constexpr int32_t kSocketConnected = 0;
constexpr int32_t kSocketTimedOut = 2;
constexpr int32_t kSocketDisconnected = 3;
constexpr int32_t kSocketAboutToConnect = 4;

constexpr int32_t kDefaultRecoveryMaxDelaySeconds = 30;
// Beyond this exponent 2^n exceeds every allowed maximum delay; the count
// stops there so that it never overflows.
constexpr int kMaximumLinkFailureExponent = 30;

} // namespace

void CRegistrationManager::OnRegistrationResponseTimeout()
{
    switch (m_nRegistrationState) {
    case STATE_UNREGISTERING:
        m_nUnregistrationResult = 408;
        if (m_bReRegister) {
            m_bLogoffPending = false;
            m_nRegistrationState = STATE_UNREGISTERED;
            PostTransactionTimeout();
        } else {
            IsUnregistrationComplete();
            PostUnregistration();
        }
        break;
    case STATE_REGISTERING:
        PostTimerMessage(m_nextAttemptTimer, ReadInt(Config::Param::RecoveryRegistrationTimer, 60), true);
        m_bLogoffPending = false;
        m_nRegistrationState = STATE_UNREGISTERED;
        PostTransactionTimeout();
        break;
    default:
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"OnRegistrationResponseTimeout(): Bad state: %d\n",
                               m_nRegistrationState);
        break;
    }
}

void CRegistrationManager::PostTransactionTimeout()
{
    Msg::CSignalTransactionTimeoutEvent event;
    Post(event);
}

void CRegistrationManager::StopOutboundNetworkServices()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"StopOutboundNetworkServes(): ENTER.\n");
    m_pSignalInterface->StopOutboundNetworkServices();
}

void CRegistrationManager::ProcessLinkFailure()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"ProcessLinkFailure(): SM[%d]: Registration state= %d.\n", m_id,
                          m_nRegistrationState);
    if (!m_pSignalInterface) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"ProcessLinkFailure(): Initialize() must be called first.\n");
        return;
    }
    m_bLinkFailureSeen = true;
    m_responseTimer.Stop();
    if (m_nRegistrationState == STATE_UNREGISTERING) {
        m_bLogoffPending = false;
        m_nRegistrationState = STATE_UNREGISTERED;
        m_nUnregistrationResult = 200;
        IsUnregistrationComplete();
        PostUnregistration();
        return;
    }

    StopOutboundNetworkServices();
    m_nLinkFailureCount = std::min(m_nLinkFailureCount + 1, kMaximumLinkFailureExponent);
    const int32_t maximum = ReadInt(Config::Param::NetworkRecoveryAttemptMaxDelay, kDefaultRecoveryMaxDelaySeconds);
    const int32_t delay = std::min(int32_t(1) << m_nLinkFailureCount, maximum);
    PostTimerMessage(m_nextAttemptTimer, delay, true, true);
    m_bLogoffPending = false;
    m_nRegistrationState = STATE_UNREGISTERED;
}

void CRegistrationManager::OnConnectEvent(const Msg::CSocketConnectionEvent& event)
{
    switch (event.eventType) {
    case kSocketConnected:
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG,
                              L"OnConnectEvent(): SM[%d]: Outbound socket connection to server is successful.\n", m_id);
        if (!m_pSignalInterface)
            break;
        m_pSignalInterface->ProcessFastResponseEvent(event);
        m_nRegistrationState = STATE_CONNECTED;
        if (m_host)
            m_host->SetConnectedToServer(true);
        Register();
        break;
    case kSocketTimedOut:
        Utils::Log()->LogError(Utils::LOG_CAT_REG,
                               L"OnConnectEvent(): SM[%d]: Outbound socket connection to server timed out.\n", m_id);
        ProcessLinkFailure();
        break;
    case kSocketDisconnected:
        Utils::Log()->LogError(Utils::LOG_CAT_REG,
                               L"OnConnectEvent(): SM[%d]: Outbound socket connection to server disconnected.\n", m_id);
        ProcessLinkFailure();
        break;
    case kSocketAboutToConnect:
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG,
                              L"OnConnectEvent(): SM[%d]: Pre Connected event, m_pSignalInterface: [%p]\n", m_id,
                              static_cast<void*>(m_pSignalInterface));
        if (m_pSignalInterface)
            m_pSignalInterface->ProcessFastResponseEvent(event);
        break;
    default:
        break;
    }
}

void CRegistrationManager::OnMaintenanceTestCompleted(const Msg::CMaintenanceTestCompletedEvent& event)
{
    if (!m_bAwaitingMaintenance)
        return;
    m_bAwaitingMaintenance = false;
    if (!IsRegistered())
        return;
    if (event.testResult == 0)
        RequestLoginCompletion(RESULT_SUCCESS, false);
    else
        ProcessLinkFailure();
}

} // namespace Control
