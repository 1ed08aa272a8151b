/*
 * Prepares the TLS side of a curl handle and decides on the server's certificate during the
 * handshake. ApplyTlsSetup sets the options and registers StoreCertChainCallBack, which libcurl
 * calls with the SSL context it has made. That callback puts VerifyChain and the trusted
 * certificates into the context, and VerifyChain writes the certificate and the verdict back into
 * the same CHTTPTlsOptions. The handle holds only a pointer to those options, so they must stay at
 * their address until the transfer has ended.
 */
#include "adaptor/http/httpcurl/HTTPTls.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPOwnTrust.h"
#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "core/security/SecureNetIf.h"
#include "core/security/SecurityUtils.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

using Utils::CLogger;
using Utils::CStringA;
using Utils::CStringW;
using Utils::LOG_CAT_CORE;
using Utils::LOG_CAT_HTTP;

namespace {

// Tells the failing option apart in the log line.
enum eTlsOption : int {
    // These values are logged as "Line=": they count up from 1, so TLS_OPT_SSLCERT is logged as 3,
    // and an entry put in the middle shifts all that follow.
    TLS_OPT_INTERFACE = 1,
    TLS_OPT_SSLKEY,
    TLS_OPT_SSLCERT,
    TLS_OPT_SSLCERTTYPE,
    TLS_OPT_KEYPASSWD,
    TLS_OPT_CIPHER_LIST,
    TLS_OPT_SSLVERSION,
    TLS_OPT_CAPATH,
    TLS_OPT_CAINFO,
    TLS_OPT_VERIFYHOST,
    TLS_OPT_CTX_DATA,
    TLS_OPT_CTX_FUNCTION,
};

int OptionFailed(CURLcode rc, int option)
{
    CLogger::GetInstance()->LogInfo(LOG_CAT_HTTP, "RequestURL():curl_easy_setopt returned %d Line=%d\n",
                                    static_cast<int>(rc), option);
    return MapCurlError(rc);
}

// Returning 1 tells OpenSSL to go on whatever error the chain check met, which is how verifyServer
// false lets the handshake through.
int IgnoreSSLErrorsCallBack(int, X509_STORE_CTX*)
{
    return 1;
}

// Adds each PEM certificate to the store; the number added.
int AddTrustedCerts(X509_STORE* store, const Utils::CArray<CStringA>& certificates)
{
    int added = 0;
    for (unsigned i = 0; i < certificates.GetCount(); ++i) {
        const CStringA& pem = *certificates.GetAt(static_cast<int>(i));
        BIO* bio = BIO_new_mem_buf(pem.GetString(), pem.GetLength());
        X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        // A duplicate counts as added, because the caller uses the result to learn whether any
        // listed certificate is usable: 0 makes it turn to the system's CA certificates or fail.
        if (cert && (X509_STORE_add_cert(store, cert) == 1 ||
                     ERR_GET_REASON(ERR_peek_last_error()) == X509_R_CERT_ALREADY_IN_HASH_TABLE))
            ++added;
        else
            CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "StoreCertChainCallBack(): a trusted certificate cannot be used\n");
        // A failed parse or a duplicate leaves an entry in OpenSSL's per-thread error queue, where
        // a later TLS call on this thread could take it for its own error.
        ERR_clear_error();
        X509_free(cert);
    }
    return added;
}

// In place of OpenSSL's chain check: records the server's certificate, then
// accepts the pinned one alone when there is a pin, or else what the chain
// check accepts, recording its error.
int VerifyChain(X509_STORE_CTX* store, void* data)
{
    auto* options = static_cast<CHTTPTlsOptions*>(data);
    // The leaf is borrowed from the store context and must not be freed here. The DER buffer is
    // allocated by i2d_X509, because der starts as null, and is freed once it has been copied.
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    unsigned char* der = nullptr;
    const int length = leaf ? i2d_X509(leaf, &der) : -1;
    options->presentedDer = length > 0 ? std::string(reinterpret_cast<char*>(der), size_t(length)) : std::string();
    OPENSSL_free(der);
    // With a pin the digest alone decides and X509_verify_cert is not called. The comparison is
    // over the 32 raw bytes, so a pin written as 64 hexadecimal digits would never match.
    if (!options->pinnedSha256.empty()) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        const bool pinned = leaf && X509_digest(leaf, EVP_sha256(), digest, &digestLength) == 1 &&
                            std::string(reinterpret_cast<char*>(digest), digestLength) == options->pinnedSha256;
        options->verifyError = pinned ? X509_V_OK : X509_V_ERR_CERT_REJECTED;
        X509_STORE_CTX_set_error(store, options->verifyError);
        if (!pinned)
            CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "StoreCertChainCallBack(): not the certificate accepted\n");
        return pinned ? 1 : 0;
    }
    const int verified = X509_verify_cert(store);
    options->verifyError = verified == 1 ? X509_V_OK : X509_STORE_CTX_get_error(store);
    return verified;
}

// The request's own trust list and the system's CA certificates.
void UseOwnTrust(SSL_CTX* context, const std::vector<std::string>& certificates)
{
    // Reads the flags libcurl set on the context's present store before that store is replaced,
    // since they would be lost with it.
    const unsigned long flags = X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(SSL_CTX_get_cert_store(context)));
    // The context takes over the reference that OwnTrustStore returned, so nothing is freed here.
    if (X509_STORE* store = OwnTrustStore(certificates, flags))
        SSL_CTX_set_cert_store(context, store);
}

// The identity certificate options for a PKCS#12 file; 0 or a result code.
int ApplyIdentityFile(CURL* handle, IHTTPSettings& settings, const CStringW& path)
{
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_SSLCERTTYPE, "P12");
    if (rc != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_SSLCERTTYPE);
    rc = curl_easy_setopt(handle, CURLOPT_SSLCERT, Utils::ToNativePath(path).GetString());
    if (rc != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_SSLCERT);
    CStringW password;
    if (!settings.GetIdentityCertPassword(password)) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "GetMyCert:Could not get my cert password\n");
        return HTTP_ERROR_INTERFACE;
    }
    // The clear password lives only in these two strings, each wiped as soon as it has been used.
    // libcurl keeps its own copy of a string option, so the narrow one can go right after the
    // call.
    CStringA narrow = Utils::WideToNarrow(password);
    password.SecureWipe();
    rc = curl_easy_setopt(handle, CURLOPT_KEYPASSWD, narrow.GetString());
    narrow.SecureWipe();
    return rc == CURLE_OK ? 0 : OptionFailed(rc, TLS_OPT_KEYPASSWD);
}

// No identity certificate, and the local interface; 0 or a result code.
int ApplyNoIdentity(CURL* handle, const CStringW& localInterface)
{
    CURLcode rc = CURLE_OK;
    if (!localInterface.IsEmpty() &&
        (rc = curl_easy_setopt(handle, CURLOPT_INTERFACE, Utils::WideToNarrow(localInterface).GetString())) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_INTERFACE);
    // A curl handle keeps its options between transfers, so the key and the certificate are set to
    // null explicitly to remove any from before.
    if ((rc = curl_easy_setopt(handle, CURLOPT_SSLKEY, nullptr)) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_SSLKEY);
    if ((rc = curl_easy_setopt(handle, CURLOPT_SSLCERT, nullptr)) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_SSLCERT);
    return 0;
}

// Identity certificate and local interface; 0 or a result code.
int ApplyIdentity(CURL* handle, IHTTPSettings& settings, const CStringW& localInterface)
{
    CLogger* log = CLogger::GetInstance();
    int32_t type = 0;
    if (!settings.GetIdentityCertType(type)) {
        log->LogError(LOG_CAT_HTTP, "GetMyCert:Could not get my cert type\n");
        return HTTP_ERROR_INTERFACE;
    }
    if (type == IHTTPSettings::IDENTITY_NONE)
        return ApplyNoIdentity(handle, localInterface);
    CStringW path;
    if (type == IHTTPSettings::IDENTITY_FILE) {
        if (!settings.GetIdentityCertPath(path)) {
            log->LogError(LOG_CAT_HTTP, "GetMyCert:Could not get my cert path\n");
            return HTTP_ERROR_INTERFACE;
        }
    } else {
        path = settings.GetDataDirectory() + L"certs/mycert-01.p12";
    }
    // A missing file is no error: the request goes on without a client certificate, and the server
    // decides whether it accepts that.
    if (!Utils::CFile::Exists(path)) {
        log->LogWarning(LOG_CAT_HTTP, L"GetMyCert:Identity certificate |%ls| not found; none is presented\n",
                        path.GetString());
        return 0;
    }
    return ApplyIdentityFile(handle, settings, path);
}

} // namespace

int ApplyTlsSetup(CURL* handle, CHTTPTlsOptions& options, const CStringW& localInterface)
{
    int result = options.presentIdentity ? ApplyIdentity(handle, *options.settings, localInterface)
                                         : ApplyNoIdentity(handle, localInterface);
    if (result != 0)
        return result;
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_SSL_CIPHER_LIST, CSecureNetIf::GetCipherList());
    if (rc != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_CIPHER_LIST);
    if ((rc = curl_easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2))) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_SSLVERSION);
    // Trust comes from the handshake callback, never from libcurl's files.
    if ((rc = curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr)) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_CAPATH);
    if ((rc = curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr)) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_CAINFO);
    // A pin names the exact certificate, so its names need not match the host. 2 makes libcurl
    // require the match, 0 turns it off.
    const bool checkName = options.verifyServer && options.pinnedSha256.empty();
    if ((rc = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, checkName ? 2L : 0L)) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_VERIFYHOST);
    if ((rc = curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &options)) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_CTX_DATA);
    if ((rc = curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &StoreCertChainCallBack)) != CURLE_OK)
        return OptionFailed(rc, TLS_OPT_CTX_FUNCTION);
    return 0;
}

CURLcode StoreCertChainCallBack(CURL*, void* sslContext, void* data)
{
    CLogger* log = CLogger::GetInstance();
    auto* options = static_cast<CHTTPTlsOptions*>(data);
    auto* context = static_cast<SSL_CTX*>(sslContext);
    if (!options || !options->settings) {
        log->LogError(LOG_CAT_CORE, "StoreCertChainCallBack(): HTTPInterface is nullptr! Ignoring!");
        return CURLE_OK;
    }
    const int mode = SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT;
    // This path returns before VerifyChain is installed, so the handshake does not fill
    // presentedDer and verifyError.
    if (!options->verifyServer) {
        log->LogWarning(LOG_CAT_HTTP, "StoreCertChainCallBack(): the server's certificate is not checked, as the caller asked\n");
        SSL_CTX_set_verify(context, mode, &IgnoreSSLErrorsCallBack);
        return CURLE_OK;
    }
    // VerifyChain replaces OpenSSL's whole chain check, while the callback given to
    // SSL_CTX_set_verify below is called from inside X509_verify_cert. It therefore has no part in
    // a handshake that a pin decides.
    SSL_CTX_set_cert_verify_callback(context, &VerifyChain, options);
    if (options->ownTrust) {
        UseOwnTrust(context, *options->ownTrust);
        SSL_CTX_set_verify(context, mode, &CSecurityUtils::VerifyCallback);
        return CURLE_OK;
    }
    Utils::CArray<CStringA> trusted;
    options->settings->GetTrustedCertsPEM(trusted);
    // 0 stands for an empty list as well as for one without a usable certificate. With one usable
    // certificate out of three the result is 1, and the system's CA certificates are not added.
    if (AddTrustedCerts(SSL_CTX_get_cert_store(context), trusted) == 0) {
        if (!options->allowEmptyTrustStore) {
            log->LogError(LOG_CAT_HTTP, "StoreCertChainCallBack(): No trust certificate\n");
            return CURLE_FAILED_INIT;
        }
        log->LogInfo(LOG_CAT_HTTP, "StoreCertChainCallBack(): no trusted certificates; the system's CA certificates are used\n");
        if (SSL_CTX_set_default_verify_paths(context) != 1) {
            ERR_clear_error();
            log->LogError(LOG_CAT_HTTP, "StoreCertChainCallBack(): the system's CA certificates cannot be loaded\n");
        }
    }
    SSL_CTX_set_verify(context, mode, &CSecurityUtils::VerifyCallback);
    return CURLE_OK;
}
