#pragma once
// The user agent's own UDP socket with one destination. Reads can be limited
// to datagrams from the destination: filter mode 0 takes every datagram,
// 1 only those from the destination's address, 2 only those from its address
// and port (any port when the destination's port is 0). Results are plain
// integers; nothing is logged, the caller decides.
#include "sipua/support/UASocketUtils.h"

#include <netinet/in.h>

class CUAUDPSocket {
public:
    CUAUDPSocket() = default;
    ~CUAUDPSocket() { Close(); }
    CUAUDPSocket(const CUAUDPSocket&) = delete;
    CUAUDPSocket& operator=(const CUAUDPSocket&) = delete;

    // A datagram socket bound to the dotted address (any when null or empty)
    // and port; the handle, or -1 when it cannot be made or bound. An
    // existing handle is returned unchanged.
    int Create(const char* localAddress, int port);
    // A datagram socket without binding; the handle or -1.
    int Create();

    // Clears the destination, then sets it to the dotted address and port
    // with the filter mode (0 or below: 0; 1; 2 or above: 2); without an
    // address (null or empty) the destination stays unset and the filter
    // mode is 0. 1, or -1 without handle or for text that is not a dotted
    // IPv4 address (the destination then stays unset).
    int SetDestination(const char* address, int port, int filterMode);

    // Receives one datagram the filter admits (others are dropped): the byte
    // count; 0 without handle, for an empty datagram or, in non-blocking
    // mode, when nothing is waiting; -1 on an error. With a source buffer of
    // positive size the sender's dotted address and port come with the data.
    int Read(char* buffer, int size, char* sourceText, int sourceSize, int* sourcePort);

    // Sends one datagram to the destination: the count sent, or -1 without
    // handle, without destination or on an error.
    int Write(const char* data, int length);

    // Blocking (mode > 0) or non-blocking (0); a negative mode or the current
    // mode changes nothing. 1, or -1 without handle or when refused.
    int SetBlocking(int mode) { return UASocketUtils::SetBlocking(m_handle, m_blocking, mode); }

    // Closes the handle and puts every field back to its initial value; 1.
    int Close();

    int GetHandle() const { return m_handle; }

private:
    // True when the filter admits a datagram from `source`.
    bool Admits(const sockaddr_in& source) const;

    int m_handle = -1;
    sockaddr_in m_destination{};
    int m_blocking = 1;
    int m_destinationSet = 0;
    int m_filterMode = 0;
};
