#pragma once
// Checks on IPv4 addresses and subnet masks. Every value is a 32-bit IPv4
// address in host byte order.
#include "core/base/StringW.h"

#include <cstdint>

namespace Utils {

// True when the address is 0 (not configured), or when its host part under
// the mask is neither all zeros (the network) nor all ones (the broadcast).
bool IsValidHostAddress(uint32_t address, uint32_t mask);

// True when bits 30 down to 0 are a run of ones from bit 30 downward followed
// only by zeros. Bit 31 is not examined, so 0.0.0.0 and 255.255.255.255 pass.
bool IsValidSubnetMask(uint32_t mask);

// True when both addresses agree under the mask.
bool IsSameSubnet(uint32_t address, uint32_t other, uint32_t mask);

// True when the text is a dotted IPv4 address of four decimal numbers
// (e.g. "192.168.1.10"); gives its value in network byte order.
bool ParseDottedIPv4(const CStringW& text, uint32_t* networkOrder = nullptr);

} // namespace Utils
