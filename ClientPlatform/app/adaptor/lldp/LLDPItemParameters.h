#pragma once
// Which configuration parameter feeds each item of the LLDP unit: the one
// the adaptor manager copies in before the start ("copied") and the one whose
// change the adaptor itself takes ("watched"). The file server is chosen
// between the TLS and the HTTP one (LLDPSettings.h) in both cases.
#include "adaptor/lldp/LLDPItems.h"
#include "core/params/ParameterNumbers.h"

#include <cstdint>

namespace LLDP {

constexpr int32_t kNoParameter = -1;
constexpr int32_t kFileServerParameters = -2;

struct CItemParameters {
    unsigned item;
    int32_t copied;
    int32_t watched;
};

namespace P = Config::Param;

inline constexpr CItemParameters kItemParameters[] = {
    {CLLDPItems::MODE, P::LLDPEnabled, kNoParameter},
    {CLLDPItems::MAC_ADDRESS, P::OwnMacAddress, P::OwnMacAddress},
    {CLLDPItems::OWN_ADDRESS, P::OwnIPAddress, P::OwnIPAddress},
    {CLLDPItems::SUBNET_MASK, P::SubnetMask, P::SubnetMask},
    {CLLDPItems::ROUTER, P::RouterInUse, P::RouterInUse},
    {CLLDPItems::SIP_PROXY, P::SipProxyServerInUse, P::SipProxyServerInUse},
    {CLLDPItems::CNA_SERVER, P::CnaServerInUse, P::CnaServerInUse},
    {CLLDPItems::FILE_SERVER, kFileServerParameters, kFileServerParameters},
    {CLLDPItems::MODEL, P::PhoneModelIdentifierComplete, P::PhoneModelIdentifierComplete},
    {CLLDPItems::SERIAL_NUMBER, P::PhoneSerialNumber, P::SerialNumber},
    {CLLDPItems::FIRMWARE, P::RfsNameInUse, P::RfsNameInUse},
    {CLLDPItems::APPLICATION, P::ApplicationNameInUse, P::ApplicationNameInUse},
    {CLLDPItems::MANUFACTURER, P::ManufacturerName, P::ManufacturerName},
    {CLLDPItems::SYSTEM_NAME, P::LLDPSystemName, P::LLDPSystemName},
    {CLLDPItems::ETHERNET1_STATUS, P::Ethernet1InterfaceStatus, P::Ethernet1InterfaceStatus},
    {CLLDPItems::ETHERNET2_STATUS, P::Ethernet2InterfaceStatus, kNoParameter},
    {CLLDPItems::LAYER2_QOS_MODE, P::Layer2QosMode, P::Layer2QosMode},
    {CLLDPItems::VLAN_ID, P::VlanIdInUse, P::VlanIdInUse},
    {CLLDPItems::PRIORITY_AUDIO, P::Layer2PriorityForAudio, P::Layer2PriorityForAudio},
    {CLLDPItems::PRIORITY_SIGNALLING, P::Layer2PriorityForSignalling, P::Layer2PriorityForSignalling},
    {CLLDPItems::DSCP_AUDIO, P::DscpForAudio, P::DscpForAudio},
    {CLLDPItems::DSCP_SIGNALLING, P::DscpForSignaling, P::DscpForSignaling},
    {CLLDPItems::POE_CONSERVATION_MODE, P::PoEConservationMode, kNoParameter},
    {CLLDPItems::POE_CONSERVATION_SUPPORT, P::PoEConservationSupport, P::PoEConservationSupport},
    {CLLDPItems::TAGGING, P::LayerQosTaggingStatus, kNoParameter},
    {CLLDPItems::DHCP, P::UseDHCP, kNoParameter},
    {CLLDPItems::ETHERNET1_MODE, P::Ethernet1InterfaceCurrentOperationalMode, kNoParameter},
    {CLLDPItems::TIME_TO_LIVE, P::LLDPTimeToLive, P::LLDPTimeToLive},
    {CLLDPItems::ETHERNET_BRIDGE, P::EthernetBridge, P::EthernetBridge},
    {CLLDPItems::MAU_TYPE, P::MediumAttachmentUnit, P::MediumAttachmentUnit},
    {CLLDPItems::POE_USED, P::PowerOverEthernet, P::PowerOverEthernet},
    {CLLDPItems::POWER_TYPICAL, P::TypicalPOEConsumed, P::TypicalPOEConsumed},
    {CLLDPItems::POWER_MAXIMUM, P::MaximumPOEConsumed, P::MaximumPOEConsumed},
    {CLLDPItems::POWER_CONSERVATION, P::Cons1POEConsumed, P::Cons1POEConsumed},
    {CLLDPItems::MANAGEMENT_ADDRESS, P::SNMPSystemObjectID, P::SNMPSystemObjectID},
};

} // namespace LLDP
