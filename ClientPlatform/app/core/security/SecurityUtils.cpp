/*
 * Converts the certificate provider's OpenSSL objects to PEM text and supplies the checks made on
 * a peer's certificate. The provider is looked up anew on each call, and its absence is an
 * ordinary case with a defined result. The PEM getters return 0 for success and 1 for failure, and
 * free the objects the provider gave them. CSecureNetIf feeds their text into its TLS context and
 * installs VerifyCallback there.
 */
#include "core/security/SecurityUtils.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/CoreHooks.h"
#include "security/digcert/NameChecks.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

using Utils::CCoreHooks;
using Utils::CLogger;
using Utils::CStringA;
using Utils::LOG_CAT_CORE;

namespace {

// The text a memory BIO holds; the BIO's buffer is wiped before it is freed
// by the caller (it may hold a private key).
CStringA BioText(BIO* bio)
{
    // Points into the BIO's own buffer, which has no terminating NUL; the length has to go along
    // with it.
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    CStringA text;
    if (length > 0)
        text.AssignBuffer(data, static_cast<int>(length));
    return text;
}

// A plain memset just before a free may be optimized away; OPENSSL_cleanse is not.
void FreeSecretBio(BIO* bio)
{
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    if (data && length > 0)
        OPENSSL_cleanse(data, static_cast<size_t>(length));
    BIO_free(bio);
}

} // namespace

CSecurityUtils* CSecurityUtils::GetInstance()
{
    static CSecurityUtils instance;
    return &instance;
}

int CSecurityUtils::GetMyCertPEM(CStringA& privateKey, CStringA& certificate)
{
    CLogger* log = CLogger::GetInstance();
    auto provider = CCoreHooks::GetCertificateProvider();
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    if (!provider || !provider->GetMyCert(&key, &cert) || !key || !cert) {
        // The provider may have filled only one of the two, so both are freed; the caller's
        // strings are left untouched on this path.
        EVP_PKEY_free(key);
        X509_free(cert);
        log->LogError(LOG_CAT_CORE, "GetMyCert failed\n");
        return 1;
    }
    int result = 0;
    BIO* keyBio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase are given, so the key is written unencrypted, which is why its
    // buffer is wiped before it is freed.
    if (!keyBio || PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        log->LogError(LOG_CAT_CORE, "Convert key from EVP to PEM format failed\n");
        result = 1;
    } else {
        privateKey = BioText(keyBio);
    }
    BIO* certBio = BIO_new(BIO_s_mem());
    if (result == 0 && (!certBio || PEM_write_bio_X509(certBio, cert) != 1)) {
        log->LogError(LOG_CAT_CORE, "Convert cert from X509 to PEM format failed\n");
        result = 1;
    } else if (result == 0) {
        certificate = BioText(certBio);
    }
    if (keyBio)
        FreeSecretBio(keyBio);
    BIO_free(certBio);
    EVP_PKEY_free(key);
    X509_free(cert);
    // The key may already have been handed over when the certificate fails to convert; wiping it
    // keeps the caller from holding a key without its certificate.
    if (result != 0)
        privateKey.SecureWipe();
    return result;
}

int CSecurityUtils::GetTrustedCertsPEM(Utils::CArray<CStringA>& certificates)
{
    certificates.DeleteAll();
    auto provider = CCoreHooks::GetCertificateProvider();
    if (!provider)
        return 1;
    std::vector<X509*> trusted = provider->GetTrustedCerts();
    // A certificate that fails to convert is logged and skipped: with one of two failing, the list
    // has one entry and the result is still 0.
    for (X509* cert : trusted) {
        BIO* bio = BIO_new(BIO_s_mem());
        if (bio && PEM_write_bio_X509(bio, cert) == 1)
            certificates.Add(BioText(bio));
        else
            CLogger::GetInstance()->LogError(LOG_CAT_CORE, "Convert cert from X509 to PEM format failed\n");
        BIO_free(bio);
        X509_free(cert);
    }
    // An empty list counts as failure, which SslInitialize takes as having no trust list and
    // answers with the system's CA certificates.
    return certificates.GetCount() == 0 ? 1 : 0;
}

int CSecurityUtils::GetMyCertCount()
{
    auto provider = CCoreHooks::GetCertificateProvider();
    // Without a provider the count is 0, so LoadOwnCertificate returns before GetMyCertPEM would
    // log an error.
    return provider ? provider->GetMyCertCount() : 0;
}

// OpenSSL calls this for each step of the chain check; 1 carries on and 0 fails the verification.
// While the clock is unset, the two validity-period errors are let through with a warning, but an
// unknown issuer, for example, still gives 0.
int CSecurityUtils::VerifyCallback(int preverified, X509_STORE_CTX* context)
{
    if (preverified)
        return 1;
    int error = X509_STORE_CTX_get_error(context);
    if (!GetInstance()->IsClockInitialized() &&
        (error == X509_V_ERR_CERT_NOT_YET_VALID || error == X509_V_ERR_CERT_HAS_EXPIRED)) {
        CLogger::GetInstance()->LogWarning(LOG_CAT_CORE,
                                           "Certificate time check ignored while the clock is not set: %s\n",
                                           X509_verify_cert_error_string(error));
        return 1;
    }
    return 0;
}

bool CSecurityUtils::CertMatchesHost(X509* certificate, const char* host)
{
    // Exactly 1 counts as a match; any other result of the check is taken as no match, as it is
    // for the SIP domain below.
    return cmt_cert_matches_host(certificate, host) == 1;
}

bool CSecurityUtils::CertMatchesSipDomain(X509* certificate, const char* domain)
{
    return cmt_cert_matches_sip_domain(certificate, domain) == 1;
}
