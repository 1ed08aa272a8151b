#include "core/net/TCPSocket.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace Utils {

void CTCPSocket::SetServerSocket(bool server)
{
    ZH_LOCK_SCOPE(m_lock);
    m_server = server;
}

bool CTCPSocket::IsServerSocket() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_server;
}

int CTCPSocket::Listen(int port)
{
    SetServerSocket(true);
    return Create(nullptr, port);
}

int CTCPSocket::OpenHandle()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    return fd;
}

bool CTCPSocket::OnBound(int fd)
{
    if (!IsServerSocket())
        return true;
    // Non-blocking, so that a connection that vanished between the wake-up
    // and the accept never blocks the listener.
    int flags = fcntl(fd, F_GETFL);
    if (listen(fd, SOMAXCONN) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CTCPSocket: listen failed, errno = %d.\n", errno);
        return false;
    }
    return true;
}

bool CTCPSocket::Connect(const char* address, int port, int flags)
{
    if (!CBaseSocket::Connect(address, port, flags))
        return false;
    sockaddr_in to {};
    ToSocketAddress(GetRemoteAddressA().GetString(), port, to);
    bool nonBlocking = (flags & CONNECT_NONBLOCKING) != 0;
    {
        CHandleUse use(*this);
        if (use.Fd() < 0) {
            SetLastError(EBADF);
            return false;
        }
        // Started without blocking either way: a blocking connect then waits
        // for its end with the connect time-out.
        SetBlocking(false);
        int rc = connect(use.Fd(), reinterpret_cast<sockaddr*>(&to), sizeof to);
        bool underWay = rc != 0 && (errno == EINPROGRESS || errno == EINTR);
        if (rc != 0 && !underWay) {
            int error = errno;
            SetLastError(error);
            if (!nonBlocking)
                SetBlocking(true);
            CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                             "CTCPSocket::Connect: %s:%d refused, errno = %d. Error message= %s.\n",
                                             address, port, error,
                                             WideToNarrow(FormatSystemErrorText(error)).GetString());
            return false;
        }
        if (nonBlocking)
            return true;
        if (underWay) {
            const int timeout = GetConnectTimeout();
            const int ready = WaitReady(use.Fd(), POLLOUT, DeadlineIn(timeout));
            if (ready <= 0) {
                if (ready == 0)
                    SetLastError(ETIMEDOUT);
                CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                                 "CTCPSocket::Connect: %s:%d did not answer within %d ms.\n", address,
                                                 port, timeout);
                Close();
                return false;
            }
        }
        SetBlocking(true);
    }
    return FinishConnect();
}

bool CTCPSocket::SetKeepAlive(bool enabled, int timeSeconds, int intervalSeconds, int retries)
{
    CHandleUse use(*this);
    if (use.Fd() < 0)
        return false;
    int on = enabled ? 1 : 0;
    if (setsockopt(use.Fd(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) {
        SetLastError(errno);
        return false;
    }
    if (!enabled)
        return true;
    const struct {
        int option;
        int value;
    } settings[] = {
        {TCP_KEEPIDLE, timeSeconds & 0xFFFF},
        {TCP_KEEPINTVL, intervalSeconds & 0xFFFF},
        {TCP_KEEPCNT, retries & 0xFFFF},
    };
    for (const auto& s : settings) {
        int value = s.option == TCP_KEEPCNT && s.value > 127 ? 127 : s.value;
        if (value > 0 && setsockopt(use.Fd(), IPPROTO_TCP, s.option, &value, sizeof value) != 0) {
            SetLastError(errno);
            return false;
        }
    }
    return true;
}

int CTCPSocket::Accept()
{
    CHandleUse use(*this);
    if (use.Fd() < 0)
        return -1;
    int fd;
    do {
        fd = accept4(use.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        SetLastError(errno);
    return fd;
}

} // namespace Utils
