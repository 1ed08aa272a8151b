#pragma once
// CSecureNetIf: holder of the core's TLS context, which every TLS socket of
// the core uses: TLS 1.2 or later, the core's cipher list, automatic
// Diffie-Hellman parameters, the station's own certificate and key when it
// has one, the trusted certificates, and peer verification.
//
// While no trusted certificate is configured or downloaded, the context
// trusts the system's CA certificates (OpenSSL's default locations, which
// SSL_CERT_FILE and SSL_CERT_DIR move) and logs a warning when it is built
// so; once the list exists, a new context trusts the list alone.
#include "core/base/Array.h"
#include "core/base/StringA.h"

#include <mutex>
#include <openssl/types.h>

class CSecureNetIf {
public:
    // The process-wide holder.
    static CSecureNetIf* GetInstance();

    // Without a context, builds it; with one, loads the current own
    // certificate and key (when present) into it and adds the current
    // trusted certificates to its store. A context whose kind of trust (the
    // list, or the system's CA certificates without one) no longer fits is
    // built anew. Any failure releases the context and gives false.
    bool SslInitialize();
    // Releases the context (the next SslInitialize builds a new one); true.
    bool Stop();

    // The context with a reference for the caller (SSL_CTX_free), or null
    // when there is none.
    SSL_CTX* AcquireContext();
    // Whether the context holds a certificate of the station's own, with
    // which it can accept the TLS connections a server opens to it.
    bool HasOwnCertificate();

    // The cipher list of the core's TLS 1.2 connections (OpenSSL names,
    // colon-separated); TLS 1.3 keeps the library's suites.
    static const char* GetCipherList();

private:
    CSecureNetIf() = default;
    bool CreateContext(bool systemTrust);
    bool LoadOwnCertificate();
    bool AddTrustedCertificates(const Utils::CArray<Utils::CStringA>& trusted);
    void Release();

    std::mutex m_lock;
    SSL_CTX* m_context = nullptr;
    bool m_systemTrust = false;  // the context trusts the system's CA certificates
};
