#pragma once
// CUAConfigurationSettings: the user agent's settings read from the
// configuration manager. Numbers and texts are the values in force (a change
// waiting for a logoff or a restart is not yet seen); the user-agent text is
// the configuration's product description. Every read goes to the
// configuration, so a change in force applies at the user agent's next read.
//
// The configuration manager outlives the user agent that reads through this.
#include "sipua/transport/UASettings.h"

namespace Config {
class IConfigurationManager;
} // namespace Config

class CUAConfigurationSettings : public ZHSIP::IUASettings {
public:
    explicit CUAConfigurationSettings(Config::IConfigurationManager& configuration);

    bool GetInt(int32_t parameter, int32_t& value) override;
    bool GetText(int32_t parameter, std::string& value) override;
    std::string GetUserAgent() override;

private:
    Config::IConfigurationManager& m_configuration;
};
