#pragma once
// Test helper: a certificate provider for the TLS code that trusts one CA
// certificate file (as TestCa.h or a TLS peer writes it) and holds no own
// certificate unless given one. A host-name mismatch is recorded, not fatal; the server's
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
    // Also holds a certificate of its own (a TestCa.h <name>.pem and
    // <name>.key), with which the TLS code accepts connections.
    CTrust(std::string caFile, std::string ownCertificateFile, std::string ownKeyFile)
        : m_caFile(std::move(caFile)), m_sipDomain("example.test"), m_ownCertificate(std::move(ownCertificateFile)),
          m_ownKey(std::move(ownKeyFile))
    {
    }
    bool GetMyCert(EVP_PKEY** key, X509** certificate) override
    {
        if (m_ownCertificate.empty() || !key || !certificate)
            return false;
        FILE* file = std::fopen(m_ownCertificate.c_str(), "r");
        *certificate = file ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
        if (file)
            std::fclose(file);
        file = std::fopen(m_ownKey.c_str(), "r");
        *key = file ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
        if (file)
            std::fclose(file);
        return *certificate && *key;
    }
    int GetMyCertCount() override { return m_ownCertificate.empty() ? 0 : 1; }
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
    std::string m_ownCertificate;
    std::string m_ownKey;
};

} // namespace TestCa
