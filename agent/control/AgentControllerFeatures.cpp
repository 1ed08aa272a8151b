// The agent controller's feature operations: the feature list and access
// codes, the invocation of any feature button and its cancellation, work
// codes, the no-hold conference feature, service observing and coaching,
// the statistics buttons, and the core's invocation responses and
// statistics and observing events.
#include "agent/control/AgentController.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentControllerSettings.h"
#include "agent/control/AgentEventListener.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "message/FeatureAgentMessages.h"

namespace AgentCtl {
namespace {

constexpr unsigned kStationAlreadyHasAgent = 21006;
constexpr unsigned kMessageWaitingRefused = 21019;
constexpr int kObservingLampFlashing = 2;

bool Is(const CFeature& feature, const wchar_t* name)
{
    return feature.fnu == name || (feature.pubType.IsSet() && feature.pubType.Get() == name);
}

bool IsObserving(const CFeature& feature)
{
    return Is(feature, L"serv-obsrv") || Is(feature, L"sip-sobsrv");
}

CFeatureAttribute Attribute(const wchar_t* name, const Utils::CStringW& value, bool alwaysWritten)
{
    CFeatureAttribute attribute;
    attribute.name = name;
    if (alwaysWritten)
        attribute.value.Set(value);
    return attribute;
}

QString WithoutNonDigits(const QString& text)
{
    QString digits;
    for (const QChar ch : text) {
        if (ch.isDigit())
            digits += ch;
    }
    return digits;
}

} // namespace
} // namespace AgentCtl

void CAgentController::SendGetFeatureListRequest()
{
    Msg::CGetFeatureListRequest request;
    Send(request, true);
}

void CAgentController::ProcessFeatureListUpdate(CFeatureList& list, bool isEvent)
{
    WEQ_TRACE() << "Processing Feature List Update";
    bool changed = false;
    m_features->updateFeatureList(list, m_nAgentState, m_nWorkMode, m_sReasonCode, isEvent, changed);
    if (AgentCtl::IsSip())
        return;
    if (changed)
        ChangeH323AgentState();
    m_features->agentStateUpdated();
    const int pending = m_features->getPendingAgentState();
    if (pending != -1 && pending != AgentCtl::kAuxState && m_features->isNormalFeatureActive())
        m_features->setSpecifiedAuxReasonCode(QStringLiteral("-1"));
}

void CAgentController::OnFeatureListEvent(Msg::CFeatureListEvent* message)
{
    if (message)
        ProcessFeatureListUpdate(message->list, true);
}

void CAgentController::OnGetFeatureListResponse(Msg::CGetFeatureListResponse* message)
{
    if (message && message->list.IsSet())
        ProcessFeatureListUpdate(message->list.Value(), false);
}

void CAgentController::OnFACDownloaded(Msg::CFACDownloadedEvent* message)
{
    WEQ_TRACE() << "Processing Feature Access Codes List";
    if (message)
        m_features->setFACList(message->data);
}

int CAgentController::GetWorkCodeFeatureIndex()
{
    return m_features->WorkCodeFeatureIndex;
}

bool CAgentController::FeatureInvocation(int featureIndex)
{
    if (featureIndex == m_features->WorkCodeFeatureIndex) {
        WorkCodeFeatureInvocation(QStringLiteral("-1"), m_bridge->GetActiveCallId());
        return false;
    }
    CFeature feature;
    if (!CopyFeature(featureIndex, feature))
        return false;
    WEQ_TRACE().SetLevel(6) << "Feature FNU: " << ToQString(feature.fnu)
                            << ", Feature PubType: " << ToQString(feature.pubType.Get());
    const bool aux = AgentCtl::Is(feature, L"aux-work");
    Utils::CStringW logoutText = L"-1";
    QString reasonCode = QStringLiteral("-1");
    auto request = Invocation(feature, true, true);
    for (const auto& attribute : m_features->getFeatureRequiredAttributesList(featureIndex)) {
        const bool reasonAttribute = attribute->name == L"qelto-zq-reason-code";
        if (reasonAttribute && feature.pubType.IsSet() && feature.pubType.Get() == L"aux-work")
            m_hub->raiseChangeAuxReasonCode(ToQString(attribute->value.Get()), false, false);
        if (aux && reasonAttribute && !attribute->value.Get().IsEmpty())
            reasonCode = ToQString(attribute->value.Get());
        if (feature.fnu == L"agent-logout")
            logoutText = attribute->value.Get();
        request->feature.attributeList.Add(*attribute);
    }
    if (AgentCtl::IsObserving(feature))
        request->feature.attributeList.Add(AgentCtl::Attribute(L"soType", L"Basic", true));
    if (aux) {
        request->AuxWorkFeatureButton = true;
        if (AgentCtl::IsH323()) {
            if (reasonCode == QLatin1String("-1")) {
                const QString digits = AgentCtl::WithoutNonDigits(ToQString(feature.label));
                if (!digits.isEmpty())
                    reasonCode = digits;
            }
            m_features->setSpecifiedAuxReasonCode(reasonCode);
            if (!IsAuxReasonCodeChangeAllowed()) {
                WEQ_TRACE().SetLevel(6) << "Unable to set agent in Aux state. Default Aux code is not allowed";
                m_hub->raiseShowFeatureInvocationErrorMessage();
                m_features->setSpecifiedAuxReasonCode(QStringLiteral("-1"));
                return false;
            }
        }
    }
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    if (feature.fnu == L"agent-login") {
        AgentCtl::Guarded([&] { adaptor->SendAgentLoginRequest(request.get()); });
    } else if (feature.fnu == L"agent-logout") {
        if (m_bridge->IsAllSessionsIdle() && m_bridge->GetServiceObservingState() != AgentCtl::kObservingLampFlashing)
            AgentCtl::Guarded([&] { adaptor->SendAgentLogoutRequest(request.get()); });
        else
            m_hub->raiseOpenConfirmAgentLogoutDialog(true, ToQString(logoutText));
    } else if (feature.fnu == L"autodial") {
        m_bridge->MakeCall(ToQString(feature.address));
    } else {
        Send(*request, true);
    }
    return true;
}

void CAgentController::CancelFeatureInvocation(int featureIndex)
{
    CFeature feature;
    if (!CopyFeature(featureIndex, feature))
        return;
    if (WEQConfigurationModule::GetLoginMode() == AgentCtl::kLoginModeDeskPhone) {
        FeatureInvocation(featureIndex);
        return;
    }
    Msg::CCancelFeatureInvocationRequest request;
    request.clientId = static_cast<unsigned>(NextClientId());
    request.feature = feature;
    Send(request, true);
}

void CAgentController::WorkCodeFeatureInvocation(const QString& workCode, int sessionId)
{
    if (m_bridge->GetActiveCallId() == -1) {
        const int state = m_bridge->GetAgentState();
        if (state != 5 && state != 6) {
            m_hub->raiseShowFeatureInvocationErrorMessage();
            return;
        }
    }
    const int index = m_features->WorkCodeFeatureIndex;
    CFeature feature;
    if (!CopyFeature(index, feature))
        return;
    WEQ_TRACE().SetLevel(6) << "Feature: " << ToQString(feature.fnu);
    QString code = workCode;
    auto request = Invocation(feature, true, true);
    for (const auto& attribute : m_features->getFeatureRequiredAttributesList(index)) {
        if (attribute->name == L"cwc-code") {
            if (code == QLatin1String("-1"))
                code = ToQString(attribute->value.Get());
            else
                attribute->value.Set(ToCString(code));
        }
        request->feature.attributeList.Add(*attribute);
    }
    // The entry is in place before the response can be handled.
    std::lock_guard<std::mutex> lock(m_mutex);
    const int requestId = Send(*request, true);
    m_pendingWorkCodes[requestId] = {sessionId, QString(code).remove(QLatin1Char('#'))};
}

bool CAgentController::NoHoldConferenceFeatureInvocation(const QString& destination)
{
    const int index = m_features->NoHoldConferenceFeatureIndex;
    CFeature feature;
    if (!CopyFeature(index, feature))
        return false;
    WEQ_TRACE().SetLevel(6) << "Feature: " << ToQString(feature.fnu);
    auto request = Invocation(feature, true, true);
    for (const auto& attribute : m_features->getFeatureRequiredAttributesList(index)) {
        if (attribute->name == L"qelto-zq-destination")
            attribute->value.Set(ToCString(destination));
        request->feature.attributeList.Add(*attribute);
    }
    Send(*request, true);
    return true;
}

bool CAgentController::StartServiceObserving(const QString& entity, const QString& mode)
{
    CFeature feature;
    if (!CopyFeature(m_features->ServiceObservingFeatureIndex, feature)) {
        WEQ_TRACE().SetLevel(3) << "Unable to invoke Service Observing feature: " << entity << ".";
        return false;
    }
    auto request = Invocation(feature, false, true);
    request->feature.attributeList.Add(AgentCtl::Attribute(L"soEntity", ToCString(entity), true));
    request->feature.attributeList.Add(AgentCtl::Attribute(L"mode", ToCString(mode), true));
    request->feature.attributeList.Add(AgentCtl::Attribute(L"soType", L"Basic", true));
    Send(*request, true);
    return true;
}

bool CAgentController::EndServiceObserving()
{
    CFeature feature;
    if (!CopyFeature(m_features->ServiceObservingFeatureIndex, feature)) {
        WEQ_TRACE().SetLevel(3) << "Unable to invoke Service Observing feature.";
        return false;
    }
    auto request = Invocation(feature, false, true);
    request->feature.attributeList.Add(AgentCtl::Attribute(L"requestedEndSO", L"", false));
    Send(*request, true);
    return true;
}

bool CAgentController::EndCoaching()
{
    CFeature feature;
    if (!CopyFeature(m_features->ServiceObservingFeatureIndex, feature)) {
        WEQ_TRACE().SetLevel(3) << "Unable to invoke Service Observing feature.";
        return false;
    }
    auto request = Invocation(feature, false, true);
    request->feature.attributeList.Add(AgentCtl::Attribute(L"requestedEndCoach", L"", false));
    Send(*request, true);
    return true;
}

void CAgentController::RefreshStatsButtons(const QList<CAgentQStatsButtonInfo>& buttons)
{
    for (const CAgentQStatsButtonInfo& button : buttons) {
        CFeature feature;
        {
            std::lock_guard<std::recursive_mutex> lock(m_features->featureListMutex);
            const CFeature* found = m_features->getFeatureByLocation(button.buttonNumber);
            if (!found)
                continue;
            feature = *found;
        }
        Send(*Invocation(feature, false, false), true);
    }
}

void CAgentController::OnFeatureInvocationResponse(Msg::CFeatureInvocationResponse* message)
{
    WEQ_TRACE() << "Processing Feature Invocation response";
    if (!message)
        return;
    const Msg::CFeatureInvocationResponse& response = *message;
    if (response.statusCode != 0) {
        CFeature login;
        CFeature logout;
        const bool hasLogin = CopyFeature(m_features->LoginFeatureIndex, login);
        const bool hasLogout = CopyFeature(m_features->LogoutFeatureIndex, logout);
        const bool auxResponse = response.fnu == L"aux-work" || response.pubType == L"aux-work";
        if (response.statusCode == AgentCtl::kStationAlreadyHasAgent && m_nAgentState <= 0) {
            WEQ_TRACE() << "Agent login failed (login denied reason == RC_STATION_ALREADY_HAS_AGENT_LOGGED_IN)";
            m_hub->raiseAgentLoginCompleted(false);
        } else if (response.statusCode == AgentCtl::kStationAlreadyHasAgent) {
            WEQ_TRACE() << "Agent login completed (login denied reason == RC_STATION_ALREADY_HAS_AGENT_LOGGED_IN)";
            m_hub->raiseAgentLoginCompleted(true);
        } else if (hasLogout && response.fnu == logout.fnu) {
            if (m_bridge->GetAgentState() != 0) {
                WEQ_TRACE() << "Error logout from agent";
                m_hub->raiseAgentLogoutCompleted(false);
            } else {
                WEQ_TRACE() << "Agent already logged out";
            }
        } else if (hasLogin && response.fnu == login.fnu) {
            WEQ_TRACE() << "Error login to agent";
            m_hub->raiseAgentLoginCompleted(false);
        } else if (response.fnu == L"no-hold-conf") {
            m_bridge->NotifyNoHoldConferenceFailure(static_cast<int>(response.statusCode));
        } else if (auxResponse) {
            m_hub->raiseAuxFeatureInvocationFailed();
        } else if (!(response.fnu == L"aut-msg-wt" && response.statusCode == AgentCtl::kMessageWaitingRefused)) {
            m_hub->raiseShowFeatureInvocationErrorMessage();
        }
    }
    if (response.fnu == L"agent-logout" && m_bLogoutOnCancel && AgentCtl::Bool(AgentCtl::kShouldBeLoggedOut)) {
        m_bLogoutOnCancel = false;
        m_hub->raiseAgentLogoutCompleted(true);
    }
    std::pair<int, QString> workCode;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_pendingWorkCodes.find(static_cast<int>(response.requestId));
        if (found == m_pendingWorkCodes.end())
            return;
        workCode = found->second;
        m_pendingWorkCodes.erase(found);
    }
    if (response.statusCode == 0) {
        m_bridge->AddWorkCode(workCode.first, workCode.second);
        m_hub->raiseAddWorkCodeForSession(workCode.first, workCode.second);
    }
}

void CAgentController::OnAgentCCStatsEvent(Msg::CAgentCCStatsEvent* message)
{
    WEQ_TRACE() << "Processing Agent CC Stats event";
    if (!message)
        return;
    const CAgentQStatsInfo& queues = message->AgentQStatsInfo.Get();
    if (queues.buttonInfo.GetSize() > 0) {
        Notify([&](IAgentEventListener& listener) { listener.QStatsReceived(queues); });
        m_features->updateQStatsFeatureButtons(queues);
    }
    const CAgentKivmetrInfo& kivmetr = message->AgentKivmetrInfo.Get();
    Notify([&](IAgentEventListener& listener) { listener.KivmetrReceived(kivmetr); });
}

void CAgentController::OnSOInfoUpdatedEvent(Msg::CSOInfoUpdatedEvent* message)
{
    WEQ_TRACE() << "Processing Session Observe Updated event";
    if (message)
        m_bridge->ProcessSOInfoUpdatedEvent(*message);
}
