#include "manager/network/ConfigNetworkSettings.h"

#include "manager/config/ConfigurationManager.h"

namespace Network {

CConfigNetworkSettings& CConfigNetworkSettings::GetInstance()
{
    static CConfigNetworkSettings instance(*Config::CConfigurationManager::GetInstance());
    return instance;
}

bool CConfigNetworkSettings::GetText(int id, Utils::CStringW& value)
{
    return m_configuration.GetParameter(id, value, false) == Config::CONFIG_SUCCESS;
}

bool CConfigNetworkSettings::SetText(int id, const Utils::CStringW& value)
{
    return m_configuration.SetParameter(id, value, false, true) == Config::CONFIG_SUCCESS;
}

bool CConfigNetworkSettings::RestoreDefault(int id)
{
    return m_configuration.RestoreDefaultParameterValue(id) == Config::CONFIG_SUCCESS;
}

} // namespace Network
