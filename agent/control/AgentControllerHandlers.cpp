// The agent controller's handlers of the agent's state: the agent-state
// events (and the ones built from the H.323 lamps), the station's
// registration, the telecommuter device check and the phone display.
#include "agent/control/AgentController.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentControllerSettings.h"
#include "agent/control/AgentEventListener.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"

namespace AgentCtl {
namespace {

constexpr int kRegistrationInProgress = 29;

} // namespace
} // namespace AgentCtl

void CAgentController::OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* /*message*/)
{
    WEQ_TRACE() << "Enter";
}

void CAgentController::OnAgentStateChanged(Msg::CAgentStateEvent* message)
{
    WEQ_TRACE() << "Enter";
    if (!message)
        return;
    const Msg::CAgentStateEvent& event = *message;
    const bool loggedIn = event.agentLoginState == AgentCtl::kLoggedIn;
    if (loggedIn && (!event.agentID.IsEmpty() || !m_bAgentLoginSent)) {
        try {
            WEQConfigurationModule::SetSetting(AgentCtl::kAgentLoginId, event.agentID);
        } catch (const std::exception& error) {
            WEQ_TRACE().SetLevel(3) << error.what();
        } catch (...) {
            WEQ_TRACE().SetLevel(2) << "Unexpected exception";
        }
    }
    const int previous = m_nAgentState;
    m_nAgentState = event.currentStateInfo.Get().agentState;
    m_nWorkMode = event.agentWorkMode.Get();
    m_sReasonCode = event.currentStateInfo.Get().reasonCode;
    if (loggedIn && m_nAgentState == AgentCtl::kAuxState)
        m_hub->raiseAgentLoginFinishing();
    if (event.errorResponseCode.IsSet())
        m_hub->raiseShowAgentStateEventError(event.errorResponseCode.Get());
    if (AgentCtl::IsSip())
        m_features->updateFeatureModelListByAgentState(m_nAgentState, m_nWorkMode, previous, m_sReasonCode);
    if (event.mwiSameAsAgentLoginId.IsSet()) {
        m_features->setAgentMWIEnabled(event.mwiSameAsAgentLoginId.Get());
        if (event.mwiSameAsAgentLoginId.Get())
            m_hub->raiseMWIUpdate(event.messageWaiting.Get());
    }
    if (event.auxReasonInfo.IsSet())
        m_bridge->SetAuxReasonInfo(event.auxReasonInfo.Get());
    Notify([&](IAgentEventListener& listener) { listener.AcdStateChanged(event); });
    m_features->updateFeaturesLockState(m_nAgentState > 0);
}

int CAgentController::ChangeH323AgentState()
{
    WEQ_TRACE() << "Enter";
    Msg::CAgentStateEvent event;
    const int lit = m_features->getActiveAgentState();
    const int pending = m_features->getPendingAgentState();
    if (pending != -1)
        event.pendingStateInfo.Value().agentState = pending;
    int result = 1;
    if (lit == -1) {
        event.agentLoginState = AgentCtl::kNotLoggedIn;
        m_bAgentLoginSent = false;
        result = 3;
    } else {
        event.currentStateInfo.Value().agentState = lit;
        event.agentLoginState = AgentCtl::kLoggedIn;
    }
    if (lit == AgentCtl::kAuxState) {
        QString code = m_features->getSpecifiedAuxReasonCode();
        if (code == QLatin1String("-1"))
            code = m_features->getActiveAuxReasonCode();
        if (code != QLatin1String("-1"))
            event.currentStateInfo.Value().reasonCode = ToCString(code);
    }
    event.agentID = AgentCtl::Text(AgentCtl::kAgentLoginId);
    OnAgentStateChanged(&event);
    return result;
}

void CAgentController::OnLoginStatusEvent(Msg::CLoginStatusEvent* message)
{
    if (!message || message->registered || message->statusCode == AgentCtl::kRegistrationInProgress)
        return;
    Msg::CAgentStateEvent event;
    event.agentLoginState = AgentCtl::kNotLoggedIn;
    OnAgentStateChanged(&event);
}

void CAgentController::OnH323AgentLoginResponse()
{
    WEQ_TRACE() << "Processing H323 Agent login response";
    const bool inWorkState = ChangeH323AgentState() == 1;
    Notify([&](IAgentEventListener& listener) { listener.H323AgentLoginCompleted(inWorkState); });
}

void CAgentController::OnH323AgentLogoutResponse()
{
    WEQ_TRACE() << "Processing H323 Agent logout response";
    Notify([](IAgentEventListener& listener) { listener.H323AgentLogoutCompleted(); });
}

void CAgentController::OnCheckTCDeviceResponse(Msg::CCheckTCDeviceResponse* message)
{
    if (!message)
        return;
    WEQ_TRACE() << "Enter, m_bIsAgentLoginWaitTCCallResponse = " << m_bIsAgentLoginWaitTCCallResponse.load()
                << ", m_nStatusCode = " << message->statusCode << ", connectionId = " << message->connectionId;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pPendingLoginRequest && AgentCtl::Bool(AgentCtl::kAnswerTCCallToLoginAgent))
        return; // not the agent's check
    if (message->statusCode == 0) {
        if (m_bIsAgentLoginWaitTCCallResponse)
            m_nTCConnectionId = message->connectionId;
        return;
    }
    WEQ_TRACE() << "CheckTCDeviceResponse received with not success return code: " << message->statusCode;
    m_hub->raiseAgentLoginCompleted(false);
    m_pPendingLoginRequest.reset();
}

void CAgentController::OnCancelCheckTCDeviceResponse(Msg::CCancelCheckTCDeviceResponse* message)
{
    if (!message)
        return;
    WEQ_TRACE() << "Enter. Status Code: " << message->statusCode;
    if (message->statusCode != 0)
        return;
    m_bridge->SetAgentState(0, QStringLiteral("-1"));
    m_hub->raiseAgentLogoutCompleted(true);
    ResetAgentLoginRequest();
}

void CAgentController::OnTCDeviceCheckedEvent(Msg::CTCDeviceCheckedEvent* message)
{
    WEQ_TRACE() << "Enter";
    if (!message)
        return;
    m_bIsAgentLoginWaitTCCallResponse = false;
    m_nTCConnectionId = -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pPendingLoginRequest && AgentCtl::Bool(AgentCtl::kAnswerTCCallToLoginAgent))
        return;
    const bool offline = m_bridge->GetAgentState() == 0;
    if (message->errorCode != 0) {
        if (offline)
            m_hub->raiseAgentLoginCompleted(false);
    } else if (offline) {
        ProceedLogin(m_pPendingLoginRequest.get());
    }
    m_pPendingLoginRequest.reset();
}

void CAgentController::OnPhoneDisplayEvent(Msg::CPhoneDisplayEvent* message)
{
    WEQ_TRACE() << "Processing Phone Display event";
    if (!message)
        return;
    Utils::CStringW text = message->display;
    text.Trim();
    Notify([&](IAgentEventListener& listener) { listener.PhoneDisplayEventReceived(text); });
}
