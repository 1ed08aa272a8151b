// URL parts and the server host's addresses.
#include "adaptor/webdav/DAVUrl.h"

#include "core/base/TextConversion.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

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

} // namespace DAV
