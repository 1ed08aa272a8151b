/*
 * Runs RTP/RTCP socket pairs and the receive thread against real sockets, mostly on loopback. The
 * socket tests bind a pair, give it a destination, send, and read the datagram and its source port
 * at the other end. Further tests cover the stock of ready-made sockets, which is shared by the
 * whole process, so those tests refill or rebuild it before they count or inspect it. The receiver
 * tests register descriptors with a handler under an id and check what arrives, and that a removed
 * handler is not called again.
 */
#include "voiceengine/rtp/RtpSockets.h"
#include "voiceengine/rtp/SpareSockets.h"

#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvoe::PacketReceiver;
using qvoe::RtpSockets;
using TestThreads::WaitUntil;

// Results expected from Bind and SetDestination when they refuse their arguments or find a port
// taken; 0 means success.
constexpr int kInvalidPort = 8006;
constexpr int kInvalidIp = 8019;
constexpr int kInvalidMulticast = 8103;
constexpr int kPortInUse = 9030;

// The next datagram on `fd` within a bounded wait (empty when none came).
std::string ReceiveOn(int fd, sockaddr_storage* from = nullptr)
{
    // The wait ends after 5000 ms, so a lost datagram fails the test instead of hanging it.
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 5000) != 1)
        return std::string();
    char buffer[2048];
    sockaddr_storage sender{};
    socklen_t length = sizeof sender;
    const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    // Reached only once poll has reported the socket ready. After a timeout `from` keeps what it
    // held before, so check the returned text before trusting the port.
    if (from != nullptr)
        *from = sender;
    // An empty datagram and a failed read look the same as a timeout, which is why the tests send
    // non-empty text.
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

bool Send(RtpSockets& sockets, const std::string& text, bool rtcp = false)
{
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    return rtcp ? sockets.SendRtcp(data, text.size()) : sockets.SendRtp(data, text.size());
}

// A port the system handed out a moment ago, free again now, whose next
// port is free as well (each test program runs in a network namespace of
// its own, so nothing else takes them meanwhile).
int FreePortPair()
{
    // The first Bind lets the system pick a port. The second asks for that port with the default
    // RTCP port, so it succeeds only if port + 1 is free too. Port 65535 is passed over because it
    // has no next port. The caller can bind the pair only because `probe` releases it when it goes
    // out of scope. After 20 failed attempts the result is 0, which callers must check.
    RtpSockets probe;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (probe.Bind(0, -1, "127.0.0.1", nullptr) != 0)
            continue;
        const int port = probe.LocalRtpPort();
        probe.Close();
        if (port < 65535 && probe.Bind(port, -1, "127.0.0.1", nullptr) == 0)
            return port;
    }
    return 0;
}

TEST(RtpSocketsBind, DefaultRtcpPortIsTheNextOne)
{
    const int port = FreePortPair();
    ASSERT_NE(port, 0);
    RtpSockets sockets;
    ASSERT_EQ(sockets.Bind(port, -1, "127.0.0.1", nullptr), 0);
    EXPECT_TRUE(sockets.Bound());
    EXPECT_EQ(sockets.LocalRtpPort(), port);
    EXPECT_EQ(sockets.LocalRtcpPort(), port + 1);
    EXPECT_GE(sockets.RtpFd(), 0);
    EXPECT_GE(sockets.RtcpFd(), 0);
    // Two sockets are needed because RTP and RTCP use different ports.
    EXPECT_NE(sockets.RtpFd(), sockets.RtcpFd());

    sockets.Close();
    EXPECT_FALSE(sockets.Bound());
    EXPECT_EQ(sockets.RtpFd(), -1);
    EXPECT_EQ(sockets.RtcpFd(), -1);
    // The ports are free again after Close.
    RtpSockets again;
    EXPECT_EQ(again.Bind(port, -1, "127.0.0.1", nullptr), 0);
}

TEST(RtpSocketsBind, ReportsWhyItCannotBind)
{
    // Stays open for the whole test, so that its two ports remain in use for the cases below.
    RtpSockets taken;
    ASSERT_EQ(taken.Bind(0, -1, "127.0.0.1", nullptr), 0);
    const int busy = taken.LocalRtpPort();
    const int busyRtcp = taken.LocalRtcpPort();
    const struct {
        const char* name;
        int port;
        int rtcpPort;
        const char* ip;
        const char* multicast;
        int result;
    } cases[] = {
        {"RTP port in use", busy, -1, "127.0.0.1", nullptr, kPortInUse},
        {"RTP port in use on every interface", busy, -1, nullptr, nullptr, kPortInUse},
        {"RTCP port in use", 0, busyRtcp, "127.0.0.1", nullptr, kPortInUse},
        {"address of no interface here", 0, -1, "192.0.2.1", nullptr, kInvalidIp},
        {"IPv6 address of no interface here", 0, -1, "2001:db8::1", nullptr, kInvalidIp},
        {"not an address", 0, -1, "not-an-ip", nullptr, kInvalidIp},
        {"IPv4 shorthand", 0, -1, "127.1", nullptr, kInvalidIp},
        {"negative port", -2, -1, "127.0.0.1", nullptr, kInvalidPort},
        {"port above 65535", 65536, -1, "127.0.0.1", nullptr, kInvalidPort},
        {"default RTCP port above 65535", 65535, -1, "127.0.0.1", nullptr, kInvalidPort},
        {"RTCP port above 65535", 0, 70000, "127.0.0.1", nullptr, kInvalidPort},
        {"unicast group", 0, -1, "127.0.0.1", "127.0.0.1", kInvalidMulticast},
        {"group not an address", 0, -1, nullptr, "group", kInvalidMulticast},
        {"IPv6 group on an IPv4 address", 0, -1, "127.0.0.1", "ff02::1", kInvalidMulticast},
    };
    // Each case starts from fresh sockets, so a result can't depend on the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtpSockets sockets;
        EXPECT_EQ(sockets.Bind(c.port, c.rtcpPort, c.ip, c.multicast), c.result);
        // A failed bind leaves nothing open, not even the socket that bound.
        EXPECT_FALSE(sockets.Bound());
        EXPECT_EQ(sockets.RtpFd(), -1);
        EXPECT_EQ(sockets.RtcpFd(), -1);
    }
    // A failed rebind closes the earlier sockets too.
    RtpSockets rebound;
    // The first bind must succeed, otherwise there would be no open sockets for the failed rebind
    // to close.
    ASSERT_EQ(rebound.Bind(0, -1, "127.0.0.1", nullptr), 0);
    EXPECT_EQ(rebound.Bind(busy, -1, "127.0.0.1", nullptr), kPortInUse);
    EXPECT_FALSE(rebound.Bound());
}

TEST(RtpSocketsSend, SendsRtpAndRtcpToTheirPorts)
{
    UdpReceiver rtp;
    UdpReceiver rtcp;
    ASSERT_NE(rtp.Port(), 0);
    ASSERT_NE(rtcp.Port(), 0);
    RtpSockets sockets;
    ASSERT_EQ(sockets.Bind(0, -1, "127.0.0.1", nullptr), 0);
    EXPECT_FALSE(Send(sockets, "early")); // no destination yet
    ASSERT_EQ(sockets.SetDestination(rtp.Port(), "127.0.0.1", -1, rtcp.Port()), 0);
    EXPECT_TRUE(sockets.HasDestination());
    EXPECT_TRUE(Send(sockets, "media"));
    EXPECT_TRUE(Send(sockets, "report", true));
    // Each receiver has its own port, so a datagram sent to the wrong one would leave the other
    // waiting and show as an empty string.
    EXPECT_EQ(rtp.Receive(), "media");
    EXPECT_EQ(rtcp.Receive(), "report");

    sockets.Close();
    EXPECT_FALSE(Send(sockets, "closed"));
}

// A sender of reports alone: one socket, for RTCP, on a port of the
// system's choice, which reaches IPv4 and IPv6 destinations; no RTP goes.
TEST(RtpSocketsSend, AnRtcpSenderOpensItsRtcpSocketAlone)
{
    RtpSockets sender;
    ASSERT_EQ(sender.OpenRtcpSender(), 0);
    EXPECT_EQ(sender.RtpFd(), -1);
    EXPECT_FALSE(sender.Bound());
    EXPECT_GE(sender.RtcpFd(), 0);
    EXPECT_NE(sender.LocalRtcpPort(), 0);
    for (const char* ip : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(ip);
        RtpSockets peer;
        ASSERT_EQ(peer.Bind(0, -1, ip, nullptr), 0);
        // The RTP port is given although the sender has no RTP socket, because SetDestination
        // refuses port 0. The same object is pointed at IPv4 first and IPv6 next, so a later call
        // replaces the earlier destination.
        ASSERT_EQ(sender.SetDestination(peer.LocalRtcpPort(), ip, -1, peer.LocalRtcpPort()), 0);
        // Sending RTP must fail here for want of an RTP socket, not of a destination: the line
        // above has just set one.
        EXPECT_FALSE(Send(sender, "media"));
        ASSERT_TRUE(Send(sender, "report", true));
        sockaddr_storage from{};
        EXPECT_EQ(ReceiveOn(peer.RtcpFd(), &from), "report");
        EXPECT_EQ(qvoe::SourcePort(from), sender.LocalRtcpPort());
    }
}

TEST(RtpSocketsSend, RefusesBadDestinations)
{
    RtpSockets sockets;
    // Port 65535 is valid by itself but fails with the default RTCP port, which would be 65536. A
    // given RTCP port of 0 is refused, unlike -1, which asks for the default. Host names are not
    // resolved: "example.org" counts as an invalid address.
    const struct {
        int port;
        const char* ip;
        int sourcePort;
        int rtcpPort;
        int result;
    } cases[] = {
        {0, "127.0.0.1", -1, -1, kInvalidPort},
        {65536, "127.0.0.1", -1, -1, kInvalidPort},
        {65535, "127.0.0.1", -1, -1, kInvalidPort},
        {5004, "127.0.0.1", 70000, -1, kInvalidPort},
        {5004, "127.0.0.1", -1, 0, kInvalidPort},
        {5004, "example.org", -1, -1, kInvalidIp},
        {5004, "", -1, -1, kInvalidIp},
        {5004, nullptr, -1, -1, kInvalidIp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(sockets.SetDestination(c.port, c.ip, c.sourcePort, c.rtcpPort), c.result);
        // `sockets` is shared by the cases, so this also shows that no earlier refusal left a
        // destination behind.
        EXPECT_FALSE(sockets.HasDestination());
    }
}

TEST(RtpSocketsSend, DefaultRtcpDestinationIsTheNextPort)
{
    // The far end has to sit on two neighbouring ports, because the near end is told only the RTP
    // port and works out the RTCP port as port + 1.
    const int port = FreePortPair();
    ASSERT_NE(port, 0);
    RtpSockets far;
    ASSERT_EQ(far.Bind(port, -1, "127.0.0.1", nullptr), 0);
    RtpSockets near;
    ASSERT_EQ(near.Bind(0, -1, "127.0.0.1", nullptr), 0);
    ASSERT_EQ(near.SetDestination(port, "127.0.0.1", -1, -1), 0);
    ASSERT_TRUE(Send(near, "report", true));
    EXPECT_EQ(ReceiveOn(far.RtcpFd()), "report");
}

TEST(RtpSocketsSend, SendsFromTheAskedSourcePort)
{
    RtpSockets far;
    ASSERT_EQ(far.Bind(0, -1, "127.0.0.1", nullptr), 0);
    RtpSockets sockets;
    ASSERT_EQ(sockets.Bind(0, -1, "127.0.0.1", nullptr), 0);
    const int source = FreePortPair();
    ASSERT_NE(source, 0);
    // The source port differs from the port `sockets` is bound to, so a datagram arriving from
    // `source` proves that the setting took effect.
    ASSERT_EQ(sockets.SetDestination(far.LocalRtpPort(), "127.0.0.1", source, far.LocalRtcpPort()), 0);
    ASSERT_TRUE(Send(sockets, "from the source port"));
    ASSERT_TRUE(Send(sockets, "report", true));
    sockaddr_storage from{};
    EXPECT_EQ(ReceiveOn(far.RtpFd(), &from), "from the source port");
    EXPECT_EQ(qvoe::SourcePort(from), source);
    // RTCP still goes out from the RTCP socket.
    EXPECT_EQ(ReceiveOn(far.RtcpFd(), &from), "report");
    EXPECT_EQ(qvoe::SourcePort(from), sockets.LocalRtcpPort());

    // A source port in use is reported; the RTP socket's own port is used as
    // it is.
    RtpSockets other;
    ASSERT_EQ(other.Bind(0, -1, "127.0.0.1", nullptr), 0);
    // `sockets` still holds `source` at this point, which is what makes the port unavailable to
    // `other`.
    EXPECT_EQ(other.SetDestination(far.LocalRtpPort(), "127.0.0.1", source, -1), kPortInUse);
    EXPECT_FALSE(other.HasDestination());
    EXPECT_EQ(other.SetDestination(far.LocalRtpPort(), "127.0.0.1", other.LocalRtpPort(), -1), 0);
    ASSERT_TRUE(Send(other, "own port"));
    EXPECT_EQ(ReceiveOn(far.RtpFd(), &from), "own port");
    EXPECT_EQ(qvoe::SourcePort(from), other.LocalRtpPort());
}

TEST(RtpSocketsFamilies, IPv6LoopbackWorks)
{
    RtpSockets a;
    RtpSockets b;
    ASSERT_EQ(a.Bind(0, -1, "::1", nullptr), 0);
    ASSERT_EQ(b.Bind(0, -1, "::1", nullptr), 0);
    ASSERT_EQ(a.SetDestination(b.LocalRtpPort(), "::1", -1, b.LocalRtcpPort()), 0);
    ASSERT_TRUE(Send(a, "six"));
    ASSERT_TRUE(Send(a, "six report", true));
    sockaddr_storage from{};
    EXPECT_EQ(ReceiveOn(b.RtpFd(), &from), "six");
    // The family is checked besides the text, to show that the datagram really travelled over
    // IPv6.
    EXPECT_EQ(from.ss_family, AF_INET6);
    EXPECT_EQ(qvoe::SourcePort(from), a.LocalRtpPort());
    EXPECT_EQ(ReceiveOn(b.RtcpFd(), &from), "six report");
    EXPECT_EQ(qvoe::SourcePort(from), a.LocalRtcpPort());

    // An IPv4 socket cannot send to an IPv6 destination.
    RtpSockets four;
    ASSERT_EQ(four.Bind(0, -1, "127.0.0.1", nullptr), 0);
    // SetDestination accepts the address in spite of the family mismatch; the failure appears only
    // when sending.
    ASSERT_EQ(four.SetDestination(b.LocalRtpPort(), "::1", -1, -1), 0);
    EXPECT_FALSE(Send(four, "lost"));
}

TEST(RtpSocketsFamilies, EveryInterfaceTakesIPv4AndIPv6)
{
    RtpSockets any;
    ASSERT_EQ(any.Bind(0, -1, "", nullptr), 0);
    for (const char* ip : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(ip);
        RtpSockets peer;
        ASSERT_EQ(peer.Bind(0, -1, ip, nullptr), 0);
        // The peer is bound to one family's loopback address, so each pass reaches the same `any`
        // sockets over a different family.
        ASSERT_EQ(peer.SetDestination(any.LocalRtpPort(), ip, -1, any.LocalRtcpPort()), 0);
        ASSERT_TRUE(Send(peer, "hello"));
        sockaddr_storage from{};
        EXPECT_EQ(ReceiveOn(any.RtpFd(), &from), "hello");
        // and back to the sender's address, whatever its family
        ASSERT_EQ(any.SetDestination(qvoe::SourcePort(from), ip, -1, -1), 0);
        ASSERT_TRUE(Send(any, "back"));
        EXPECT_EQ(ReceiveOn(peer.RtpFd()), "back");
    }
}

TEST(RtpSocketsSpares, ABindOnEveryInterfaceTakesStockedSocketsAndItsCloseRestocks)
{
    using namespace qvoe::sparesockets;
    // Earlier tests may have used up part of the stock, so it is filled before the counts below
    // mean anything.
    Refill();
    ASSERT_EQ(Count(), kStock);
    {
        // The inner block destroys these pairs before the last count; that is when the stock grows
        // from kStock - 2 back to kStock.
        RtpSockets any;
        ASSERT_EQ(any.Bind(0, -1, nullptr, nullptr), 0);
        // One stocked socket goes to RTP and one to RTCP.
        EXPECT_EQ(Count(), kStock - 2);
        // A bind to one address makes sockets of its own kind.
        RtpSockets four;
        ASSERT_EQ(four.Bind(0, -1, "127.0.0.1", nullptr), 0);
        EXPECT_EQ(Count(), kStock - 2);
        // The stocked sockets are of the every-interface kind: IPv4 reaches
        // them, and IPv6 too where the host has it.
        std::vector<const char*> ips{"127.0.0.1"};
        // Without IPv6 on the host the peer could not bind to ::1, so only IPv4 is tried there.
        if (HostHasIpv6())
            ips.push_back("::1");
        for (const char* ip : ips) {
            SCOPED_TRACE(ip);
            RtpSockets peer;
            ASSERT_EQ(peer.Bind(0, -1, ip, nullptr), 0);
            ASSERT_EQ(peer.SetDestination(any.LocalRtpPort(), ip, -1, any.LocalRtcpPort()), 0);
            ASSERT_TRUE(Send(peer, "rtp"));
            ASSERT_TRUE(Send(peer, "rtcp", true));
            EXPECT_EQ(ReceiveOn(any.RtpFd()), "rtp");
            EXPECT_EQ(ReceiveOn(any.RtcpFd()), "rtcp");
        }
    }
    // Closing bound pairs makes the next call's sockets.
    EXPECT_EQ(Count(), kStock);
}

// The stock emptied and made again, its sockets carrying `dscp` (-1: none).
void Restock(int dscp)
{
    using namespace qvoe::sparesockets;
    // Take has to be asked for the kind of socket that is in stock: IPv6 sockets that take IPv4
    // too where the host has IPv6, plain IPv4 ones otherwise.
    const int family = HostHasIpv6() ? AF_INET6 : AF_INET;
    int mark = -1;
    // A negative descriptor means the stock is empty. A socket that was taken belongs to the
    // caller, so it is closed here; otherwise its descriptor would leak.
    for (int fd = Take(family, family == AF_INET6, mark); fd >= 0; fd = Take(family, family == AF_INET6, mark))
        close(fd);
    // The code point must be noted before Refill, because sockets get it when they are made. In
    // the other order the new stock would still carry the previous one.
    NoteDscp(dscp);
    Refill();
}

// The code point a socket on every interface sends with, from either family.
std::vector<int> EveryInterfaceMarks(int fd)
{
    auto option = [fd](int level, int name) {
        // Starts at -1, so a getsockopt call that fails gives a value no expected mark equals.
        int value = -1;
        socklen_t length = sizeof value;
        getsockopt(fd, level, name, &value, &length);
        return value;
    };
    if (!qvoe::sparesockets::HostHasIpv6())
        return {option(IPPROTO_IP, IP_TOS)};
    // A dual-stack socket keeps separate marks for IPv6 and IPv4 traffic, so both are read. The
    // result has two entries here and one without IPv6, matching `families` in the test below.
    return {option(IPPROTO_IPV6, IPV6_TCLASS), option(IPPROTO_IP, IP_TOS)};
}

TEST(RtpSocketsSpares, StockedSocketsCarryTheLastCodePointAndDropItWhereNoneIsSet)
{
    // Sizes the expected vectors to match what EveryInterfaceMarks returns on this host.
    const size_t families = qvoe::sparesockets::HostHasIpv6() ? 2 : 1;
    Restock(-1);
    RtpSockets first;
    ASSERT_EQ(first.Bind(0, -1, nullptr, nullptr), 0);
    EXPECT_EQ(EveryInterfaceMarks(first.RtpFd()), std::vector<int>(families, 0));
    ASSERT_TRUE(first.SetDscp(18));

    // Sockets made after it carry its code point before anyone sets one.
    Restock(18);
    RtpSockets marked;
    ASSERT_EQ(marked.Bind(0, -1, nullptr, nullptr), 0);
    // The code point fills the upper six bits of the octet, so 18 is read back as 18 << 2 = 72. No
    // SetDscp call has been made on `marked` yet; the value comes from the stock.
    EXPECT_EQ(EveryInterfaceMarks(marked.RtpFd()), std::vector<int>(families, 18 << 2));
    EXPECT_EQ(EveryInterfaceMarks(marked.RtcpFd()), std::vector<int>(families, 18 << 2));
    // A channel's own setting replaces the stocked one: 20 << 2 = 80 in place of 72.
    ASSERT_TRUE(marked.SetDscp(20));
    EXPECT_EQ(EveryInterfaceMarks(marked.RtpFd()), std::vector<int>(families, 20 << 2));

    // A channel that sets none sends with the system's default.
    Restock(18);
    RtpSockets plain;
    ASSERT_EQ(plain.Bind(0, -1, nullptr, nullptr), 0);
    RtpSockets peer;
    ASSERT_EQ(peer.Bind(0, -1, "127.0.0.1", nullptr), 0);
    ASSERT_EQ(plain.SetDestination(peer.LocalRtpPort(), "127.0.0.1", -1, peer.LocalRtcpPort()), 0);
    // The marks are read after a datagram has gone out on both sockets, so the checks below don't
    // promise that Bind alone has already cleared them.
    ASSERT_TRUE(Send(plain, "rtp"));
    ASSERT_TRUE(Send(plain, "rtcp", true));
    EXPECT_EQ(ReceiveOn(peer.RtpFd()), "rtp");
    EXPECT_EQ(ReceiveOn(peer.RtcpFd()), "rtcp");
    EXPECT_EQ(EveryInterfaceMarks(plain.RtpFd()), std::vector<int>(families, 0));
    EXPECT_EQ(EveryInterfaceMarks(plain.RtcpFd()), std::vector<int>(families, 0));
    // The stock outlives this test, so it is left unmarked for the tests that run after it.
    Restock(-1);
}

TEST(RtpSocketsDscp, MarksEverySocketNowAndLater)
{
    auto tos = [](int fd, int level, int option) {
        int value = -1;
        socklen_t length = sizeof value;
        getsockopt(fd, level, option, &value, &length);
        return value;
    };
    RtpSockets sockets;
    // With no socket to mark, the value is kept and applied by the Bind that follows, where it
    // reads back as 46 << 2 = 184.
    EXPECT_TRUE(sockets.SetDscp(46)); // before any socket exists
    ASSERT_EQ(sockets.Bind(0, -1, "127.0.0.1", nullptr), 0);
    EXPECT_EQ(tos(sockets.RtpFd(), IPPROTO_IP, IP_TOS), 46 << 2);
    EXPECT_EQ(tos(sockets.RtcpFd(), IPPROTO_IP, IP_TOS), 46 << 2);
    EXPECT_TRUE(sockets.SetDscp(26));
    // A later call changes sockets that are already open, without a new Bind.
    EXPECT_EQ(tos(sockets.RtpFd(), IPPROTO_IP, IP_TOS), 26 << 2);

    RtpSockets six;
    ASSERT_EQ(six.Bind(0, -1, "::1", nullptr), 0);
    EXPECT_TRUE(six.SetDscp(34));
    EXPECT_EQ(tos(six.RtpFd(), IPPROTO_IPV6, IPV6_TCLASS), 34 << 2);

    // A socket on every interface takes IPv4 too, so it carries both marks.
    RtpSockets dual;
    ASSERT_EQ(dual.Bind(0, -1, nullptr, nullptr), 0);
    EXPECT_TRUE(dual.SetDscp(10));
    EXPECT_EQ(tos(dual.RtpFd(), IPPROTO_IPV6, IPV6_TCLASS), 10 << 2);
    EXPECT_EQ(tos(dual.RtcpFd(), IPPROTO_IP, IP_TOS), 10 << 2);

    // A code point has six bits, so 0 to 63 is the valid range. The refused calls must leave the
    // earlier 26 in force, which the last check reads back as 104.
    EXPECT_FALSE(sockets.SetDscp(64));
    EXPECT_FALSE(sockets.SetDscp(-1));
    EXPECT_EQ(tos(sockets.RtpFd(), IPPROTO_IP, IP_TOS), 26 << 2);
}

TEST(RtpSocketsMulticast, JoinsTheGroupOnTheRtpSocket)
{
    RtpSockets sockets;
    ASSERT_EQ(sockets.Bind(0, -1, "127.0.0.1", "239.255.42.1"), 0);
    // A socket that is a member already refuses to join the group again.
    int joined = 0;
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(0xEFFF2A01);
    request.imr_address.s_addr = htonl(INADDR_LOOPBACK);
    if (setsockopt(sockets.RtpFd(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0)
        joined = errno;
    EXPECT_EQ(joined, EADDRINUSE);
}

// One datagram as a handler saw it. The source port is part of the comparison, so a datagram with
// the right text from the wrong socket doesn't match.
struct Datagram {
    bool rtcp;
    std::string data;
    int fromPort;
    bool operator==(const Datagram& other) const
    {
        return rtcp == other.rtcp && data == other.data && fromPort == other.fromPort;
    }
};

// What one pair's handler got, written on the receive thread.
class Received {
public:
    PacketReceiver::Handler Handler()
    {
        // The handler keeps a pointer to this object, so the object must outlive the registration.
        // The tests declare it before the PacketReceiver, which is therefore destroyed first.
        return [this](bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_datagrams.push_back(
                {rtcp, std::string(reinterpret_cast<const char*>(data), size), qvoe::SourcePort(from)});
        };
    }
    std::vector<Datagram> Datagrams()
    {
        // A copy is returned under the lock, so the test can look through it while the receive
        // thread goes on adding.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_datagrams;
    }
    // Takes the lock through Datagrams; locking here as well would deadlock, since std::mutex is
    // not recursive.
    size_t Count() { return Datagrams().size(); }

private:
    std::mutex m_lock;
    std::vector<Datagram> m_datagrams;
};

// Sockets on loopback that send to `to` (when given).
void Open(RtpSockets& sockets, RtpSockets* to = nullptr)
{
    // A failed ASSERT leaves only this helper, not the test that called it, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(sockets.Bind(0, -1, "127.0.0.1", nullptr), 0);
    if (to != nullptr) {
        ASSERT_EQ(sockets.SetDestination(to->LocalRtpPort(), "127.0.0.1", -1, to->LocalRtcpPort()), 0);
    }
}

TEST(PacketReceiver, TwoPairsExchangeRtpAndRtcpThroughOneThread)
{
    RtpSockets a;
    RtpSockets b;
    ASSERT_NO_FATAL_FAILURE(Open(a));
    ASSERT_NO_FATAL_FAILURE(Open(b, &a));
    // a sends its RTP from a port of its own choosing.
    RtpSockets probe;
    ASSERT_NO_FATAL_FAILURE(Open(probe));
    const int source = probe.LocalRtpPort();
    probe.Close();
    // b was already pointed at a's bound port. Sending from `source` must not stop a from
    // receiving there, which the "b media" check confirms.
    ASSERT_EQ(a.SetDestination(b.LocalRtpPort(), "127.0.0.1", source, b.LocalRtcpPort()), 0);

    Received atA;
    Received atB;
    PacketReceiver receiver;
    ASSERT_TRUE(receiver.Add(1, a.RtpFd(), a.RtcpFd(), atA.Handler()));
    ASSERT_TRUE(receiver.Add(2, b.RtpFd(), b.RtcpFd(), atB.Handler()));
    ASSERT_TRUE(Send(a, "a media"));
    ASSERT_TRUE(Send(a, "a report", true));
    ASSERT_TRUE(Send(b, "b media"));
    ASSERT_TRUE(Send(b, "b report", true));
    ASSERT_TRUE(WaitUntil([&] { return atA.Count() >= 2 && atB.Count() >= 2; }));

    // Searches instead of comparing by position, because the order in which datagrams from
    // separate sockets are handled is not fixed.
    auto has = [](std::vector<Datagram> got, const Datagram& wanted) {
        return std::find(got.begin(), got.end(), wanted) != got.end();
    };
    EXPECT_TRUE(has(atB.Datagrams(), {false, "a media", source}));
    EXPECT_TRUE(has(atB.Datagrams(), {true, "a report", a.LocalRtcpPort()}));
    EXPECT_TRUE(has(atA.Datagrams(), {false, "b media", b.LocalRtpPort()}));
    EXPECT_TRUE(has(atA.Datagrams(), {true, "b report", b.LocalRtcpPort()}));
    receiver.Remove(1);
    receiver.Remove(2);
}

TEST(PacketReceiver, HandsOnTheLargestDatagramWhole)
{
    RtpSockets near;
    RtpSockets far;
    ASSERT_NO_FATAL_FAILURE(Open(far));
    ASSERT_NO_FATAL_FAILURE(Open(near, &far));
    Received got;
    PacketReceiver receiver;
    // With -1 in place of the RTCP descriptor, only the RTP socket is watched.
    ASSERT_TRUE(receiver.Add(7, far.RtpFd(), -1, got.Handler()));
    // 65535 bytes of IPv4 packet less 20 for the IP header and 8 for the UDP header leave 65507.
    std::string largest(65507, 'x'); // the most IPv4 carries in one datagram
    largest.back() = 'y';
    ASSERT_TRUE(Send(near, largest));
    ASSERT_TRUE(WaitUntil([&] { return got.Count() == 1; }));
    // Compared inside EXPECT_TRUE so that a failure doesn't print both 64 KB strings, as EXPECT_EQ
    // would.
    EXPECT_TRUE(got.Datagrams()[0].data == largest);
}

TEST(PacketReceiver, AddRefusesADescriptorEpollCannotWatch)
{
    RtpSockets sockets;
    ASSERT_NO_FATAL_FAILURE(Open(sockets));
    Received got;
    PacketReceiver receiver;
    // The RTP descriptor is good and only the second, 1 << 20 = 1048576, is not an open one. Add
    // therefore has to undo any part of the registration that had succeeded.
    EXPECT_FALSE(receiver.Add(1, sockets.RtpFd(), 1 << 20, got.Handler()));
    // Nothing of the refused registration stays behind: the same descriptor
    // registers again.
    EXPECT_TRUE(receiver.Add(1, sockets.RtpFd(), sockets.RtcpFd(), got.Handler()));
    receiver.Remove(1);
}

// The target of a handler, freed as soon as Remove returns, as the engine
// frees a deleted channel: a handler running afterwards touches freed memory.
struct Target {
    // Deliberately not atomic: the test reads it without a lock after Remove, which is correct
    // only if no handler can still be running. `seen` is atomic because the test polls it while
    // the handler runs.
    int calls = 0;
    std::atomic<int> seen{0};
};

TEST(PacketReceiver, RemoveWhilePacketsFlowEndsTheHandlerForGood)
{
    RtpSockets watched;
    RtpSockets witness;
    RtpSockets toWatched;
    RtpSockets toWitness;
    ASSERT_NO_FATAL_FAILURE(Open(watched));
    ASSERT_NO_FATAL_FAILURE(Open(witness));
    ASSERT_NO_FATAL_FAILURE(Open(toWatched, &watched));
    ASSERT_NO_FATAL_FAILURE(Open(toWitness, &witness));

    PacketReceiver receiver;
    std::atomic<int> witnessed{0};
    // The witness stays registered through all the rounds and shows that the receive thread is
    // still at work after the other handler is gone.
    ASSERT_TRUE(receiver.Add(2, witness.RtpFd(), -1,
                             [&](bool, const uint8_t*, size_t, const sockaddr_storage&) { ++witnessed; }));
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        // Sends to both sockets without a pause, so that Remove is likely to come while datagrams
        // are waiting or being handled.
        while (!stop) {
            Send(toWatched, "media");
            Send(toWitness, "media");
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto target = std::make_unique<Target>();
        Target* raw = target.get();
        ASSERT_TRUE(receiver.Add(1, watched.RtpFd(), -1, [raw](bool, const uint8_t*, size_t, const sockaddr_storage&) {
            ++raw->calls;
            ++raw->seen;
        }));
        // Waits until the handler has really been running, so that Remove has live traffic to cut
        // off.
        ASSERT_TRUE(WaitUntil([&] { return raw->seen >= 3; }));
        receiver.Remove(1);
        const int calls = target->calls; // no handler runs now: no race
        // Freed at once, while datagrams for the watched socket keep coming, so a late call would
        // write to freed memory.
        target.reset();
        // The thread has handled later datagrams since, and the watched
        // socket's were among them, unhandled.
        const int later = witnessed + 5;
        // Waits for five more witness datagrams: if 40 had been counted after Remove, it waits for
        // 45.
        ASSERT_TRUE(WaitUntil([&] { return witnessed >= later; }));
        EXPECT_GE(calls, 3);
    }
    // The sender loops until it sees this flag, so it must be set before join, which would
    // otherwise never return.
    stop = true;
    sender.join();
    receiver.Remove(2);
}

TEST(PacketReceiver, RemoveFromInsideTheHandlerDoesNotWaitForItself)
{
    RtpSockets watched;
    RtpSockets toWatched;
    ASSERT_NO_FATAL_FAILURE(Open(watched));
    ASSERT_NO_FATAL_FAILURE(Open(toWatched, &watched));
    PacketReceiver receiver;
    std::atomic<int> calls{0};
    // The counter goes up only after Remove has returned, so calls == 1 proves that Remove did not
    // block on its own thread. The handler still uses its captures after removing itself, so it
    // must stay alive until the call is over.
    ASSERT_TRUE(receiver.Add(1, watched.RtpFd(), -1, [&](bool, const uint8_t*, size_t, const sockaddr_storage&) {
        receiver.Remove(1);
        ++calls;
    }));
    // Three datagrams are sent but only the first may reach the handler.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Send(toWatched, "media"));
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));

    // A pair added afterwards is served by the same thread, and the removed
    // one's waiting datagrams never reach its handler.
    RtpSockets witness;
    RtpSockets toWitness;
    ASSERT_NO_FATAL_FAILURE(Open(witness));
    ASSERT_NO_FATAL_FAILURE(Open(toWitness, &witness));
    Received got;
    ASSERT_TRUE(receiver.Add(2, witness.RtpFd(), -1, got.Handler()));
    ASSERT_TRUE(Send(toWitness, "after"));
    ASSERT_TRUE(WaitUntil([&] { return got.Count() == 1; }));
    // By now the thread has served another socket, which gave it a chance to hand on the leftover
    // datagrams; the count must still be 1.
    EXPECT_EQ(calls, 1);
    receiver.Remove(2);
}

} // namespace
