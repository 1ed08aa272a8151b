// The configuration values a switch's unit sets, with the precedence of
// network policy over voice VLAN name over the maker's QoS byte.
#include "adaptor/lldp/LLDPApply.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Turns the result into plain strings that gtest can compare and print. The order of the
// parameters is kept, so a row's expectation checks their sequence as well as their values.
Pairs AsPairs(const CConfigData& data)
{
    Pairs pairs;
    for (unsigned i = 0; i < data.parameters.GetSize(); ++i) {
        const CStringParameter& p = *data.parameters.GetAt(static_cast<int>(i));
        pairs.emplace_back(std::string(p.name.GetString(), p.name.GetString() + p.name.GetLength()),
                           std::string(p.value.GetString(), p.value.GetString() + p.value.GetLength()));
    }
    return pairs;
}

// Leaves the unknown flag at the struct's default; the row that needs it sets it afterwards.
CLLDPNetworkPolicy Policy(uint8_t application, bool tagged, uint16_t vlan, uint8_t priority, uint8_t dscp)
{
    CLLDPNetworkPolicy policy;
    policy.applicationType = application;
    policy.tagged = tagged;
    policy.vlanId = vlan;
    policy.priority = priority;
    policy.dscp = dscp;
    return policy;
}

CLLDPVlanName Name(uint16_t vlan, const std::string& name)
{
    CLLDPVlanName vlanName;
    vlanName.vlanId = vlan;
    // The length is taken from the text so that the two agree; the cast to one byte holds for
    // names of up to 255 characters.
    vlanName.nameLength = static_cast<uint8_t>(name.size());
    vlanName.name = name;
    return vlanName;
}

TEST(LLDPApply, Table)
{
    CLLDPReceivedValues voicePolicy;
    voicePolicy.policies = {Policy(1, true, 100, 6, 46)};
    CLLDPReceivedValues bareSignalling;
    bareSignalling.policies = {Policy(2, false, 7, 0, 0)};
    CLLDPReceivedValues guest;
    guest.policies = {Policy(3, true, 9, 1, 1)};
    CLLDPReceivedValues unknown;
    // Uses application type 1 like the voice policy that is applied, so the flag set below is what
    // makes the row come out empty.
    unknown.policies = {Policy(1, true, 9, 1, 1)};
    unknown.policies[0].unknown = true;
    CLLDPReceivedValues everything = voicePolicy;
    everything.portVlan = 300;
    everything.sipControllers = std::vector<uint32_t>{htonl(0x0A000001), htonl(0x0A000002)};
    everything.fileServers = std::vector<uint32_t>{htonl(0x0A000003)};
    everything.vlanName = Name(200, "VOICE-NET");
    everything.layer2Qos = 2;
    CLLDPReceivedValues nameAndQos;
    // The word stands at the end of this name and at the start of VOICE-NET, so a match cannot
    // depend on its position.
    nameAndQos.vlanName = Name(200, "MY-VOICE");
    nameAndQos.layer2Qos = 2;
    CLLDPReceivedValues dataName;
    // A name without the word sets nothing, which leaves the QoS byte to decide.
    dataName.vlanName = Name(200, "DATA1");
    dataName.layer2Qos = 3;
    CLLDPReceivedValues oddQos;
    oddQos.layer2Qos = 9;

    // before and after are the policy state passed in and left behind. A tagged policy gives mode
    // 1 and an untagged one mode 2; a priority or DSCP of 0 adds no parameter. With the condition
    // false the port VLAN and the server lists still apply, but the voice settings and the state
    // do not change. One file server list fills both the HTTP and the TLS parameter. QoS byte 3
    // maps to mode 0, and byte 9 to an empty value.
    const struct {
        const char* what;
        // A reference is enough: the named sets outlive the loop, and the temporary in the last
        // row lives as long as the array it initialises.
        const CLLDPReceivedValues& received;
        bool condition;
        LLDP::PolicyState before;
        Pairs expected;
        LLDP::PolicyState after;
    } cases[] = {
        {"tagged voice policy",
         voicePolicy,
         true,
         LLDP::POLICY_NONE,
         {{"Layer2QosMode", "1"}, {"VlanId", "100"}, {"Layer2PriorityForAudio", "6"}, {"DscpForAudio", "46"}},
         LLDP::POLICY_NETWORK},
        {"priority and DSCP 0",
         bareSignalling,
         true,
         LLDP::POLICY_NONE,
         {{"Layer2QosMode", "2"}, {"VlanId", "7"}},
         LLDP::POLICY_NETWORK},
        {"guest voice ignored", guest, true, LLDP::POLICY_NONE, {}, LLDP::POLICY_NONE},
        {"unknown policy ignored", unknown, true, LLDP::POLICY_NONE, {}, LLDP::POLICY_NONE},
        {"static address, DHCP off",
         everything,
         false,
         LLDP::POLICY_NONE,
         {{"Ethernet2InterfaceVlanId", "300"},
          {"SipControllerList", "10.0.0.1,10.0.0.2"},
          {"FileServerHttpDownloadList", "10.0.0.3"},
          {"FileServerTlsDownloadList", "10.0.0.3"}},
         LLDP::POLICY_NONE},
        {"policy wins over name and byte",
         everything,
         true,
         LLDP::POLICY_NONE,
         {{"Ethernet2InterfaceVlanId", "300"},
          {"SipControllerList", "10.0.0.1,10.0.0.2"},
          {"FileServerHttpDownloadList", "10.0.0.3"},
          {"FileServerTlsDownloadList", "10.0.0.3"},
          {"Layer2QosMode", "1"},
          {"VlanId", "100"},
          {"Layer2PriorityForAudio", "6"},
          {"DscpForAudio", "46"}},
         LLDP::POLICY_NETWORK},
        {"voice name after an earlier policy", nameAndQos, true, LLDP::POLICY_NETWORK, {}, LLDP::POLICY_NETWORK},
        {"voice name wins over the byte",
         nameAndQos,
         true,
         LLDP::POLICY_NONE,
         {{"Layer2QosMode", "1"}, {"VlanId", "200"}},
         LLDP::POLICY_VLAN_NAME},
        {"byte after a voice name", dataName, true, LLDP::POLICY_VLAN_NAME, {}, LLDP::POLICY_VLAN_NAME},
        {"byte 3 with a data name",
         dataName,
         true,
         LLDP::POLICY_NONE,
         {{"Layer2QosMode", "0"}},
         LLDP::POLICY_MAKER_QOS},
        {"another byte", oddQos, true, LLDP::POLICY_MAKER_QOS, {{"Layer2QosMode", ""}}, LLDP::POLICY_MAKER_QOS},
        {"nothing learnt", CLLDPReceivedValues(), true, LLDP::POLICY_NONE, {}, LLDP::POLICY_NONE},
    };
    for (const auto& c : cases) {
        // ApplyValues may change the state, so each row works on its own copy of the starting
        // value.
        LLDP::PolicyState state = c.before;
        // This call has to run before the state is compared, since it updates the state through
        // its last argument.
        EXPECT_EQ(c.expected, AsPairs(LLDP::ApplyValues(c.received, c.condition, state))) << c.what;
        EXPECT_EQ(c.after, state) << c.what;
    }
}

} // namespace
