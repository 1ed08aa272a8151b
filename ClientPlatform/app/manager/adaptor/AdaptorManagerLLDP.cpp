// The adaptor manager's LLDP side: the start test and the copy of the
// settings into the LLDP adaptor's items.
#include "adaptor/lldp/LLDPDataAdaptor.h"
#include "adaptor/lldp/LLDPItems.h"
#include "adaptor/lldp/LLDPSettings.h"
#include "core/params/ParameterNumbers.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/ConfigurationManager.h"

namespace Control {

namespace {

constexpr int kLLDPRunning = 1;
// The file server's turn among the settings below.
constexpr int32_t kFileServerSetting = -2;

struct CLLDPSetting {
    int32_t parameter;
    unsigned item;
};

// The settings copied in, in this order (the file server is chosen between
// the TLS and the HTTP one).
constexpr CLLDPSetting kLLDPSettings[] = {
    {Config::Param::LLDPEnabled, CLLDPItems::MODE},
    {Config::Param::OwnMacAddress, CLLDPItems::MAC_ADDRESS},
    {Config::Param::OwnIPAddress, CLLDPItems::OWN_ADDRESS},
    {Config::Param::SubnetMask, CLLDPItems::SUBNET_MASK},
    {Config::Param::RouterInUse, CLLDPItems::ROUTER},
    {Config::Param::SipProxyServerInUse, CLLDPItems::SIP_PROXY},
    {Config::Param::CnaServerInUse, CLLDPItems::CNA_SERVER},
    {kFileServerSetting, CLLDPItems::FILE_SERVER},
    {Config::Param::PhoneModelIdentifierComplete, CLLDPItems::MODEL},
    {Config::Param::PhoneSerialNumber, CLLDPItems::SERIAL_NUMBER},
    {Config::Param::RfsNameInUse, CLLDPItems::FIRMWARE},
    {Config::Param::ApplicationNameInUse, CLLDPItems::APPLICATION},
    {Config::Param::Ethernet1InterfaceStatus, CLLDPItems::ETHERNET1_STATUS},
    {Config::Param::Ethernet2InterfaceStatus, CLLDPItems::ETHERNET2_STATUS},
    {Config::Param::Layer2QosMode, CLLDPItems::LAYER2_QOS_MODE},
    {Config::Param::VlanIdInUse, CLLDPItems::VLAN_ID},
    {Config::Param::Layer2PriorityForAudio, CLLDPItems::PRIORITY_AUDIO},
    {Config::Param::Layer2PriorityForSignalling, CLLDPItems::PRIORITY_SIGNALLING},
    {Config::Param::DscpForAudio, CLLDPItems::DSCP_AUDIO},
    {Config::Param::DscpForSignaling, CLLDPItems::DSCP_SIGNALLING},
    {Config::Param::UseDHCP, CLLDPItems::DHCP},
    {Config::Param::PoEConservationSupport, CLLDPItems::POE_CONSERVATION_SUPPORT},
    {Config::Param::PoEConservationMode, CLLDPItems::POE_CONSERVATION_MODE},
    {Config::Param::LayerQosTaggingStatus, CLLDPItems::TAGGING},
    {Config::Param::Ethernet1InterfaceCurrentOperationalMode, CLLDPItems::ETHERNET1_MODE},
    {Config::Param::ManufacturerName, CLLDPItems::MANUFACTURER},
    {Config::Param::LLDPTimeToLive, CLLDPItems::TIME_TO_LIVE},
    {Config::Param::LLDPSystemName, CLLDPItems::SYSTEM_NAME},
    {Config::Param::EthernetBridge, CLLDPItems::ETHERNET_BRIDGE},
    {Config::Param::MediumAttachmentUnit, CLLDPItems::MAU_TYPE},
    {Config::Param::PowerOverEthernet, CLLDPItems::POE_USED},
    {Config::Param::TypicalPOEConsumed, CLLDPItems::POWER_TYPICAL},
    {Config::Param::MaximumPOEConsumed, CLLDPItems::POWER_MAXIMUM},
    {Config::Param::Cons1POEConsumed, CLLDPItems::POWER_CONSERVATION},
    {Config::Param::SNMPSystemObjectID, CLLDPItems::MANAGEMENT_ADDRESS},
};

} // namespace

bool CAdaptorManager::UpdateLLDPSettings()
{
    if (!m_lldp)
        return false;
    for (const CLLDPSetting& setting : kLLDPSettings) {
        Utils::CStringW text;
        const bool read = setting.parameter == kFileServerSetting
                              ? LLDP::ReadFileServerInUse(*m_config, text)
                              : m_config->GetParameter(setting.parameter, text, false) == 0;
        if (!read)
            return false;
        m_lldp->SetItem(setting.item, text);
    }
    m_lldp->Rebuild();
    return true;
}

bool CAdaptorManager::StartLLDP()
{
    if (!m_lldp)
        return false;
    if (m_lldp->GetState() == kLLDPRunning)
        return true;
    return m_lldp->Initialize(m_config->GetIntValue(Config::Param::LLDPEnabled, -1)) && UpdateLLDPSettings() &&
           m_lldp->Start() == 0;
}

} // namespace Control
