#pragma once
// The transport's record of one connection (its "context"): the address of a
// record is what the rest of the user agent carries as the connection. A TCP
// connection has its own receiver; a UDP one is only a socket with a
// destination.
#include <cstdint>

namespace ZHSIP {

class CUAReceiver;
class CUATCPSocket;
class CUAUDPSocket;

// Protocol codes of the user agent.
constexpr int32_t kProtocolUDP = 414;
constexpr int32_t kProtocolTCP = 313;
constexpr int32_t kProtocolTLS = 515;

// The transport's number for one connection, never given to another one
// while the process runs (unlike the address of its record, which may be
// reused once the record is freed).
using ConnectionId = uint64_t;

// The next connection number; never 0.
ConnectionId NextConnectionId();

struct SConnectionRecord {
    CUAReceiver* receiver = nullptr;
    int32_t protocol = kProtocolTCP; // kProtocolTCP or kProtocolUDP
    CUATCPSocket* tcpSocket = nullptr;
    CUAUDPSocket* udpSocket = nullptr;
    bool outbound = false; // opened by OpenConnection, not accepted by the listener
    const ConnectionId id = NextConnectionId();
};

} // namespace ZHSIP
