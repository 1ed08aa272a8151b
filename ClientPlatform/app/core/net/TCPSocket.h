#pragma once
// Utils::CTCPSocket: a stream socket, either a connection or (as a server
// socket) a listening socket whose connections a CSocketListener accepts.
#include "core/net/BaseSocket.h"

namespace Utils {

class CTCPSocket : public CBaseSocket {
public:
    CTCPSocket() : CBaseSocket(SOCKET_TYPE_TCP) {}

    // Marks the socket as a server socket: it listens once it is created.
    void SetServerSocket(bool server);
    bool IsServerSocket() const;

    // Binds to a local port on any address (0 = any free port): the handle,
    // or -1.
    int Bind(int port) { return Create(nullptr, port); }
    // Listens on a local port on any address: the handle, or -1.
    int Listen(int port);

    // Connects to the address and port: blocking (true once connected), or
    // with CONNECT_NONBLOCKING only started (true when it is under way;
    // FinishConnect completes it). False for an unopened socket or a refused
    // connect; a blocking connect that the peer does not answer within the
    // connect time-out closes the socket and fails with ETIMEDOUT.
    bool Connect(const char* address, int port, int flags = 0) override;

    // TCP keep-alive: on or off, idle time and probe interval in seconds and
    // the number of probes (the low 16 bits of each; 0 keeps the system's
    // value). False when the socket refuses it.
    bool SetKeepAlive(bool enabled, int timeSeconds, int intervalSeconds, int retries);
    // Accepted for a value above 0; no further effect.
    bool SetKeepAliveCount(int count) { return count > 0; }
    bool SetSynCount(int count) { return count > 0; }

    // Takes a pending connection of this listening socket: its descriptor,
    // or -1 when there is none or the socket is closed.
    int Accept();
    // Takes over an accepted connection's descriptor.
    virtual void AttachAccepted(int fd) { Attach(fd); }

protected:
    explicit CTCPSocket(int type) : CBaseSocket(type) {}
    int OpenHandle() override;
    bool OnBound(int fd) override;

private:
    bool m_server = false;
};

} // namespace Utils
