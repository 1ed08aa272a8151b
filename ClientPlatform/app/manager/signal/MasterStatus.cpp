// Control::CMasterSignalingManager: the reports of the signaling service
// status and of the login status, and the answers to requests.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/BaseResponse.h"
#include "manager/signal/SignalingManager.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"

namespace Control {

namespace {

constexpr int kStatusLog = Utils::LOG_CAT_MSM;
constexpr int32_t kDeskPhoneLoginMode = 2;

// One record per per-server manager, in id order.
void FillSignalingManagerList(CMasterSignalingManager& master, Utils::CArray<CSignalingManagerInformation>& list)
{
    for (int id = 0; id < master.GetSignalingManagerCount(); ++id) {
        const std::shared_ptr<CSignalingManager> manager = master.GetSignalingManager(id);
        if (!manager)
            continue;
        CSignalingManagerInformation information;
        information.configuredProxyServer = manager->GetProxyServer();
        information.signalingManagerState = manager->GetStateId();
        list.Add(information);
    }
}

} // namespace

void CMasterSignalingManager::UpdateSignalingServiceStatus(int status, bool primary, bool touchSharedControl)
{
    Utils::Log()->LogInfo(kStatusLog, L"UpdateSignalingServiceStatus: status=%d. primary=%ls\n", status,
                          primary ? L"yes" : L"no");
    if (touchSharedControl && !m_bAnonymous && m_Ports.sharedControl &&
        Configuration().GetIntValue(Config::Param::LoginMode, 1) == kDeskPhoneLoginMode)
        m_Ports.sharedControl->OnSignalingAvailable(status == STATUS_AVAILABLE);
    SendSignalingServiceStatusMessage(status, primary);
}

void CMasterSignalingManager::SendSignalingServiceStatusMessage(int status, bool primary)
{
    Utils::Log()->LogInfo(kStatusLog,
                          L"SendSignalingServiceStatusMessage: status=%d, primary=%ls, m_bNeedUpdateSessions=%d\n",
                          status, primary ? L"yes" : L"no", m_bNeedUpdateSessions ? 1 : 0);
    const int previous = m_nLastStatus;
    m_nLastStatus = status;
    m_bLastPrimary = primary;

    Msg::CSignalingServiceStatusEvent event;
    event.status = status;
    event.primary = primary;
    event.ZTLCapable = m_bZTLCapable;
    event.failover = m_bFailover;
    event.callStateActive = m_bCallStateActive;
    event.ActiveSMId = m_nActiveId;
    FillSignalingManagerList(*this, event.signalingManagerList);

    // Calls held through an outage renegotiate their media once the service
    // is back, unless the outage was only a test started by a call that came
    // in on another server.
    if (status == STATUS_AVAILABLE && status != previous &&
        (m_bNeedUpdateSessions || previous != STATUS_MAINTENANCE_TEST)) {
        const std::shared_ptr<CSignalingManager> active = GetSignalingManager(m_nActiveId);
        ISessionManager* sessions = active ? active->GetSessionManager() : nullptr;
        if (sessions && sessions->IsStarted())
            sessions->UpdateSessionsAfterRecovery();
    }
    Post(event);
    if (status == STATUS_AVAILABLE)
        m_bNeedUpdateSessions = true;
}

void CMasterSignalingManager::AnswerSignalingServiceStatusRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CSignalingServiceStatusRequest*>(&message);
    if (!request)
        return;
    Msg::CSignalingServiceStatusResponse response;
    response.SetRequestInfo(request);
    response.status = m_nLastStatus;
    response.primary = m_bLastPrimary;
    response.failover = m_bFailover;
    response.callStateActive = m_bCallStateActive;
    response.ZTLCapable = m_bZTLCapable;
    FillSignalingManagerList(*this, response.signalingManagerList);
    m_Listener.SendResponse(request, &response);
}

void CMasterSignalingManager::SendLoginStatusMessage(bool registered, bool inactive, bool multipleContacts)
{
    Utils::Log()->LogInfo(kStatusLog,
                          L"SendLoginStatusMessage(bRegistered= %d, bInactive= %d, bMultipleContacts= %d): ENTER.\n",
                          registered ? 1 : 0, inactive ? 1 : 0, multipleContacts ? 1 : 0);
    Config::CConfigurationManager& config = Configuration();
    Msg::CLoginStatusEvent event;
    event.registered = registered;
    event.inactive = registered && inactive;
    event.multipleContactsRegistered = multipleContacts;
    event.userName = config.GetSipUserAccount();
    event.prevUserName = config.GetStringValue(Config::Param::PrevSipUserAccount, L"");
    event.statusCode = m_nCachedLoginResult;
    Post(event);
}

void CMasterSignalingManager::SendLoginStatusMessage(int id, int32_t resultCode)
{
    Utils::Log()->LogInfo(kStatusLog, L"SendLoginStatusMessage(index= %d ENTER\n", id);
    if (const std::shared_ptr<CSignalingManager> manager = GetSignalingManager(id))
        manager->SendLoginStatusMessage(resultCode);
}

void CMasterSignalingManager::GenerateResponse(Msg::CBaseResponse& response, const Msg::CBaseRequest* request,
                                               int32_t code)
{
    Utils::Log()->LogInfo(kStatusLog, L"GenerateResponse(): ENTER.\n");
    if (!request) {
        Utils::Log()->LogError(kStatusLog, L"GenerateResponse(): called for NULL pRequest\n");
        return;
    }
    response.SetRequestInfo(request);
    response.statusCode = static_cast<unsigned>(code);
    response.reason = Config::ResultCodeToText(code);
    m_Listener.SendResponse(request, &response);
}

} // namespace Control
