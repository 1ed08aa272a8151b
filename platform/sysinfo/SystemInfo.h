#pragma once
// Facts about this system for the header of the application's log files:
// the operating system's version, the word size of the process and of the
// kernel, and the network adapters with their first IPv4 address, mask and
// default gateway.
#include <optional>
#include <string>
#include <vector>

namespace platform::sysinfo {

// "Linux <release> <version>" from uname(); empty when uname fails.
std::string OsVersionText();

// Whether the kernel's machine is a 64-bit one; none when uname fails.
std::optional<bool> Is64BitKernel();

// Adapter type codes, as the log header names them.
enum AdapterType { kTypeOther = 1, kTypeEthernet = 6, kTypePpp = 23, kTypeLoopback = 24 };

struct Adapter {
    unsigned index = 0;
    std::string name;
    std::string description; // the driver's name, or the adapter's name without one
    int type = kTypeOther;
    std::string address; // first IPv4 address
    std::string mask;
    std::string gateway; // default gateway, "0.0.0.0" for none
};

// The adapters holding an IPv4 address, in the kernel's order. On failure
// an empty list and the error number in `error` (0 on success).
std::vector<Adapter> Adapters(int& error);

// The type code for a value of /sys/class/net/<name>/type (ARPHRD_*).
int AdapterTypeOf(int hardwareType);

// The default gateway of the interface in a routing table in the form of
// /proc/net/route; "0.0.0.0" when it has none.
std::string GatewayFromRouteTable(const std::string& table, const std::string& interface);

} // namespace platform::sysinfo
