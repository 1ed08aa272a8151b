#pragma once
// The certificate settings as the configuration manager holds them, for the
// three readers that reach the configuration through an interface of their
// own: the certificate management library (ICmtConfig), the server
// certificate name checks (ICertCheckSettings) and the HTTP client
// (IHTTPSettings). Reads give the value in force; secure values (the
// identity-certificate password) come decrypted, as the configuration
// manager holds them. The HTTP client's trusted certificates are those of
// the certificate library's trusted list.
#include "adaptor/http/httpcurl/HTTPSettings.h"
#include "external/certmgmt/CmtConfig.h"
#include "security/digcert/NameCheckSettings.h"

namespace Config {
class IConfigurationManager;
}

namespace SecurityUtils {

class CConfigCmtSettings : public ICmtConfig {
public:
    explicit CConfigCmtSettings(Config::IConfigurationManager& configuration) : m_configuration(configuration) {}
    bool GetText(uint32_t id, std::string& value) override;
    bool GetInt(uint32_t id, int32_t& value) override;
    // Logged, and marked in the configuration manager.
    void SetConfigurationLost() override;

private:
    Config::IConfigurationManager& m_configuration;
};

class CConfigCertCheckSettings : public ICertCheckSettings {
public:
    explicit CConfigCertCheckSettings(Config::IConfigurationManager& configuration)
        : m_configuration(configuration) {}
    bool GetInteger(int parameter, int& value) override;
    bool GetText(int parameter, std::string& value) override;

private:
    Config::IConfigurationManager& m_configuration;
};

// The data folder stays the default one: the certificate library keeps the
// identity file there.
class CConfigHTTPSettings : public CDefaultHTTPSettings {
public:
    explicit CConfigHTTPSettings(Config::IConfigurationManager& configuration) : m_configuration(configuration) {}
    bool GetIdentityCertType(int32_t& type) override;
    bool GetIdentityCertPath(Utils::CStringW& path) override;
    bool GetIdentityCertPassword(Utils::CStringW& password) override;
    Utils::CStringW GetLanguageInUse() override;
    void GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates) override;

private:
    Config::IConfigurationManager& m_configuration;
};

// Installs the three over the configuration manager, which must outlive
// the process's use of them. Each call installs new objects (tests install
// over their own managers).
void InstallCertificateSettings(Config::IConfigurationManager& configuration);

} // namespace SecurityUtils
