// The agent controller's object, its sign-in, sign-out and work-state
// requests, and the feature invocations they build.
#include "agent/control/AgentController.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentControllerSettings.h"
#include "agent/control/AgentEventListener.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"

CAgentController::CAgentController(WEQAUserInterfaceController* hub, IAgentControllerBridge* bridge)
    : m_hub(hub), m_bridge(bridge), m_features(CAgentFeatureManager::Instance())
{
    WEQ_TRACE().SetLevel(6) << "Agent Controller constructor";
}

CAgentController::~CAgentController()
{
    WEQ_TRACE().SetLevel(6) << "Agent Controller destructor";
}

void CAgentController::AddListener(IControlListener* listener)
{
    if (auto* agentListener = dynamic_cast<IAgentEventListener*>(listener))
        m_listeners.insert(agentListener);
    else
        WEQ_TRACE().SetLevel(4) << "Not an agent event listener";
}

void CAgentController::Notify(const std::function<void(IAgentEventListener&)>& call)
{
    for (IAgentEventListener* listener : m_listeners)
        call(*listener);
}

bool CAgentController::CopyFeature(int index, CFeature& feature)
{
    std::lock_guard<std::recursive_mutex> lock(m_features->featureListMutex);
    const CFeature* found = m_features->getFeatureByIndex(index);
    if (!found)
        return false;
    feature = *found;
    return true;
}

std::unique_ptr<Msg::CFeatureInvocationRequest> CAgentController::Invocation(const CFeature& feature, bool clientId,
                                                                             bool emptyAttributes)
{
    auto request = std::make_unique<Msg::CFeatureInvocationRequest>();
    request->feature = feature;
    if (clientId)
        request->clientId = static_cast<unsigned>(NextClientId());
    if (emptyAttributes)
        request->feature.attributeList.DeleteAll();
    return request;
}

int CAgentController::Send(Msg::CBaseRequest& request, bool logContent)
{
    return AgentCtl::Guarded([&] { return CClientPlatformAdaptor::GetInstance()->SendRequest(&request, logContent); });
}

bool CAgentController::TCCheckRequired()
{
    return AgentCtl::Int(AgentCtl::kLoginMode) == AgentCtl::kLoginModeOtherPhone &&
           AgentCtl::Bool(AgentCtl::kAnswerTCCallToLoginAgent);
}

void CAgentController::Login(const QString& agentId, const QString& password)
{
    WEQ_TRACE().SetLevel(6) << "Login attempt: agent = " << agentId;
    if (!password.isEmpty() && !ToCString(password).IsNumeric()) {
        WEQ_TRACE().SetLevel(3) << "Unable to login Agent " << agentId << ". Password is incorrect.";
        m_hub->raiseAgentLoginCompleted(false);
        return;
    }
    std::unique_ptr<Msg::CBaseRequest> request =
        m_features->getAgentLoginRequest(ToCString(agentId), ToCString(password));
    if (TCCheckRequired() && AgentCtl::IsSip()) {
        // Sent once the telecommuter phone has answered the check call.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pPendingLoginRequest = std::move(request);
        return;
    }
    ProceedLogin(request.get());
}

void CAgentController::ProceedLogin(Msg::CBaseRequest* request)
{
    const int state = m_nAgentState;
    if (state == -1 || state == 0) {
        if (request)
            AgentCtl::Guarded([&] { CClientPlatformAdaptor::GetInstance()->SendAgentLoginRequest(request); });
        else
            WEQ_TRACE().SetLevel(3) << "Unable to login Agent. LOGIN Feature is not available!";
    } else if (state != 2) {
        Aux(m_bridge->GetDefaultReasonCode(AgentCtl::kDefaultAuxReasonKind), false);
    }
    m_bAgentLoginSent = true;
}

void CAgentController::CheckTCDevice()
{
    WEQ_TRACE() << "Enter";
    if (!TCCheckRequired() || !AgentCtl::IsSip())
        return;
    m_nTCConnectionId = -1;
    m_bIsAgentLoginWaitTCCallResponse = true;
    Msg::CCheckTCDeviceRequest request;
    request.number = AgentCtl::Text(AgentCtl::kTelecommuteNumber);
    request.answerRequired = true;
    Send(request, false);
}

void CAgentController::ResetAgentLoginRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pPendingLoginRequest.reset();
}

bool CAgentController::CancelLogin()
{
    WEQ_TRACE() << "Enter";
    if (m_nAgentState != -1)
        return false;
    bool held = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        held = m_pPendingLoginRequest != nullptr;
    }
    if (held && AgentCtl::Bool(AgentCtl::kAnswerTCCallToLoginAgent) && AgentCtl::IsSip()) {
        Msg::CCancelCheckTCDeviceRequest request;
        Send(request, false);
        return true;
    }
    const QString agentId = ToQString(AgentCtl::Text(AgentCtl::kAgentLoginId));
    std::unique_ptr<Msg::CBaseRequest> request =
        m_features->getAgentLogoutRequest(agentId, m_bridge->GetDefaultReasonCode(AgentCtl::kDefaultLogoutReasonKind));
    if (request) {
        m_bLogoutOnCancel = true;
        AgentCtl::Guarded([&] { CClientPlatformAdaptor::GetInstance()->SendAgentLogoutRequest(request.get()); });
    } else {
        WEQ_TRACE().SetLevel(3) << "Unable to cancel Agent login, LOGOUT Feature is not available!";
    }
    m_bridge->SetAgentState(0, QStringLiteral("-1"));
    m_hub->raiseSetLogoutInProgress();
    return true;
}

void CAgentController::Logout(const QString& reasonCode)
{
    WEQ_TRACE().SetLevel(6) << "Agent Logout attempt, reason code " << reasonCode;
    const QString agentId = ToQString(AgentCtl::Text(AgentCtl::kAgentLoginId));
    std::unique_ptr<Msg::CBaseRequest> request = m_features->getAgentLogoutRequest(agentId, reasonCode);
    if (request)
        AgentCtl::Guarded([&] { CClientPlatformAdaptor::GetInstance()->SendAgentLogoutRequest(request.get()); });
    else
        WEQ_TRACE().SetLevel(3) << "Unable to logout Agent. LOGOUT Feature is not available!";
    m_bAgentLoginSent = false;
}

bool CAgentController::Ready()
{
    const int32_t mode = AgentCtl::Int(AgentCtl::kReadyMode);
    WEQ_TRACE().SetLevel(6) << "Agent AutoIn/ManualIn feature invocation, mode = " << mode;
    CFeature feature;
    if (!CopyFeature(mode == 0 ? m_features->AutoInFeatureIndex : m_features->ManualInFeatureIndex, feature))
        return false;
    Send(*Invocation(feature, false, false), true);
    return true;
}

bool CAgentController::AfterCallWork()
{
    WEQ_TRACE().SetLevel(6) << "Agent ACW feature invocation";
    CFeature feature;
    if (!CopyFeature(m_features->AfterCallFeatureIndex, feature))
        return false;
    Send(*Invocation(feature, true, true), true);
    return true;
}

bool CAgentController::Aux(const QString& reasonCode, bool checkDefaultAux)
{
    WEQ_TRACE().SetLevel(6) << "Agent Aux feature invocation, reason code " << reasonCode
                            << " check for default Aux needed " << checkDefaultAux;
    const bool h323 = AgentCtl::IsH323();
    CFeature feature;
    {
        std::lock_guard<std::recursive_mutex> lock(m_features->featureListMutex);
        const CFeature* found =
            h323 ? m_features->getAuxFeatureWithSpecifiedReasonCode(reasonCode) : m_features->getDefaultAuxFeature();
        if (found) {
            feature = *found;
            if (h323)
                m_features->setSpecifiedAuxReasonCode(reasonCode);
        } else {
            WEQ_TRACE().SetLevel(3) << "Unable to set agent in Aux state. AUX Feature is not available!";
            return false;
        }
    }
    auto request = Invocation(feature, true, true);
    CFeatureAttribute attribute;
    attribute.name = L"qelto-zq-reason-code";
    Utils::CStringW value = ToCString(reasonCode);
    if (h323) {
        if (checkDefaultAux && !IsAuxReasonCodeChangeAllowed()) {
            WEQ_TRACE().SetLevel(6) << "Unable to set agent in Aux state. Default Aux code is not allowed";
            m_hub->raiseShowFeatureInvocationErrorMessage();
            m_features->setSpecifiedAuxReasonCode(QStringLiteral("-1"));
            return false;
        }
        if (reasonCode.size() < 2 && !AgentCtl::Bool(AgentCtl::kNoTerminatorForShortCodes))
            value += L"#";
    }
    attribute.value.Set(value);
    request->feature.attributeList.Add(attribute);
    Send(*request, true);
    return true;
}

bool CAgentController::IsAuxReasonCodeChangeAllowed()
{
    if (!AgentCtl::Bool(AgentCtl::kDefaultAuxCodeForbidden))
        return true;
    const QString code = m_features->getSpecifiedAuxReasonCode();
    bool number = false;
    const int value = code.toInt(&number, 10);
    return code.isEmpty() || (number && value != 0);
}

bool CAgentController::CheckEnableAgentRegister()
{
    m_features->updateFACDownloadState();
    return true;
}
