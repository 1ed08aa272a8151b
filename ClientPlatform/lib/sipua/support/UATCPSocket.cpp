/*
 * Runs one TCP socket as either a connecting or a listening end. Create supplies the handle; then
 * Connect makes this object the connection, or Accept places a new connection in another object.
 * Read and Write need both a handle and the connected flag, which SetPeer sets and Close clears.
 */
#include "sipua/support/UATCPSocket.h"

#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kListenBacklog = 8;

} // namespace

int CUATCPSocket::Create(const char* localAddress, int port)
{
    // An existing socket is returned as it is and the arguments are ignored, so Close must come
    // first to bind another address or port.
    if (m_handle >= 0)
        return m_handle;
    m_handle = UASocketUtils::Open(SOCK_STREAM, true, localAddress, port);
    return m_handle;
}

int CUATCPSocket::Create()
{
    if (m_handle >= 0)
        return m_handle;
    m_handle = UASocketUtils::Open(SOCK_STREAM, false, nullptr, 0);
    return m_handle;
}

int CUATCPSocket::Connect(const char* address, int port)
{
    sockaddr_in peer;
    if (m_handle < 0 || m_connected || !address || !*address || !UASocketUtils::MakeAddress(address, port, peer))
        return -1;
    if (connect(m_handle, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        // The handle is gone after a failed attempt, so the caller must call Create again before
        // another Connect.
        Close();
        return -1;
    }
    SetPeer(peer);
    return 1;
}

int CUATCPSocket::Listen()
{
    if (m_handle < 0)
        return -1;
    if (listen(m_handle, kListenBacklog) != 0) {
        Close();
        return -1;
    }
    return 1;
}

int CUATCPSocket::Accept(CUATCPSocket& target)
{
    // A target equal to this object is refused because closing it below would close the listening
    // socket.
    if (m_handle < 0 || !m_blocking || target.m_connected || &target == this)
        return -1;
    // Callers need not call Listen themselves. If it fails, it has closed this socket.
    if (Listen() < 0)
        return -1;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int handle = accept4(m_handle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (handle < 0)
        return -1;
    // Close resets the whole state, so it must come before the new handle and peer are stored. It
    // also sets blocking to 1, which matches a handle accepted without SOCK_NONBLOCK.
    target.Close();
    target.m_handle = handle;
    target.SetPeer(peer);
    return handle;
}

int CUATCPSocket::Read(char* buffer, int size, char* sourceText, int sourceSize, int* sourcePort)
{
    if (m_handle < 0 || !m_connected || !buffer || size <= 0)
        return -1;
    ssize_t received = recv(m_handle, buffer, static_cast<size_t>(size), 0);
    if (received == 0)
        return 0;
    // A non-blocking socket with no data waiting gives 0, the same result as a connection ended by
    // the peer.
    if (received < 0)
        return !m_blocking && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    if (sourceText && sourceSize > 0) {
        // The source is the peer remembered by SetPeer. The received bytes get no terminator.
        snprintf(sourceText, static_cast<size_t>(sourceSize), "%s", m_remoteAddress);
        if (sourcePort)
            *sourcePort = m_remotePort;
    }
    return static_cast<int>(received);
}

int CUATCPSocket::Write(const char* data, int length)
{
    if (m_handle < 0 || !m_connected || !data || length < 0)
        return -1;
    // MSG_NOSIGNAL turns a broken connection into an error result instead of a SIGPIPE. Fewer
    // bytes than asked may be sent, so callers must check the count.
    ssize_t sent = send(m_handle, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int CUATCPSocket::Close()
{
    // The check makes repeated calls harmless, and the fields go back to their unconnected values
    // each time.
    if (m_handle >= 0)
        close(m_handle);
    m_handle = -1;
    m_remoteAddress[0] = '\0';
    m_remotePort = 0;
    m_blocking = 1;
    m_connected = 0;
    return 1;
}

void CUATCPSocket::SetPeer(const sockaddr_in& peer)
{
    m_remotePort = ntohs(peer.sin_port);
    UASocketUtils::AddressText(peer, m_remoteAddress, sizeof m_remoteAddress);
    m_connected = 1;
}
