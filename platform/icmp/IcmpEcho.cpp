#include "platform/icmp/IcmpEcho.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace platform::icmp {

namespace {

constexpr size_t kIcmpMaxData = 1024;
constexpr size_t kIcmpHeader = 8;

uint16_t IcmpChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(data[length - 1] << 8);
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// The status of an ICMP error message by its type and code.
uint32_t IcmpErrorStatus(int type, int code)
{
    if (type == ICMP_TIME_EXCEEDED)
        return code == 1 ? IP_TTL_EXPIRED_REASSEM : IP_TTL_EXPIRED_TRANSIT;
    if (type == ICMP_DEST_UNREACH) {
        switch (code) {
        case ICMP_NET_UNREACH:
            return IP_DEST_NET_UNREACHABLE;
        case ICMP_HOST_UNREACH:
            return IP_DEST_HOST_UNREACHABLE;
        case ICMP_PROT_UNREACH:
            return IP_DEST_PROT_UNREACHABLE;
        case ICMP_PORT_UNREACH:
            return IP_DEST_PORT_UNREACHABLE;
        case ICMP_FRAG_NEEDED:
            return IP_PACKET_TOO_BIG;
        default:
            return IP_BAD_DESTINATION;
        }
    }
    if (type == ICMP_PARAMETERPROB)
        return IP_PARAM_PROBLEM;
    if (type == ICMP_SOURCE_QUENCH)
        return IP_SOURCE_QUENCH;
    return IP_GENERAL_FAILURE;
}

// A router on the way answers with its address: the echo service counts
// it as a reply, as it counts an echo reply.
bool IsAnswerStatus(uint32_t status)
{
    return status == IP_SUCCESS || status == IP_TTL_EXPIRED_TRANSIT || status == IP_TTL_EXPIRED_REASSEM;
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::unique_ptr<CIcmpEcho> CIcmpEcho::Open()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        const int on = 1;
        setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
        return std::unique_ptr<CIcmpEcho>(new CIcmpEcho(fd, false));
    }
    fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0)
        return std::unique_ptr<CIcmpEcho>(new CIcmpEcho(fd, true));
    return nullptr;
}

CIcmpEcho::CIcmpEcho(int fd, bool raw) : m_fd(fd), m_raw(raw), m_identifier(0)
{
    // A raw socket sees every process's echoes: a random identifier tells
    // this handle's apart. A datagram socket's identifier is its port.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&m_identifier), sizeof m_identifier) != 1)
        m_identifier = static_cast<uint16_t>(getpid());
}

CIcmpEcho::~CIcmpEcho()
{
    close(m_fd);
}

int CIcmpEcho::SendEcho(uint32_t destination, const uint8_t* data, size_t length, int ttl, int timeoutMs,
                        EchoReply& reply)
{
    reply = EchoReply{};
    reply.address = destination;
    if (length > kIcmpMaxData || (length > 0 && data == nullptr)) {
        reply.status = IP_BAD_REQ;
        return 0;
    }
    const int systemTtl = 64;
    const int useTtl = ttl > 0 ? ttl : systemTtl;
    if (setsockopt(m_fd, IPPROTO_IP, IP_TTL, &useTtl, sizeof useTtl) != 0) {
        reply.status = IP_BAD_OPTION;
        return 0;
    }
    const uint16_t sequence = ++m_sequence;
    std::vector<uint8_t> packet(kIcmpHeader + length, 0);
    packet[0] = ICMP_ECHO;
    packet[4] = static_cast<uint8_t>(m_identifier >> 8);
    packet[5] = static_cast<uint8_t>(m_identifier);
    packet[6] = static_cast<uint8_t>(sequence >> 8);
    packet[7] = static_cast<uint8_t>(sequence);
    if (length > 0)
        std::memcpy(packet.data() + kIcmpHeader, data, length);
    const uint16_t checksum = IcmpChecksum(packet.data(), packet.size());
    packet[2] = static_cast<uint8_t>(checksum >> 8);
    packet[3] = static_cast<uint8_t>(checksum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = destination;
    const int64_t start = NowMs();
    if (sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        reply.status = errno == ENETUNREACH    ? IP_DEST_NET_UNREACHABLE
                       : errno == EHOSTUNREACH ? IP_DEST_HOST_UNREACHABLE
                                               : IP_GENERAL_FAILURE;
        return 0;
    }
    const int64_t deadline = start + (timeoutMs > 0 ? timeoutMs : 0);
    uint8_t buffer[2048];
    for (;;) {
        const int64_t left = deadline - NowMs();
        if (left <= 0)
            break;
        pollfd wait{m_fd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        if (!m_raw && (wait.revents & POLLERR) != 0) {
            // An ICMP error about one of this socket's echoes.
            uint8_t control[512];
            sockaddr_in from{};
            iovec part{buffer, sizeof buffer};
            msghdr message{};
            message.msg_name = &from;
            message.msg_namelen = sizeof from;
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t got = recvmsg(m_fd, &message, MSG_ERRQUEUE);
            if (got < static_cast<ssize_t>(kIcmpHeader) || Read16(buffer + 6) != sequence)
                continue;
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
                    continue;
                const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(c));
                if (error->ee_origin != SO_EE_ORIGIN_ICMP)
                    continue;
                const auto* offender = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(error));
                reply.address = offender->sin_addr.s_addr;
                reply.status = IcmpErrorStatus(error->ee_type, error->ee_code);
                reply.roundTripMs = static_cast<uint32_t>(NowMs() - start);
                return IsAnswerStatus(reply.status) ? 1 : 0;
            }
            continue;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0)
            continue;
        const uint8_t* icmp = buffer;
        size_t icmpLength = static_cast<size_t>(got);
        if (m_raw) {
            const size_t headerLength = static_cast<size_t>(buffer[0] & 0x0F) * 4;
            if (headerLength < 20 || icmpLength < headerLength + kIcmpHeader)
                continue;
            icmp += headerLength;
            icmpLength -= headerLength;
        } else if (icmpLength < kIcmpHeader) {
            continue;
        }
        if (icmp[0] == ICMP_ECHOREPLY) {
            if (Read16(icmp + 6) != sequence || (m_raw && Read16(icmp + 4) != m_identifier))
                continue;
            reply.address = from.sin_addr.s_addr;
            reply.status = IP_SUCCESS;
            reply.roundTripMs = static_cast<uint32_t>(NowMs() - start);
            return 1;
        }
        if (!m_raw || icmp[0] == ICMP_ECHO)
            continue;
        // A raw socket's ICMP error quotes the IP header and the first 8
        // bytes of the echo it is about.
        const uint8_t* quoted = icmp + kIcmpHeader;
        const size_t quotedLength = icmpLength - kIcmpHeader;
        if (quotedLength < 20)
            continue;
        const size_t quotedHeader = static_cast<size_t>(quoted[0] & 0x0F) * 4;
        if (quotedHeader < 20 || quotedLength < quotedHeader + kIcmpHeader)
            continue;
        const uint8_t* echo = quoted + quotedHeader;
        if (echo[0] != ICMP_ECHO || Read16(echo + 4) != m_identifier || Read16(echo + 6) != sequence)
            continue;
        reply.address = from.sin_addr.s_addr;
        reply.status = IcmpErrorStatus(icmp[0], icmp[1]);
        reply.roundTripMs = static_cast<uint32_t>(NowMs() - start);
        return IsAnswerStatus(reply.status) ? 1 : 0;
    }
    reply.status = IP_REQ_TIMED_OUT;
    reply.roundTripMs = static_cast<uint32_t>(timeoutMs > 0 ? timeoutMs : 0);
    return 0;
}

} // namespace platform::icmp
