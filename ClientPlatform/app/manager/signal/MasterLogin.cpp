// Control::CMasterSignalingManager: the login set-up (the login request's
// values written to the configuration), the login timer, the registration
// policy, the check whether a configuration change needs a new login, and
// the start of the profile-manager download.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/base/TransportAddress.h"
#include "core/base/URI.h"
#include "core/net/DnsUtils.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

namespace Control {

namespace {

constexpr int kLoginLog = Utils::LOG_CAT_MSM;
constexpr unsigned kQprLoginTimeoutMs = 320000;
constexpr int kQprDefaultPort = 80;
// The configuration change that makes the per-server managers be rebuilt
// for another user.
constexpr int32_t kSipConfigCategory = 6;
const wchar_t* const kControllerListChangeType = L"3";

bool IsIPv4Literal(const Utils::CStringW& text)
{
    return Utils::CURI(L"sip:x@" + text).IsHostIPv4();
}

} // namespace

void CMasterSignalingManager::OnTimeoutLogin()
{
    Utils::Log()->LogInfo(kLoginLog, L"OnTimeoutLogin(): ENTER.\n");
    m_LoginTimer.Stop();
    if (m_bLoginCanceled)
        return;
    Utils::Log()->LogInfo(kLoginLog, L"OnTimeoutLogin(): AutoLogin In Progress.\n");
    if (!m_bAutoRetry) {
        Utils::Log()->LogInfo(kLoginLog, L"OnTimeoutLogin(): Not in link recovery or auto-login - exiting().\n");
        return;
    }
    Msg::CLoginStartedEvent started;
    started.retryAttempt.Set(true);
    Post(started);
    m_pState->Login(*this);
}

void CMasterSignalingManager::CancelLogin()
{
    Utils::Log()->LogInfo(kLoginLog, L"CancelLogin(): ENTER.\n");
    m_bLoginCanceled = true;
    m_LoginTimer.Stop();
}

void CMasterSignalingManager::InitializeLogin(Msg::CLoginRequest& request)
{
    Utils::Log()->LogInfo(kLoginLog, L"InitializeLogin().\n");
    m_bLoginCanceled = false;
    if (request.autoRetry.IsSet())
        m_bAutoRetry = request.autoRetry.Get();

    Config::CConfigurationManager& config = Configuration();
    config.SetParameter(Config::Param::SipProxyServerInUse, config.GetCurrentSipController(), false, true);

    if (request.username.IsEmpty()) {
        Utils::Log()->LogWarning(kLoginLog, L"ProcessLoginRequest(): No user name provisioned.\n");
        return;
    }
    const Utils::CStringW userPart = Utils::CURI(request.username).GetUser();
    if (userPart == L"anonymous") {
        config.SetParameter(Config::Param::SipUserId, L"", false, true);
        config.SetParameter(Config::Param::SipUserAccount, L"anonymous", false, true);
        return;
    }

    SetUserAccount(request.username);
    // The secure flag keeps both values out of the configuration's log.
    config.SetParameter(Config::Param::SipUserPassword, request.password, true, true);
    config.SetParameter(Config::Param::SIPPasswordHA1, request.HA1Password, true, true);

    Utils::CStringW userId = userPart;
    const Utils::CStringW requested = request.userId.IsSet() ? request.userId.Get() : Utils::CStringW();
    if (config.GetBoolValue(Config::Param::EnableSipUserId, false) && !requested.IsEmpty())
        userId = requested;
    config.SetParameter(Config::Param::SipUserId, userId, false, true);
    request.userId.Set(userId);
    config.SetBoolParameter(Config::Param::VisitingUserPrimaryPhone, request.primaryDevice);

    const Utils::CStringW previous = config.GetStringValue(Config::Param::PrevSipUserAccount, L"");
    if (!previous.IsEmpty() && previous != request.username) {
        Msg::CConfigurationUpdatedEvent changed;
        changed.configCategory = kSipConfigCategory;
        changed.type = kControllerListChangeType;
        changed.param = Config::Param::SipControllerList;
        Post(changed);
        ReadRegistrationPolicy();
    }
}

void CMasterSignalingManager::SetUserAccount(const Utils::CStringW& userName)
{
    Config::CConfigurationManager& config = Configuration();
    const Utils::CStringW name = userName.IsEmpty() ? config.GetSipUserAccount() : userName;
    const Utils::CStringW user = Utils::CURI(name).GetUser();
    const Utils::CStringW domain = config.GetStringValue(Config::Param::SipDomain, L"");
    const Utils::CStringW account = domain.IsEmpty() ? user : Utils::CURI(user, domain).ToString();
    Utils::Log()->LogInfo(kLoginLog, L"Setting user account to: %ls\n", account.GetString());
    config.SetParameter(Config::Param::SipUserAccount, account, false, true);
}

void CMasterSignalingManager::ReadRegistrationPolicy()
{
    Config::CConfigurationManager& config = Configuration();
    m_bZTLCapable = false;
    m_sRegistrationPolicy = config.GetStringValue(Config::Param::SipRegProxyPolicy, L"");
    m_sFailbackPolicy = config.GetStringValue(Config::Param::FailbackPolicy, L"");
    m_nWindowSize = config.GetIntValue(Config::Param::RegistrationWindow, m_nWindowSize);
    if (m_sRegistrationPolicy == L"alternate") {
        Utils::Log()->LogInfo(kLoginLog, L"Registration Policy is Alternate setting window size to 1\n");
        m_nWindowSize = 1;
    }
    config.SetIntParameter(Config::Param::PrimaryProxyEnvironment, 0);
    config.SetParameter(Config::Param::ProxyServiceVersion, L"", false, true);
}

bool CMasterSignalingManager::HasSipConfigChanged()
{
    Config::CConfigurationManager& config = Configuration();
    const Utils::CStringW accountHost = Utils::CURI(config.GetSipUserAccount()).GetHostNoParams();
    const Utils::CStringW domain = config.GetStringValue(Config::Param::SipDomain, L"");
    Utils::Log()->LogInfo(kLoginLog, L"Comparing SIP Domains (%ls vs %ls)\n", accountHost.GetString(),
                          domain.GetString());
    if (accountHost != domain)
        return true;

    if (config.GetStringValue(Config::Param::SipRegProxyPolicy, L"") != m_sRegistrationPolicy)
        return true;
    if (m_sRegistrationPolicy == L"simultaneous" &&
        config.GetIntValue(Config::Param::RegistrationWindow, m_nWindowSize) != m_nWindowSize)
        return true;

    Utils::CArray<Config::CSipConfigParameter> servers;
    config.GetSipParameters(servers);
    RemoveDuplicateControllers(servers);
    const int serverCount = static_cast<int>(servers.GetCount());
    const int managerCount = GetSignalingManagerCount();
    if (serverCount < managerCount)
        return true;
    for (int id = 0; id < managerCount; ++id) {
        const std::shared_ptr<CSignalingManager> manager = GetSignalingManager(id);
        const Config::CSipConfigParameter& server = *servers.GetAt(id);
        if (!manager)
            continue;
        if (manager->GetProxyServer() != server.GetAddress() || manager->GetTransportPort() != server.GetPort() ||
            manager->GetTransportType() != server.GetTransport())
            return true;
    }

    if (m_pState->GetStateId() != STATE_IDLE) {
        if (serverCount > managerCount && CreateSignalingManagers(managerCount)) {
            for (int id = managerCount; id < GetSignalingManagerCount(); ++id)
                if (const std::shared_ptr<CSignalingManager> manager = GetSignalingManager(id))
                    manager->StartRegistration();
        }
    } else if (serverCount != managerCount) {
        return true;
    }

    m_sFailbackPolicy = config.GetStringValue(Config::Param::FailbackPolicy, m_sFailbackPolicy);
    return false;
}

Utils::CStringW CMasterSignalingManager::ChooseQPRServerAddress(const Utils::CStringW& server, int* port)
{
    Config::CConfigurationManager& config = Configuration();
    Utils::CArray<Utils::CHostAddress> configurationServers;
    config.GetHostAddressList(Config::Param::ConfigurationServerList, configurationServers);
    if (configurationServers.GetCount() > 0) {
        const Utils::CHostAddress& first = *configurationServers.GetAt(0);
        if (port)
            *port = first.GetPort() ? first.GetPort() : kQprDefaultPort;
        return first.GetHost();
    }
    if (port)
        *port = kQprDefaultPort;
    if (IsIPv4Literal(server))
        return server;

    Utils::CArray<Config::CSipConfigParameter> servers;
    config.GetSipParameters(servers);
    for (unsigned i = 0; i < servers.GetCount(); ++i) {
        const Config::CSipConfigParameter& entry = *servers.GetAt(static_cast<int>(i));
        if (entry.GetAddress() != server)
            continue;
        const Utils::CStringW dnsServer = config.GetStringValue(Config::Param::DnsServerInUse, L"");
        if (dnsServer.IsEmpty())
            Utils::Log()->LogWarning(
                kLoginLog,
                L"CMasterSignalingManager::StartQPRDataDownload: Could not get the DNS server from config \n");
        Utils::CTransportAddress resolved;
        if (CDnsUtils::PerformDNSResolution(Utils::WideToUtf8(dnsServer).GetString(),
                                            Utils::WideToUtf8(server).GetString(), entry.GetPort(), resolved) &&
            !resolved.GetHost().IsEmpty())
            return resolved.GetHost();
        break;
    }
    return server;
}

void CMasterSignalingManager::StartQPRDataDownload(const Utils::CStringW& server)
{
    if (m_pDataManager)
        m_pDataManager->StartDownload(ChooseQPRServerAddress(server, nullptr));
}

void CMasterSignalingManager::StartQPRDataDownload(const Utils::CStringW& server, bool withLoginTimer)
{
    if (!withLoginTimer) {
        StartQPRDataDownload(server);
        return;
    }
    Config::CConfigurationManager& config = Configuration();
    if (m_bAnonymous || !config.GetBoolValue(Config::Param::DiscoverQeltoEnvironment, false))
        return;
    if (m_pDataManager && m_pLoginRequest) {
        Utils::Log()->LogInfo(kLoginLog, L"RestartLoginTimer(nIntervalMs=%d ms): ENTER.\n",
                              static_cast<int>(kQprLoginTimeoutMs));
        m_LoginTimer.Stop();
        Utils::Log()->LogInfo(kLoginLog, L"StartLoginTimer(): ENTER.\n");
        if (!m_bLoginCanceled && !m_LoginTimer.IsActive()) {
            Utils::Log()->LogInfo(kLoginLog, L"Starting login timer.\n");
            m_LoginTimer.SetTimeout(kQprLoginTimeoutMs);
            m_LoginTimer.Start();
        }
        int port = kQprDefaultPort;
        const Utils::CStringW address = ChooseQPRServerAddress(server, &port);
        m_pDataManager->StartDownload(address, port, true);
    }
    if (config.ConnectQprDataAdaptor() != Config::CONFIG_SUCCESS)
        m_pState->CompleteLogin(*this, 0, Config::kResultRegistrationFailed, true, nullptr);
}

} // namespace Control
