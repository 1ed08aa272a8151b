// The SIP transport's socket events on loopback: an outbound TCP connection
// completed, its data and its close; a socket that closes before it
// connected; accepted connections with and without a default connection.
#include "adaptor/signal/zhsip/tests/TransportEventsTesting.h"

#include "core/net/SocketReceiver.h"
#include "testing/LogCapture.h"

#include <netinet/in.h>

namespace {

using namespace transporttest;

class UANetworkEvents : public CTransportFixture {};

// A client of the test connected to the listener; the listener's side is
// handed to the transport as an accepted connection.
class CClient {
public:
    explicit CClient(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    }
    ~CClient() { Close(); }
    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;

    bool Send(const std::string& text)
    {
        return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // True once the other side ended the connection (bounded wait).
    bool SeesEnd() const
    {
        pollfd ready{m_fd, POLLIN, 0};
        char byte;
        return ::poll(&ready, 1, 2000) == 1 && ::recv(m_fd, &byte, 1, 0) == 0;
    }

private:
    int m_fd = -1;
};

TEST_F(UANetworkEvents, OutboundTcpConnectionIsReportedCarriesDataAndReportsItsClose)
{
    CRecordingAdaptor& adaptor = AddManager(0);
    adaptor.record.rawTraceObserver = &adaptor;
    CTcpPeer server;
    auto socket = ConnectAndReport(adaptor, 0, L"127.0.0.1", server.Port());
    ASSERT_NE(nullptr, socket);
    ASSERT_TRUE(server.Accept());
    CSocketContext* context = Transport().GetNetworkContext(0)->GetDefaultContext();

    // The connection message for the adaptor's listener and the connected
    // event for its signal observer; nothing for the adaptor itself.
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return !ConnectionMessages().empty(); }, 5000ms));
    EXPECT_EQ((std::vector<std::vector<int>>{{socket->GetHandle(), 0, 0}}), ConnectionMessages());
    ASSERT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_SOCKET_CONNECTED}, adaptor.SignalEventTypes());
    const auto& connected = static_cast<const Msg::CSignalSocketConnected&>(*adaptor.SignalEvents()[0]);
    EXPECT_EQ(0, connected.targetId);
    EXPECT_EQ(L"127.0.0.1", connected.remoteAddress);
    EXPECT_EQ(server.Port(), connected.remotePort);
    EXPECT_EQ(socket->GetLocalPort(), connected.localPort);
    EXPECT_EQ(1, connected.transport);
    EXPECT_TRUE(adaptor.AdaptorEventTypes().empty());

    // The receiver runs: the server's bytes reach the user agent with the
    // connection and the raw trace.
    const std::string request = "OPTIONS sip:a@127.0.0.1 SIP/2.0\r\n\r\n";
    ASSERT_TRUE(server.Send(request));
    ASSERT_TRUE(WaitForInputs(1));
    const SInput input = Inputs()[0];
    EXPECT_EQ(request, input.bytes);
    EXPECT_EQ("127.0.0.1", input.address);
    EXPECT_EQ(server.Port(), input.port);
    EXPECT_EQ(313, input.protocol);
    EXPECT_EQ(context, input.connection);
    EXPECT_TRUE(CInputRecorder::Instance().AllTerminated());
    EXPECT_EQ(std::vector<std::string>{request + " < 127.0.0.1:" + std::to_string(server.Port())},
              adaptor.ReceivedTrace());

    // The server ends the connection: the network error first, then the
    // closed event with the connection's ends.
    server.CloseConnection();
    ASSERT_TRUE(TestThreads::WaitUntil([&adaptor] { return adaptor.AdaptorEventTypes().size() >= 2; }, 5000ms));
    EXPECT_EQ((std::vector<int>{Msg::eMSG_SIGNAL_NETWORK_ERROR_EVENT, Msg::eMSG_SIGNAL_SOCKET_CLOSED}),
              adaptor.AdaptorEventTypes());
    const auto& error = static_cast<const Msg::CSignalNetworkErrorEvent&>(*adaptor.AdaptorEvents()[0]);
    EXPECT_EQ((std::vector<int>{0, 0, 2, 0}),
              (std::vector<int>{error.targetId, error.errorCode, error.errorType, error.errorDetail}));
    EXPECT_TRUE(error.errorText.IsEmpty());
    const auto& closed = static_cast<const Msg::CSignalSocketClosed&>(*adaptor.AdaptorEvents()[1]);
    EXPECT_EQ(server.Port(), closed.remotePort);
    EXPECT_EQ(1, closed.transport);
    // The signal observer saw nothing more; the context stays the default.
    EXPECT_EQ(1u, adaptor.SignalEventTypes().size());
    EXPECT_EQ(context, Transport().GetNetworkContext(0)->GetDefaultContext());
    EndTransport();
}

TEST_F(UANetworkEvents, SocketThatClosesBeforeItConnectedReportsNothing)
{
    CRecordingAdaptor& adaptor = AddManager(0);
    CTcpPeer server;
    auto socket = StartConnect(server.Port());
    SetDefault(0, socket);

    Transport().OnSocketClosed(socket);

    EXPECT_TRUE(adaptor.AdaptorEventTypes().empty());
    EXPECT_TRUE(adaptor.SignalEventTypes().empty());
    EXPECT_TRUE(ConnectionMessages().empty());
}

TEST_F(UANetworkEvents, ConnectCompletionThatFailsReportsANetworkError)
{
    CRecordingAdaptor& adaptor = AddManager(0);
    // Nothing listens on the port: the connect is refused.
    auto socket = StartConnect(TestPeers::FreePort());
    SetDefault(0, socket);
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&socket] {
            pollfd ready{socket->GetHandle(), POLLOUT, 0};
            return ::poll(&ready, 1, 0) == 1;
        },
        5000ms));

    Transport().OnSocketConnected(ListenerId(), socket->GetHandle());

    EXPECT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_NETWORK_ERROR_EVENT}, adaptor.AdaptorEventTypes());
    EXPECT_TRUE(ConnectionMessages().empty());
}

// A connection accepted on the listening socket belongs to the manager of
// the first connected default connection; its data carries its own context
// and its close gives the closed event alone.
TEST_F(UANetworkEvents, AcceptedConnectionIsReportedCarriesDataAndClosesWithTheClosedEventAlone)
{
    AddManager(0);
    CRecordingAdaptor& adaptor = AddManager(1);
    // Manager 1 has the only connected default connection.
    CTcpPeer server;
    auto outbound = StartConnect(server.Port());
    CSocketContext* defaultContext = SetDefault(1, outbound);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(outbound->FinishConnect());

    CTcpPeer listening;
    CClient client(listening.Port());
    ASSERT_TRUE(listening.Accept());
    auto accepted = listening.HandOver();
    Transport().OnConnectionReceived(accepted);

    ASSERT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_SOCKET_CONNECTED}, adaptor.SignalEventTypes());
    const auto& connected = static_cast<const Msg::CSignalSocketConnected&>(*adaptor.SignalEvents()[0]);
    EXPECT_EQ(1, connected.targetId);
    EXPECT_EQ(listening.Port(), connected.localPort);
    EXPECT_EQ(1, Transport().GetNetworkContext(1)->GetTempInboundCount());

    const std::string request = "NOTIFY sip:a@127.0.0.1 SIP/2.0\r\n\r\n";
    ASSERT_TRUE(client.Send(request));
    ASSERT_TRUE(WaitForInputs(1));
    EXPECT_EQ(request, Inputs()[0].bytes);
    EXPECT_NE(defaultContext, Inputs()[0].connection);
    EXPECT_EQ(Transport().GetNetworkContext(1)->FindInboundSocketContext(accepted.get()), Inputs()[0].connection);

    client.Close();
    ASSERT_TRUE(TestThreads::WaitUntil([&adaptor] { return !adaptor.AdaptorEventTypes().empty(); }, 5000ms));
    EXPECT_EQ(std::vector<int>{Msg::eMSG_SIGNAL_SOCKET_CLOSED}, adaptor.AdaptorEventTypes());
    // Unlisted at once, its descriptor closed.
    EXPECT_EQ(0, Transport().GetNetworkContext(1)->GetTempInboundCount());
    EXPECT_EQ(nullptr, Transport().GetNetworkContext(1)->FindInboundSocketContext(accepted.get()));
    EXPECT_LT(accepted->GetHandle(), 0);
    EndTransport();
}

TEST_F(UANetworkEvents, AcceptedConnectionWithoutADefaultConnectionIsReleasedAtOnce)
{
    CRecordingAdaptor& adaptor = AddManager(0);
    CTcpPeer listening;
    CClient client(listening.Port());
    ASSERT_TRUE(listening.Accept());
    LogCapture log;

    Transport().OnConnectionReceived(listening.HandOver());

    EXPECT_TRUE(client.SeesEnd());
    EXPECT_NE(std::string::npos, log.Text().find("OnConnectionReceived: No default context"));
    EXPECT_TRUE(adaptor.SignalEventTypes().empty());
    EXPECT_EQ(0, Transport().GetNetworkContext(0)->GetTempInboundCount());
}

} // namespace
