#include "manager/network/InterfaceTable.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

namespace Network {

bool SInterfaceEntry::IsOperational() const
{
    return (flags & IFF_UP) && (flags & IFF_RUNNING);
}

bool SInterfaceEntry::IsLoopback() const
{
    return (flags & IFF_LOOPBACK) != 0;
}

bool ReadInterfaceTable(std::vector<SInterfaceEntry>& entries, int& error)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        error = errno;
        return false;
    }
    entries.clear();
    for (const ifaddrs* item = list; item; item = item->ifa_next) {
        if (!item->ifa_addr || !item->ifa_name)
            continue;
        SInterfaceEntry entry;
        entry.name = item->ifa_name;
        entry.flags = item->ifa_flags;
        if (item->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(item->ifa_addr);
            const size_t length = link->sll_halen <= sizeof(link->sll_addr) ? link->sll_halen : 0;
            entry.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        } else if (item->ifa_addr->sa_family == AF_INET) {
            entry.kind = SInterfaceEntry::KIND_IPV4;
            entry.address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr.s_addr;
        } else {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    freeifaddrs(list);
    return true;
}

std::string DottedText(uint32_t networkOrder)
{
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

} // namespace Network
