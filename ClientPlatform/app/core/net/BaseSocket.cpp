/*
 * Implements what the sockets have in common: binding, address records, sending and receiving with
 * time limits, packet marking and closing across threads. Create obtains a descriptor from the
 * derived class's OpenHandle, binds it and publishes it under m_lock; Attach does this for a
 * descriptor that is already connected. I/O calls hold a CHandleUse and work on its descriptor
 * without the lock, so Close can run beside them. Close takes the handle out of service at once,
 * while the count of uses decides whether Close or the last EndUse releases the descriptor.
 * Failures leave their error number for GetLastError.
 */
#include "core/net/BaseSocket.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Utils {

namespace {

bool IsAnyAddress(const char* address)
{
    return !address || !*address || strcmp(address, "0.0.0.0") == 0;
}

CStringA ErrorText(int error)
{
    return WideToNarrow(FormatSystemErrorText(error));
}

} // namespace

CBaseSocket::CBaseSocket(int type) : m_type(type) {}

CBaseSocket::~CBaseSocket()
{
    // The derived part is already gone here, so this runs the base Close and not an override; a
    // derived class has to release its own resources in its own destructor.
    Close();
}

int CBaseSocket::GetHandle() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_handle;
}

bool CBaseSocket::IsConnected() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_connected;
}

void CBaseSocket::SetConnected(bool connected)
{
    ZH_LOCK_SCOPE(m_lock);
    m_connected = connected;
}

int CBaseSocket::Create(const char* localAddress, int portLow, int portHigh)
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_CORE, "CreateSocket(%s,%d-%d,%d)\n",
                                     localAddress ? localAddress : "", portLow, portHigh, m_type);
    return BindInRange(localAddress, portLow, portHigh);
}

int CBaseSocket::Create(const char* localAddress, int port)
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_CORE, "CreateSocket(%s,%d,%d)\n",
                                     localAddress ? localAddress : "", port, m_type);
    return BindInRange(localAddress, port, port);
}

// Tries the ports upward on one descriptor. With 5000 to 5002 and 5000 in use, the first bind
// gives EADDRINUSE, the second takes 5001 and the loop ends. The handle is stored after the bind
// and OnBound have succeeded, so a failure leaves the socket closed.
int CBaseSocket::BindInRange(const char* localAddress, int portLow, int portHigh)
{
    CLogger* log = CLogger::GetInstance();
    Close();
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    if (portLow < 0 || portHigh > 65535 || portLow > portHigh ||
        (!IsAnyAddress(localAddress) && inet_pton(AF_INET, localAddress, &sa.sin_addr) != 1)) {
        SetLastError(EINVAL);
        log->LogError(LOG_CAT_CORE, "CreateSocket: invalid local address '%s' or port range %d-%d.\n",
                      localAddress ? localAddress : "", portLow, portHigh);
        return -1;
    }
    int fd = OpenHandle();
    if (fd < 0) {
        SetLastError(errno);
        log->LogError(LOG_CAT_CORE, "CreateSocket: socket() failed, errno = %d. Error message= %s.\n",
                      errno, ErrorText(errno).GetString());
        return -1;
    }
    int error = 0;
    bool bound = false;
    // For the range 0 to 0 the system picks a free port; ReadLocalAddress below then finds out its
    // real number.
    for (int port = portLow; port <= portHigh && !bound; ++port) {
        sa.sin_port = htons(static_cast<uint16_t>(port));
        bound = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        error = bound ? 0 : errno;
        // Only a port in use (or reserved) makes the next port worth trying.
        if (!bound && error != EADDRINUSE && error != EACCES)
            break;
    }
    if (!bound) {
        SetLastError(error);
        log->LogError(LOG_CAT_CORE, "Socket NOT bound in range %d, errno = %d. Error message= %s.\n",
                      portHigh, error, ErrorText(error).GetString());
        close(fd);
        return -1;
    }
    if (!OnBound(fd)) {
        SetLastError(errno);
        close(fd);
        return -1;
    }
    {
        ZH_LOCK_SCOPE(m_lock);
        m_handle = fd;
        m_connected = false;
        ReadLocalAddress(fd);
        log->LogDebug(LOG_CAT_CORE, "Binding socket to address %s; port %d.\n", m_localAddress,
                      m_localPort);
        // SetQoS may have been called before there was a descriptor, or for an earlier one; the
        // stored values are put on the new one here.
        if (m_qosSet)
            ApplyQoS(fd);
    }
    return fd;
}

bool CBaseSocket::OnBound(int)
{
    return true;
}

// Stores the descriptor without closing one held before, so the object must not have an open
// handle when this is called.
void CBaseSocket::Attach(int fd)
{
    ZH_LOCK_SCOPE(m_lock);
    m_handle = fd;
    m_connected = true;
    ReadLocalAddress(fd);
    ReadRemoteAddress(fd);
    if (m_qosSet)
        ApplyQoS(fd);
}

// This base version sends nothing and leaves the connected flag as it is; Send keeps answering
// ENOTCONN until the flag is set.
bool CBaseSocket::Connect(const char* address, int port, int)
{
    sockaddr_in sa {};
    if (!address || !IsValid()) {
        SetLastError(EBADF);
        return false;
    }
    if (!ToSocketAddress(address, port, sa)) {
        SetLastError(EINVAL);
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "Connect: invalid destination '%s:%d'.\n", address, port);
        return false;
    }
    SetRemote(sa);
    return true;
}

bool CBaseSocket::FinishConnect()
{
    CHandleUse use(*this);
    int error = 0;
    socklen_t length = sizeof error;
    if (use.Fd() < 0 || getsockopt(use.Fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        // Picks the error from three sources: no descriptor (EBADF), a connect that failed (the
        // value of SO_ERROR), or a getsockopt that itself failed (errno).
        int reason = use.Fd() < 0 ? EBADF : (error ? error : errno);
        SetLastError(reason);
        CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                         "FinishConnect: connect to %s:%d failed, errno = %d. Error message= %s.\n",
                                         GetRemoteAddressA().GetString(), GetRemotePort(), reason,
                                         ErrorText(reason).GetString());
        Close();
        return false;
    }
    // Declared after the use, so the lock is released first when the method returns; the use then
    // takes it on its own in EndUse.
    ZH_LOCK_SCOPE(m_lock);
    ReadLocalAddress(use.Fd());
    m_connected = true;
    return true;
}

void CBaseSocket::Close()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_handle < 0)
        return;
    // Shutting down wakes every thread blocked on the descriptor; it is
    // closed once the last of them has let go of it.
    shutdown(m_handle, SHUT_RDWR);
    if (m_uses == 0)
        close(m_handle);
    else
        m_retiredHandle = m_handle;
    // From here on BeginUse answers -1, so no new use can start, and a second Close returns at its
    // first check. Calls already running keep the old number through their own CHandleUse.
    m_handle = -1;
    m_connected = false;
}

// Pairs with EndUse. A closed socket gives -1 and is not counted, which is why CHandleUse calls
// EndUse for descriptors from 0 up and not for -1.
int CBaseSocket::BeginUse() const
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_handle < 0)
        return -1;
    ++m_uses;
    return m_handle;
}

void CBaseSocket::EndUse() const
{
    ZH_LOCK_SCOPE(m_lock);
    // Closes the descriptor that Close had to leave open. If two threads were using it, the first
    // one to return lowers the count to 1 and the second closes it.
    if (--m_uses == 0 && m_retiredHandle >= 0) {
        close(m_retiredHandle);
        m_retiredHandle = -1;
    }
}

int CBaseSocket::Send(const void* data, int length)
{
    if (!IsConnected()) {
        SetLastError(ENOTCONN);
        return -1;
    }
    CHandleUse use(*this);
    if (use.Fd() < 0 || !data || length < 0) {
        SetLastError(use.Fd() < 0 ? EBADF : EINVAL);
        return -1;
    }
    // The deadline is set once for the whole call, so partial progress does not extend it. A
    // length of 0 skips the loop and gives 0.
    const Deadline deadline = DeadlineIn(GetSendTimeout());
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        // MSG_DONTWAIT keeps the call from blocking even on a blocking socket, so that waiting is
        // left to WaitReady and its deadline. MSG_NOSIGNAL turns a broken connection into EPIPE
        // instead of a SIGPIPE that could end the process. Of 10,000 bytes the first call may take
        // 6,000; the next one then offers the other 4,000.
        ssize_t n = send(use.Fd(), bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = WaitReady(use.Fd(), POLLOUT, deadline);
            if (ready == 0)
                return FailTimedOutSend(sent, length);
            if (ready < 0)
                return -1;
            continue;
        }
        if (n <= 0) {
            SetLastError(n < 0 ? errno : EPIPE);
            return -1;
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

int CBaseSocket::FailTimedOutSend(int sent, int length)
{
    CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                     "Send: %s:%d took no data for %d ms (%d of %d bytes sent); the connection is "
                                     "closed.\n",
                                     GetRemoteAddressA().GetString(), GetRemotePort(), GetSendTimeout(), sent, length);
    Close();
    // Set after Close, which is virtual, so that an error recorded while closing cannot replace
    // the time-out.
    SetLastError(ETIMEDOUT);
    return -1;
}

CBaseSocket::Deadline CBaseSocket::DeadlineIn(int milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

int CBaseSocket::WaitReady(int fd, short events, Deadline deadline)
{
    pollfd p {fd, events, 0};
    for (;;) {
        // Worked out anew in each round, so a wait broken off by a signal goes on with the time
        // that is left, not with the full time.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        // Adds back the fraction lost in the cast, so 250.6 ms left polls for 251 ms; the cap
        // keeps a very long wait within poll's int. When poll runs out, the loop goes round once
        // more and the check above answers 0.
        int n = poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, INT32_MAX)));
        // An error or hang-up on the descriptor counts as ready too; the I/O call that follows
        // reports the reason.
        if (n > 0)
            return 1;
        if (n < 0 && errno != EINTR) {
            SetLastError(errno);
            return -1;
        }
    }
}

int CBaseSocket::Receive(void* buffer, int size, CStringA* sourceAddress, uint16_t* sourcePort)
{
    CHandleUse use(*this);
    if (use.Fd() < 0 || !buffer || size <= 0) {
        SetLastError(use.Fd() < 0 ? EBADF : EINVAL);
        return -1;
    }
    sockaddr_in from {};
    socklen_t fromLength = sizeof from;
    ssize_t n;
    do {
        n = recvfrom(use.Fd(), buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&from),
                     &fromLength);
    } while (n < 0 && errno == EINTR);
    // A receive time-out set by SetReceiveTimeout also ends here, as -1 with EAGAIN.
    if (n < 0) {
        SetLastError(errno);
        return -1;
    }
    // Zero bytes mean the end of a stream, but for UDP they are a valid empty datagram, which goes
    // on and is returned as 0.
    if (m_type != SOCKET_TYPE_UDP && n == 0) {
        m_endedByPeer = true;
        SetLastError(ECONNRESET);
        return -1;
    }
    if (!IsValid()) {
        // Woken by Close: nothing more is read from this socket.
        SetLastError(EBADF);
        return -1;
    }
    if (sourceAddress || sourcePort) {
        char text[ADDRESS_TEXT_SIZE];
        int port = 0;
        // On a connected stream recvfrom need not fill in a source address. The recorded remote
        // address is given instead, copied under the lock because another thread may be changing
        // it.
        if (fromLength >= sizeof from && from.sin_family == AF_INET) {
            FormatAddress(from, text, port);
        } else {
            ZH_LOCK_SCOPE(m_lock);
            memcpy(text, m_remoteAddress, sizeof text);
            port = m_remotePort;
        }
        if (sourceAddress)
            *sourceAddress = text;
        // Unlike the int ports of this class, this one is in network byte order: port 5060
        // (0x13C4) is stored as the bytes 13 C4.
        if (sourcePort)
            *sourcePort = htons(static_cast<uint16_t>(port));
    }
    return static_cast<int>(n);
}

int CBaseSocket::WaitForData(int wakeHandle, int timeoutMs)
{
    CHandleUse use(*this);
    return WaitReadable(use.Fd(), wakeHandle, timeoutMs);
}

int CBaseSocket::WaitReadable(int fd, int wakeHandle, int timeoutMs)
{
    if (fd < 0)
        return -1;
    const Deadline deadline = DeadlineIn(timeoutMs < 0 ? 0 : timeoutMs);
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeHandle, POLLIN, 0}};
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            // Rounds up, so 0.3 ms left waits 1 ms instead of polling with 0 over and over until
            // the deadline. The wait is recomputed after a signal; a negative time-out keeps it at
            // -1, without limit.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        int n = poll(fds, wakeHandle >= 0 ? 2 : 1, wait);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(errno);
            return -1;
        }
        if (n == 0)
            return WAIT_TIMED_OUT;
        // The wake handle wins when both are ready, so a steady flow of data cannot hide a
        // wake-up.
        if (wakeHandle >= 0 && fds[1].revents)
            return 0;
        // Also reached when the socket was shut down by Close; the next Receive then reports the
        // failure.
        return 1;
    }
}

// The values are kept even when the answer is false, for the next descriptor. True means that
// there was a handle to apply them to; an option the system refuses is just logged.
bool CBaseSocket::SetQoS(int priority, int dscp)
{
    ZH_LOCK_SCOPE(m_lock);
    m_qosSet = true;
    m_priority = priority;
    m_dscp = dscp;
    if (m_handle < 0)
        return false;
    ApplyQoS(m_handle);
    return true;
}

int CBaseSocket::GetPriority() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_priority;
}

int CBaseSocket::GetDscp() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_dscp;
}

// Reads the stored values without locking, so the caller has to hold m_lock.
void CBaseSocket::ApplyQoS(int fd)
{
    if (m_type == SOCKET_TYPE_IPC || !CCoreHooks::IsQoSEnabled(CCoreHooks::QOS_KIND_SIGNALLING))
        return;
    // The DSCP takes the upper six bits of the former type-of-service byte;
    // a negative one (none) leaves the packets unmarked.
    int tos = m_dscp > 0 ? (m_dscp & 0x3F) << 2 : 0;
    // The value written is the whole byte: DSCP 46 becomes 46 << 2 = 184.
    if (setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos) != 0)
        CLogger::GetInstance()->LogWarning(LOG_CAT_CORE, "SetQoS: DSCP %d not applied, errno = %d.\n",
                                           m_dscp, errno);
    // The mask limits the priority to 0..7. Zero sets nothing, so a priority applied earlier to
    // this descriptor stays.
    int priority = m_priority & 7;
    if (priority > 0 && setsockopt(fd, SOL_SOCKET, SO_PRIORITY, &priority, sizeof priority) != 0)
        CLogger::GetInstance()->LogDebug(LOG_CAT_CORE, "SetQoS: priority %d not applied, errno = %d.\n",
                                         priority, errno);
}

// The time-out is set on the current descriptor and not stored, so it has to be set again after a
// new Create.
bool CBaseSocket::SetReceiveTimeout(int milliseconds)
{
    CHandleUse use(*this);
    if (use.Fd() < 0)
        return false;
    timeval tv {};
    // 1500 ms becomes 1 s and 500,000 µs. With 0 or less the structure stays zero, which the
    // system takes as no time-out.
    if (milliseconds > 0) {
        tv.tv_sec = milliseconds / 1000;
        tv.tv_usec = (milliseconds % 1000) * 1000;
    }
    return setsockopt(use.Fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

void CBaseSocket::SetConnectTimeout(int milliseconds)
{
    m_connectTimeoutMs = milliseconds > 0 ? milliseconds : DEFAULT_CONNECT_TIMEOUT_MS;
}

void CBaseSocket::SetSendTimeout(int milliseconds)
{
    m_sendTimeoutMs = milliseconds > 0 ? milliseconds : DEFAULT_SEND_TIMEOUT_MS;
}

bool CBaseSocket::SetBlocking(bool blocking)
{
    CHandleUse use(*this);
    if (use.Fd() < 0)
        return false;
    // Reads the present flags first, so that changing the blocking mode leaves the others as they
    // were.
    int flags = fcntl(use.Fd(), F_GETFL);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(use.Fd(), F_SETFL, flags) == 0;
}

CStringW CBaseSocket::GetLocalAddress() const
{
    return NarrowToWide(GetLocalAddressA());
}

// Builds the string under the lock, so the text cannot change halfway through the copy.
CStringA CBaseSocket::GetLocalAddressA() const
{
    ZH_LOCK_SCOPE(m_lock);
    return CStringA(m_localAddress);
}

int CBaseSocket::GetLocalPort() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_localPort;
}

CStringW CBaseSocket::GetRemoteAddress() const
{
    return NarrowToWide(GetRemoteAddressA());
}

CStringA CBaseSocket::GetRemoteAddressA() const
{
    ZH_LOCK_SCOPE(m_lock);
    return CStringA(m_remoteAddress);
}

int CBaseSocket::GetRemotePort() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_remotePort;
}

// Writes the members without taking m_lock, so the caller has to hold it; the same goes for
// ReadRemoteAddress. SetRemote, in contrast, takes the lock itself.
void CBaseSocket::ReadLocalAddress(int fd)
{
    ReadAddress(fd, &getsockname, m_localAddress, m_localPort);
}

void CBaseSocket::ReadRemoteAddress(int fd)
{
    ReadAddress(fd, &getpeername, m_remoteAddress, m_remotePort);
}

// Taking the text as a reference to an array keeps its size known to sizeof in FormatAddress; a
// plain pointer would lose it. When the query fails or the address is not IPv4, the text and port
// keep their former values.
void CBaseSocket::ReadAddress(int fd, int (*query)(int, sockaddr*, socklen_t*), char (&text)[ADDRESS_TEXT_SIZE],
                              int& port)
{
    sockaddr_in sa {};
    socklen_t length = sizeof sa;
    if (query(fd, reinterpret_cast<sockaddr*>(&sa), &length) == 0 && sa.sin_family == AF_INET)
        FormatAddress(sa, text, port);
}

void CBaseSocket::SetRemote(const sockaddr_in& address)
{
    ZH_LOCK_SCOPE(m_lock);
    FormatAddress(address, m_remoteAddress, m_remotePort);
}

void CBaseSocket::FormatAddress(const sockaddr_in& address, char (&text)[ADDRESS_TEXT_SIZE], int& port)
{
    if (!inet_ntop(AF_INET, &address.sin_addr, text, sizeof text))
        text[0] = '\0';
    port = ntohs(address.sin_port);
}

bool CBaseSocket::ToSocketAddress(const char* address, int port, sockaddr_in& out)
{
    if (!address || !*address || port < 1 || port > 65535)
        return false;
    out = sockaddr_in();
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<uint16_t>(port));
    // A dotted address is done here without the resolver. A host name goes on to getaddrinfo,
    // which can block for as long as the lookup takes.
    if (inet_pton(AF_INET, address, &out.sin_addr) == 1)
        return true;
    addrinfo hints {};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid. The first address
    // of the list is taken, and the port comes from the caller, not from the lookup.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(address, nullptr, &hints, &list) != 0 || !list)
        return false;
    out.sin_addr = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
    freeaddrinfo(list);
    return true;
}

} // namespace Utils
