#pragma once
// CSecurityUtils: the core's process-wide certificate helper: the station's
// own certificate and the trusted certificates as PEM texts (from the
// certificate provider installed through Utils::CCoreHooks), the checks of a
// server certificate against a host name and the SIP domain, and the chain
// verification rule for a system clock that is known not to be set yet.
#include "core/base/Array.h"
#include "core/base/StringA.h"

#include <atomic>
#include <openssl/types.h>

class CSecurityUtils {
public:
    static CSecurityUtils* GetInstance();

    // The own certificate of the configured kind: its private key and the
    // certificate as PEM texts. 0 on success, 1 when there is none or a
    // conversion fails.
    int GetMyCertPEM(Utils::CStringA& privateKey, Utils::CStringA& certificate);
    // Empties the list, then appends every trusted certificate as PEM text
    // in the provider's order: 0, or 1 when there is none.
    int GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates);
    // Number of own certificates (0 without a provider).
    int GetMyCertCount();

    // While the clock is not set, chain verification forgives certificates
    // that are not yet valid or expired. The system clock is authoritative
    // here, so the flag starts set; a caller that knows the clock to be wrong
    // clears it until the time is right.
    void SetClockInitialized(bool initialized) { m_clockInitialized = initialized; }
    bool IsClockInitialized() const { return m_clockInitialized; }
    // Verification callback of the core's TLS connections (OpenSSL form).
    static int VerifyCallback(int preverified, X509_STORE_CTX* context);

    // True when the certificate names the host (the certificate library's
    // name checks): a host name matches a DNS entry of the subjectAltName,
    // else a common name of the subject, by whole labels (equal, or the host
    // ends with "." and the name), letter case ignored, no wildcards; an
    // address (dotted IPv4 or IPv6) matches an IP entry or a name holding
    // the same address.
    static bool CertMatchesHost(X509* certificate, const char* host);
    // True when the certificate belongs to the SIP domain: a "sip:" URI of
    // the subjectAltName equal to "sip:" and the domain (letter case
    // ignored); when it lists no such URI, a DNS entry naming the domain;
    // without subjectAltName, a common name naming the domain.
    static bool CertMatchesSipDomain(X509* certificate, const char* domain);

private:
    CSecurityUtils() = default;
    std::atomic<bool> m_clockInitialized {true};
};
