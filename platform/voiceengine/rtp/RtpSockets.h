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
#include <memory>
#include <mutex>
#include <thread>

namespace qvoe {

class RtpSockets {
public:
    RtpSockets();
    ~RtpSockets();
    RtpSockets(const RtpSockets&) = delete;
    RtpSockets& operator=(const RtpSockets&) = delete;

    // Binds RTP to `port` and RTCP to `rtcpPort` (-1: port + 1) on `ip`
    // (null or empty: every interface, IPv6 and IPv4 on one dual-stack socket
    // where the host has IPv6; IPv4 or IPv6 text). Port 0 lets the system
    // pick a free port (LocalRtpPort tells which); with port 0 the default
    // RTCP port is picked the same way, not port + 1. Returns 0, or the
    // engine error: 8019 (VE_INVALID_IP_ADDRESS) for an address that is not
    // an IP address or not one of this host's, 8006 (VE_INVALID_PORT_NMBR)
    // for a port out of range, 9030 (VE_BINDING_SOCKET_TO_LOCAL_ADDRESS_FAILED)
    // for a port in use, 10003 (VE_SOCKET_ERROR) for any other socket failure.
    // A multicast group (non-null, non-empty) is joined on the RTP socket,
    // which then binds the wildcard address so that it receives the group's
    // datagrams (`ip`, when given, picks the interface that joins); 8103
    // (VE_INVALID_MULTICAST_ADDRESS) when it is not a multicast address or
    // not of `ip`'s family. Rebinding closes the earlier sockets first.
    // Remove the descriptors from their PacketReceiver before rebinding or
    // closing.
    int Bind(int port, int rtcpPort, const char* ip, const char* multicast);
    // Opens the RTCP socket alone, on every interface (as Bind without an
    // address) and a port the system picks: for reports that leave from a
    // socket of their own, on which nothing is read. 0, or 10003
    // (VE_SOCKET_ERROR).
    int OpenRtcpSender();
    bool Bound() const;
    // Whether one of the pair is bound to `port` on every interface (Bind
    // without an address): a bind of that port on every interface, by
    // anyone, then fails as a port in use.
    bool HoldsPortOnEveryInterface(int port) const;
    int LocalRtpPort() const;
    int LocalRtcpPort() const;
    // The pair's sockets (a rebind makes new ones).
    void Close();
    // Every socket, the source socket too, for a channel that is let go:
    // its ports are free once this returns, whoever still holds the channel.
    // Tops the stock of spare sockets up when bound ones closed.
    void CloseAll();

    // Sets where RTP and RTCP go (rtcpPort -1: port + 1). sourcePort other
    // than -1 sends RTP from that local port: from the RTP socket when it is
    // bound there, otherwise from a socket of its own, bound now on the RTP
    // socket's address (which lives until the next SetDestination). Returns
    // 0, or 8019 for an address that is not an IP address, 8006 for a port
    // out of 1..65535, 9030 when the source port is in use, 10003 for another
    // socket failure.
    int SetDestination(int port, const char* ip, int sourcePort, int rtcpPort);
    bool HasDestination() const;

    // Sends one datagram; false when there is no socket to send from (RTP:
    // neither a bound RTP socket nor a source-port socket), no destination,
    // a destination of another family than the socket (IPv6 to an IPv4
    // socket) or a socket error (the packet is lost, as on the wire). Safe
    // to call from any thread.
    bool SendRtp(const uint8_t* data, size_t size);
    bool SendRtcp(const uint8_t* data, size_t size);

    // Descriptors for the receive loop (-1 when unbound).
    int RtpFd() const;
    int RtcpFd() const;
    // Reads and drops the datagrams waiting on the pair (up to a few
    // thousand each).
    void DropQueued();

    // Sets the DiffServ code point (0..63) on every socket (IP_TOS /
    // IPV6_TCLASS, both on a dual-stack socket), now and on those made later;
    // false for a value out of range or when a socket refuses it.
    bool SetDscp(int dscp);

private:
    // Takes a socket from the stock or makes one, marks it with the code
    // point set, binds it; `mark` is the code point it carries (-1: the
    // system's default).
    int OpenSocket(const sockaddr_storage& local, bool dualStack, int& fd, int& mark) const;
    int JoinGroup(const sockaddr_storage& group) const;
    bool SendTo(int fd, int family, const sockaddr_storage& to, const uint8_t* data, size_t size) const;
    // A socket from the stock may carry the code point another channel set:
    // before a datagram leaves it while this channel set none, it gets the
    // system's default back.
    void UnmarkLocked(int fd, int& mark, int family, bool dualStack);
    void CloseLocked();

    mutable std::mutex m_lock;
    int m_rtpFd = -1;
    int m_rtcpFd = -1;
    int m_rtpPort = 0;
    int m_rtcpPort = 0;
    // The RTP socket's address (port 0), and whether it is a dual-stack one.
    sockaddr_storage m_local{};
    bool m_dualStack = false;
    // Whether Bind was given no address (the sockets take every interface).
    bool m_everyInterface = false;
    bool m_hasDestination = false;
    sockaddr_storage m_rtpTo{};
    sockaddr_storage m_rtcpTo{};
    // The socket RTP goes out from when a source port other than the RTP
    // socket's was asked for (-1: none).
    int m_sourceFd = -1;
    int m_sourceFamily = AF_UNSPEC;
    bool m_sourceDualStack = false;
    int m_dscp = -1; // -1: not set, the system's default
    // The code point each socket carries (-1: the system's default).
    int m_rtpMark = -1;
    int m_rtcpMark = -1;
    int m_sourceMark = -1;
};

// Receives on any number of socket pairs with one thread and calls each
// pair's handler with every datagram (up to 64 KiB; a larger one is
// dropped). Add/Remove may be called from any thread; once Remove returns,
// the handler is not running and will not run again for that key. Called
// from inside a handler (on the receive thread), Remove does not wait: the
// handler that is running is the caller itself, and no handler of the
// removed key starts again. Remove a pair before closing its descriptors.
// Destroyed from inside a handler, the receiver asks its thread to stop
// without waiting for it: the thread ends once that handler returns.
class PacketReceiver {
public:
    // rtcp: whether the datagram came in on the RTCP socket.
    using Handler = std::function<void(bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from)>;

    PacketReceiver();
    ~PacketReceiver();
    PacketReceiver(const PacketReceiver&) = delete;
    PacketReceiver& operator=(const PacketReceiver&) = delete;

    // Registers the descriptors (either may be -1) under `key`, replacing
    // an earlier registration of that key; false when the thread or epoll
    // cannot be set up (or has failed) or epoll refuses a descriptor
    // (nothing is registered then).
    bool Add(int key, int rtpFd, int rtcpFd, Handler handler);
    void Remove(int key);
    // Whether a pair is registered under `key`.
    bool Has(int key) const;

private:
    struct State;
    static void ReceiveLoop(const std::shared_ptr<State>& state);
    bool StartLocked();

    // Shared with the receive thread, which may outlive the receiver when
    // the receiver is destroyed on that thread.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// The port of a received datagram's sender (0 for an unknown family).
int SourcePort(const sockaddr_storage& from);

} // namespace qvoe
