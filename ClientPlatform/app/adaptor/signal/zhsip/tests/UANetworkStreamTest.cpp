// The process-wide SIP transport with the started user agent behind it, over
// real sockets: peers connect to the TCP listening socket and write SIP
// messages cut as their plans say, and the user agent answers through the
// transport. The server's default connection runs to 127.0.0.2, so that the
// peers on 127.0.0.1 are not the server.
#include "AdaptorTestConfiguration.h"
#include "TransportEventsTesting.h"

#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SipStreamPeer.h"
#include "sipua/linemgr/tests/UserAgentLoopback.h"
#include "sipua/transport/NetworkCallbacks.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using StreamExpected = std::vector<std::pair<std::string, std::string>>; // connection, Call-ID

constexpr int32_t kId = 0;

sockaddr_in LoopbackAddress(const char* address, int port)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &socketAddress.sin_addr);
    return socketAddress;
}

// A plain TCP connection of the test from a loopback address of its choice.
class CRawClient {
public:
    CRawClient(const char* fromAddress, int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in local = LoopbackAddress(fromAddress, 0);
        const sockaddr_in remote = LoopbackAddress("127.0.0.1", port);
        EXPECT_EQ(0, ::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local));
        EXPECT_EQ(0, ::connect(m_fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote));
    }
    ~CRawClient() { ::close(m_fd); }
    CRawClient(const CRawClient&) = delete;
    CRawClient& operator=(const CRawClient&) = delete;

    // True once the transport ended the connection within the bound.
    bool SeesEnd(std::chrono::milliseconds bound = 5000ms) const
    {
        pollfd ready{m_fd, POLLIN, 0};
        char byte;
        return ::poll(&ready, 1, static_cast<int>(bound.count())) == 1 && ::recv(m_fd, &byte, 1, 0) <= 0;
    }

private:
    int m_fd = -1;
};

class UANetworkStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareProcessConfiguration();
        ASSERT_TRUE(InitializeWinsock());
        Transport().Terminate();
        const ZHSIP::SNetworkCallbacks callbacks = CUANetworkInterface::GetNetworkCallbacks();
        std::string error;
        ASSERT_TRUE(m_agent.Start(error, 0, &callbacks)) << error;

        const int port = TestPeers::FreePort();
        m_adaptor.record.tcpUdpListeningPort = port;
        m_adaptor.record.listeningPortRangeStart = static_cast<uint16_t>(port);
        m_adaptor.record.listeningPortRangeEnd = static_cast<uint16_t>(port + 100);
        Transport().Initialize(&m_adaptor, kId);
        m_port = Transport().StartUASServices(kId);
        ASSERT_GT(m_port, 0);

        // The server's default connection.
        m_server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in server = LoopbackAddress("127.0.0.2", 0);
        socklen_t length = sizeof server;
        ASSERT_EQ(0, ::bind(m_server, reinterpret_cast<const sockaddr*>(&server), sizeof server));
        ASSERT_EQ(0, ::listen(m_server, 4));
        ASSERT_EQ(0, ::getsockname(m_server, reinterpret_cast<sockaddr*>(&server), &length));
        auto socket = std::make_shared<Utils::CTCPSocket>();
        ASSERT_GE(socket->Create("127.0.0.1", 0), 0);
        ASSERT_TRUE(socket->Connect("127.0.0.2", ntohs(server.sin_port)));
        auto* context = new CSocketContext(socket, nullptr, nullptr, kId);
        Transport().GetNetworkContext(kId)->SetDefaultContext(context);
        context->DecrementReference();
    }

    void TearDown() override
    {
        Transport().SetInboundConnectionLimits(CUANetworkInterface::kDefaultMaxInboundConnections,
                                               CUANetworkInterface::kDefaultInboundIdleTimeoutMs);
        Transport().Terminate();
        m_agent.Stop();
        if (m_server >= 0)
            ::close(m_server);
    }

    static CUANetworkInterface& Transport() { return *CUANetworkInterface::GetInstance(); }
    int InboundCount() { return Transport().GetNetworkContext(kId)->GetTempInboundCount(); }

    // Runs the plan; the replies as (connection, Call-ID), each a 200.
    StreamExpected Run(TestPeers::CSipStreamPeer& peer)
    {
        std::string error;
        if (!peer.Run(m_port, error)) {
            ADD_FAILURE() << error;
            return {};
        }
        EXPECT_TRUE(peer.Completed()) << peer.Log();
        StreamExpected got;
        for (const TestPeers::SStreamReply& reply : peer.Replies()) {
            EXPECT_EQ(reply.status, 200) << peer.Log();
            got.emplace_back(reply.where, reply.callId);
        }
        return got;
    }

    UALoopback::CUserAgentRun m_agent;
    transporttest::CRecordingAdaptor m_adaptor{UA_TRANSPORT_TCP};
    int m_port = 0;
    int m_server = -1;
};

TEST_F(UANetworkStreamTest, MessageTooLargeClosesItsConnectionAndItsBodyIsNeverARequest)
{
    TestPeers::CSipStreamPeer peer;
    UALoopback::PlanOversizedCarrierThenNewConnection(peer, "next");
    EXPECT_EQ(Run(peer), (StreamExpected{{"b", "next"}})) << peer.Log();
    EXPECT_TRUE(peer.ServerClosed("a")) << peer.Log();
}

TEST_F(UANetworkStreamTest, ClosedConnectionsLeaveNoHalfMessageAndNoDescriptor)
{
    constexpr int kClosed = 3;
    LogCapture log;
    const std::string options = UALoopback::OptionsRequest("after", "TCP");
    TestPeers::CSipStreamPeer peer;
    for (int i = 0; i < kClosed; ++i) {
        const std::string name = "half" + std::to_string(i);
        peer.Connect(name);
        peer.Send(name, UALoopback::OptionsRequest(name, "TCP").substr(0, 60));
        peer.Close(name);
    }
    peer.Connect("next");
    peer.Send("next", options.substr(0, 30));
    peer.Send("next", options.substr(30));
    peer.Expect("next", 1);
    EXPECT_EQ(Run(peer), (StreamExpected{{"next", "after"}})) << peer.Log();

    // Once the peer is gone, no connection of it is left, and the user
    // agent has dropped every half message.
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return InboundCount() == 0; }, 5000ms)) << InboundCount();
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&log] {
            const std::string text = log.Text();
            int dropped = 0;
            for (size_t at = text.find("dropped an incomplete message"); at != std::string::npos;
                 at = text.find("dropped an incomplete message", at + 1))
                ++dropped;
            return dropped >= kClosed;
        },
        5000ms));
}

TEST_F(UANetworkStreamTest, InboundConnectionsAreBoundedAndTheLeastActiveGoFirst)
{
    constexpr int kBound = 8;
    constexpr int kIdle = 12;
    Transport().SetInboundConnectionLimits(kBound, 60000);
    // The oldest connection comes from the server: it stays.
    CRawClient fromServer("127.0.0.2", m_port);
    std::vector<std::unique_ptr<CRawClient>> idle;
    for (int i = 0; i < kIdle; ++i)
        idle.push_back(std::make_unique<CRawClient>("127.0.0.1", m_port));
    // The oldest peers make room for the newer ones.
    for (int i = 0; i < kIdle + 1 - kBound; ++i)
        EXPECT_TRUE(idle[static_cast<size_t>(i)]->SeesEnd()) << i;

    TestPeers::CSipStreamPeer peer;
    peer.Connect("a");
    peer.Send("a", UALoopback::OptionsRequest("new", "TCP"));
    peer.Expect("a", 1);
    EXPECT_EQ(Run(peer), (StreamExpected{{"a", "new"}})) << peer.Log();
    EXPECT_LE(InboundCount(), kBound);
    EXPECT_FALSE(fromServer.SeesEnd(100ms));
    EXPECT_FALSE(idle.back()->SeesEnd(100ms));
}

TEST_F(UANetworkStreamTest, IdleInboundConnectionIsClosed)
{
    Transport().SetInboundConnectionLimits(CUANetworkInterface::kDefaultMaxInboundConnections, 200);
    CRawClient silent("127.0.0.1", m_port);
    EXPECT_TRUE(silent.SeesEnd());
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return InboundCount() == 0; }, 5000ms)) << InboundCount();
}

} // namespace
