#include "agent/main/logger/SyslogSender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trc {

bool SendSyslogLine(const std::string& server, const std::string& line)
{
    sockaddr_storage to{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&to);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&to);
    if (inet_pton(AF_INET, server.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(kSyslogPort);
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, server.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(kSyslogPort);
        length = sizeof *v6;
    } else {
        return false;
    }
    const int fd = socket(to.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_storage from{};
    from.ss_family = to.ss_family;
    reinterpret_cast<sockaddr_in*>(&from)->sin_port = htons(kSyslogPort); // same offset for IPv6
    (void)bind(fd, reinterpret_cast<sockaddr*>(&from), length);
    const std::string datagram = line + "\n";
    const bool sent = sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), length) ==
                      static_cast<ssize_t>(datagram.size());
    close(fd);
    return sent;
}

} // namespace trc
