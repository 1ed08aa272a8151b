#pragma once
// Test helper: a certificate provider for the TLS code that trusts one CA
// certificate file (as TestCa.h or a TLS peer writes it) and holds no own
// certificate. A host-name mismatch is recorded, not fatal; the server's
// identity is not required beyond that.
//
//   Utils::CCoreHooks::SetCertificateProvider(std::make_shared<TestCa::CTrust>(certs.Path("ca.pem")));
#include "core/net/CertificateProvider.h"

#include <cstdio>
#include <openssl/pem.h>
#include <string>
#include <utility>
#include <vector>

namespace TestCa {

class CTrust : public Utils::ICertificateProvider {
public:
    explicit CTrust(std::string caFile, Utils::CStringA sipDomain = "example.test")
        : m_caFile(std::move(caFile)), m_sipDomain(std::move(sipDomain))
    {
    }
    bool GetMyCert(EVP_PKEY**, X509**) override { return false; }
    int GetMyCertCount() override { return 0; }
    // The CA read afresh; none when the file cannot be read.
    std::vector<X509*> GetTrustedCerts() override
    {
        FILE* file = std::fopen(m_caFile.c_str(), "r");
        X509* ca = file ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
        if (file)
            std::fclose(file);
        return ca ? std::vector<X509*>{ca} : std::vector<X509*>{};
    }
    uint32_t GetValidationFlags() override { return VALIDATE_HOST_RECORDS; }
    Utils::CStringA GetSipDomain() override { return m_sipDomain; }
    bool IsServerIdentityRequired() override { return false; }

private:
    std::string m_caFile;
    Utils::CStringA m_sipDomain;
};

} // namespace TestCa
