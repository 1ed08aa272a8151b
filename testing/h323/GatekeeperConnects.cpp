/*
 * Opens blocking TCP connections to a station's port and tells from the socket itself whether the
 * far side has hung up. Connect appends each socket to m_sockets, and its place there plus one is
 * the number that WaitClosed and CheckOpen take. Both ask ConnectsPeerClosed and differ in the
 * wait they give it. The sockets stay open here until the destructor, so a close seen meanwhile is
 * the station's.
 */
#include "testing/h323/GatekeeperConnects.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace TestH323 {

namespace {

sockaddr_in ConnectsLoopback(int n, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + uint32_t(n));
    address.sin_port = htons(port);
    return address;
}

// 1 when the peer closed (end of stream or reset), 0 when still open, -1
// when nothing was decided within the wait.
int ConnectsPeerClosed(int fd, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, left > 0 ? int(left) : 0);
        if (polled < 0 && errno == EINTR)
            continue;
        // A wait of 0 is CheckOpen's question, where silence means open; after a longer wait
        // silence leaves it undecided.
        if (polled <= 0)
            return waitMs == 0 ? 0 : -1;
        // Readable covers data as well as a hang-up, and the read tells them apart: 0 octets is
        // end of stream, an error such as ECONNRESET a reset. The octet read is consumed.
        char byte = 0;
        const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return 1;
        // The station wrote something: not closed; look again.
        if (left <= 0)
            return 0;
    }
}

} // namespace

CGatekeeperConnects::~CGatekeeperConnects()
{
    for (int fd : m_sockets)
        if (fd >= 0)
            close(fd);
}

std::string CGatekeeperConnects::Connect(int from, uint16_t port)
{
    if (port == 0)
        return "the station named no TTS port";
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("no socket: ") + std::strerror(errno);
    // Kept before bind and connect, so a failed attempt still takes a number and the destructor
    // closes its descriptor.
    m_sockets.push_back(fd);
    const sockaddr_in local = ConnectsLoopback(from, 0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return "cannot bind 127.0.0." + std::to_string(from) + ": " + std::strerror(errno);
    const sockaddr_in station = ConnectsLoopback(1, port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&station), sizeof station) != 0)
        return "cannot connect to the TTS port " + std::to_string(port) + ": " + std::strerror(errno);
    return std::string();
}

int CGatekeeperConnects::Socket(int number) const
{
    return number >= 1 && size_t(number) <= m_sockets.size() ? m_sockets[size_t(number) - 1] : -1;
}

std::string CGatekeeperConnects::WaitClosed(int number, int waitMs)
{
    const int fd = Socket(number);
    if (fd < 0)
        return "no connection " + std::to_string(number);
    return ConnectsPeerClosed(fd, waitMs) == 1 ? std::string()
                                               : "connection " + std::to_string(number) + " was not closed in time";
}

std::string CGatekeeperConnects::CheckOpen(int number)
{
    const int fd = Socket(number);
    if (fd < 0)
        return "no connection " + std::to_string(number);
    return ConnectsPeerClosed(fd, 0) == 1 ? "connection " + std::to_string(number) + " was closed" : std::string();
}

} // namespace TestH323
