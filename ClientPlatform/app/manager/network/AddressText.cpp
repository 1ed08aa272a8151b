#include "manager/network/AddressText.h"

#include "core/base/IPv4.h"

#include <arpa/inet.h>

namespace Network {

uint32_t HostOrderAddress(const Utils::CStringW& text)
{
    uint32_t address = 0;
    return Utils::ParseDottedIPv4(text, &address) ? ntohl(address) : 0xFFFFFFFFu;
}

std::vector<Utils::CStringW> SplitList(const Utils::CStringW& list)
{
    std::vector<Utils::CStringW> entries;
    int start = 0;
    while (start <= list.GetLength()) {
        int comma = list.Find(L',', start);
        if (comma < 0)
            comma = list.GetLength();
        const Utils::CStringW entry = list.Mid(start, comma - start);
        if (!entry.IsEmpty())
            entries.push_back(entry);
        start = comma + 1;
    }
    return entries;
}

} // namespace Network
