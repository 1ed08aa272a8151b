#include "agent/settings/byid/ConfigManagerAccess.h"

#include "manager/config/ConfigurationManager.h"

namespace WEQConfigurationModule {

Config::IConfigurationManager& ConfigManager()
{
    return *Config::CConfigurationManager::GetInstance();
}

} // namespace WEQConfigurationModule
