/*
 * Gathers system facts from uname(), getifaddrs(), /sys/class/net and /proc/net/route. Adapters()
 * walks the IPv4 entries of getifaddrs() and uses each interface name as the key to its driver,
 * hardware type and gateway. Only a failure of getifaddrs() itself is reported; a detail that
 * cannot be read falls back to a default and the adapter stays in the list.
 */
#include "platform/sysinfo/SystemInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform::sysinfo {

namespace {

// Empty for a null address or another family. The buffer fits the longest dotted form, 15
// characters, and its zero.
std::string AddressText(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (address && address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

// Reads to the end instead of asking for the size, which /proc files give as 0. A file that cannot
// be opened gives an empty text.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string DriverOf(const std::string& name)
{
    char target[PATH_MAX] = {};
    const std::string link = "/sys/class/net/" + name + "/device/driver";
    // readlink() adds no terminating zero, so the length decides. A link ending in
    // "/drivers/e1000e" gives "e1000e"; an interface without the link, such as loopback, keeps its
    // own name.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return name;
    const std::string path(target, static_cast<size_t>(length));
    return path.substr(path.rfind('/') + 1);
}

int HardwareTypeOf(const std::string& name)
{
    try {
        // stoi stops at the newline, so "772\n" gives 772. An empty text throws and becomes -1,
        // which AdapterTypeOf maps to kTypeOther.
        return std::stoi(ReadText("/sys/class/net/" + name + "/type"));
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

std::string OsVersionText()
{
    utsname system{};
    if (uname(&system) != 0)
        return std::string();
    return std::string(system.sysname) + " " + system.release + " " + system.version;
}

std::optional<bool> Is64BitKernel()
{
    utsname system{};
    if (uname(&system) != 0)
        return std::nullopt;
    const std::string machine = system.machine;
    // Matches names such as x86_64 and aarch64; s390x is 64-bit but lacks the digits.
    return machine.find("64") != std::string::npos || machine == "s390x";
}

int AdapterTypeOf(int hardwareType)
{
    switch (hardwareType) {
    case ARPHRD_ETHER:
        return kTypeEthernet;
    case ARPHRD_LOOPBACK:
        return kTypeLoopback;
    case ARPHRD_PPP:
        return kTypePpp;
    default:
        return kTypeOther;
    }
}

std::string GatewayFromRouteTable(const std::string& table, const std::string& interface)
{
    std::istringstream routes(table);
    std::string line;
    std::getline(routes, line); // the column names
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        fields >> name >> destination >> gateway;
        // An all-zero destination marks the default route. The first such row of the interface
        // with a readable gateway wins.
        if (name != interface || destination != "00000000")
            continue;
        in_addr address{};
        try {
            // The table prints the address's network-order bytes as one native integer, so it is
            // stored without swapping. On a little-endian machine "0101A8C0" becomes the bytes C0
            // A8 01 01, that is 192, 168, 1, 1.
            address.s_addr = static_cast<in_addr_t>(std::stoul(gateway, nullptr, 16));
        } catch (const std::exception&) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        return text;
    }
    return "0.0.0.0";
}

std::vector<Adapter> Adapters(int& error)
{
    error = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // Taken at once, before another call can change errno.
        error = errno;
        return {};
    }
    // Read once, so all adapters are matched against the same table.
    const std::string routes = ReadText("/proc/net/route");
    std::vector<Adapter> adapters;
    for (const ifaddrs* item = list; item; item = item->ifa_next) {
        // getifaddrs() also lists other address families, and entries with no address at all.
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET)
            continue;
        Adapter adapter;
        adapter.name = item->ifa_name;
        adapter.index = if_nametoindex(item->ifa_name);
        adapter.description = DriverOf(adapter.name);
        adapter.type = AdapterTypeOf(HardwareTypeOf(adapter.name));
        adapter.address = AddressText(item->ifa_addr);
        adapter.mask = AddressText(item->ifa_netmask);
        adapter.gateway = GatewayFromRouteTable(routes, adapter.name);
        adapters.push_back(std::move(adapter));
    }
    // Everything kept was copied into strings by now; the list's pointers end here.
    freeifaddrs(list);
    return adapters;
}

} // namespace platform::sysinfo
