#pragma once
// The TLS side of a request: the client's identity certificate (PKCS#12),
// the cipher list and protocol floor, and the check of the server's chain.
//
// The server's chain is checked during the handshake against the trusted
// certificates of the settings. While that list is empty, the system's CA
// certificates take its place (never "any server"), unless the caller does
// not allow an empty trust list, which then fails the request. A request
// with its own trust list checks against that and the system's CA
// certificates instead. Checking is off only when the caller asks so
// explicitly (verifyServer false); that is logged. The host name is checked
// by libcurl whenever verifyServer is true, unless the request pins the one
// certificate it accepts (any other then fails, whatever its chain). The
// server's certificate and the chain's verdict are recorded for the caller.
#include "adaptor/http/httpcurl/HTTPSettings.h"
#include "core/base/StringW.h"

#include <curl/curl.h>
#include <memory>
#include <string>
#include <vector>

// What the handshake callback of one request reads; owned by the request
// and alive until its transfer has ended.
struct CHTTPTlsOptions {
    bool verifyServer = true;
    bool allowEmptyTrustStore = true;
    std::shared_ptr<IHTTPSettings> settings;
    // The request's own trust, in place of the settings' list: these
    // certificates (PEM) and the system's CA certificates.
    const std::vector<std::string>* ownTrust = nullptr;
    // False: no identity certificate is presented (as with type 0).
    bool presentIdentity = true;
    // The SHA-256 digest of the one certificate accepted; empty: none.
    std::string pinnedSha256;
    // What the handshake saw: the server's certificate (DER) and the error
    // its chain failed with (X509_V_OK when it passed).
    std::string presentedDer;
    int verifyError = 0;
};

// Applies the identity certificate (unless the options present none), the
// local interface (only without an identity certificate), the cipher list, TLS 1.2 or later, host-name
// checking and the handshake callback to the handle. 0, or the client's
// result code (logged) when a setting cannot be read or an option fails.
int ApplyTlsSetup(CURL* handle, CHTTPTlsOptions& options, const Utils::CStringW& localInterface);

// libcurl's SSL-context callback (CURLOPT_SSL_CTX_FUNCTION); data is the
// request's CHTTPTlsOptions.
CURLcode StoreCertChainCallBack(CURL* handle, void* sslContext, void* data);
