#pragma once
// Utils::CUDPSocket: a datagram socket. Connect only records the destination
// that Send uses; no packet is sent and datagrams from any peer are received.
#include "core/net/BaseSocket.h"

namespace Utils {

class CUDPSocket : public CBaseSocket {
public:
    CUDPSocket() : CBaseSocket(SOCKET_TYPE_UDP) {}

    // Records the destination and sets the connected flag.
    bool Connect(const char* address, int port, int flags = 0) override;
    // One datagram to the recorded destination: the byte count, -1 when no
    // destination is recorded or the send fails.
    int Send(const void* data, int length) override;
    // One datagram to the given address and port: the byte count, or -1.
    int SendTo(const char* address, int port, const void* data, int length);

protected:
    int OpenHandle() override;
};

} // namespace Utils
