#pragma once
// The type-of-service byte (IP_TOS, read with getsockopt) of this process's
// IPv4 or dual-stack IPv6 socket of a kind (SOCK_DGRAM, SOCK_STREAM) bound
// to a local port, found among the process's open descriptors: for sockets
// that the code under test keeps to itself. -1 when there is none.
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>

namespace TestSockets {

inline int TypeOfServiceAt(int kind, uint16_t localPort)
{
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return -1;
    int tos = -1;
    while (dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(folder))
            continue;
        int type = 0;
        socklen_t length = sizeof type;
        if (getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != kind)
            continue;
        sockaddr_storage address{};
        length = sizeof address;
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        uint16_t port = 0;
        if (address.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        else if (address.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        if (port != localPort)
            continue;
        int value = 0;
        length = sizeof value;
        if (getsockopt(int(fd), IPPROTO_IP, IP_TOS, &value, &length) == 0) {
            tos = value;
            break;
        }
    }
    closedir(folder);
    return tos;
}

} // namespace TestSockets
