// URL parts and the server host's addresses.
#include "adaptor/webdav/DAVUrl.h"

#include "core/base/HostAddress.h"
#include "core/base/TextConversion.h"
#include "core/net/DnsUtils.h"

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
    const auto host = Utils::WideToUtf8(Utils::CHostAddress(server).GetHost());
    char found[CDnsUtils::MAX_A_RECORDS][16];
    int count = 0;
    if (!CDnsUtils::GetDNSARec(host.GetString(), found, CDnsUtils::MAX_A_RECORDS, &count))
        return {};
    return std::vector<std::string>(found, found + count);
}

} // namespace DAV
