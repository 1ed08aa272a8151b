#pragma once
// The network parameters as the configuration manager holds them: reads give
// the value in force, stores are the program's own (they win over every
// other source and take effect at once).
#include "manager/config/IConfigurationManager.h"
#include "manager/network/NetworkSettings.h"

namespace Network {

class CConfigNetworkSettings : public INetworkSettings {
public:
    // Over the process's configuration manager.
    static CConfigNetworkSettings& GetInstance();

    explicit CConfigNetworkSettings(Config::IConfigurationManager& configuration)
        : m_configuration(configuration) {}

    bool GetText(int id, Utils::CStringW& value) override;
    bool SetText(int id, const Utils::CStringW& value) override;
    bool RestoreDefault(int id) override;

private:
    Config::IConfigurationManager& m_configuration;
};

} // namespace Network
