#pragma once
// The configuration values a switch's LLDP unit sets: port VLAN and server
// lists always; network policies, a voice VLAN name and the maker's QoS byte
// only under the receive condition (the station takes its address by DHCP,
// or has none). A network policy, once applied, wins over VLAN names and the
// QoS byte for the rest of the run; a voice VLAN name wins over the byte.
#include "adaptor/lldp/LLDPParser.h"
#include "core/data/ConfigRecords.h"

namespace LLDP {

// What has set the voice VLAN and QoS mode so far in the run.
enum PolicyState : int {
    POLICY_NONE = -1,
    POLICY_NETWORK = 0,
    POLICY_VLAN_NAME = 1,
    POLICY_MAKER_QOS = 2,
};

// The values as name/value records, decimal texts, in the order they are
// applied; policyState moves as they are.
CConfigData ApplyValues(const CLLDPReceivedValues& received, bool receiveCondition, PolicyState& policyState);

} // namespace LLDP
