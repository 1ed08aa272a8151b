#pragma once
// The certificate provider of the core's TLS code (Utils::ICertificateProvider)
// over the certificate management library: the own certificate of the kind
// IdentityCertType names (1: the PKCS#12 file at IdentityCertPath, read at
// every request; 2: the stored identity certificate; 3: the stored enrolled
// certificate, when it was enrolled from MyCertURL; 0 or another value:
// none), the library's trusted list, and the name-check settings.
#include "core/net/CertificateProvider.h"

#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace SecurityUtils {

class CCertificateLibraryProvider : public Utils::ICertificateProvider {
public:
    explicit CCertificateLibraryProvider(Config::IConfigurationManager& configuration)
        : m_configuration(configuration) {}

    bool GetMyCert(EVP_PKEY** key, X509** certificate) override;
    int GetMyCertCount() override;
    std::vector<X509*> GetTrustedCerts() override;
    uint32_t GetValidationFlags() override;
    Utils::CStringA GetSipDomain() override;
    bool IsServerIdentityRequired() override;

private:
    Config::IConfigurationManager& m_configuration;
};

// The certificates of the library's trusted list, in its order, as new
// references the caller frees; empty when the list is absent or empty.
std::vector<X509*> TrustedListCertificates();

// Installs the provider over the configuration manager, which must outlive
// the process's use of it.
void InstallCertificateLibraryProvider(Config::IConfigurationManager& configuration);

} // namespace SecurityUtils
