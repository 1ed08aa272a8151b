#pragma once
// A snapshot of the system's interfaces and their addresses (getifaddrs), in
// the system's order: the link-layer entries of all interfaces first, then
// their IPv4 addresses.
#include <cstdint>
#include <string>
#include <vector>

namespace Network {

struct SInterfaceEntry {
    enum eKind { KIND_LINK, KIND_IPV4 };

    std::string name;
    unsigned flags = 0;   // IFF_* flags of the interface
    eKind kind = KIND_LINK;
    uint32_t address = 0;  // IPv4 address (KIND_IPV4), network byte order
    std::vector<uint8_t> hardwareAddress;  // KIND_LINK

    // Up and running: the interface carries traffic.
    bool IsOperational() const;
    bool IsLoopback() const;
};

// False (with errno's value in `error`) when the system cannot list them.
bool ReadInterfaceTable(std::vector<SInterfaceEntry>& entries, int& error);

// The dotted text of an IPv4 address given in network byte order.
std::string DottedText(uint32_t networkOrder);

} // namespace Network
