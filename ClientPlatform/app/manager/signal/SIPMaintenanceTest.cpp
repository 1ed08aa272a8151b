#include "manager/signal/SIPMaintenanceTest.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/ISignalInterface.h"
#include "message/NetworkMessages.h"
#include "message/SignalRequestEvents.h"

namespace Control {

namespace {

constexpr const wchar_t* kOptionsTimerName = L"OPTIONS fast response timeout timer\n";
constexpr int kDefaultIntervalSeconds = 2;
constexpr int kDefaultAttempts = 2;
constexpr int32_t kResponseOk = 200;
constexpr int32_t kResponseForbidden = 403;
constexpr int32_t kTimedOut = 0;

} // namespace

CSIPMaintenanceTest::CSIPMaintenanceTest(int managerId, Config::IConfigurationManager* configuration)
    : m_managerId(managerId)
{
    Config::IConfigurationManager& config =
        configuration ? *configuration : *Config::CConfigurationManager::GetInstance();
    m_responseIntervalMs =
        config.GetIntValue(Config::Param::FailoverSanityCheckTimeout, kDefaultIntervalSeconds) * 1000;
    m_maxAttempts = config.GetIntValue(Config::Param::FailoverSanityCheckAttempts, kDefaultAttempts);
}

CSIPMaintenanceTest::~CSIPMaintenanceTest()
{
    m_responseTimer.Stop();
}

bool CSIPMaintenanceTest::Initialize(std::weak_ptr<ISIPMaintenanceTestOwner> manager, int listenerId)
{
    m_manager = std::move(manager);
    m_listenerId = listenerId;
    m_responseTimer.Init(RESPONSE_TIMER_ID, listenerId, static_cast<unsigned>(m_responseIntervalMs), kOptionsTimerName,
                         m_managerId);
    return true;
}

void CSIPMaintenanceTest::ChangeState(int newState)
{
    if (newState == m_eCurrentState)
        return;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SM,
                           L"CSIPMaintenanceTest[%d]::ChangeState(): m_eCurrentState=%d, newState=%d\n", m_managerId,
                           m_eCurrentState, newState);
    m_eCurrentState = newState;
}

void CSIPMaintenanceTest::Start(bool singleAttempt)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SM, L"CSIPMaintenanceTest[%d]::Start()\n", m_managerId);
    if (m_eCurrentState == STATE_REGISTRATION_REQUESTED) {
        // The last run ended by handing the server's request over to the
        // registration; nothing will report it any more, so it is closed
        // here (without an event) and the new run starts clean.
        Stop();
    }
    if (m_eCurrentState != STATE_IDLE) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_SM, L"CSIPMaintenanceTest[%d]::Start(): test already running\n",
                                 m_managerId);
        return;
    }
    m_bSingleAttempt = singleAttempt;
    ChangeState(STATE_STARTED);
    SendOptions();
}

void CSIPMaintenanceTest::SendOptions()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SM,
                           L"CSIPMaintenanceTest[%d]::SendOptions(), m_nOptionsRetryAttempts=%d, m_nSessionId=%d\n",
                           m_managerId, m_nOptionsRetryAttempts, m_nSessionId);
    ++m_nOptionsRetryAttempts;
    if (m_bConnectedToServer) {
        if (const std::shared_ptr<ISIPMaintenanceTestOwner> manager = m_manager.lock()) {
            ISignalInterface& signal = *manager->GetSignalInterface();
            if (m_nSessionId == -1)
                m_nSessionId = signal.StartSession(false);
            if (m_nSessionId == -1) {
                Utils::Log()->LogError(Utils::LOG_CAT_SM, L"CSIPMaintenanceTest[%d]::Start() - cannot create session\n",
                                       m_managerId);
            } else if (signal.SendOptions(m_nSessionId) != 0) {
                Utils::Log()->LogError(Utils::LOG_CAT_SM,
                                       L"CSIPMaintenanceTest[%d]::SendOptions() - Failed to send OPTIONS request\n",
                                       m_managerId);
            } else {
                Utils::Log()->LogDebug(Utils::LOG_CAT_SM,
                                       L"CSIPMaintenanceTest[%d]::SendOptions() - successfully sent OPTIONS message\n",
                                       m_managerId);
                ChangeState(STATE_OPTIONS_SENT);
            }
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_SM,
                                   L"CSIPMaintenanceTest[%d]::SendOptions() - signaling manager is deleted.",
                                   m_managerId);
        }
    } else {
        Utils::Log()->LogWarning(Utils::LOG_CAT_SM,
                                 L"CSIPMaintenanceTest[%d]::SendOptions() - Not connected to server\n", m_managerId);
    }
    // The attempt counts and the timer runs also when nothing was sent, so a
    // test without connection or session still ends with a report.
    StartFastResponseTimer();
}

void CSIPMaintenanceTest::StartFastResponseTimer()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SM,
                           L"CSIPMaintenanceTest[%d]::StartFastResponseTimer(): responseInterval = %d\n", m_managerId,
                           m_responseIntervalMs);
    if (m_responseTimer.IsActive())
        return;
    m_responseTimer.SetTimeout(static_cast<unsigned>(m_responseIntervalMs));
    if (!m_responseTimer.Start())
        Utils::Log()->LogError(Utils::LOG_CAT_SM, L"Failed to post timer message.\n");
}

void CSIPMaintenanceTest::RetryOptions()
{
    if (m_nOptionsRetryAttempts < m_maxAttempts && !m_bSingleAttempt) {
        SendOptions();
        return;
    }
    Utils::Log()->LogWarning(Utils::LOG_CAT_SM, L"CSIPMaintenanceTest[%d]::RetryOptions() - all attempts failed\n",
                             m_managerId);
    ReportTestResult();
}

bool CSIPMaintenanceTest::SetConnectedToServer(bool connected)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SM,
                           L"CSIPMaintenanceTest[%d]::SetConnectedToServer(): connectedToServer=%d, state=%d\n",
                           m_managerId, connected ? 1 : 0, m_eCurrentState);
    const bool previous = m_bConnectedToServer;
    m_bConnectedToServer = connected;
    if (!previous && connected && m_eCurrentState == STATE_STARTED) {
        m_responseTimer.Stop();
        RetryOptions();
    }
    return previous;
}

void CSIPMaintenanceTest::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SM,
                           L"CSIPMaintenanceTest[%d]::OnMessageReceived %s - MsgID=%d CategoryID=%d.\n", m_managerId,
                           message->GetElementName().GetString(), message->typeId, message->category);
    if (const auto* response = dynamic_cast<const Msg::CSignalOptionsResponseEvent*>(message)) {
        ProcessOptionsResponseEvent(*response);
    } else if (message->category == Msg::MSG_CATEGORY_TIMER && message->typeId == RESPONSE_TIMER_ID) {
        OnResponseTimeout();
    }
}

void CSIPMaintenanceTest::ProcessOptionsResponseEvent(const Msg::CSignalOptionsResponseEvent& response)
{
    m_responseTimer.Stop();
    Utils::Log()->LogInfo(Utils::LOG_CAT_SM,
                          L"CSIPMaintenanceTest[%d]::ProcessOptionsResponseEvent(): response code=%d, reason=%ls\n",
                          m_managerId, response.responseCode, response.reason.GetString());
    m_nLastResponseCode = response.responseCode;
    if (m_nLastResponseCode == kResponseOk) {
        ReportTestResult();
        return;
    }
    if (m_nLastResponseCode == kResponseForbidden && response.reason == L"Unregistered") {
        const std::shared_ptr<ISIPMaintenanceTestOwner> manager = m_manager.lock();
        if (!manager) {
            Utils::Log()->LogError(
                Utils::LOG_CAT_SM,
                L"CSIPMaintenanceTest[%d]::ProcessOptionsResponseEvent(): signaling manager is deleted.", m_managerId);
            return;
        }
        if (manager->StartRegistrationForServerRequest() != 0) {
            Utils::Log()->LogError(Utils::LOG_CAT_SM,
                                   L"CSIPMaintenanceTest[%d]::ProcessOptionsResponseEvent():Prompted to register "
                                   L"by server but error occured\n",
                                   m_managerId);
            ReportTestResult();
        } else {
            ChangeState(STATE_REGISTRATION_REQUESTED);
        }
        return;
    }
    Utils::Log()->LogWarning(
        Utils::LOG_CAT_SM,
        L"CSIPMaintenanceTest[%d]::ProcessOptionsResponseEvent(): Maintenance test attempt failed; "
        L"m_nLastResponseCode=%d\n",
        m_managerId, m_nLastResponseCode);
    RetryOptions();
}

void CSIPMaintenanceTest::OnResponseTimeout()
{
    m_responseTimer.Stop();
    m_nLastResponseCode = kTimedOut;
    RetryOptions();
}

void CSIPMaintenanceTest::ReportTestResult()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SM, L"CSIPMaintenanceTest[%d]::ReportTestResult(): last response code=%d\n",
                          m_managerId, m_nLastResponseCode);
    Msg::CMaintenanceTestCompletedEvent event;
    event.targetId = m_managerId;
    event.testResult = m_nLastResponseCode == kResponseOk ? 0 : 1;
    event.responseCode = m_nLastResponseCode == kTimedOut ? -1 : m_nLastResponseCode;
    Stop();
    GetMessageManager()->SendMessage(&event, 0);
}

void CSIPMaintenanceTest::Stop()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SM, L"CSIPMaintenanceTest[%d]::Stop()\n", m_managerId);
    m_responseTimer.Stop();
    if (m_nSessionId != -1) {
        if (const std::shared_ptr<ISIPMaintenanceTestOwner> manager = m_manager.lock()) {
            if (manager->GetSignalInterface()->EndSession(m_nSessionId, false) != 0)
                Utils::Log()->LogError(Utils::LOG_CAT_SM, L"CSIPMaintenanceTest[%d]::Stop(): Error ending session.\n",
                                       m_managerId);
        } else {
            Utils::Log()->LogError(
                Utils::LOG_CAT_SM,
                L"CSIPMaintenanceTest[%d]::Stop: Can't end session due to signaling manager is deleted.\n",
                m_managerId);
        }
        m_nSessionId = -1;
    }
    m_nOptionsRetryAttempts = 0;
    m_nLastResponseCode = -1;
    ChangeState(STATE_IDLE);
}

} // namespace Control
