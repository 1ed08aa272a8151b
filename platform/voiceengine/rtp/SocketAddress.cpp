/*
 * Converts between address text, ports and the sockaddr_storage form that socket calls take, for
 * IPv4 and IPv6. A sockaddr_storage is read through ss_family: Parse and Any set it, and the other
 * functions branch on it before they cast to the matching type. Ports are host order in the
 * parameters and results, network order inside the structure.
 */
#include "voiceengine/rtp/SocketAddress.h"

#include "voiceengine/rtp/RtpSockets.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace qvoe {
namespace sockaddress {
namespace {

// The scope of a link-local IPv6 address: an interface name or number.
bool ReadScope(const std::string& scope, uint32_t& index)
{
    if (scope.empty())
        return false;
    // A name is tried before a number, so an interface whose name is all digits wins over the
    // index of that value.
    index = if_nametoindex(scope.c_str());
    if (index != 0)
        return true;
    // Nine digits at most keep the number within 32 bits: 999999999 still fits, so strtoul cannot
    // overflow here.
    if (scope.find_first_not_of("0123456789") != std::string::npos || scope.size() > 9)
        return false;
    index = static_cast<uint32_t>(std::strtoul(scope.c_str(), nullptr, 10));
    return true;
}

} // namespace

bool Parse(const char* text, int port, sockaddr_storage& out)
{
    if (text == nullptr)
        return false;
    // Fields that no branch sets stay zero, such as the scope of an address without a "%".
    out = sockaddr_storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    if (inet_pton(AF_INET, text, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        return true;
    }
    const std::string whole(text);
    const size_t percent = whole.find('%');
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    // Without a "%", percent is npos and substr yields the whole text. "fe80::1%eth0" is read as
    // "fe80::1" with scope "eth0"; "fe80::1%" fails on its empty scope.
    if (inet_pton(AF_INET6, whole.substr(0, percent).c_str(), &v6->sin6_addr) != 1)
        return false;
    if (percent != std::string::npos && !ReadScope(whole.substr(percent + 1), v6->sin6_scope_id))
        return false;
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    return true;
}

sockaddr_storage Any(int family, int port)
{
    sockaddr_storage out{};
    if (family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_any;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_ANY);
    }
    // Has to follow the family assignment above, because SetPort leaves an address of unknown
    // family unchanged.
    SetPort(out, port);
    return out;
}

socklen_t Length(const sockaddr_storage& address)
{
    return address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

void SetPort(sockaddr_storage& address, int port)
{
    const uint16_t network = htons(static_cast<uint16_t>(port));
    if (address.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = network;
    else if (address.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = network;
}

bool IsMulticast(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET6)
        return IN6_IS_ADDR_MULTICAST(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr);
    // IN_MULTICAST tests a host-order value, hence the ntohl.
    return address.ss_family == AF_INET &&
           IN_MULTICAST(ntohl(reinterpret_cast<const sockaddr_in*>(&address)->sin_addr.s_addr));
}

bool ForFamily(const sockaddr_storage& address, int family, sockaddr_storage& out)
{
    if (address.ss_family == family) {
        out = address;
        return true;
    }
    if (address.ss_family != AF_INET || family != AF_INET6)
        return false;
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    out = sockaddr_storage{};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    v6->sin6_family = AF_INET6;
    // Both fields are in network order, so the port is copied without conversion.
    v6->sin6_port = v4->sin_port;
    v6->sin6_addr.s6_addr[10] = 0xFF;
    v6->sin6_addr.s6_addr[11] = 0xFF;
    std::memcpy(&v6->sin6_addr.s6_addr[12], &v4->sin_addr, 4);
    return true;
}

} // namespace sockaddress

int SourcePort(const sockaddr_storage& from)
{
    if (from.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&from)->sin_port);
    if (from.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&from)->sin6_port);
    return 0;
}

} // namespace qvoe
