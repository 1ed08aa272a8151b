/*
 * Turns a list of PEM certificates into an OpenSSL store and keeps the last one built, together
 * with the list and flags it was built from. A call with the same list and flags gets the kept
 * store; any other builds one that takes its place. One mutex covers the comparison, the build and
 * the new reference.
 */
#include "adaptor/http/httpcurl/HTTPOwnTrust.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <mutex>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

using Utils::CLogger;
using Utils::LOG_CAT_HTTP;

namespace {

// A new store trusting the certificates and the system's CA certificates.
X509_STORE* MakeStore(const std::vector<std::string>& certificates, unsigned long flags)
{
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return nullptr;
    X509_STORE_set_flags(store, flags);
    for (const std::string& pem : certificates) {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        // A certificate the store already holds counts as usable, so duplicates are not logged. An
        // unusable one is logged and skipped, and the rest still load.
        if (!cert || (X509_STORE_add_cert(store, cert) != 1 &&
                      ERR_GET_REASON(ERR_peek_last_error()) != X509_R_CERT_ALREADY_IN_HASH_TABLE))
            CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "StoreCertChainCallBack(): a trusted certificate cannot be used\n");
        ERR_clear_error();
        X509_free(cert);
    }
    if (X509_STORE_set_default_paths(store) != 1) {
        ERR_clear_error();
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP,
                                         "StoreCertChainCallBack(): the system's CA certificates cannot be loaded\n");
    }
    return store;
}

} // namespace

X509_STORE* OwnTrustStore(const std::vector<std::string>& certificates, unsigned long flags)
{
    static std::mutex mutex;
    static std::vector<std::string> lastList;
    static unsigned long lastFlags = 0;
    static X509_STORE* lastStore = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!lastStore || flags != lastFlags || certificates != lastList) {
        X509_STORE* store = MakeStore(certificates, flags);
        if (!store)
            return nullptr;
        // Gives up this function's reference only: a context that still uses the old store keeps
        // it alive through its own.
        X509_STORE_free(lastStore);
        lastStore = store;
        lastList = certificates;
        lastFlags = flags;
    }
    X509_STORE_up_ref(lastStore);
    return lastStore;
}
