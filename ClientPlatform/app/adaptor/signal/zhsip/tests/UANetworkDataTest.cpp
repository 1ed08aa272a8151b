// The SIP transport's data paths: which connection received datagrams are
// given to the user agent with, which they are dropped for, and where the
// user agent's messages leave, with and without the fall-back to a default
// connection.
#include "adaptor/signal/zhsip/tests/TransportEventsTesting.h"

#include "core/net/UDPSocket.h"
#include "testing/LogCapture.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

using namespace transporttest;

class UANetworkData : public CTransportFixture {
protected:
    // A UDP socket on 127.0.0.1 whose destination is the port.
    static std::shared_ptr<Utils::CUDPSocket> UdpTo(int port)
    {
        auto socket = std::make_shared<Utils::CUDPSocket>();
        EXPECT_GE(socket->Create("127.0.0.1", 0), 0);
        EXPECT_TRUE(socket->Connect("127.0.0.1", port));
        return socket;
    }

    // Hands a datagram to the transport as the UDP receiver does (the source
    // port in network byte order); the connection the user agent got it
    // with, or null when it was dropped.
    void* Deliver(const std::shared_ptr<Utils::CBaseSocket>& socket, const char* source, int port)
    {
        CInputRecorder::Instance().Clear();
        char data[] = "MESSAGE sip:a@127.0.0.1 SIP/2.0\r\n\r\n";
        Transport().OnSocketDataReceived(socket, data, static_cast<int>(std::strlen(data)), source,
                                         htons(static_cast<uint16_t>(port)));
        const std::vector<SInput> inputs = Inputs();
        return inputs.empty() ? nullptr : inputs[0].connection;
    }

    // A destination record of the user agent.
    static ZHSIP::sSipTransportInfo Destination(const char* address, int port, int32_t protocol, void* connection)
    {
        ZHSIP::sSipTransportInfo record{};
        std::strncpy(record.mRemoteAddress, address, sizeof record.mRemoteAddress - 1);
        record.mRemotePort = port;
        record.mTransport = protocol;
        record.mConnection = connection;
        return record;
    }
};

TEST_F(UANetworkData, DatagramsGoWithTheDefaultConnectionOfTheirSourceOrAreDropped)
{
    AddManager(0);
    AddManager(1, UA_TRANSPORT_UDP);
    // Manager 0: a connected TCP default connection; manager 1: UDP to a
    // server at 127.0.0.2.
    CTcpPeer server;
    auto tcp = StartConnect(server.Port());
    CSocketContext* tcpDefault = SetDefault(0, tcp);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(tcp->FinishConnect());
    auto udp = std::make_shared<Utils::CUDPSocket>();
    ASSERT_GE(udp->Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(udp->Connect("127.0.0.2", 5060));
    CSocketContext* udpDefault = SetDefault(1, udp);
    LogCapture log;

    const std::string longest(31, '1');
    const std::string tooLong(32, '1');
    struct SCase {
        std::string source;
        int port;
        void* connection;
    };
    const SCase cases[] = {
        {"127.0.0.2", 5060, udpDefault}, // the server of manager 1
        {"127.0.0.9", 5070, udpDefault}, // unknown: the first connected UDP default connection
        {longest, 5070, udpDefault},     // the longest address text that fits the record
        {"", 5060, nullptr},             // no source address
        {"127.0.0.2", 0, nullptr},       // no source port
        {tooLong, 5060, nullptr},        // no room for the address text
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.connection, Deliver(udp, c.source.c_str(), c.port)) << c.source << ":" << c.port;
    EXPECT_NE(std::string::npos, log.Text().find("Remote peer address is not valid for this UDP socket"));
    EXPECT_NE(std::string::npos, log.Text().find("oversize"));

    // The record carries the source as it came, as a UDP source.
    Deliver(udp, "127.0.0.9", 5070);
    const SInput input = Inputs().at(0);
    EXPECT_EQ("127.0.0.9", input.address);
    EXPECT_EQ(5070, input.port);
    EXPECT_EQ(414, input.protocol);

    // Without a UDP default connection the first connected one of any
    // transport takes the datagram.
    Transport().GetNetworkContext(1)->SetDefaultContext(nullptr);
    EXPECT_EQ(tcpDefault, Deliver(udp, "127.0.0.9", 5070));
    // Without any, it is dropped.
    Transport().GetNetworkContext(0)->SetDefaultContext(nullptr);
    EXPECT_EQ(nullptr, Deliver(udp, "127.0.0.9", 5070));
    EXPECT_NE(std::string::npos, log.Text().find("OnSocketDataReceived: No default context"));
}

// A stream's bytes go with its own connection alone: those of a connection
// no longer listed never pass for the default connection's.
TEST_F(UANetworkData, BytesOfAnUnlistedStreamAreDropped)
{
    AddManager(0);
    CTcpPeer server;
    auto tcp = StartConnect(server.Port());
    SetDefault(0, tcp);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(tcp->FinishConnect());
    CTcpPeer other;
    auto unlisted = StartConnect(other.Port());
    ASSERT_TRUE(other.Accept());
    ASSERT_TRUE(unlisted->FinishConnect());
    LogCapture log;

    EXPECT_EQ(nullptr, Deliver(unlisted, "127.0.0.1", other.Port()));
    EXPECT_NE(std::string::npos, log.Text().find("bytes of a closed connection dropped"));
    EXPECT_EQ(Transport().GetNetworkContext(0)->GetDefaultContext(), Deliver(tcp, "127.0.0.1", server.Port()));
}

// Without a stand-in the bytes go to the user agent, which refuses them
// while its line manager is not started.
TEST_F(UANetworkData, BytesTheUserAgentRefusesAreLogged)
{
    AddManager(0, UA_TRANSPORT_UDP);
    auto udp = UdpTo(5060);
    SetDefault(0, udp);
    Transport().SetNetworkInput(nullptr);
    LogCapture log;

    Deliver(udp, "127.0.0.1", 5060);

    EXPECT_TRUE(Inputs().empty());
    EXPECT_NE(std::string::npos, log.Text().find("UA InputNetworkBuffer returned error. Code= 1090519040."));
}

// A message whose connection is gone leaves on a default connection only
// when the user agent allows it: first on the connection to the server it
// is for, else on the first connected one.
TEST_F(UANetworkData, SendWithAConnectionThatIsGoneUsesADefaultConnectionOnlyWhenAllowed)
{
    CRecordingAdaptor& first = AddManager(0);
    AddManager(1);
    first.record.rawTraceObserver = &first;
    Transport().Initialize(&first, 0); // the last adaptor holds the trace
    CTcpPeer server0;
    CTcpPeer server1;
    auto socket0 = StartConnect(server0.Port());
    auto socket1 = StartConnect(server1.Port());
    SetDefault(0, socket0);
    SetDefault(1, socket1);
    ASSERT_TRUE(server0.Accept());
    ASSERT_TRUE(server1.Accept());
    ASSERT_TRUE(socket0->FinishConnect());
    ASSERT_TRUE(socket1->FinishConnect());

    int released = 0; // an address no context has
    const std::string message = "BYE sip:b@127.0.0.1 SIP/2.0\r\n\r\n";
    const int length = static_cast<int>(message.size());
    const auto toServer1 = Destination("127.0.0.1", server1.Port(), 313, &released);
    LogCapture log;

    EXPECT_FALSE(Transport().SendData(message.data(), length, &toServer1, false));
    EXPECT_NE(std::string::npos, log.Text().find("Unable to locate socket context"));

    // Allowed: the connection of manager 1, whose server the message is for,
    // although manager 0's comes first.
    EXPECT_TRUE(Transport().SendData(message.data(), length, &toServer1, true));
    EXPECT_EQ(message, server1.Read(message.size()));
    EXPECT_EQ("", server0.Read(1, 100ms));
    EXPECT_EQ(std::vector<std::string>{message + " > 127.0.0.1:" + std::to_string(server1.Port())}, first.SentTrace());

    // A destination no default connection serves: the first connected one.
    const auto elsewhere = Destination("127.0.0.7", 5060, 313, &released);
    EXPECT_TRUE(Transport().SendData(message.data(), length, &elsewhere, true));
    EXPECT_EQ(message, server0.Read(message.size()));

    // No connection at all in the record.
    const auto none = Destination("127.0.0.1", server1.Port(), 313, nullptr);
    EXPECT_FALSE(Transport().SendData(message.data(), length, &none, true));
    EXPECT_NE(std::string::npos, log.Text().find("Connection context is NULL"));
}

TEST_F(UANetworkData, DatagramsLeaveForTheDestinationOfTheRecord)
{
    AddManager(0, UA_TRANSPORT_UDP);
    int boundPort = 0;
    const int peer = TestPeers::BindLoopback(SOCK_DGRAM, 0, &boundPort);
    ASSERT_GE(peer, 0);
    // The default connection's destination is another port: the record
    // decides where the datagram goes.
    CSocketContext* context = SetDefault(0, UdpTo(TestPeers::FreePort(SOCK_DGRAM)));
    const std::string message = "SIP/2.0 200 OK\r\n\r\n";
    const auto destination = Destination("127.0.0.1", boundPort, 414, context);

    EXPECT_TRUE(Transport().SendData(message.data(), static_cast<int>(message.size()), &destination, false));

    pollfd ready{peer, POLLIN, 0};
    ASSERT_EQ(1, ::poll(&ready, 1, 2000));
    char buffer[128];
    const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
    EXPECT_EQ(message, std::string(buffer, static_cast<size_t>(n > 0 ? n : 0)));
    ::close(peer);
}

} // namespace
