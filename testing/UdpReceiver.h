#pragma once
// Test helper: a UDP socket on a free loopback port that receives what the
// code under test sends there (log outputs, service requests, RTP), and
// answers from that port. The port is the one the socket bound, so it is
// free for as long as the helper lives.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class UdpReceiver {
public:
    // On a free port, or on `port` when one is given (a port below 1024,
    // such as syslog's 514, needs root: the test's own network namespace).
    explicit UdpReceiver(uint16_t port = 0)
    {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~UdpReceiver()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    // 0 when the socket could not be bound.
    uint16_t Port() const { return m_port; }

    // The next datagram's bytes, or empty when none came within the wait.
    std::string Receive(int timeoutMs = 2000)
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1)
            return std::string();
        char buffer[70000];
        const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }

    // Sends the datagram from the socket's port to 127.0.0.1:`port`; true
    // once it went whole.
    bool SendTo(int port, const std::string& datagram) const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return m_fd >= 0 && sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&address),
                                   sizeof address) == static_cast<ssize_t>(datagram.size());
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};
