#pragma once
// How the certificate management library reads its settings: a small
// interface over the configuration manager's text and integer getters.
// Until one is installed, every read gives the setting's default.
#include <cstdint>
#include <string>

class ICmtConfig {
public:
    virtual ~ICmtConfig() = default;
    // The value of the setting; false when it cannot be read.
    virtual bool GetText(uint32_t id, std::string& value) = 0;
    virtual bool GetInt(uint32_t id, int32_t& value) = 0;

    // The number of names in TrustCerts: its non-empty pieces between line
    // feeds; 0 when it cannot be read.
    virtual int32_t GetTrustCertCount();
    // Marks the configuration as lost (the trusted certificates could not be
    // restored from their files). The default only logs.
    virtual void SetConfigurationLost();
    // The base URL of the file server in use, empty until a download from a
    // file server has succeeded. The default has none.
    virtual std::string GetUrlInUse();
};

// The settings' defaults: empty texts, an expiry notice interval of 60
// days, TrustCertType and MyCertIgnoreSSLErrors 0; any other number cannot
// be read.
class CCmtDefaultConfig : public ICmtConfig {
public:
    bool GetText(uint32_t id, std::string& value) override;
    bool GetInt(uint32_t id, int32_t& value) override;
};

// Installs the configuration the library reads (it must outlive its use);
// null restores the defaults.
void cmt_set_config(ICmtConfig* config);
ICmtConfig& cmt_config();
