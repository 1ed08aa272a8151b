#include "adaptor/lldp/LLDPApply.h"

#include "core/base/TextConversion.h"

#include <arpa/inet.h>

namespace LLDP {
namespace {

void Add(CConfigData& data, const wchar_t* name, const Utils::CStringW& value)
{
    CStringParameter parameter;
    parameter.name = name;
    parameter.value = value;
    data.parameters.Add(parameter);
}

void Add(CConfigData& data, const wchar_t* name, int value)
{
    Add(data, name, Utils::CStringW(static_cast<int32_t>(value)));
}

Utils::CStringW AddressList(const std::vector<uint32_t>& addresses)
{
    std::string text;
    for (const uint32_t address : addresses) {
        char dotted[INET_ADDRSTRLEN] = {};
        in_addr value{};
        value.s_addr = address;
        inet_ntop(AF_INET, &value, dotted, sizeof dotted);
        text += (text.empty() ? "" : ",") + std::string(dotted);
    }
    return Utils::MultiByteToWideString(text.data(), static_cast<int>(text.size()));
}

} // namespace

CConfigData ApplyValues(const CLLDPReceivedValues& received, bool receiveCondition, PolicyState& policyState)
{
    CConfigData data;
    if (received.portVlan)
        Add(data, L"Ethernet2InterfaceVlanId", *received.portVlan);
    if (received.sipControllers)
        Add(data, L"SipControllerList", AddressList(*received.sipControllers));
    if (received.fileServers) {
        const Utils::CStringW list = AddressList(*received.fileServers);
        Add(data, L"FileServerHttpDownloadList", list);
        Add(data, L"FileServerTlsDownloadList", list);
    }
    if (!receiveCondition)
        return data;
    for (const CLLDPNetworkPolicy& policy : received.policies) {
        const bool voice = policy.applicationType == 1;
        if ((!voice && policy.applicationType != 2) || policy.unknown)
            continue;
        Add(data, L"Layer2QosMode", policy.tagged ? 1 : 2);
        Add(data, L"VlanId", policy.vlanId);
        if (policy.priority != 0)
            Add(data, voice ? L"Layer2PriorityForAudio" : L"Layer2PriorityForSignalling", policy.priority);
        if (policy.dscp != 0)
            Add(data, voice ? L"DscpForAudio" : L"DscpForSignaling", policy.dscp);
        policyState = POLICY_NETWORK;
    }
    if (received.vlanName && policyState != POLICY_NETWORK &&
        received.vlanName->name.find("VOICE") != std::string::npos) {
        Add(data, L"Layer2QosMode", 1);
        Add(data, L"VlanId", received.vlanName->vlanId);
        policyState = POLICY_VLAN_NAME;
    }
    if (received.layer2Qos != 0 && policyState != POLICY_NETWORK && policyState != POLICY_VLAN_NAME) {
        const wchar_t* modes[] = {L"1", L"2", L"0"};
        Add(data, L"Layer2QosMode",
            received.layer2Qos <= 3 ? Utils::CStringW(modes[received.layer2Qos - 1]) : Utils::CStringW());
        policyState = POLICY_MAKER_QOS;
    }
    return data;
}

} // namespace LLDP
