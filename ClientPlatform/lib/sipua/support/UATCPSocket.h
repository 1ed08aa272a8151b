#pragma once
// The user agent's own TCP socket: one connection, or a listening socket
// that accepts connections into other wrappers. Results are plain integers
// (-1 failure); nothing is logged, the caller decides. A wrapper whose bind,
// connect or listen failed is closed and can start again with Create. Sends
// never raise SIGPIPE: a peer that has gone gives -1.
#include "sipua/support/UASocketUtils.h"

#include <netinet/in.h>

class CUATCPSocket {
public:
    CUATCPSocket() = default;
    ~CUATCPSocket() { Close(); }
    CUATCPSocket(const CUATCPSocket&) = delete;
    CUATCPSocket& operator=(const CUATCPSocket&) = delete;

    // A stream socket bound to the dotted address (any when null or empty)
    // and port; the handle, or -1 when it cannot be made or bound. An
    // existing handle is returned unchanged.
    int Create(const char* localAddress, int port);
    // A stream socket without binding; the handle or -1.
    int Create();

    // Connects to the dotted address and port (blocking): 1, or -1 without
    // handle, when connected already, for text that is not a dotted IPv4
    // address, or when the connection fails (which closes the wrapper).
    int Connect(const char* address, int port);

    // Listens with a backlog of 8 (again, when it listens already): from
    // then on the system queues connections until they are accepted. 1, or
    // -1 without handle or when listen fails (which closes the wrapper).
    int Listen();

    // Listens (as Listen) and accepts one connection into `target`, which
    // takes the handle, the peer's address and port and becomes connected:
    // the new handle. -1 without handle, in non-blocking mode, when `target`
    // is connected already, or when listen fails (which closes this wrapper)
    // or accept fails (which leaves it listening; errno tells why).
    int Accept(CUATCPSocket& target);

    // Receives up to `size` bytes: the byte count, 0 when the peer closed
    // (or, in non-blocking mode, when nothing is waiting), -1 without handle,
    // when not connected or on an error. With a source buffer of positive
    // size the peer's dotted address and port come with the data.
    int Read(char* buffer, int size, char* sourceText, int sourceSize, int* sourcePort);

    // Sends the bytes: the count sent, or -1 without handle, when not
    // connected or on an error.
    int Write(const char* data, int length);

    // Blocking (mode > 0) or non-blocking (0); a negative mode or the current
    // mode changes nothing. 1, or -1 without handle or when refused.
    int SetBlocking(int mode) { return UASocketUtils::SetBlocking(m_handle, m_blocking, mode); }

    // Closes the handle and puts every field back to its initial value; 1.
    int Close();

    int GetHandle() const { return m_handle; }
    bool IsConnected() const { return m_connected != 0; }
    const char* GetRemoteAddress() const { return m_remoteAddress; }
    int GetRemotePort() const { return m_remotePort; }

private:
    // Takes the connection's peer address into the remote fields.
    void SetPeer(const sockaddr_in& peer);

    int m_handle = -1;
    char m_remoteAddress[UASocketUtils::ADDRESS_TEXT_SIZE] = {};
    int m_remotePort = 0; // host byte order
    int m_blocking = 1;
    int m_connected = 0;
};
