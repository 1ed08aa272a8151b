// The certificate store of a request's own trust list (PEM certificates,
// with the system's CA certificates beside them). Requests mostly bring the
// same list (the application's default TLS configuration, some 140
// certificates), and reading it took most of a request's TLS set-up: the
// store made for the last list is kept, and every request with the same
// list shares it.
#pragma once

#include <openssl/x509_vfy.h>
#include <string>
#include <vector>

// The store for the list with the verification flags (those libcurl set on
// the context's own store), a reference of the caller's own (it passes it to
// SSL_CTX_set_cert_store or frees it); null only when OpenSSL has no memory.
X509_STORE* OwnTrustStore(const std::vector<std::string>& certificates, unsigned long flags);
