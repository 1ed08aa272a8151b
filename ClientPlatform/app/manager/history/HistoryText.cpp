#include "manager/history/HistoryText.h"

#include "core/base/IPv4.h"
#include "core/base/URI.h"

namespace History {

namespace {

// The host without a trailing ":port" (an IPv6 reference keeps its colons).
Utils::CStringW HostWithoutPort(const Utils::CStringW& host)
{
    const int colon = host.ReverseFind(L':');
    if (colon < 0 || host.Find(L']') > colon || host.StartsWith(L"["))
        return host;
    return host.Left(colon);
}

} // namespace

Utils::CStringW NormalizeFarEndAddress(const Utils::CStringW& address, const Utils::CStringW& sipDomain)
{
    const Utils::CURI uri(address);
    if (!sipDomain.IsEmpty() && uri.HasUser()) {
        const Utils::CStringW host = uri.GetHostNoParams();
        if (host == sipDomain || HostWithoutPort(host) == sipDomain)
            return uri.GetUser();
    }
    return address;
}

Utils::CStringW AddressUserPart(const Utils::CStringW& address)
{
    return Utils::CURI(address).GetUser();
}

Utils::CStringW TrimName(const Utils::CStringW& name)
{
    int begin = 0;
    int end = name.GetLength();
    while (begin < end && static_cast<unsigned>(name.GetAt(begin)) < 33)
        ++begin;
    while (end > begin && static_cast<unsigned>(name.GetAt(end - 1)) < 33)
        --end;
    return name.Mid(begin, end - begin);
}

bool IsDottedIPv4(const Utils::CStringW& text)
{
    return Utils::ParseDottedIPv4(text);
}

} // namespace History
