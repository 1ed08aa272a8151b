// CWRTCAudioAdaptor: what every call is given: SRTP capabilities, RTCP SDES
// texts, the monitoring server, the QoS values from configuration.
#include "agent/settings/byid/ApplicationSettings.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/DnsUtils.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/network/NetworkManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

namespace {

constexpr int32_t kSipAllocation = 2;

} // namespace

void CWRTCAudioAdaptor::AddSRTPCapabilities(const Utils::CMediaCapabilities& capabilities)
{
    WRTCTrace(Utils::LOG_INFO, "WEQMedia::CWRTCAudioAdaptor::AddSRTPCapabilities", "Set SRTP: %d",
              capabilities.IsSRTPEnabled() ? 1 : 0);
    m_mediaCapabilities.SetSRTPEnabled(capabilities.IsSRTPEnabled());
    m_mediaCapabilities.SetCapabilityNegotiation(capabilities.IsCapabilityNegotiation());
    if (&capabilities == &m_mediaCapabilities)
        return;
    m_mediaCapabilities.RemoveAllCapabilityCfgs();
    for (unsigned i = 0; i < capabilities.GetCapabilityCfgCount(); ++i)
        m_mediaCapabilities.AddCapabilityCfg(*capabilities.GetCapabilityCfgAt(static_cast<int>(i)));
}

// The SRTP contexts belong to the calls.
void CWRTCAudioAdaptor::InitializeSRTP()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::InitializeSRTP", "Enter");
}

void CWRTCAudioAdaptor::DeleteSRTP()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::DeleteSRTP", "Enter");
}

void CWRTCAudioAdaptor::SetSRTP(bool enabled)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::SetSRTP", "Set SRTP: %d", enabled ? 1 : 0);
    m_mediaCapabilities.SetSRTPEnabled(enabled);
}

void CWRTCAudioAdaptor::SetSDESParamValues(const Utils::CStringW& cname, const Utils::CStringW& phone,
                                           const Utils::CStringW& tool)
{
    m_sdesCname = cname;
    m_sdesPhone = phone;
    m_sdesTool = tool;
    Utils::Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"SetSDESParamValues():\n CNAME: %ls \n Tool: %ls \n Phone: %ls \n",
                           cname.GetString(), tool.GetString(), phone.GetString());
}

void CWRTCAudioAdaptor::SetRtcpMonitorParameters(const Utils::CStringW& server, int32_t port)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetRtcpMonitorParameters";
    if (server.IsEmpty()) {
        m_monitoringEnabled = false;
        return;
    }
    char addresses[CDnsUtils::MAX_A_RECORDS][16] = {};
    int count = 0;
    const Utils::CStringA name = Utils::WideToUtf8(server);
    if (!CDnsUtils::GetDNSARec(name.GetString(), addresses, CDnsUtils::MAX_A_RECORDS, &count) || count < 1) {
        // Reports to an unknown address would go nowhere.
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Cannot resolve the monitoring server %s; monitoring is off",
                  name.GetString());
        m_monitoringEnabled = false;
        return;
    }
    m_monitoringEnabled = true;
    m_monitoringServer = Utils::NarrowToWide(addresses[0]);
    m_monitoringPort = port;
    Utils::Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"SetRtcpMonitorParameters: Zelk Server is %ls:%d\n",
                           m_monitoringServer.GetString(), m_monitoringPort);
}

void CWRTCAudioAdaptor::SetLocalIPAddress(const Utils::CStringW& address)
{
    IWEQAudioAdaptor::SetLocalIPAddress(address);
    m_localIPAddressText.Empty();
}

Utils::CStringA CWRTCAudioAdaptor::RtcpCname()
{
    Config::IConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    if (m_localIPAddressText.IsEmpty())
        Network::CNetworkManager::GetInstance()->GetLocalIPAddress(m_localIPAddressText);
    const Utils::CStringW cname =
        configuration.GetIntValue(Config::Param::SignalingProtocolAllocation, 0) == kSipAllocation
            ? L"sip:" + configuration.GetStringValue(Config::Param::SipUserId, L"") + L"@" + m_localIPAddressText
            : L"exs" + configuration.GetStringValue(Config::Param::SipUserAccount, L"") + L"@" + m_localIPAddressText;
    return Utils::WideToUtf8(cname);
}

void CWRTCAudioAdaptor::LoadQoSSettings()
{
    Config::IConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    if (configuration.GetBoolValue(Config::Param::EnableLocalQOS, false)) {
        m_dscpAudio = 0;
        m_layer2PriorityAudio = -1;
        if (configuration.GetBoolValue(WEQConfigurationModule::kEnableAudioDSCP, false))
            m_dscpAudio = configuration.GetIntValue(Config::Param::DscpForAudio, 46);
        if (configuration.GetBoolValue(WEQConfigurationModule::kEnableAudio802, false))
            m_layer2PriorityAudio = configuration.GetIntValue(Config::Param::Layer2PriorityForAudio, 6);
    } else {
        // The values the profile-manager service supplied.
        m_dscpAudio = configuration.GetIntValue(Config::Param::QPRDscpForAudio, 46);
        m_layer2PriorityAudio = configuration.GetIntValue(Config::Param::QPRLayer2PriorityForAudio, 6);
    }
}

} // namespace WEQMedia
