#pragma once
// The one place where the settings reach the core's configuration manager.
#include "manager/config/IConfigurationManager.h"

namespace WEQConfigurationModule {

Config::IConfigurationManager& ConfigManager();

} // namespace WEQConfigurationModule
