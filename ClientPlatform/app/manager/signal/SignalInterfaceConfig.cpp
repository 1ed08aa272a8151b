// The signal interface as its adaptor's helper: the configuration record
// the adaptor builds its user agent from.
#include "manager/signal/SignalInterface.h"

#include "adaptor/signal/zhsip/SipConfigInformation.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/network/NetworkManager.h"
#include "manager/signal/SipTraceFile.h"

#include <algorithm>

namespace {

constexpr int32_t kUdp = 0;
constexpr int32_t kTls = 2;

// The layer-2 priority and DSCP of signaling packets: the local QoS
// settings (each only when enabled) or the profile manager's.
void ReadSignalingQos(Config::IConfigurationManager& config, CSipConfigInformation& info)
{
    namespace P = Config::Param;
    if (config.GetBoolValue(P::EnableLocalQOS, false)) {
        info.signalingLayer2Priority = config.GetBoolValue(P::EnableLayer2PriorityForSignalling, false)
                                           ? config.GetIntValue(P::Layer2PriorityForSignalling, -1)
                                           : 0;
        info.signalingDscp =
            config.GetBoolValue(P::EnableDSCPForSignaling, false) ? config.GetIntValue(P::DscpForSignaling, -1) : 0;
    } else {
        info.signalingLayer2Priority = config.GetIntValue(P::QPRLayer2PriorityForSignalling, -1);
        info.signalingDscp = config.GetIntValue(P::QPRDscpForSignaling, -1);
    }
}

// The signaling port range: SigPortLow up to SigPortLow + SigPortRange in
// 16-bit arithmetic (so the high end may wrap below the low one), kept as
// smaller and larger end.
void ReadSignalingPortRange(Config::IConfigurationManager& config, CSipConfigInformation& info)
{
    const auto low = static_cast<uint16_t>(config.GetIntValue(Config::Param::SigPortLow, -1));
    const auto high =
        static_cast<uint16_t>(low + static_cast<uint16_t>(config.GetIntValue(Config::Param::SigPortRange, -1)));
    info.sigPortRangeStart = std::min(low, high);
    info.sigPortRangeEnd = std::max(low, high);
}

// The configured local address: OverrideLocalIPAddress unless it is empty
// or "0.0.0.0".
Utils::CStringW ConfiguredLocalAddress(Config::IConfigurationManager& config)
{
    const Utils::CStringW address = config.GetStringValue(Config::Param::OverrideLocalIPAddress, L"");
    return address == L"0.0.0.0" ? Utils::CStringW() : address;
}

} // namespace

bool CSignalInterface::GetConfigInformation(CSipConfigInformation& info)
{
    namespace P = Config::Param;
    Config::CConfigurationManager& config = Configuration();

    info.serverList.DeleteAll();
    info.serverList.Add(Utils::CTransportAddress(m_proxyServer, static_cast<uint16_t>(m_transportPort)));

    info.userName = m_userName;
    info.password = m_password;
    info.userId = m_userId;
    info.ha1Password = m_ha1Password;
    info.displayName = config.GetStringValue(P::SipUserDisplayname, L"");

    const int32_t explicitPort = config.GetSipPortOverride();
    if (explicitPort != -1) {
        info.sipPort = explicitPort;
        info.secureSipPort = explicitPort;
    } else {
        info.sipPort = config.GetIntValue(P::DefaultSipPort, -1);
        info.secureSipPort = config.GetIntValue(P::DefaultSipPortSecure, -1);
    }
    info.maxNotifyUsers = config.GetIntValue(P::EventNotifyQeltoMaxUsers, -1);

    info.transportType = m_transportType;
    info.secureMedia = config.IsSrtpRequested() && m_transportType == kTls;
    info.unencryptedMediaAllowed = config.IsUnencryptedMediaAllowed();

    info.registrationTimer = config.GetIntValue(P::RegistrationTimer, -1);
    info.lineReservationTimer = config.GetIntValue(P::LineReservationTimer, -1);
    ReadSignalingQos(config, info);

    info.peerToPeerAllowed = m_peerToPeer;
    info.nativeTransportLibrary = config.GetBoolValue(P::UseZhsipUANativeTransportLibrary, false);
    info.quadZeroesForHold = config.GetBoolValue(P::UseQuadZeroesForHold, false);
    info.sipTraceOn = CSipTraceFile::IsOn();

    info.tcpKeepAliveOn = config.GetBoolValue(P::TcpKeepAliveStatus, false);
    info.tcpKeepAliveTime = config.GetIntValue(P::TcpKeepAliveTime, -1);
    info.tcpKeepAliveInterval = config.GetIntValue(P::TcpKeepAliveInterval, -1);
    info.tcpKeepAliveRetries = config.GetIntValue(P::TcpKeepAliveRetry, -1);

    info.fastResponseTimeout = config.GetIntValue(P::FastResponseTimeout, -1);
    info.waitForInviteResponseTimeout = config.GetIntValue(P::WaitForInviteResponseTimeout, -1);
    info.waitForRegistrationTimer = config.GetIntValue(P::WaitForRegistrationTimer, -1);
    info.waitForUnregistrationTimer = config.GetIntValue(P::WaitForUnregistrationTimer, -1);

    info.lineAppearanceIdFormat = config.GetStringValue(P::ServerLineAppearanceIdFormat, L"+qelto-zq-line=%d");
    info.lineOwnerFormat = config.GetStringValue(P::ServerLineOwnerFormat, L"uri-user=%s");
    info.lineOwnerDomainFormat = config.GetStringValue(P::ServerLineOwnerDomainFormat, L"uri-domain=%s");
    info.userAgentText = config.GetProductDescription();

    ReadSignalingPortRange(config, info);

    const Utils::CStringW localAddress = ConfiguredLocalAddress(config);
    if (!localAddress.IsEmpty())
        info.localAddress = localAddress;
    Network::CNetworkManager* network = Network::CNetworkManager::GetInstance();
    if (m_transportType == kUdp) {
        Utils::CStringW server = m_proxyServer;
        if (!network->DetermineLocalIPAddress(server, static_cast<uint16_t>(m_transportPort), info.localAddress)) {
            Utils::CLogger::GetInstance()->LogError(
                Utils::LOG_CAT_SIGNAL, "GetConfigInformation(): Error unable to discover local IP Address for UDP\n");
            return false;
        }
    }

    Utils::CStringW text;
    info.dnsServers.DeleteAll();
    info.dnsServers.Add(network->GetDnsServer(text) ? text : Utils::CStringW());
    info.hostName = network->GetHostName(text) ? text : Utils::CStringW();
    info.fullyQualifiedHostName = network->GetFullyQualifiedHostName(text) ? text : Utils::CStringW();

    info.logFilesFolder = config.GetLogDirectory();
    return true;
}
