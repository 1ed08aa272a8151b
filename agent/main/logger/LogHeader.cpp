#include "agent/main/logger/LogHeader.h"

#include "core/base/Paths.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>

namespace trc {

namespace {

constexpr const char* kApplicationVersion = "2.0.6.26.3004";

std::string AddressText(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (address && address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

// The interface's default gateway from the kernel's routing table, or
// "0.0.0.0" when it has none.
std::string GatewayOf(const std::string& interface)
{
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // the column names
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        fields >> name >> destination >> gateway;
        if (name == interface && destination == "00000000") {
            in_addr address{};
            address.s_addr = static_cast<in_addr_t>(std::stoul(gateway, nullptr, 16));
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &address, text, sizeof text);
            return text;
        }
    }
    return "0.0.0.0";
}

const char* TypeOf(unsigned flags)
{
    if (flags & IFF_LOOPBACK)
        return "Lookback";
    return flags & IFF_POINTOPOINT ? "PPP" : "Ethernet";
}

void AppendAdapters(std::string& header)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        header += "GetAdaptersInfo failed with error: " + std::to_string(errno) + "\n";
        return;
    }
    header += "Adapters information:\n";
    for (const ifaddrs* item = list; item; item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET)
            continue;
        const std::string name = item->ifa_name;
        header += "\tAdapter Index: \t" + std::to_string(if_nametoindex(item->ifa_name)) + "\n";
        header += "\tAdapter Name: \t" + name + "\n";
        header += "\tAdapter Desc: \t" + name + "\n";
        header += std::string("\tType: \t") + TypeOf(item->ifa_flags) + "\n";
        header += "\tIP Address: \t" + AddressText(item->ifa_addr) + "\n";
        header += "\tIP Mask: \t" + AddressText(item->ifa_netmask) + "\n";
        header += "\tGateway: \t" + GatewayOf(name) + "\n";
    }
    freeifaddrs(list);
}

} // namespace

std::string SystemInfoHeader()
{
    std::string header =
        std::string("Qelto Agent version: ") + kApplicationVersion + (sizeof(void*) == 8 ? " 64-bit\n" : " 32-bit\n");
    header += "Qelto Agent revision: \n";
    header += "Client Platform revision: \n";
    header += "OS info: ";
    utsname system{};
    if (uname(&system) == 0)
        header += std::string(system.sysname) + " " + system.release + " " + system.machine;
    header += "\n";
    header += "Process id: " + std::to_string(getpid()) + "\n";
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    header += std::string("Host Name: ") + host + "\n";
    AppendAdapters(header);
    return header;
}

std::string LogPath()
{
    return std::string(Utils::ToNativePath(Utils::GetDataRoot()).GetString()) + "/logs";
}

} // namespace trc
