#include "manager/network/tests/NetworkSettingsStore.h"

namespace Network {

namespace {

struct SDefault {
    int id;
    const wchar_t* value;
};

// The value each parameter starts from, and goes back to when restored.
const SDefault kDefaults[] = {
    {PARAM_OWN_MAC_ADDRESS, L""},
    {PARAM_DEBUG_DEV_TOOLS_ENABLED, L"0"},
    {PARAM_CRAFT_PROCEDURE_RESTRICTIONS, L"0"},
    {PARAM_OWN_IP_ADDRESS, L"0.0.0.0"},
    {PARAM_DEFAULT_GATEWAY_ADDRESS_LIST, L"0.0.0.0"},
    {PARAM_ROUTER_IN_USE, L"0.0.0.0"},
    {PARAM_SUBNET_MASK, L"0.0.0.0"},
    {PARAM_USE_DHCP, L"1"},
    {PARAM_MTU_SIZE, L"1500"},
    {PARAM_REUSE_IP_ADDRESS, L"0.0.0.0"},
    {PARAM_REUSE_SUBNET_MASK, L"0.0.0.0"},
    {PARAM_REUSE_ROUTERS_LIST, L"0.0.0.0"},
    {PARAM_REUSE_ROUTER_IN_USE, L"0.0.0.0"},
    {PARAM_REUSE, L"0"},
    {PARAM_ETHERNET1_INTERFACE_STATUS, L"1"},
    {PARAM_ETHERNET2_INTERFACE_STATUS, L"1"},
    {PARAM_VIDEO_ENABLE_QOS, L"0"},
    {PARAM_LAYER2_QOS_MODE, L"0"},
    {PARAM_VLAN_ID, L"0"},
    {PARAM_VLAN_ID_INIT_VALUE, L"0"},
    {PARAM_LAYER_QOS_TAGGING_STATUS, L"0"},
    {PARAM_VLAN_ID_IN_USE, L"0"},
    {PARAM_REUSE_LAYER_QOS_TAGGING_STATUS, L"0"},
    {PARAM_VLAN_LIST, L""},
    {PARAM_ETHERNET1_CURRENT_OPERATIONAL_MODE, L"1"},
    {PARAM_ETHERNET2_CURRENT_OPERATIONAL_MODE, L"1"},
    {PARAM_SUPPORT_GIGABIT, L"0"},
};

} // namespace

CNetworkSettings::CNetworkSettings()
{
    for (const SDefault& entry : kDefaults)
        m_values[entry.id] = entry.value;
}

bool CNetworkSettings::GetDefault(int id, Utils::CStringW& value)
{
    for (const SDefault& entry : kDefaults) {
        if (entry.id == id) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

bool CNetworkSettings::GetText(int id, Utils::CStringW& value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_values.find(id);
    if (found == m_values.end())
        return false;
    value = found->second;
    return true;
}

bool CNetworkSettings::SetText(int id, const Utils::CStringW& value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_values.find(id);
    if (found == m_values.end())
        return false;
    found->second = value;
    return true;
}

bool CNetworkSettings::RestoreDefault(int id)
{
    Utils::CStringW value;
    return GetDefault(id, value) && SetText(id, value);
}

} // namespace Network
