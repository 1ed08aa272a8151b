#pragma once
// CSecureNetIf: holder of the core's TLS context, which every TLS socket of
// the core uses: TLS 1.2 or later, the core's cipher list, automatic
// Diffie-Hellman parameters, the station's own certificate and key when it
// has one, the trusted certificates, and peer verification.
#include <mutex>
#include <openssl/types.h>

class CSecureNetIf {
public:
    // The process-wide holder.
    static CSecureNetIf* GetInstance();

    // Without a context, builds it; with one, loads the current own
    // certificate and key (when present) into it and adds the current
    // trusted certificates to its store. Any failure releases the context
    // and gives false.
    bool SslInitialize();
    // Releases the context (the next SslInitialize builds a new one); true.
    bool Stop();

    // The context with a reference for the caller (SSL_CTX_free), or null
    // when there is none.
    SSL_CTX* AcquireContext();

    // The cipher list of the core's TLS 1.2 connections (OpenSSL names,
    // colon-separated); TLS 1.3 keeps the library's suites.
    static const char* GetCipherList();

private:
    CSecureNetIf() = default;
    bool LoadCertificates();
    void Release();

    std::mutex m_lock;
    SSL_CTX* m_context = nullptr;
};
