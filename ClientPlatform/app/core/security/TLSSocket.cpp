/*
 * Carries a TCP connection's data through one OpenSSL session that is created, used and freed
 * under a single lock. A client gets its session in FinishConnect, once TCP is up, and keeps it
 * only if the certificate checks pass; an accepted connection gets it on the first Send or
 * Receive. From the handshake on the descriptor does not block, so a session call that lacks data
 * or room says what it waits for and is repeated later. Close may come from another thread during
 * a handshake, so it breaks the connection first and then takes the lock to free the session.
 */
#include "core/security/TLSSocket.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/security/SecureNetIf.h"
#include "core/security/SecurityUtils.h"

#include <cerrno>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>

using Utils::CLogger;
using Utils::CStringA;
using Utils::ICertificateProvider;
using Utils::LOG_CAT_CORE;

namespace SecurityUtils {

namespace {

// The reason OpenSSL gives for the last failure of a session call.
CStringA FailureReason(SSL* ssl, int result)
{
    CStringA reason;
    // The verification result comes first because the error queue alone says that verification
    // failed but not why, for example that the certificate has expired.
    long verify = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (verify != X509_V_OK)
        reason = CStringA("certificate verification failed: ") + X509_verify_cert_error_string(verify);
    // Takes the oldest entry of this thread's error queue. When a verification error was found
    // too, both are joined with "; ".
    unsigned long code = ERR_get_error();
    if (code) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason += reason.IsEmpty() ? "" : "; ";
        reason += text;
    }
    // A dropped connection can leave both sources empty, so the raw codes are given instead. The
    // session is null when SSL_new failed.
    if (reason.IsEmpty())
        reason.Format("TLS error %d, errno %d", ssl ? SSL_get_error(ssl, result) : 0, errno);
    // Entries left in the thread's queue would mislead SSL_get_error after the next session call,
    // even one on another socket.
    ERR_clear_error();
    return reason;
}

} // namespace

CTLSSocket::CTLSSocket() : CTCPSocket(Utils::SOCKET_TYPE_TLS) {}

CTLSSocket::~CTLSSocket()
{
    // Has to run here: in the base destructor this override is no longer reachable, and the
    // session would not be freed.
    Close();
}

void CTLSSocket::SetServerName(const Utils::CStringW& name)
{
    CStringA utf8 = Utils::WideToUtf8(name);
    // Waits while a handshake holds the lock, so a handshake sees one name throughout; a new name
    // counts from the next one.
    std::lock_guard<std::recursive_mutex> lock(m_sslLock);
    m_serverName = utf8;
}

CStringA CTLSSocket::GetServerName() const
{
    std::lock_guard<std::recursive_mutex> lock(m_sslLock);
    return m_serverName;
}

void CTLSSocket::SetHandshakeTimeout(int milliseconds)
{
    m_handshakeTimeoutMs = milliseconds > 0 ? milliseconds : HANDSHAKE_TIMEOUT_MS;
}

uint32_t CTLSSocket::GetValidationResult() const
{
    std::lock_guard<std::recursive_mutex> lock(m_sslLock);
    return m_validation;
}

bool CTLSSocket::FinishConnect()
{
    if (!CTCPSocket::FinishConnect())
        return false;
    // On failure the half-made session is still in m_ssl; Close frees it along with the
    // connection.
    if (!ClientHandshake()) {
        Close();
        return false;
    }
    return true;
}

bool CTLSSocket::ClientHandshake()
{
    CLogger* log = CLogger::GetInstance();
    // The descriptor is reached through this object for the whole handshake; a negative value
    // means there is none to use.
    CHandleUse use(*this);
    std::lock_guard<std::recursive_mutex> lock(m_sslLock);
    FreeSession();
    // Recorded mismatches of an earlier connection must not show up in this one's result.
    m_validation = 0;
    CStringA peer = GetRemoteAddressA() + ":" + CStringA(GetRemotePort());
    // The caller owns the reference it gets here, so each path below releases it; SSL_CTX_free
    // accepts null.
    SSL_CTX* context = CSecureNetIf::GetInstance()->AcquireContext();
    if (!context || use.Fd() < 0) {
        log->LogError(LOG_CAT_CORE, "CTLSSocket: no TLS context for the connection to %s.\n", peer.GetString());
        SSL_CTX_free(context);
        return false;
    }
    // Checked before a session exists, so a refused name puts nothing on the wire. The length
    // counts UTF-8 bytes, not characters.
    if (m_serverName.GetLength() > MAX_SERVER_NAME) {
        log->LogError(LOG_CAT_CORE, "CTLSSocket: the server name of %s is longer than %d bytes.\n", peer.GetString(),
                      MAX_SERVER_NAME);
        SSL_CTX_free(context);
        return false;
    }
    m_ssl = SSL_new(context);
    // SSL_new took its own reference, so the context lives as long as the session does.
    SSL_CTX_free(context);
    // An empty name sends no name indication; the certificate is then checked against the remote
    // address instead.
    if (!m_ssl || SSL_set_fd(m_ssl, use.Fd()) != 1 ||
        (!m_serverName.IsEmpty() && SSL_set_tlsext_host_name(m_ssl, m_serverName.GetString()) != 1)) {
        log->LogError(LOG_CAT_CORE, "CTLSSocket: cannot set up TLS to %s: %s\n", peer.GetString(),
                      FailureReason(m_ssl, 0).GetString());
        return false;
    }
    if (!Handshake(use.Fd(), true, peer))
        return false;
    // This returns an owned reference, or null when the peer sent no certificate; X509_free
    // accepts both.
    X509* certificate = SSL_get1_peer_certificate(m_ssl);
    bool accepted = certificate && CheckServerCertificate(certificate);
    if (!certificate)
        log->LogError(LOG_CAT_CORE, "CTLSSocket: %s presented no certificate.\n", peer.GetString());
    X509_free(certificate);
    if (!accepted)
        return false;
    log->LogDebug(LOG_CAT_CORE, "CTLSSocket: %s connected with %s.\n", peer.GetString(), SSL_get_version(m_ssl));
    return true;
}

bool CTLSSocket::Handshake(int fd, bool client, const CStringA& peer)
{
    // Reads and writes of the session never block while holding it, from
    // the handshake on: every wait is a poll with a deadline.
    SetBlocking(false);
    // Read once, so the deadline and the time-out message agree even if the setting changes
    // meanwhile.
    const int timeout = m_handshakeTimeoutMs;
    // One deadline covers the whole handshake. A peer that sends a byte now and then cannot
    // stretch it, as it could with a time-out per wait.
    const Deadline deadline = DeadlineIn(timeout);
    for (;;) {
        int result = client ? SSL_connect(m_ssl) : SSL_accept(m_ssl);
        if (result == 1)
            return true;
        int error = SSL_get_error(m_ssl, result);
        // The session may need to read or write whichever side it plays. Any other error gives 0
        // events, which turns into -1 below and ends in the failure message.
        short events = error == SSL_ERROR_WANT_READ ? POLLIN : (error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0);
        int ready = events ? WaitReady(fd, events, deadline) : -1;
        if (ready > 0)
            continue;
        if (ready == 0) {
            ERR_clear_error();
            SetLastError(ETIMEDOUT);
            CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CTLSSocket: TLS handshake with %s timed out after %d ms.\n",
                                             peer.GetString(), timeout);
            return false;
        }
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CTLSSocket: TLS handshake with %s failed: %s\n",
                                         peer.GetString(), FailureReason(m_ssl, result).GetString());
        return false;
    }
}

bool CTLSSocket::CheckServerCertificate(X509* certificate)
{
    CLogger* log = CLogger::GetInstance();
    auto provider = Utils::CCoreHooks::GetCertificateProvider();
    // Without a provider the host check still applies and a mismatch fails the connection.
    uint32_t flags = provider ? provider->GetValidationFlags() : ICertificateProvider::VALIDATE_HOST_FAILS;
    // Without an expected name the address stands in, which can match an IP entry of the
    // certificate.
    CStringA host = m_serverName.IsEmpty() ? GetRemoteAddressA() : m_serverName;
    CStringA domain = provider ? provider->GetSipDomain() : CStringA();

    const uint32_t hostFlags = ICertificateProvider::VALIDATE_HOST_FAILS | ICertificateProvider::VALIDATE_HOST_RECORDS;
    const uint32_t domainFlags =
        ICertificateProvider::VALIDATE_DOMAIN_FAILS | ICertificateProvider::VALIDATE_DOMAIN_RECORDS;
    if ((flags & (hostFlags | domainFlags)) == 0) {
        // No validation setting: the server must prove the SIP domain when
        // server identity is required.
        if (provider && provider->IsServerIdentityRequired() &&
            !CSecurityUtils::CertMatchesHost(certificate, domain.GetString())) {
            log->LogError(LOG_CAT_CORE, "CTLSSocket: the certificate of %s does not match the SIP domain '%s'.\n",
                          host.GetString(), domain.GetString());
            return false;
        }
        // The chain was already verified during the handshake; no name is compared when the
        // server's identity is not required.
        return true;
    }
    // One name check: a mismatch fails the connection or is recorded.
    auto check = [&](uint32_t checkFlags, uint32_t failFlag, bool matches, const char* what, const CStringA& name,
                     uint32_t resultBit) {
        // A check with neither of its flags set passes. With both set, failing wins over
        // recording, because the fail flag is tested first.
        if (!(flags & checkFlags) || matches)
            return true;
        if (flags & failFlag) {
            log->LogError(LOG_CAT_CORE, "CTLSSocket: the certificate does not match the %s '%s'.\n", what,
                          name.GetString());
            return false;
        }
        log->LogWarning(LOG_CAT_CORE, "CTLSSocket: the certificate does not match the %s '%s'; let pass.\n", what,
                        name.GetString());
        // Written under the session lock that ClientHandshake holds. Two recorded mismatches give
        // 1 | 2 = 3.
        m_validation |= resultBit;
        return true;
    };
    // A refused host name ends the expression, so the domain is not checked or logged after it.
    return check(hostFlags, ICertificateProvider::VALIDATE_HOST_FAILS,
                 CSecurityUtils::CertMatchesHost(certificate, host.GetString()), "host", host, VALIDATION_HOST_NAME) &&
           check(domainFlags, ICertificateProvider::VALIDATE_DOMAIN_FAILS,
                 CSecurityUtils::CertMatchesSipDomain(certificate, domain.GetString()), "SIP domain", domain,
                 VALIDATION_SIP_DOMAIN);
}

void CTLSSocket::AttachAccepted(int fd)
{
    CTCPSocket::AttachAccepted(fd);
    std::lock_guard<std::recursive_mutex> lock(m_sslLock);
    // Only marks the handshake as due, so the accepting thread does not wait for a slow client.
    m_acceptPending = true;
}

bool CTLSSocket::EnsureServerHandshake()
{
    std::lock_guard<std::recursive_mutex> lock(m_sslLock);
    // Clients and finished servers leave here: a session means ready, none means closed or failed.
    if (!m_acceptPending)
        return m_ssl != nullptr;
    // Cleared before the attempt, so a failed handshake is not tried again; later calls find no
    // session and fail.
    m_acceptPending = false;
    CHandleUse use(*this);
    CStringA peer = GetRemoteAddressA() + ":" + CStringA(GetRemotePort());
    SSL_CTX* context = CSecureNetIf::GetInstance()->AcquireContext();
    if (!context || use.Fd() < 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CTLSSocket: no TLS context for the connection from %s.\n",
                                         peer.GetString());
        SSL_CTX_free(context);
        return false;
    }
    m_ssl = SSL_new(context);
    SSL_CTX_free(context);
    // Clients need not present a certificate.
    bool done = m_ssl && SSL_set_fd(m_ssl, use.Fd()) == 1;
    if (done) {
        // Overrides the context's verification mode for this session, so no client certificate is
        // requested.
        SSL_set_verify(m_ssl, SSL_VERIFY_NONE, nullptr);
        done = Handshake(use.Fd(), false, peer);
    } else {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CTLSSocket: cannot set up TLS with %s: %s\n",
                                         peer.GetString(), FailureReason(m_ssl, 0).GetString());
    }
    if (!done)
        FreeSession();
    return done;
}

int CTLSSocket::Send(const void* data, int length)
{
    if (!IsConnected() || !EnsureServerHandshake()) {
        SetLastError(ENOTCONN);
        return -1;
    }
    // One deadline bounds the whole send, however many writes and waits it takes.
    const Deadline deadline = DeadlineIn(GetSendTimeout());
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        CHandleUse use(*this);
        int wait = 0;
        {
            // The lock covers the write but not the wait below, so another thread can receive or
            // close meanwhile. The session is therefore checked again on each round.
            std::lock_guard<std::recursive_mutex> lock(m_sslLock);
            if (!m_ssl || use.Fd() < 0) {
                SetLastError(EBADF);
                return -1;
            }
            // OpenSSL wants an interrupted write repeated with the same arguments. That holds here
            // because sent moves only after a success.
            int n = SSL_write(m_ssl, bytes + sent, length - sent);
            if (n > 0) {
                sent += n;
                continue;
            }
            int error = SSL_get_error(m_ssl, n);
            if (error == SSL_ERROR_WANT_WRITE)
                wait = POLLOUT;
            else if (error == SSL_ERROR_WANT_READ)
                wait = POLLIN;
            else {
                SetLastError(errno ? errno : EPIPE);
                ERR_clear_error();
                return -1;
            }
        }
        // A session that gave up a write cannot go on with other data: a
        // time-out closes it.
        const int ready = WaitReady(use.Fd(), static_cast<short>(wait), deadline);
        if (ready == 0)
            return FailTimedOutSend(sent, length);
        if (ready < 0)
            return -1;
    }
    return sent;
}

int CTLSSocket::Receive(void* buffer, int size, CStringA* sourceAddress, uint16_t* sourcePort)
{
    if (!EnsureServerHandshake()) {
        SetLastError(ECONNRESET);
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(m_sslLock);
    if (!m_ssl || !buffer || size <= 0) {
        SetLastError(EBADF);
        return -1;
    }
    // The descriptor does not block, so this returns at once, with EAGAIN as the error when no
    // full record is there.
    int n = SSL_read(m_ssl, buffer, size);
    if (n <= 0) {
        int error = SSL_get_error(m_ssl, n);
        // Only part of a record has arrived: the caller waits for more.
        SetLastError(error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? EAGAIN
                     : error == SSL_ERROR_ZERO_RETURN                               ? ECONNRESET
                                                                                    : (errno ? errno : ECONNRESET));
        ERR_clear_error();
        return -1;
    }
    if (sourceAddress)
        *sourceAddress = GetRemoteAddressA();
    // The port is handed out in network byte order.
    if (sourcePort)
        *sourcePort = htons(static_cast<uint16_t>(GetRemotePort()));
    return n;
}

int CTLSSocket::WaitForData(int wakeHandle, int timeoutMs)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_sslLock);
        // Decrypted bytes kept in the session do not make the descriptor readable. If a 1000-byte
        // record is read with a 256-byte buffer, 744 bytes remain, and a poll alone could wait
        // although they are ready.
        if (m_ssl && SSL_pending(m_ssl) > 0)
            return 1;
    }
    return CTCPSocket::WaitForData(wakeHandle, timeoutMs);
}

void CTLSSocket::Close()
{
    {
        // Waiting for the lock here would last as long as the other thread's handshake, up to its
        // time-out.
        std::unique_lock<std::recursive_mutex> lock(m_sslLock, std::try_to_lock);
        if (!lock.owns_lock()) {
            // A handshake is under way on another thread: shutting the
            // connection down wakes it, then the session can go.
            CTCPSocket::Close();
            lock.lock();
        } else if (m_ssl && IsConnected()) {
            SSL_shutdown(m_ssl);  // close_notify, without waiting for the answer
        }
        // Freeing the session leaves the descriptor open, since SSL_set_fd does not hand over its
        // ownership; the base Close below ends it.
        FreeSession();
        m_acceptPending = false;
        ERR_clear_error();
    }
    CTCPSocket::Close();
}

void CTLSSocket::FreeSession()
{
    SSL_free(m_ssl);
    // Null marks the session as gone for Send, Receive and WaitForData, and makes a second call
    // harmless.
    m_ssl = nullptr;
}

} // namespace SecurityUtils
