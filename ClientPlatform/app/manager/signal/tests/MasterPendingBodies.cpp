// Stand-in bodies of the master signaling manager's login, status and
// ACTIVE-state operations while their own files are
// not in this branch. Each does the least the routing and state tests rely
// on. This file goes once the real bodies are merged (they define the same
// symbols).
#include "manager/signal/MasterSignalingManager.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/message/BaseResponse.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"

namespace Control {

void CMasterSignalingManager::CancelLogin()
{
    m_bLoginCanceled = true;
    m_LoginTimer.Stop();
}

void CMasterSignalingManager::OnTimeoutLogin() {}

void CMasterSignalingManager::InitializeLogin(Msg::CLoginRequest& request)
{
    m_bLoginCanceled = false;
    if (request.autoRetry.IsSet())
        m_bAutoRetry = request.autoRetry.Get();
}

void CMasterSignalingManager::ReadRegistrationPolicy()
{
    m_sRegistrationPolicy = Configuration().GetStringValue(Config::Param::SipRegProxyPolicy, L"");
    m_sFailbackPolicy = Configuration().GetStringValue(Config::Param::FailbackPolicy, L"");
    m_nWindowSize = Configuration().GetIntValue(Config::Param::RegistrationWindow, 2);
    if (m_sRegistrationPolicy == L"alternate")
        m_nWindowSize = 1;
}

bool CMasterSignalingManager::HasSipConfigChanged()
{
    if (Configuration().GetStringValue(Config::Param::SipRegProxyPolicy, L"") != m_sRegistrationPolicy)
        return true;
    Utils::CArray<Config::CSipConfigParameter> servers;
    Configuration().GetSipParameters(servers);
    return GetStateId() == STATE_IDLE && static_cast<int>(servers.GetSize()) != GetSignalingManagerCount();
}

void CMasterSignalingManager::StartQPRDataDownload(const Utils::CStringW&) {}
void CMasterSignalingManager::StartQPRDataDownload(const Utils::CStringW&, bool) {}

void CMasterSignalingManager::UpdateSignalingServiceStatus(int status, bool primary, bool)
{
    SendSignalingServiceStatusMessage(status, primary);
}

void CMasterSignalingManager::SendSignalingServiceStatusMessage(int status, bool primary)
{
    m_nLastStatus = status;
    m_bLastPrimary = primary;
}

void CMasterSignalingManager::AnswerSignalingServiceStatusRequest(const Msg::CBaseMessage&) {}
void CMasterSignalingManager::SendLoginStatusMessage(bool, bool, bool) {}

void CMasterSignalingManager::SendLoginStatusMessage(int id, int32_t resultCode)
{
    if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(id))
        manager->SendLoginStatusMessage(resultCode);
}

void CMasterSignalingManager::GenerateResponse(Msg::CBaseResponse& response, const Msg::CBaseRequest* request,
                                               int32_t code)
{
    if (!request)
        return;
    response.SetRequestInfo(request);
    response.statusCode = static_cast<unsigned>(code);
    m_Listener.SendResponse(request, &response);
}

void CMasterSignalingManager::CActiveState::OnEntry(CMasterSignalingManager& msm)
{
    msm.m_LoginTimer.Stop();
    if (msm.m_bLoginCanceled)
        DeActivate(msm);
}

void CMasterSignalingManager::CActiveState::DeActivate(CMasterSignalingManager& msm)
{
    msm.ChangeState(msm.m_ControllerShutdownState);
}

void CMasterSignalingManager::CActiveState::ProcessLoginRequest(CMasterSignalingManager&, const Msg::CLoginRequest&) {}
void CMasterSignalingManager::CActiveState::ProcessActivateLoginRequest(CMasterSignalingManager&,
                                                                        const Msg::CActivateLoginRequest&)
{
}
void CMasterSignalingManager::CActiveState::OnLoginActivatedEvent(CMasterSignalingManager&,
                                                                  const Msg::CLoginActivatedEvent&)
{
}
void CMasterSignalingManager::CActiveState::ProcessLogoffRequest(CMasterSignalingManager&, const Msg::CLogoffRequest&)
{
}
// The failover starts only when the maintenance test is complete and the
// active server failed it.
void CMasterSignalingManager::CActiveState::OnConnectError(CMasterSignalingManager& msm, int id, bool)
{
    std::shared_ptr<CSignalingManager> active = msm.GetSignalingManager(msm.m_nActiveId);
    if (id == msm.m_nActiveId && active && msm.m_nMaintenanceTestStage == MAINTENANCE_COMPLETE &&
        active->GetMaintenanceStatus() == 0) {
        msm.m_nMaintenanceTestStage = MAINTENANCE_NONE;
        msm.m_bFailoverInProgress = true;
    }
}
void CMasterSignalingManager::CActiveState::OnFastResponseError(CMasterSignalingManager&, int) {}
void CMasterSignalingManager::CActiveState::OnRegistrationTimeout(CMasterSignalingManager&) {}
void CMasterSignalingManager::CActiveState::OnIncomingCall(CMasterSignalingManager&, int) {}
void CMasterSignalingManager::CActiveState::OnSipConfigChange(CMasterSignalingManager&) {}
void CMasterSignalingManager::CActiveState::OnAvailableServersListEmptyEvent(
    CMasterSignalingManager&, const Msg::CAvailableServersListEmptyEvent&)
{
}
void CMasterSignalingManager::CActiveState::OnExit(CMasterSignalingManager&) {}
void CMasterSignalingManager::CActiveState::CompleteLogin(CMasterSignalingManager&, int, int32_t, bool,
                                                          Msg::CLoginCompleteRequest*)
{
}
bool CMasterSignalingManager::CActiveState::SelectActiveSignalingManager(CMasterSignalingManager&,
                                                                         Msg::CLoginCompleteRequest*, int, bool)
{
    return true;
}
void CMasterSignalingManager::CActiveState::OnActivationCompleteEvent(CMasterSignalingManager&,
                                                                      const Msg::CSMActivationCompleteEvent&)
{
}
void CMasterSignalingManager::CActiveState::OnDeActivationCompleteEvent(CMasterSignalingManager&,
                                                                        const Msg::CSMDeactivationCompleteEvent&)
{
}
void CMasterSignalingManager::CActiveState::OnSubscriptionCompleteEvent(CMasterSignalingManager&,
                                                                        const Msg::CSMSubscriptionCompleteEvent&)
{
}
void CMasterSignalingManager::CActiveState::OnUnsubscriptionCompleteEvent(CMasterSignalingManager&,
                                                                          const Msg::CSMUnsubscriptionCompleteEvent&)
{
}

} // namespace Control
