#include "adaptor/signal/zhsip/UserRecord.h"

#include "core/base/IPv4.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"

#include <cstring>

namespace {

constexpr uint16_t kSipPort = 5060;
constexpr uint16_t kSipsPort = 5061;
constexpr unsigned kTriedServersStep = 10;

Utils::CLogger* UserRecordLog()
{
    return Utils::CLogger::GetInstance();
}

// True when the address text starts with a "sip:" or "sips:" scheme.
bool HasSipScheme(const Utils::CStringW& address)
{
    Utils::CStringW scheme = Utils::CURI(address).GetScheme();
    scheme.MakeLower();
    return scheme == L"sip" || scheme == L"sips";
}

} // namespace

CUserRecord::CUserRecord() : sipPrefix(L"sip:"), triedServers(kTriedServersStep, kTriedServersStep) {}

Config::CConfigurationManager& CUserRecord::Configuration() const
{
    return m_configuration ? *m_configuration : *Config::CConfigurationManager::GetInstance();
}

void CUserRecord::SetLocalAddress(const Utils::CStringW& address)
{
    const uint16_t port = localAddress.GetPort();
    localAddress.Set(address, 0);
    localAddress.SetPort(port);
}

void CUserRecord::SetIdentity(const Utils::CStringW& user, const Utils::CStringW& pass, const Utils::CStringW& id,
                              const Utils::CStringW& display, const Utils::CStringW& ha1)
{
    userName = user;
    password = pass;
    userId = id;
    displayName = display;
    ha1Password = ha1;
    passwordA = Utils::WideToUtf8(password);
    ha1PasswordA = Utils::WideToUtf8(ha1Password);
    displayNameA = Utils::WideToUtf8(displayName);
}

void CUserRecord::SetSipPrefix()
{
    const bool secure = configuration.secureMedia && Configuration().GetBoolValue(Config::Param::EnforceSipsUri, false);
    sipPrefix = secure ? L"sips:" : L"sip:";
}

void CUserRecord::SetLocalPort(int32_t port)
{
    localAddress.SetPort(static_cast<uint16_t>(port));
}

void CUserRecord::BuildUserAddresses()
{
    const Utils::CStringW userPart = Utils::CURI(userName).GetUser();
    const Utils::CStringW local = localAddress.GetHost();

    lineSetName = sipPrefix + userPart + L"@" + local;
    lineSetNameA = Utils::WideToUtf8(lineSetName);
    lineSetAddress = Utils::WideToUtf8(local);
    anonymousLineSetName = sipPrefix + L"anonymous@" + local;
    anonymousLineSetNameA = Utils::WideToUtf8(anonymousLineSetName);
    UserRecordLog()->LogInfo(Utils::LOG_CAT_SIGADAP, L"user id is %ls.\n", userPart.GetString());

    if (peerToPeer) {
        userName = lineSetName;
    } else {
        proxyDomain = Utils::CURI(userName).GetHost();
        const Utils::CStringW sipDomain = Configuration().GetStringValue(Config::Param::SipDomain, L"");
        const Utils::CStringW domain = sipDomain.IsEmpty() ? serverAddress.GetAddress() : sipDomain;
        if (userName.Find(L'@') >= 0) {
            // A scheme is put in front once: the addresses are built again
            // once the local port is known.
            if (!HasSipScheme(userName))
                userName = sipPrefix + userName;
        } else {
            userName = sipPrefix + userPart + L"@" + domain;
        }
        anonymousUserAddress = sipPrefix + L"anonymous@" + domain;
    }
    contactAddress = userPart + L"@" + Utils::CHostAddress(local, localAddress.GetPort()).ToString();
}

void CUserRecord::SelectTransport()
{
    if (peerToPeer) {
        transportType = UA_TRANSPORT_UDP;
        if (tcpUdpListeningPort >= listeningPortRangeStart && tcpUdpListeningPort <= listeningPortRangeEnd)
            listeningPortRangeStart = static_cast<uint16_t>(tcpUdpListeningPort);
        return;
    }
    switch (transportCode) {
    case DNS_TRANSPORT_TCP:
        transportType = UA_TRANSPORT_TCP;
        break;
    case DNS_TRANSPORT_UDP:
        transportType = UA_TRANSPORT_UDP;
        break;
    default:
        transportType = UA_TRANSPORT_TLS;
        break;
    }
    if (listeningPortRangeStart == 1024 && listeningPortRangeEnd == 65535) {
        const int32_t port = transportType == UA_TRANSPORT_TLS ? tlsListeningPort : tcpUdpListeningPort;
        listeningPortRangeStart = static_cast<uint16_t>(port);
    }
    if (serverAddress.GetPort() == 0)
        serverAddress.SetPort(transportCode == DNS_TRANSPORT_TLS ? kSipsPort : kSipPort);
}

bool CUserRecord::WasTried(const CDnsResult& result) const
{
    for (unsigned i = 0; i < triedServers.GetCount(); ++i) {
        if (strcmp(triedServers.GetAt(static_cast<int>(i))->address, result.address) == 0)
            return true;
    }
    return false;
}

void CUserRecord::UseServer(const CDnsResult& result, const Utils::CStringW& hostText)
{
    transportCode = result.transport;
    serverAddress = Utils::CHostAddress(hostText, result.port);
    serverAddress.SetResolvedAddress(Utils::NarrowToWide(result.address));
    triedServers.Add(result);
}

void CUserRecord::StoreControllerPort(const Utils::CStringW& hostText, uint16_t port) const
{
    Config::CConfigurationManager& config = Configuration();
    Utils::CArray<Config::CSipConfigParameter> servers;
    config.GetSipParameters(servers);
    for (unsigned i = 0; i < servers.GetCount(); ++i) {
        Config::CSipConfigParameter& server = *servers.GetAt(static_cast<int>(i));
        if (server.GetAddress() != hostText)
            continue;
        server.SetPort(port);
        config.SetParameter(Config::Param::SipControllerList, Config::SipConfigParametersToText(servers),
                            server.GetDataSource(), false, true);
        return;
    }
}

int CUserRecord::ResolveServerAddress()
{
    const Utils::CTransportAddress* first = configuration.serverList.GetAt(0);
    if (!first) {
        UserRecordLog()->LogError(Utils::LOG_CAT_SIGADAP, "ResolveServerAddress: no server configured.\n");
        return 0;
    }
    const Utils::CTransportAddress entry = *first;
    const Utils::CStringW& host = entry.GetHost();
    if (Utils::ParseDottedIPv4(host)) {
        serverAddress = entry;
        transportCode = configuration.transportType == Config::SIP_TRANSPORT_AUTO ? Config::SIP_TRANSPORT_TLS
                                                                                  : configuration.transportType;
        return 1;
    }

    if (configuration.dnsServers.GetCount() == 0)
        configuration.dnsServers.Add(Utils::CStringW());
    const Utils::CStringA dnsServer = Utils::WideToUtf8(*configuration.dnsServers.GetAt(0));
    CDnsResult results[CDnsUtils::MAX_RESULTS];
    int count = 0;
    if (!CDnsUtils::PerformDNSResolution(Utils::WideToUtf8(host).GetString(), dnsServer.GetString(), transportCode,
                                         results, CDnsUtils::MAX_RESULTS, &count) ||
        count <= 0) {
        UserRecordLog()->LogError(Utils::LOG_CAT_SIGADAP, "Unable to resolve host name.\n");
        return 0;
    }
    results[0].port = entry.GetPort();

    for (int i = 0; i < count; ++i) {
        if (WasTried(results[i]))
            continue;
        UseServer(results[i], host);
        StoreControllerPort(host, results[i].port);
        return 1;
    }
    // Every result was used since the last rotation: start over.
    triedServers.DeleteAll();
    UseServer(results[0], host);
    return 1;
}

void CUserRecord::Dump() const
{
    Utils::CLogger* log = UserRecordLog();
    constexpr int kCat = Utils::LOG_CAT_SIGADAP;
    // Debug lines only: the address texts are built only when they are written.
    if (!log->IsLogEnabled(kCat, Utils::LOG_DEBUG))
        return;
    log->LogDebug(kCat, L"User Record for user= %ls.\n", userName.GetString());
    log->LogDebug(kCat, "Line set name= %s.\n", lineSetNameA.GetString());
    log->LogDebug(kCat, "Line set address= %s.\n", lineSetAddress.GetString());
    log->LogDebug(kCat, L"Proxy domain= %ls.\n", proxyDomain.GetString());
    log->LogDebug(kCat, L"Server address= %ls.\n", serverAddress.ToString().GetString());
    log->LogDebug(kCat, "Server port= %d.\n", static_cast<int>(serverAddress.GetPort()));
    log->LogDebug(kCat, L"User name: %ls\n", userName.GetString());
    log->LogDebug(kCat, "Registration State= %d.\n", registrationState);
    log->LogDebug(kCat, "Transport Type= %d.\n", transportType);
    log->LogDebug(kCat, "Registration Duration= %d.\n", registrationDuration);
}
