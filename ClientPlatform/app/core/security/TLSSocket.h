#pragma once
// SecurityUtils::CTLSSocket: a TCP connection carried over TLS with the core's
// TLS context (CSecureNetIf).
//
// As a client, FinishConnect completes the TCP connect and runs the handshake
// (with the expected server name as name indication when one is set); the
// server must present a certificate that the trusted certificates vouch for,
// and its name is checked as the validation flags of the certificate provider
// say: a refused check closes the socket, a check that is only recorded sets
// a bit of the validation result. An accepted connection (server side)
// handshakes with the station's own certificate before its first read or
// write. Handshakes and sends are bounded by their time-outs. Every refusal
// is logged with its reason.
#include "core/net/TCPSocket.h"

#include <atomic>
#include <mutex>
#include <openssl/types.h>

namespace SecurityUtils {

class CTLSSocket : public Utils::CTCPSocket {
public:
    // Bits of the validation result.
    enum eValidation : uint32_t {
        VALIDATION_HOST_NAME = 1,   // the host-name check failed
        VALIDATION_SIP_DOMAIN = 2,  // the SIP-domain check failed
    };
    // Longest expected server name in bytes (UTF-8): the longest DNS name.
    static constexpr int MAX_SERVER_NAME = 253;
    // How long a handshake (either side) may take, in milliseconds; a peer
    // that stalls it longer is given up.
    static constexpr int HANDSHAKE_TIMEOUT_MS = 10000;

    CTLSSocket();
    ~CTLSSocket() override;

    // The name the server is expected to have, kept whole: it is sent as the
    // name indication and checked against the certificate. A name longer
    // than MAX_SERVER_NAME bytes fails the handshake.
    void SetServerName(const Utils::CStringW& name);
    Utils::CStringA GetServerName() const;
    // The checks that failed but were let pass (eValidation bits).
    uint32_t GetValidationResult() const;
    // The handshake time-out in milliseconds; a value not above 0 restores
    // HANDSHAKE_TIMEOUT_MS. A handshake that runs out of it fails with
    // ETIMEDOUT.
    void SetHandshakeTimeout(int milliseconds);

    bool FinishConnect() override;
    void Close() override;
    int Send(const void* data, int length) override;
    int Receive(void* buffer, int size, Utils::CStringA* sourceAddress = nullptr,
                uint16_t* sourcePort = nullptr) override;
    int WaitForData(int wakeHandle, int timeoutMs = -1) override;
    void AttachAccepted(int fd) override;

private:
    bool ClientHandshake();
    // Runs the handshake of the session on fd, as client or server, within
    // the handshake time-out; the session lock is held.
    bool Handshake(int fd, bool client, const Utils::CStringA& peer);
    bool CheckServerCertificate(X509* certificate);
    bool EnsureServerHandshake();
    void FreeSession();

    // Guards the session: OpenSSL allows one call on it at a time.
    mutable std::recursive_mutex m_sslLock;
    SSL* m_ssl = nullptr;
    bool m_acceptPending = false;
    Utils::CStringA m_serverName;
    uint32_t m_validation = 0;
    std::atomic<int> m_handshakeTimeoutMs {HANDSHAKE_TIMEOUT_MS};
};

} // namespace SecurityUtils
