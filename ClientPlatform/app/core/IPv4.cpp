#include "core/IPv4.h"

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

} // namespace Utils
