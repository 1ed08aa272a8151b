#include "manager/network/IcmpEcho.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Network {

namespace {

constexpr uint8_t kPayload[4] = {'D', 'a', 't', 'a'};
constexpr size_t kRequestSize = sizeof(icmphdr) + sizeof(kPayload);

uint16_t Checksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2)
        sum += static_cast<uint32_t>(data[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return htons(static_cast<uint16_t>(~sum));
}

} // namespace

CIcmpEcho::~CIcmpEcho()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CIcmpEcho::Open(int& error)
{
    if (m_fd >= 0)
        return true;
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    m_raw = false;
    if (m_fd < 0) {
        m_fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        m_raw = true;
    }
    if (m_fd < 0) {
        error = errno;
        return false;
    }
    // A datagram socket's identifier is its port, which the system assigns;
    // a raw socket's is ours to pick.
    m_identifier = static_cast<uint16_t>(getpid() ^ reinterpret_cast<uintptr_t>(this));
    return true;
}

bool CIcmpEcho::Echo(uint32_t address, int timeoutMs, int& roundTripMs)
{
    if (m_fd < 0)
        return false;
    const uint16_t sequence = ++m_sequence;
    uint8_t request[kRequestSize] = {};
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.id = htons(m_identifier);
    header.un.echo.sequence = htons(sequence);
    std::memcpy(request, &header, sizeof(header));
    std::memcpy(request + sizeof(header), kPayload, sizeof(kPayload));
    header.checksum = Checksum(request, sizeof(request));
    std::memcpy(request, &header, sizeof(header));

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    const auto start = std::chrono::steady_clock::now();
    if (sendto(m_fd, request, sizeof(request), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof(target)) != static_cast<ssize_t>(sizeof(request)))
        return false;

    const auto deadline = start + std::chrono::milliseconds(std::max(timeoutMs, 0));
    uint8_t reply[1500];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        pollfd wait{m_fd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        sockaddr_in source{};
        socklen_t sourceLength = sizeof(source);
        const ssize_t length = recvfrom(m_fd, reply, sizeof(reply), 0,
                                        reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (length >= 0 && IsReply(reply, length, source.sin_addr.s_addr, address, sequence)) {
            roundTripMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start).count());
            return true;
        }
    }
}

bool CIcmpEcho::IsReply(const uint8_t* data, long length, uint32_t source, uint32_t address,
                        uint16_t sequence) const
{
    if (source != address)
        return false;
    if (m_raw) {
        // A raw socket hands over the IP header too.
        if (length < static_cast<long>(sizeof(iphdr)))
            return false;
        const long headerLength = (data[0] & 0x0f) * 4;
        data += headerLength;
        length -= headerLength;
    }
    if (length < static_cast<long>(sizeof(icmphdr)))
        return false;
    icmphdr header{};
    std::memcpy(&header, data, sizeof(header));
    if (header.type != ICMP_ECHOREPLY || ntohs(header.un.echo.sequence) != sequence)
        return false;
    // The system matches a datagram socket's replies to it by identifier.
    return !m_raw || ntohs(header.un.echo.id) == m_identifier;
}

} // namespace Network
