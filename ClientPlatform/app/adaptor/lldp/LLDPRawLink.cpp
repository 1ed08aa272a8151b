#include "adaptor/lldp/LLDPRawLink.h"

#include "adaptor/lldp/LLDPConstants.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr uint16_t kEtherTypeLLDP = 0x88CC;
constexpr CLLDPRawLink::Mac kNearestBridge = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x0E};
constexpr size_t kEthernetHeader = 14;
constexpr size_t kMinimumFrame = 60;

} // namespace

CLLDPRawLink::~CLLDPRawLink()
{
    Close();
}

bool CLLDPRawLink::Open(const std::string& interfaceName)
{
    Close();
    const unsigned index = if_nametoindex(interfaceName.c_str());
    if (index == 0 || interfaceName.size() >= IFNAMSIZ) {
        Utils::Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPRawLink::Open: no interface \"%s\".", interfaceName.c_str());
        return false;
    }
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(kEtherTypeLLDP));
    if (fd < 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPRawLink::Open: packet socket failed (%s).", strerror(errno));
        return false;
    }
    ifreq request{};
    std::memcpy(request.ifr_name, interfaceName.c_str(), interfaceName.size());
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(kEtherTypeLLDP);
    address.sll_ifindex = static_cast<int>(index);
    packet_mreq membership{};
    membership.mr_ifindex = static_cast<int>(index);
    membership.mr_type = PACKET_MR_MULTICAST;
    membership.mr_alen = kNearestBridge.size();
    std::memcpy(membership.mr_address, kNearestBridge.data(), kNearestBridge.size());
    if (ioctl(fd, SIOCGIFHWADDR, &request) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        setsockopt(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPRawLink::Open: interface \"%s\" refused (%s).",
                               interfaceName.c_str(), strerror(errno));
        close(fd);
        return false;
    }
    std::memcpy(m_ownMac.data(), request.ifr_hwaddr.sa_data, m_ownMac.size());
    m_socket = fd;
    m_interfaceIndex = static_cast<int>(index);
    return true;
}

void CLLDPRawLink::Close()
{
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
}

bool CLLDPRawLink::Send(const std::vector<uint8_t>& unit)
{
    if (m_socket < 0 || unit.size() > LLDP::kMaxFrame)
        return false;
    const std::vector<uint8_t> frame = Frame(unit, m_ownMac);
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(kEtherTypeLLDP);
    address.sll_ifindex = m_interfaceIndex;
    address.sll_halen = 6;
    std::memcpy(address.sll_addr, kNearestBridge.data(), 6);
    const ssize_t sent =
        sendto(m_socket, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (sent != static_cast<ssize_t>(frame.size())) {
        Utils::Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPRawLink::Send failed (%s).", strerror(errno));
        return false;
    }
    return true;
}

std::vector<uint8_t> CLLDPRawLink::Frame(const std::vector<uint8_t>& unit, const Mac& source)
{
    // A short frame is padded with zeros to the minimum size.
    std::vector<uint8_t> frame(std::max(kEthernetHeader + unit.size(), kMinimumFrame), 0);
    std::memcpy(frame.data(), kNearestBridge.data(), 6);
    std::memcpy(frame.data() + 6, source.data(), 6);
    frame[12] = kEtherTypeLLDP >> 8;
    frame[13] = kEtherTypeLLDP & 0xFF;
    std::copy(unit.begin(), unit.end(), frame.begin() + kEthernetHeader);
    return frame;
}

CLLDPRawLink::Received CLLDPRawLink::Receive(std::vector<uint8_t>& unit, Mac& source, int timeoutMs)
{
    if (m_socket < 0)
        return Received::Failed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t frame[kEthernetHeader + LLDP::kMaxFrame];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Received::TimedOut;
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake.Fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Received::Failed;
        if (fds[1].revents != 0)
            return Received::Stopped;
        if (ready == 0)
            return Received::TimedOut;
        sockaddr_ll from{};
        socklen_t fromLength = sizeof from;
        const ssize_t length =
            recvfrom(m_socket, frame, sizeof frame, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length < 0)
            return errno == EINTR || errno == EAGAIN ? Received::TimedOut : Received::Failed;
        if (from.sll_pkttype == PACKET_OUTGOING)
            continue;
        if (static_cast<size_t>(length) > sizeof frame) {
            Utils::Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPRawLink::Receive: frame of %d bytes refused.",
                                   static_cast<int>(length));
            continue;
        }
        if (static_cast<size_t>(length) < kEthernetHeader)
            continue;
        std::memcpy(source.data(), frame + 6, source.size());
        unit.assign(frame + kEthernetHeader, frame + length);
        return Received::Unit;
    }
}
