#pragma once
// Utils::ICertificateProvider: what the TLS code needs from the certificate
// management: the station's own certificate, the trusted certificates and the
// settings of the server-certificate checks. Installed through CCoreHooks.
#include "core/base/StringA.h"

#include <cstdint>
#include <openssl/types.h>
#include <vector>

namespace Utils {

class ICertificateProvider {
public:
    // Bits of the validation flags.
    enum eValidationFlag : uint32_t {
        VALIDATE_HOST_FAILS = 1,     // a host-name mismatch fails the connection
        VALIDATE_DOMAIN_FAILS = 2,   // a SIP-domain mismatch fails the connection
        VALIDATE_HOST_RECORDS = 4,   // a host-name mismatch is recorded
        VALIDATE_DOMAIN_RECORDS = 8, // a SIP-domain mismatch is recorded
    };

    virtual ~ICertificateProvider() = default;

    // The own certificate of the configured identity kind and its private
    // key, as new references that the caller frees; false when there is none.
    virtual bool GetMyCert(EVP_PKEY** key, X509** certificate) = 0;
    // Number of own certificates held.
    virtual int GetMyCertCount() = 0;
    // Every trusted certificate in the library's order, as new references
    // that the caller frees.
    virtual std::vector<X509*> GetTrustedCerts() = 0;
    // The validation flags (eValidationFlag bits).
    virtual uint32_t GetValidationFlags() = 0;
    // The SIP domain that server certificates are checked against; empty when
    // none is configured.
    virtual CStringA GetSipDomain() = 0;
    // Whether servers must prove their identity when no validation flag is
    // set (the check against the SIP domain then applies).
    virtual bool IsServerIdentityRequired() = 0;
};

} // namespace Utils
