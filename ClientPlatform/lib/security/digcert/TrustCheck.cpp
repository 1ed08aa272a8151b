/*
 * Decides whether a certificate verifies against a list of PEM certificates. TrustedStore loads
 * the list into a store made for this one call, and iscertTrustable runs OpenSSL's verification
 * with it. Setup problems and refused certificates both end in 0 and differ only in the log.
 */
#include "security/digcert/TrustCheck.h"

#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace {

// A store holding the trusted certificates alone; entries that are not
// certificates are logged and left out.
X509_STORE* TrustedStore(const DC_CERT* trusted)
{
    X509_STORE* store = X509_STORE_new();
    if (!store) {
        dc_log(3, "isCertTrustable:could not create new store");
        return nullptr;
    }
    for (uint32_t i = 0; i < trusted->count; ++i) {
        X509* cert = nullptr;
        if (!trusted->certs[i] || pemToCert(trusted->certs[i], -1, &cert) != 0) {
            dc_log(3, "iscertTrustable:Trusted certificate %u is unreadable, skipped", i);
            continue;
        }
        if (X509_STORE_add_cert(store, cert) != 1)
            logOpenSSLErrors(5);  // a duplicate is no failure
        // The store holds its own reference, so this one is released whether or not the add
        // succeeded.
        X509_free(cert);
    }
    // The store is empty when no entry was readable; the verification then has no trust anchor to
    // find.
    return store;
}

} // namespace

int iscertTrustable(X509* cert, STACK_OF(X509) * chain, const DC_CERT* trusted, dc_verify_callback callback)
{
    if ((!cert && (!chain || sk_X509_num(chain) == 0)) || !trusted) {
        dc_log(3, "iscertTrustable:null cert and chain or no trust certs");
        return 0;
    }
    if (trusted->count == 0 || !trusted->certs) {
        dc_log(3, "iscertTrustable:No certs in the trusted cert list");
        return 0;
    }
    X509_STORE* store = TrustedStore(trusted);
    if (!store)
        return 0;
    // The target may also be part of the chain passed below, which only offers candidates for
    // building the path.
    X509* target = cert ? cert : sk_X509_value(chain, 0);
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    int trustable = 0;
    if (!context || X509_STORE_CTX_init(context, store, target, chain) != 1) {
        dc_log(3, "iscertTrustable:could not set up the verification");
        logOpenSSLErrors(3);
    } else {
        // A nonzero return from the callback lets the verification continue past an error, so it
        // can turn a refusal into a 1.
        if (callback)
            X509_STORE_CTX_set_verify_cb(context, callback);
        // The call can return a negative value on internal errors, so nothing but 1 counts as
        // trusted.
        if (X509_verify_cert(context) == 1) {
            trustable = 1;
        } else {
            int error = X509_STORE_CTX_get_error(context);
            dc_log(5, "iscertTrustable:Certificate not trusted: %s (depth %d)", X509_verify_cert_error_string(error),
                   X509_STORE_CTX_get_error_depth(context));
            logOpenSSLErrors(5);
        }
    }
    // The context refers to the store and goes first; it may be null here, which the call accepts.
    X509_STORE_CTX_free(context);
    X509_STORE_free(store);
    return trustable;
}
