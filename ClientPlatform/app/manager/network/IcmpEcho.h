#pragma once
// ICMP echo over IPv4: an unprivileged ICMP datagram socket where the system
// allows one (net.ipv4.ping_group_range), else a raw socket (CAP_NET_RAW).
// Each request carries the four bytes "Data".
#include <cstdint>

namespace Network {

class CIcmpEcho {
public:
    CIcmpEcho() = default;
    ~CIcmpEcho();
    CIcmpEcho(const CIcmpEcho&) = delete;
    CIcmpEcho& operator=(const CIcmpEcho&) = delete;

    // False (errno's value in `error`) when neither kind of socket opens.
    bool Open(int& error);
    bool UsesRawSocket() const { return m_raw; }

    // Sends one echo request to the address (network byte order) and waits
    // up to timeoutMs for its reply: true with the round trip in whole
    // milliseconds when it came, false on time-out or a failed send.
    bool Echo(uint32_t address, int timeoutMs, int& roundTripMs);

private:
    // Whether the datagram is the reply to our request `sequence` from `address`.
    bool IsReply(const uint8_t* data, long length, uint32_t source, uint32_t address,
                 uint16_t sequence) const;

    int m_fd = -1;
    bool m_raw = false;
    uint16_t m_identifier = 0;
    uint16_t m_sequence = 0;
};

} // namespace Network
