// CStationParts: the channel's host values, the downlink and the start and
// end of the station's call control.
#include "manager/h323/signal/StationParts.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/QoSParameter.h"
#include "manager/h323/StationSettings.h"
#include "manager/h323/calls/CallControllerObserver.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/signal/H323Controller.h"
#include "manager/h323/station/StationInfo.h"

#include <arpa/inet.h>

namespace H323Control {
namespace {

constexpr int kPartsLog = Utils::LOG_CAT_H323EVENTS;

} // namespace

CStationParts::CStationParts(com::qelto::sip::ZHSyncLock& stateLock, Config::CConfigurationManager& config,
                             H323::CH323Config& h323Config)
    : m_stateLock(stateLock), m_config(config), m_h323Config(h323Config),
      m_channel(*H323::CH225Q931CallControl::GetInstance()), m_processor(stateLock)
{
}

CStationParts::~CStationParts()
{
    Stop();
}

bool CStationParts::InitializeCalls(ICallChannelState* channelState, IDLTXTransport* transport,
                                    ICallControllerObserver* observer)
{
    m_channelState = channelState;
    CStationCallLinks links;
    links.station = CStationInfo::GetInstance();
    links.processor = &m_processor;
    links.channel = channelState;
    links.config = &m_config;
    links.stateLock = &m_stateLock;
    links.conferenceSessions = m_conferenceSessions;
    links.dialingRules = m_dialingRules;
    links.contactFromExtension = m_contactFromExtension;
    m_calls = std::make_unique<CStationCallControl>(links);
    CCallController& calls = m_calls->Controller();
    if (!m_processor.Initialize(transport, &calls)) {
        Utils::Log()->LogError(kPartsLog, L"ERROR: Failed to initialize DLTXMsgProcessor\n");
        return false;
    }
    if (!calls.Initialize(&m_processor, this, &m_h323Config, 0)) {
        Utils::Log()->LogError(kPartsLog, L"ERROR: H323SignalMgr: Failed to initialize call controller\n");
        return false;
    }
    calls.SetObserver(observer);
    return true;
}

bool CStationParts::InitializeChannel(CH323Controller& controller, H323::IH245Link& h245)
{
    m_controller = &controller;
    if (!m_channel.initialize(this, &h245, this, &controller)) {
        Utils::Log()->LogError(kPartsLog, L"ERROR: H225Q931CallControl initialize failed.\n");
        return false;
    }
    m_channel.setNoControlQoS(m_h323Config.noControlChannelQoS);
    return true;
}

void CStationParts::Stop()
{
    m_processor.Stop();
    m_calls.reset();
}

bool CStationParts::IsTTSMode()
{
    return m_channelState && m_channelState->IsTTSMode();
}

uint32_t CStationParts::GetModuleId()
{
    const H323::CRASControl* ras = H323::CRASControl::Existing();
    return ras ? ras->ModuleId() : 0;
}

H323::FeatureNegotiatorController* CStationParts::GetFeatureNegotiator()
{
    return m_controller ? m_controller->FeatureNegotiator() : nullptr;
}

bool CStationParts::GetTerminalType(asn1per::Value& endpointType)
{
    endpointType.Set("terminal");
    return true;
}

uint32_t CStationParts::GetLocalAddress()
{
    if (m_h323Config.localIpAddress.IsEmpty())
        return 0;
    const in_addr_t address = inet_addr(Utils::WideToNarrow(m_h323Config.localIpAddress).GetString());
    return address == INADDR_NONE ? 0 : address;
}

bool CStationParts::IsCallActive()
{
    return m_calls && m_calls->Controller().GetNumLocalCalls();
}

int CStationParts::GetMaxNonAudioBitRate()
{
    return m_config.GetSessionMaxBitRate() - m_config.GetIntValue(Config::Param::MediaMaxBitRateAudio, 64);
}

bool CStationParts::GetSignallingPortBand(int& low, int& high)
{
    uint16_t first = 0;
    uint16_t last = 0;
    if (!H323::GetCallSignalPortRange(m_config, first, last))
        return false;
    low = first;
    high = last;
    return true;
}

H323::STcpKeepalive CStationParts::GetTcpKeepalive()
{
    return {m_h323Config.keepAliveEnabled, m_h323Config.keepAliveTime, m_h323Config.keepAliveInterval,
            m_h323Config.keepAliveFourthValue};
}

H323::SSignallingQoS CStationParts::GetControlQoS()
{
    H323::SSignallingQoS qos;
    H323::GetSignallingQoS(m_config, qos.priority, qos.dscp);
    return qos;
}

void CStationParts::ReceivedQoSInfo(const asn1per::Value& parameters)
{
    for (const H323::SQoSParameter& parameter : H323::DecodeQoSParameters(parameters))
        m_controller->ReceivedQoSInfo(1, &parameter);
}

void CStationParts::ReceivedGatekeeperList(const asn1per::Value& gatekeepers)
{
    m_controller->ReceivedChannelGatekeeperList(gatekeepers);
}

void CStationParts::ReceivedSignalingRecoveryParameter(const std::vector<uint8_t>& data)
{
    H323::SSignalingRecoveryParameters parameters;
    // Parameters of another length are none: the controller logs it.
    const bool read = H323::CRASControl::ReadRecoveryParameters(data, parameters);
    m_controller->ReceivedSignalingRecoveryParameter(read ? &parameters : nullptr);
}

void CStationParts::DLTXReceived(const unsigned char* bytes, int length)
{
    ZH_LOCK_SCOPE(m_stateLock);
    m_processor.ParseMsg(bytes, length);
}

void CStationParts::OnThreadStarted(const Utils::CStringW& name)
{
    Utils::Log()->LogDebug(kPartsLog, L"H323: thread %ls started.\n", name.GetString());
}

void CStationParts::OnThreadEnded(const Utils::CStringW& name)
{
    Utils::Log()->LogDebug(kPartsLog, L"H323: thread %ls ended.\n", name.GetString());
}

} // namespace H323Control
