#pragma once
// The trust check of a certificate chain against a given list of trusted
// certificates, and nothing else (no system store, no CRLs).
#include "security/digcert/DcTypes.h"

#include <openssl/x509.h>

// Called by the verification for each step, as OpenSSL's verify callback;
// it decides on every verification error.
typedef int (*dc_verify_callback)(int preverified, X509_STORE_CTX* context);

// 1 when the certificate (else the first of the chain, whose other entries
// serve as untrusted intermediates) verifies against the trusted list with
// OpenSSL's default parameters and the callback when one is given; else 0.
int iscertTrustable(X509* cert, STACK_OF(X509) * chain, const DC_CERT* trusted, dc_verify_callback callback);
