/*
 * Wraps one datagram handle: Create obtains it, SetDestination stores the peer that Write sends
 * to, and Read returns datagrams that pass a filter built from that same peer. No connect call is
 * made here, so datagrams from other senders still arrive and Admits sorts them out after receipt.
 * Close brings the object back to the state in which Create makes a new handle.
 */
#include "sipua/support/UAUDPSocket.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

int CUAUDPSocket::Create(const char* localAddress, int port)
{
    if (m_handle >= 0)
        return m_handle;
    m_handle = UASocketUtils::Open(SOCK_DGRAM, true, localAddress, port);
    return m_handle;
}

int CUAUDPSocket::Create()
{
    if (m_handle >= 0)
        return m_handle;
    m_handle = UASocketUtils::Open(SOCK_DGRAM, false, nullptr, 0);
    return m_handle;
}

int CUAUDPSocket::SetDestination(const char* address, int port, int filterMode)
{
    if (m_handle < 0)
        return -1;
    // The old destination goes before the new text is checked, so after a failed call Write
    // refuses and Read admits every sender.
    m_destination = sockaddr_in();
    m_destinationSet = 0;
    m_filterMode = 0;
    if (!address || !*address)
        return 1;
    sockaddr_in destination;
    if (!UASocketUtils::MakeAddress(address, port, destination))
        return -1;
    m_destination = destination;
    m_destinationSet = 1;
    m_filterMode = filterMode <= 0 ? 0 : filterMode == 1 ? 1 : 2;
    return 1;
}

int CUAUDPSocket::Read(char* buffer, int size, char* sourceText, int sourceSize, int* sourcePort)
{
    if (m_handle < 0)
        return 0;
    if (!buffer || size <= 0)
        return -1;
    for (;;) {
        // Set up anew in each round, because recvfrom overwrites the length with the size of the
        // address it stored.
        sockaddr_in source{};
        socklen_t length = sizeof source;
        ssize_t received =
            recvfrom(m_handle, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&source), &length);
        if (received == 0)
            return 0;
        // With nothing queued a non-blocking socket fails with EAGAIN, which becomes 0; in
        // blocking mode the same errno counts as an error.
        if (received < 0)
            return m_blocking || (errno != EAGAIN && errno != EWOULDBLOCK) ? -1 : 0;
        // Written before the filter decides, so after a result of 0 or -1 these outputs may name a
        // dropped sender.
        if (sourceText && sourceSize > 0) {
            UASocketUtils::AddressText(source, sourceText, sourceSize);
            if (sourcePort)
                *sourcePort = ntohs(source.sin_port);
        }
        if (Admits(source))
            return static_cast<int>(received);
    }
}

int CUAUDPSocket::Write(const char* data, int length)
{
    if (m_handle < 0 || !m_destinationSet || !data || length < 0)
        return -1;
    ssize_t sent = sendto(m_handle, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(&m_destination), sizeof m_destination);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int CUAUDPSocket::Close()
{
    if (m_handle >= 0)
        close(m_handle);
    m_handle = -1;
    m_destination = sockaddr_in();
    m_blocking = 1;
    m_destinationSet = 0;
    m_filterMode = 0;
    return 1;
}

bool CUAUDPSocket::Admits(const sockaddr_in& source) const
{
    if (!m_destinationSet || m_filterMode == 0)
        return true;
    // Both sides are in network byte order, so they compare without conversion.
    if (source.sin_addr.s_addr != m_destination.sin_addr.s_addr)
        return false;
    return m_filterMode == 1 || m_destination.sin_port == 0 || source.sin_port == m_destination.sin_port;
}
