/*
 * Builds one shared TLS context and keeps it in step with the certificates CSecurityUtils
 * supplies. SslInitialize drives the work: it reads the trust list, keeps or rebuilds the context,
 * then loads the own certificate and the trusted ones into it. A failure in any of these steps
 * releases the context, so a half-configured one is not handed out. The public methods that touch
 * the context take m_lock, while the private helpers expect it to be held already.
 */
#include "core/security/SecureNetIf.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/security/SecurityUtils.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

using Utils::CLogger;
using Utils::CStringA;
using Utils::LOG_CAT_CORE;

namespace {

// The literals join into one string, so each line but the last has to end in a colon. The order is
// the order of preference a client offers.
const char* kCipherList =
    "AES128-SHA:AES128-SHA256:AES256-SHA256:DH-DSS-AES128-SHA256:DH-RSA-AES128-SHA256:"
    "DHE-DSS-AES128-SHA256:DHE-RSA-AES128-SHA256:DH-DSS-AES256-SHA256:DH-RSA-AES256-SHA256:"
    "DHE-DSS-AES256-SHA256:DHE-RSA-AES256-SHA256:AES128-GCM-SHA256:AES256-GCM-SHA384:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DH-RSA-AES128-GCM-SHA256:"
    "DH-RSA-AES256-GCM-SHA384:DHE-DSS-AES128-GCM-SHA256:DHE-DSS-AES256-GCM-SHA384:"
    "DH-DSS-AES128-GCM-SHA256:DH-DSS-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-SHA384:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-SHA256";

// Reports the oldest error in OpenSSL's per-thread queue and drops the rest, so that a later
// failure is not logged with a stale reason. With an empty queue the reason stays blank.
void LogError(const char* text)
{
    unsigned long code = ERR_get_error();
    char reason[256] = "";
    if (code)
        ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CSecureNetIf: %s %s\n", text, reason);
}

} // namespace

CSecureNetIf* CSecureNetIf::GetInstance()
{
    static CSecureNetIf instance;
    return &instance;
}

bool CSecureNetIf::SslInitialize()
{
    std::lock_guard<std::mutex> lock(m_lock);
    Utils::CArray<CStringA> trusted;
    // A result of 0 means at least one certificate came through. In a fitting context
    // m_systemTrust is the opposite of this flag: one built without a list has it true, so when a
    // list appears both are true and the context is replaced.
    const bool hasTrustList = CSecurityUtils::GetInstance()->GetTrustedCertsPEM(trusted) == 0;
    // A context that trusts the system's CA certificates gives way to one
    // that trusts the list alone once the list exists (and the other way
    // round): a store only ever grows.
    if (m_context && m_systemTrust == hasTrustList)
        Release();
    if (!m_context && !CreateContext(!hasTrustList))
        return false;
    // Runs for a kept context as well, which is how a changed own certificate or a newly trusted
    // one gets into it.
    if (!LoadOwnCertificate() || (hasTrustList && !AddTrustedCertificates(trusted))) {
        Release();
        return false;
    }
    return true;
}

// Expects m_context to be null, since the pointer is overwritten without a release.
bool CSecureNetIf::CreateContext(bool systemTrust)
{
    m_context = SSL_CTX_new(TLS_method());
    if (!m_context) {
        LogError("Cannot create the TLS context.");
        return false;
    }
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    SSL_CTX_set_dh_auto(m_context, 1);
    // Lets a blocking read carry on after a record without application data, instead of returning
    // to the caller for a retry.
    SSL_CTX_set_mode(m_context, SSL_MODE_AUTO_RETRY);
    if (SSL_CTX_set_cipher_list(m_context, kCipherList) != 1) {
        LogError("Cannot set the cipher list.");
        Release();
        return false;
    }
    // The callback has the last word on each verification step: on a client connection, a 0 from
    // it ends the handshake.
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, &CSecurityUtils::VerifyCallback);
    m_systemTrust = systemTrust;
    if (systemTrust) {
        // Until a trusted certificate is configured or downloaded, servers
        // whose certificates a public CA issued can be reached.
        if (SSL_CTX_set_default_verify_paths(m_context) != 1) {
            LogError("Cannot load the system's CA certificates.");
            Release();
            return false;
        }
        CLogger::GetInstance()->LogWarning(LOG_CAT_CORE,
            "CSecureNetIf: no trusted certificate is configured or downloaded; the system's CA certificates are "
            "trusted until there is one\n");
    }
    return true;
}

// Having no own certificate, or none that can be fetched, is no failure: the context stays as it
// is and the result is true.
bool CSecureNetIf::LoadOwnCertificate()
{
    CSecurityUtils* utils = CSecurityUtils::GetInstance();
    CStringA keyPem;
    CStringA certPem;
    if (utils->GetMyCertCount() == 0 || utils->GetMyCertPEM(keyPem, certPem) != 0)
        return true;
    BIO* certBio = BIO_new_mem_buf(certPem.GetString(), certPem.GetLength());
    X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(certBio);
    BIO* keyBio = BIO_new_mem_buf(keyPem.GetString(), keyPem.GetLength());
    EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(keyBio);
    // The memory BIO reads straight from this string without a copy, so the wipe has to wait until
    // the key is parsed and the BIO freed.
    keyPem.SecureWipe();
    bool ok = true;
    // The certificate goes in before the key, because a kept context may still hold the previous
    // certificate, which a new key would not match.
    if (!cert || SSL_CTX_use_certificate(m_context, cert) != 1) {
        LogError("Cannot use this certificate.");
        ok = false;
    } else if (!key) {
        LogError("No SIP key");
        ok = false;
    } else if (SSL_CTX_use_PrivateKey(m_context, key) != 1 || SSL_CTX_check_private_key(m_context) != 1) {
        LogError("Cannot use this private key.");
        ok = false;
    }
    // The context holds references of its own, so the local ones are dropped on success and
    // failure alike; both functions accept null.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

bool CSecureNetIf::AddTrustedCertificates(const Utils::CArray<CStringA>& trusted)
{
    // The store still belongs to the context and must not be freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(m_context);
    for (unsigned i = 0; i < trusted.GetCount(); ++i) {
        const CStringA& pem = *trusted.GetAt(static_cast<int>(i));
        BIO* bio = BIO_new_mem_buf(pem.GetString(), pem.GetLength());
        X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        // A certificate already in the store is no failure.
        if (!cert || (X509_STORE_add_cert(store, cert) != 1 &&
                      ERR_GET_REASON(ERR_peek_last_error()) != X509_R_CERT_ALREADY_IN_HASH_TABLE)) {
            X509_free(cert);
            LogError("Cannot add a trust certificate.");
            return false;
        }
        // Removes what a duplicate may have left in the queue; LogError would otherwise report it
        // as the reason for a later failure.
        ERR_clear_error();
        X509_free(cert);
    }
    return true;
}

bool CSecureNetIf::Stop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    Release();
    return true;
}

// Drops only the holder's reference, so a context that AcquireContext gave out lives until its
// user frees it. The null pointer makes the next SslInitialize build a new one.
void CSecureNetIf::Release()
{
    SSL_CTX_free(m_context);
    m_context = nullptr;
}

const char* CSecureNetIf::GetCipherList()
{
    return kCipherList;
}

SSL_CTX* CSecureNetIf::AcquireContext()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Counted under the lock, so that Stop or a rebuild on another thread cannot free the context
    // between reading the pointer and taking the reference.
    if (m_context)
        SSL_CTX_up_ref(m_context);
    return m_context;
}

bool CSecureNetIf::HasOwnCertificate()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The certificate pointer is borrowed from the context, so it is only compared and not freed.
    return m_context && SSL_CTX_get0_certificate(m_context) != nullptr;
}
