#pragma once
// The certificate provider of the core's TLS code (Utils::ICertificateProvider)
// over the certificate management library: the own certificate of the kind
// IdentityCertType names (1: the PKCS#12 file at IdentityCertPath, read at
// every request; 2: the stored identity certificate; 3: the stored enrolled
// certificate, when it was enrolled from MyCertURL; 0 or another value:
// none), the library's trusted list followed by the built-in trusted
// certificates the deployment provides, and the name-check settings.
#include "core/net/CertificateProvider.h"

#include <string>
#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace SecurityUtils {

class CCertificateLibraryProvider : public Utils::ICertificateProvider {
public:
    // Takes over the references of the built-in certificates.
    CCertificateLibraryProvider(Config::IConfigurationManager& configuration, std::vector<X509*> builtIn);
    ~CCertificateLibraryProvider() override;
    CCertificateLibraryProvider(const CCertificateLibraryProvider&) = delete;
    CCertificateLibraryProvider& operator=(const CCertificateLibraryProvider&) = delete;

    bool GetMyCert(EVP_PKEY** key, X509** certificate) override;
    int GetMyCertCount() override;
    std::vector<X509*> GetTrustedCerts() override;
    uint32_t GetValidationFlags() override;
    Utils::CStringA GetSipDomain() override;
    bool IsServerIdentityRequired() override;

private:
    Config::IConfigurationManager& m_configuration;
    const std::vector<X509*> m_builtIn;
};

// The certificates of the library's trusted list, in its order, as new
// references the caller frees; empty when the list is absent or empty.
std::vector<X509*> TrustedListCertificates();

// The certificates of the PEM texts (each may hold several); texts that hold
// none are logged and skipped.
std::vector<X509*> ReadPemCertificates(const std::vector<std::string>& texts);

// Installs the provider over the configuration manager, which must outlive
// the process's use of it, with the built-in trusted certificates the
// resource manager serves ("pres://security/...").
void InstallCertificateLibraryProvider(Config::IConfigurationManager& configuration);

} // namespace SecurityUtils
