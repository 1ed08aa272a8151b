// URL parts and the server host's addresses.
#include "adaptor/webdav/DAVUrl.h"

#include "core/base/TextConversion.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace DAV {

using Utils::CStringW;

CStringW UrlOrigin(const CStringW& url)
{
    const int scheme = url.Find(L"://");
    if (scheme < 0)
        return CStringW();
    const int slash = url.Find(L'/', scheme + 3);
    CStringW origin = slash < 0 ? url : url.Left(slash);
    return origin.MakeLower();
}

CStringW ResolveLocation(const CStringW& url, const CStringW& location)
{
    if (!location.StartsWith(L"/"))
        return location;
    const int scheme = url.Find(L"://");
    const int slash = scheme < 0 ? -1 : url.Find(L'/', scheme + 3);
    return (slash < 0 ? url : url.Left(slash)) + location;
}

bool UrlPath(const CStringW& url, CStringW& path)
{
    const int scheme = url.Find(L"://");
    if (scheme < 0)
        return false;
    const int slash = url.Find(L'/', scheme + 3);
    if (slash < 0)
        return false;
    path = url.Mid(slash);
    return true;
}

std::vector<std::string> ResolveServerAddresses(const CStringW& server)
{
    std::string host = Utils::WideToUtf8(server).GetString();
    const size_t colon = host.find(':');
    if (colon != std::string::npos)
        host.resize(colon);
    std::vector<std::string> addresses;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN];
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) &&
            std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

CStringW LocalAddressToward(const CStringW& server)
{
    const std::vector<std::string> addresses = ResolveServerAddresses(server);
    if (addresses.empty())
        return CStringW();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return CStringW();
    // Connecting a datagram socket sends nothing; it only picks the route.
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(9);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = {};
    const bool found = inet_pton(AF_INET, addresses.front().c_str(), &remote.sin_addr) == 1 &&
                       connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
                       inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) != nullptr;
    close(fd);
    return found ? Utils::NarrowToWide(text) : CStringW();
}

} // namespace DAV
