#include "manager/network/tests/NetworkSettingsStore.h"

#include "core/params/ParameterNumbers.h"

namespace Network {

namespace {

struct SDefault {
    int id;
    const wchar_t* value;
};

// The value each parameter starts from, and goes back to when restored.
const SDefault kDefaults[] = {
    {Config::Param::OwnMacAddress, L""},
    {Config::Param::DebugDevToolsEnabled, L"0"},
    {Config::Param::CraftProcedureRestrictions, L"0"},
    {Config::Param::OwnIPAddress, L"0.0.0.0"},
    {Config::Param::DefaultGatewayAddressList, L"0.0.0.0"},
    {Config::Param::RouterInUse, L"0.0.0.0"},
    {Config::Param::SubnetMask, L"0.0.0.0"},
    {Config::Param::UseDHCP, L"1"},
    {Config::Param::MTUSize, L"1500"},
    {Config::Param::ReUseIPAddress, L"0.0.0.0"},
    {Config::Param::ReUseSubnetMask, L"0.0.0.0"},
    {Config::Param::ReUseRoutersList, L"0.0.0.0"},
    {Config::Param::ReUseRouterInUse, L"0.0.0.0"},
    {Config::Param::ReUse, L"0"},
    {Config::Param::Ethernet1InterfaceStatus, L"1"},
    {Config::Param::Ethernet2InterfaceStatus, L"1"},
    {Config::Param::VideoEnableQOS, L"0"},
    {Config::Param::Layer2QosMode, L"0"},
    {Config::Param::VlanId, L"0"},
    {Config::Param::VlanIdInitValue, L"0"},
    {Config::Param::LayerQosTaggingStatus, L"0"},
    {Config::Param::VlanIdInUse, L"0"},
    {Config::Param::ReUseLayerQosTaggingStatus, L"0"},
    {Config::Param::VlanList, L""},
    {Config::Param::Ethernet1InterfaceCurrentOperationalMode, L"1"},
    {Config::Param::Ethernet2InterfaceCurrentOperationalMode, L"1"},
    {Config::Param::SupportGigabit, L"0"},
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
