#include "core/base/IPv4.h"

#include "core/base/TextConversion.h"

#include <arpa/inet.h>

namespace Utils {

bool IsValidHostAddress(uint32_t address, uint32_t mask)
{
    if (address == 0)
        return true;
    uint32_t hostBits = ~mask;
    uint32_t host = address & hostBits;
    return host != 0 && host != hostBits;
}

bool IsValidSubnetMask(uint32_t mask)
{
    // The zeros of bits 30..0 must be the low bits only: a run 0...01...1.
    uint32_t zeros = ~mask & 0x7FFFFFFFu;
    return (zeros & (zeros + 1)) == 0;
}

bool IsSameSubnet(uint32_t address, uint32_t other, uint32_t mask)
{
    return (address & mask) == (other & mask);
}

bool ParseDottedIPv4(const CStringW& text, uint32_t* networkOrder)
{
    // Only digits and dots, so that no other character can reach the
    // system's conversion through the narrowing.
    if (text.GetLength() > 15)
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t ch = text.GetAt(i);
        if (ch != L'.' && (ch < L'0' || ch > L'9'))
            return false;
    }
    struct in_addr address;
    if (inet_pton(AF_INET, WideToNarrow(text).GetString(), &address) != 1)
        return false;
    if (networkOrder)
        *networkOrder = address.s_addr;
    return true;
}

} // namespace Utils
