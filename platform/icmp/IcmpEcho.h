#pragma once
// One ICMP echo at a time toward an IPv4 address, with an optional
// time-to-live, reporting as the system's echo service would: the status
// (IP_STATUS codes: 0 success, 11002-11005 unreachable, 11010 timed out,
// 11013 time-to-live expired in transit, ...), the address that answered
// and the round trip in milliseconds (monotonic clock).
//
// The socket is an unprivileged ICMP datagram socket when the system's
// ping group range lets this process open one, else a raw ICMP socket
// (root or CAP_NET_RAW). Time-exceeded and unreachable answers come from
// the socket's error queue (datagram) or from the quoted header of the
// answer (raw). One thread at a time per handle.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::icmp {

enum IpStatus : uint32_t {
    IP_SUCCESS = 0,
    IP_BUF_TOO_SMALL = 11001,
    IP_DEST_NET_UNREACHABLE = 11002,
    IP_DEST_HOST_UNREACHABLE = 11003,
    IP_DEST_PROT_UNREACHABLE = 11004,
    IP_DEST_PORT_UNREACHABLE = 11005,
    IP_NO_RESOURCES = 11006,
    IP_BAD_OPTION = 11007,
    IP_HW_ERROR = 11008,
    IP_PACKET_TOO_BIG = 11009,
    IP_REQ_TIMED_OUT = 11010,
    IP_BAD_REQ = 11011,
    IP_BAD_ROUTE = 11012,
    IP_TTL_EXPIRED_TRANSIT = 11013,
    IP_TTL_EXPIRED_REASSEM = 11014,
    IP_PARAM_PROBLEM = 11015,
    IP_SOURCE_QUENCH = 11016,
    IP_OPTION_TOO_BIG = 11017,
    IP_BAD_DESTINATION = 11018,
    IP_GENERAL_FAILURE = 11050,
};

struct EchoReply {
    uint32_t address = 0; // network byte order
    uint32_t status = IP_GENERAL_FAILURE;
    uint32_t roundTripMs = 0;
};

class CIcmpEcho {
public:
    // A handle, or null when neither socket kind can be opened.
    static std::unique_ptr<CIcmpEcho> Open();
    ~CIcmpEcho();
    CIcmpEcho(const CIcmpEcho&) = delete;
    CIcmpEcho& operator=(const CIcmpEcho&) = delete;

    // Sends one echo request with the data (at most 1,024 bytes) to the
    // address (network order) with the time-to-live (0: the system's) and
    // waits up to `timeoutMs` for its answer. 1 when an echo reply (status
    // 0) or a time-exceeded answer of a router on the way (11013, 11014)
    // came, else 0 with the status of what came or 11010.
    int SendEcho(uint32_t destination, const uint8_t* data, size_t length, int ttl, int timeoutMs, EchoReply& reply);

    bool IsRaw() const { return m_raw; }

private:
    CIcmpEcho(int fd, bool raw);

    int m_fd;
    bool m_raw;
    uint16_t m_identifier;
    uint16_t m_sequence = 0;
};

} // namespace platform::icmp
