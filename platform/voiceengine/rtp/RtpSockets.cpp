#include "voiceengine/rtp/RtpSockets.h"

#include "voiceengine/rtp/SocketAddress.h"
#include "voiceengine/rtp/SpareSockets.h"

#include <unistd.h>

#include <cerrno>

namespace qvoe {
namespace {

// The engine's error codes that binding and addressing report.
enum SocketResult {
    kSocketOk = 0,
    kInvalidPortNumber = 8006,
    kInvalidIpAddress = 8019,
    kInvalidMulticastAddress = 8103,
    kPortInUse = 9030,
    kSocketFailure = 10003,
};

constexpr int kMaxPort = 65535;
constexpr int kMaxDscp = 63;

bool Empty(const char* text)
{
    return text == nullptr || *text == '\0';
}

int BoundPort(int fd)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return SourcePort(local);
}

// Marks the socket with the code point unless it carries it already; false
// when the socket refuses.
bool Remark(int fd, int& mark, int family, bool dualStack, int dscp)
{
    if (fd < 0 || mark == dscp)
        return true;
    if (!sparesockets::Mark(fd, family, dualStack, dscp))
        return false;
    mark = dscp;
    return true;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

RtpSockets::RtpSockets() = default;

RtpSockets::~RtpSockets()
{
    CloseAll();
}

void RtpSockets::CloseAll()
{
    bool closedBound = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        closedBound = m_rtpFd >= 0 || m_rtcpFd >= 0;
        CloseLocked();
        CloseFd(m_sourceFd);
    }
    // A channel is let go after its call ended: the sockets of a next call
    // are made here rather than while it is set up.
    if (closedBound)
        sparesockets::Refill();
}

int RtpSockets::OpenSocket(const sockaddr_storage& local, bool dualStack, int& fd, int& mark) const
{
    fd = sparesockets::Take(local.ss_family, dualStack, mark);
    if (fd < 0) {
        fd = sparesockets::Open(local.ss_family, dualStack);
        mark = -1;
    }
    if (fd < 0)
        return kSocketFailure;
    if (m_dscp >= 0)
        Remark(fd, mark, local.ss_family, dualStack, m_dscp);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sockaddress::Length(local)) == 0)
        return kSocketOk;
    const int error = errno;
    CloseFd(fd);
    if (error == EADDRNOTAVAIL)
        return kInvalidIpAddress;
    if (error == EADDRINUSE)
        return kPortInUse;
    return kSocketFailure;
}

int RtpSockets::JoinGroup(const sockaddr_storage& group) const
{
    int result = -1;
    if (group.ss_family == AF_INET) {
        ip_mreqn request{};
        request.imr_multiaddr = reinterpret_cast<const sockaddr_in*>(&group)->sin_addr;
        if (m_local.ss_family == AF_INET)
            request.imr_address = reinterpret_cast<const sockaddr_in*>(&m_local)->sin_addr;
        result = setsockopt(m_rtpFd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
    } else {
        ipv6_mreq request{};
        request.ipv6mr_multiaddr = reinterpret_cast<const sockaddr_in6*>(&group)->sin6_addr;
        if (m_local.ss_family == AF_INET6)
            request.ipv6mr_interface = reinterpret_cast<const sockaddr_in6*>(&m_local)->sin6_scope_id;
        result = setsockopt(m_rtpFd, IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof request);
    }
    return result == 0 ? kSocketOk : kSocketFailure;
}

int RtpSockets::Bind(int port, int rtcpPort, const char* ip, const char* multicast)
{
    std::lock_guard<std::mutex> lock(m_lock);
    CloseLocked();
    if (port < 0 || port > kMaxPort)
        return kInvalidPortNumber;
    if (rtcpPort == -1)
        rtcpPort = port == 0 ? 0 : port + 1;
    if (rtcpPort < 0 || rtcpPort > kMaxPort)
        return kInvalidPortNumber;

    sockaddr_storage local{};
    const bool anyAddress = Empty(ip);
    if (!anyAddress && !sockaddress::Parse(ip, 0, local))
        return kInvalidIpAddress;
    sockaddr_storage group{};
    const bool joinGroup = !Empty(multicast);
    if (joinGroup && (!sockaddress::Parse(multicast, 0, group) || !sockaddress::IsMulticast(group) ||
                      (!anyAddress && group.ss_family != local.ss_family)))
        return kInvalidMulticastAddress;

    // Without an address, one IPv6 socket takes IPv4 as well, unless the host
    // has no IPv6 or the group says IPv4.
    bool dualStack = false;
    if (anyAddress) {
        int family = joinGroup ? group.ss_family : AF_INET6;
        if (family == AF_INET6 && !sparesockets::HostHasIpv6())
            family = AF_INET;
        local = sockaddress::Any(family, 0);
        dualStack = family == AF_INET6 && !joinGroup;
    }
    m_local = local;
    m_dualStack = dualStack;
    m_everyInterface = anyAddress;

    sockaddr_storage rtpAddress = joinGroup ? sockaddress::Any(local.ss_family, port) : local;
    sockaddress::SetPort(rtpAddress, port);
    int result = OpenSocket(rtpAddress, dualStack, m_rtpFd, m_rtpMark);
    if (result == kSocketOk) {
        sockaddr_storage rtcpAddress = local;
        sockaddress::SetPort(rtcpAddress, rtcpPort);
        result = OpenSocket(rtcpAddress, dualStack, m_rtcpFd, m_rtcpMark);
    }
    if (result == kSocketOk && joinGroup)
        result = JoinGroup(group);
    if (result != kSocketOk) {
        CloseLocked();
        return result;
    }
    // Only a port the system picked needs asking for.
    m_rtpPort = port != 0 ? port : BoundPort(m_rtpFd);
    m_rtcpPort = rtcpPort != 0 ? rtcpPort : BoundPort(m_rtcpFd);
    return kSocketOk;
}

int RtpSockets::OpenRtcpSender()
{
    std::lock_guard<std::mutex> lock(m_lock);
    CloseLocked();
    const int family = sparesockets::HostHasIpv6() ? AF_INET6 : AF_INET;
    m_local = sockaddress::Any(family, 0);
    m_dualStack = family == AF_INET6;
    if (OpenSocket(m_local, m_dualStack, m_rtcpFd, m_rtcpMark) != kSocketOk)
        return kSocketFailure;
    m_rtcpPort = BoundPort(m_rtcpFd);
    return kSocketOk;
}

bool RtpSockets::Bound() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rtpFd >= 0;
}

bool RtpSockets::HoldsPortOnEveryInterface(int port) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return port > 0 && m_everyInterface &&
           ((m_rtpFd >= 0 && m_rtpPort == port) || (m_rtcpFd >= 0 && m_rtcpPort == port));
}

int RtpSockets::LocalRtpPort() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rtpPort;
}

int RtpSockets::LocalRtcpPort() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rtcpPort;
}

void RtpSockets::Close()
{
    std::lock_guard<std::mutex> lock(m_lock);
    CloseLocked();
}

void RtpSockets::CloseLocked()
{
    CloseFd(m_rtpFd);
    CloseFd(m_rtcpFd);
    m_rtpPort = 0;
    m_rtcpPort = 0;
}

int RtpSockets::SetDestination(int port, const char* ip, int sourcePort, int rtcpPort)
{
    if (port < 1 || port > kMaxPort)
        return kInvalidPortNumber;
    if (rtcpPort == -1)
        rtcpPort = port + 1;
    if (rtcpPort < 1 || rtcpPort > kMaxPort || (sourcePort != -1 && (sourcePort < 1 || sourcePort > kMaxPort)))
        return kInvalidPortNumber;
    sockaddr_storage rtpTo{};
    if (Empty(ip) || !sockaddress::Parse(ip, port, rtpTo))
        return kInvalidIpAddress;
    sockaddr_storage rtcpTo = rtpTo;
    sockaddress::SetPort(rtcpTo, rtcpPort);

    std::lock_guard<std::mutex> lock(m_lock);
    CloseFd(m_sourceFd);
    m_hasDestination = false;
    if (sourcePort != -1 && !(m_rtpFd >= 0 && sourcePort == m_rtpPort)) {
        const bool bound = m_rtpFd >= 0;
        sockaddr_storage source = bound ? m_local : sockaddress::Any(rtpTo.ss_family, 0);
        sockaddress::SetPort(source, sourcePort);
        const bool dualStack = bound && m_dualStack;
        const int result = OpenSocket(source, dualStack, m_sourceFd, m_sourceMark);
        if (result != kSocketOk)
            return result;
        m_sourceFamily = source.ss_family;
        m_sourceDualStack = dualStack;
    }
    m_rtpTo = rtpTo;
    m_rtcpTo = rtcpTo;
    m_hasDestination = true;
    return kSocketOk;
}

bool RtpSockets::HasDestination() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hasDestination;
}

bool RtpSockets::SendTo(int fd, int family, const sockaddr_storage& to, const uint8_t* data, size_t size) const
{
    sockaddr_storage address{};
    if (fd < 0 || !m_hasDestination || !sockaddress::ForFamily(to, family, address))
        return false;
    const ssize_t sent =
        sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&address), sockaddress::Length(address));
    return sent >= 0 && static_cast<size_t>(sent) == size;
}

void RtpSockets::UnmarkLocked(int fd, int& mark, int family, bool dualStack)
{
    if (m_dscp < 0 && mark > 0 && fd >= 0 && sparesockets::Mark(fd, family, dualStack, 0))
        mark = 0;
}

bool RtpSockets::SendRtp(const uint8_t* data, size_t size)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_sourceFd >= 0) {
        UnmarkLocked(m_sourceFd, m_sourceMark, m_sourceFamily, m_sourceDualStack);
        return SendTo(m_sourceFd, m_sourceFamily, m_rtpTo, data, size);
    }
    UnmarkLocked(m_rtpFd, m_rtpMark, m_local.ss_family, m_dualStack);
    return SendTo(m_rtpFd, m_local.ss_family, m_rtpTo, data, size);
}

bool RtpSockets::SendRtcp(const uint8_t* data, size_t size)
{
    std::lock_guard<std::mutex> lock(m_lock);
    UnmarkLocked(m_rtcpFd, m_rtcpMark, m_local.ss_family, m_dualStack);
    return SendTo(m_rtcpFd, m_local.ss_family, m_rtcpTo, data, size);
}

int RtpSockets::RtpFd() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rtpFd;
}

int RtpSockets::RtcpFd() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rtcpFd;
}

void RtpSockets::DropQueued()
{
    // A bound on the datagrams read, so that a sender that never stops
    // cannot hold the caller here; what it leaves is taken as received.
    constexpr int kMostDropped = 4096;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const int fd : {m_rtpFd, m_rtcpFd}) {
        uint8_t byte = 0;
        // MSG_TRUNC takes the whole datagram whatever its size.
        for (int dropped = 0; fd >= 0 && dropped < kMostDropped; ++dropped)
            if (recv(fd, &byte, sizeof byte, MSG_DONTWAIT | MSG_TRUNC) < 0)
                break;
    }
}

bool RtpSockets::SetDscp(int dscp)
{
    if (dscp < 0 || dscp > kMaxDscp)
        return false;
    // The stock's next sockets come with it.
    sparesockets::NoteDscp(dscp);
    std::lock_guard<std::mutex> lock(m_lock);
    m_dscp = dscp;
    bool ok = Remark(m_rtpFd, m_rtpMark, m_local.ss_family, m_dualStack, dscp);
    ok = Remark(m_rtcpFd, m_rtcpMark, m_local.ss_family, m_dualStack, dscp) && ok;
    return Remark(m_sourceFd, m_sourceMark, m_sourceFamily, m_sourceDualStack, dscp) && ok;
}

} // namespace qvoe
