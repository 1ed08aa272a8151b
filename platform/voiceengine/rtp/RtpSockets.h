#pragma once
// The UDP sockets of one channel: RTP on a port, RTCP on another (by default
// the next one), bound to one local address or all; a send destination for
// each; and one receive thread per engine (epoll) that hands every datagram of
// every registered socket pair to its channel.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qvoe {

class RtpSockets {
public:
    RtpSockets();
    ~RtpSockets();
    RtpSockets(const RtpSockets&) = delete;
    RtpSockets& operator=(const RtpSockets&) = delete;

    // Binds RTP to `port` and RTCP to `rtcpPort` (-1: port + 1) on `ip`
    // (null or empty: every interface; IPv4 or IPv6 text). Returns 0, or the
    // engine error: 8019 (VE_INVALID_IP_ADDRESS) for an address that is not
    // an IP address or not one of this host's, 8006 (VE_INVALID_PORT_NMBR)
    // for a port out of range, 9030 (VE_BINDING_SOCKET_TO_LOCAL_ADDRESS_FAILED)
    // for a port in use, 10003 (VE_SOCKET_ERROR) for any other socket failure.
    // A multicast group (non-null, non-empty) is joined on the RTP socket;
    // 8103 (VE_INVALID_MULTICAST_ADDRESS) when it is not one. Rebinding
    // closes the earlier sockets first.
    int Bind(int port, int rtcpPort, const char* ip, const char* multicast);
    bool Bound() const;
    int LocalRtpPort() const;
    int LocalRtcpPort() const;
    void Close();

    // Sets where RTP and RTCP go (rtcpPort -1: port + 1). sourcePort other
    // than -1 sends RTP from that local port (a socket of its own). Returns 0,
    // or 8019 for an address that is not an IP address, 8006 for a bad port.
    int SetDestination(int port, const char* ip, int sourcePort, int rtcpPort);
    bool HasDestination() const;

    // Sends one datagram; false when unbound, without destination or on a
    // socket error (the packet is lost, as on the wire).
    bool SendRtp(const uint8_t* data, size_t size);
    bool SendRtcp(const uint8_t* data, size_t size);

    // Descriptors for the receive loop (-1 when unbound).
    int RtpFd() const;
    int RtcpFd() const;

    // Sets the DiffServ code point on every socket (IP_TOS / IPV6_TCLASS).
    bool SetDscp(int dscp);

private:
    // The helper that builds this class adds its members here.
};

// Receives on any number of socket pairs with one thread and calls each
// pair's handler with every datagram. Add/Remove may be called from any
// thread; once Remove returns, the handler is not running and will not run
// again for that key.
class PacketReceiver {
public:
    // rtcp: whether the datagram came in on the RTCP socket.
    using Handler = std::function<void(bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from)>;

    PacketReceiver();
    ~PacketReceiver();
    PacketReceiver(const PacketReceiver&) = delete;
    PacketReceiver& operator=(const PacketReceiver&) = delete;

    // Registers the descriptors (either may be -1) under `key`; false when
    // the thread or epoll cannot be set up.
    bool Add(int key, int rtpFd, int rtcpFd, Handler handler);
    void Remove(int key);

private:
    // The helper that builds this class adds its members here.
};

// The port of a received datagram's sender (0 for an unknown family).
int SourcePort(const sockaddr_storage& from);

} // namespace qvoe
