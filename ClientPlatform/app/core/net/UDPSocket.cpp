#include "core/net/UDPSocket.h"

#include <cerrno>
#include <sys/socket.h>

namespace Utils {

bool CUDPSocket::Connect(const char* address, int port, int flags)
{
    if (!CBaseSocket::Connect(address, port, flags))
        return false;
    SetConnected(true);
    return true;
}

int CUDPSocket::Send(const void* data, int length)
{
    if (!IsConnected()) {
        SetLastError(EDESTADDRREQ);
        return -1;
    }
    return SendTo(GetRemoteAddressA().GetString(), GetRemotePort(), data, length);
}

int CUDPSocket::SendTo(const char* address, int port, const void* data, int length)
{
    sockaddr_in to {};
    if (!data || length < 0 || !ToSocketAddress(address, port, to)) {
        SetLastError(EINVAL);
        return -1;
    }
    CHandleUse use(*this);
    if (use.Fd() < 0) {
        SetLastError(EBADF);
        return -1;
    }
    ssize_t n;
    do {
        n = sendto(use.Fd(), data, static_cast<size_t>(length), MSG_NOSIGNAL,
                   reinterpret_cast<sockaddr*>(&to), sizeof to);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        SetLastError(errno);
        return -1;
    }
    return static_cast<int>(n);
}

int CUDPSocket::OpenHandle()
{
    return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

} // namespace Utils
