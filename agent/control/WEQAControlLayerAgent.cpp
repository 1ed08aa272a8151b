// The agent sign-in, work states, features and service observing of the
// control layer, passed to the agent controller. The guarded operations
// only end a running maintenance test.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SignInReading.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

constexpr int32_t kAgentLoginId = 731;
constexpr int kAgentSignalingH323 = 1;

} // namespace

void WEQAControlLayer::agentLogin()
{
    WEQ_TRACE() << "Enter";
    if (MaintenanceTestBlocks() || !m_pAgentController)
        return;
    if (m_pUIController)
        m_pUIController->raiseSetCancelButtonAvailability(true);
    QString agentId;
    QString password;
    SignInReading::Guarded([&] {
        agentId = SignInReading::SettingText(kAgentLoginId);
        password = SignInReading::Password(SecurityStorageModule::Agent);
    });
    m_pAgentController->Login(agentId, password);
    if (WEQConfigurationModule::GetSignaling() == kAgentSignalingH323 && m_pUIController)
        m_pUIController->raiseSetLoggedInAgentID(agentId);
}

void WEQAControlLayer::agentLogout(const QString& reasonCode)
{
    WEQ_TRACE() << "Enter";
    if (!MaintenanceTestBlocks() && m_pAgentController)
        m_pAgentController->Logout(reasonCode);
}

bool WEQAControlLayer::cancelAgentLogin()
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController && m_pAgentController->CancelLogin();
}

bool WEQAControlLayer::checkEnableAgentRegister()
{
    WEQ_TRACE() << "Enter";
    return m_pAgentController && m_pAgentController->CheckEnableAgentRegister();
}

void WEQAControlLayer::checkTCDevice()
{
    if (m_pAgentController)
        m_pAgentController->CheckTCDevice();
}

void WEQAControlLayer::SetTCAgentLoginInProgress(bool inProgress)
{
    if (m_pAgentController)
        m_pAgentController->SetTCAgentLoginInProgress(inProgress);
}

int WEQAControlLayer::GetTCCallId()
{
    return m_pAgentController ? m_pAgentController->GetTCCallId() : -1;
}

bool WEQAControlLayer::setAgentReady()
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController && m_pAgentController->Ready();
}

bool WEQAControlLayer::setAgentAux(const QString& reasonCode, bool flag)
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController && m_pAgentController->Aux(reasonCode, flag);
}

bool WEQAControlLayer::setAgentAfterCallWork()
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController && m_pAgentController->AfterCallWork();
}

bool WEQAControlLayer::invokeFeature(int feature)
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController && m_pAgentController->FeatureInvocation(feature);
}

void WEQAControlLayer::invokeCancelFeatureInvocation(int feature)
{
    WEQ_TRACE() << "Enter";
    if (!MaintenanceTestBlocks() && m_pAgentController)
        m_pAgentController->CancelFeatureInvocation(feature);
}

bool WEQAControlLayer::invokeNoHoldConferenceFeature(const QString& number)
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController &&
           m_pAgentController->NoHoldConferenceFeatureInvocation(number);
}

void WEQAControlLayer::invokeWorkCodeFeature(const QString& workCode, int featureIndex)
{
    WEQ_TRACE() << "Enter";
    if (MaintenanceTestBlocks() || !m_pAgentController || featureIndex == -1)
        return;
    m_pAgentController->WorkCodeFeatureInvocation(workCode, featureIndex);
}

int WEQAControlLayer::getWorkCodeFeatureIndex()
{
    WEQ_TRACE() << "Enter";
    return m_pAgentController ? m_pAgentController->GetWorkCodeFeatureIndex() : -1;
}

void WEQAControlLayer::updateFeatureList()
{
    WEQ_TRACE() << "Enter";
    if (!MaintenanceTestBlocks() && m_pAgentController)
        m_pAgentController->SendGetFeatureListRequest();
}

void WEQAControlLayer::refreshStatsButtons(const QList<CAgentQStatsButtonInfo>& buttons)
{
    WEQ_TRACE() << "Enter";
    if (!MaintenanceTestBlocks() && m_pAgentController)
        m_pAgentController->RefreshStatsButtons(buttons);
}

bool WEQAControlLayer::startServiceObserving(const QString& agentNumber, const QString& mode)
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController &&
           m_pAgentController->StartServiceObserving(agentNumber, mode);
}

bool WEQAControlLayer::endServiceObserving()
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController && m_pAgentController->EndServiceObserving();
}

bool WEQAControlLayer::endCoaching()
{
    WEQ_TRACE() << "Enter";
    return !MaintenanceTestBlocks() && m_pAgentController && m_pAgentController->EndCoaching();
}
