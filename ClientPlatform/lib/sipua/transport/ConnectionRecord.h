#pragma once
// The transport's record of one connection (its "context"): the address of a
// record is what the rest of the user agent carries as the connection. A TCP
// connection has its own receiver; a UDP one is only a socket with a
// destination.
#include "sipua/support/SipAddress.h"

#include <cstdint>

// The socket wrappers of sipua/support live outside the namespace.
class CUATCPSocket;
class CUAUDPSocket;

namespace ZHSIP {

class CUAReceiver;

// The transport's number for one connection, never given to another one
// while the process runs (unlike the address of its record, which may be
// reused once the record is freed).
using ConnectionId = uint64_t;

// The next connection number; never 0.
ConnectionId NextConnectionId();

struct SConnectionRecord {
    CUAReceiver* receiver = nullptr;
    int32_t protocol = kTransportTcp; // kTransportTcp or kTransportUdp
    CUATCPSocket* tcpSocket = nullptr;
    CUAUDPSocket* udpSocket = nullptr;
    bool outbound = false; // opened by OpenConnection, not accepted by the listener
    const ConnectionId id = NextConnectionId();
};

} // namespace ZHSIP
