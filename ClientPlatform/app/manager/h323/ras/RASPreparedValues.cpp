#include "manager/h323/ras/RASPreparedValues.h"

#include <arpa/inet.h>
#include <cstring>

namespace H323::ras {

SRASPreparedValues& PreparedValues()
{
    static SRASPreparedValues values;
    return values;
}

std::string NarrowText(const wchar_t* text, size_t limit)
{
    std::string narrow;
    for (; text != nullptr && *text != 0 && narrow.size() < limit; ++text)
        if (uint32_t(*text) <= 0xFF)
            narrow.push_back(char(*text));
    return narrow;
}

uint32_t Ipv4Of(const std::string& dotted)
{
    in_addr address{};
    return inet_pton(AF_INET, dotted.c_str(), &address) == 1 ? address.s_addr : 0;
}

std::string DottedOctets(const std::vector<uint8_t>& octets)
{
    if (octets.size() != 4)
        return std::string();
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) + "." +
           std::to_string(octets[3]);
}

uint32_t Ipv4OfOctets(const std::vector<uint8_t>& octets)
{
    uint32_t value = 0;
    if (octets.size() == 4)
        std::memcpy(&value, octets.data(), 4);
    return value;
}

} // namespace H323::ras
