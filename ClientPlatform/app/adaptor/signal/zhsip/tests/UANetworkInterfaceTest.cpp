// The SIP transport on loopback: outbound local ports (first, next, wrap,
// remembered), the listening port rules and the shared listener, the
// default connection as seen by the user agent's connection functions, the
// connect results and the id checks.
#include "adaptor/signal/zhsip/UANetworkInterface.h"
#include "adaptor/signal/zhsip/SignalingPorts.h"
#include "adaptor/signal/zhsip/SocketContext.h"
#include "adaptor/signal/zhsip/UAAdaptorHelper.h"
#include "adaptor/signal/zhsip/UANetworkContext.h"
#include "adaptor/signal/zhsip/UserRecord.h"
#include "core/base/TextConversion.h"
#include "core/net/BaseSocket.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ParameterSpecDocument.h"
#include "manager/network/QoSManager.h"
#include "testing/LogCapture.h"
#include "testing/PeerProcess.h"
#include "testing/RecordingQoS.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace CfgParam = Config::Param;
using TestPeers::Accepts;
using TestPeers::BindLoopback;
using TestPeers::FreePort;
using TestPeers::FreePortRun;
using TestPeers::PortTaken;

// An adaptor that only holds its user record: a manager on 127.0.0.1 whose
// server is 127.0.0.1 at the given port.
class CRecordOnlyAdaptor : public IUAAdaptorHelper {
public:
    CRecordOnlyAdaptor(int32_t transportType, int32_t transportCode, int serverPort)
    {
        m_record.transportType = transportType;
        m_record.transportCode = transportCode;
        m_record.serverAddress = Utils::CHostAddress(L"127.0.0.1", static_cast<uint16_t>(serverPort));
        m_record.localAddress.Set(L"127.0.0.1", 0);
    }
    CUserRecord* GetUserRecord() override { return &m_record; }
    int32_t GetRegistrationState() override { return 0; }
    IUAEventHandlerObserver* GetEventHandlerObserver() override { return nullptr; }

    CUserRecord& Record() { return m_record; }

private:
    CUserRecord m_record;
};

class UANetworkInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string_view document = Config::ParameterSpecDocument();
        ASSERT_TRUE(m_configuration.InitializeFromSpecification(
            Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr));
        ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::UseRandomSigPort, 0));
    }

    // The transport, made once the configuration is as the test wants it.
    CUANetworkInterface& Transport()
    {
        if (!m_transport)
            m_transport = std::make_unique<CUANetworkInterface>(m_configuration);
        return *m_transport;
    }

    // A manager with its adaptor, initialised at the next id.
    CRecordOnlyAdaptor& AddManager(int32_t transportType, int32_t transportCode, int serverPort)
    {
        m_adaptors.push_back(std::make_unique<CRecordOnlyAdaptor>(transportType, transportCode, serverPort));
        Transport().Initialize(m_adaptors.back().get(), static_cast<int32_t>(m_adaptors.size() - 1));
        return *m_adaptors.back();
    }

    // The local port of the id's default connection, -1 when there is none.
    int DefaultLocalPort(int32_t id)
    {
        CUANetworkContext* networkContext = Transport().GetNetworkContext(id);
        CSocketContext* context = networkContext ? networkContext->GetDefaultContext() : nullptr;
        return context ? context->GetSocket()->GetLocalPort() : -1;
    }

    LogCapture m_log;
    Config::CConfigurationManager m_configuration;
    std::vector<std::unique_ptr<CRecordOnlyAdaptor>> m_adaptors;
    std::unique_ptr<CUANetworkInterface> m_transport;
};

int32_t ConnectUdp(CUANetworkInterface& transport, int32_t id)
{
    Utils::CStringW local;
    return transport.ConnectToServer(id, 0, local);
}

TEST_F(UANetworkInterfaceTest, OutboundSocketsBindFromTheFirstLocalPortUpwards)
{
    const int first = FreePortRun(3, 1, false);
    ASSERT_NE(0, first);
    ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::SigPortLow, first));
    const int server = FreePort(SOCK_DGRAM);
    AddManager(UA_TRANSPORT_UDP, 0, server);
    AddManager(UA_TRANSPORT_UDP, 0, server);

    ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 0));
    ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 1));
    EXPECT_EQ(first, DefaultLocalPort(0));
    EXPECT_EQ(first + 1, DefaultLocalPort(1));
}

TEST_F(UANetworkInterfaceTest, NextLocalPortPastTheHighestStartsAgainAtTheLowest)
{
    ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::SigPortLow, CUANetworkInterface::kHighestNextLocalPort));
    const int server = FreePort(SOCK_DGRAM);
    AddManager(UA_TRANSPORT_UDP, 0, server);
    AddManager(UA_TRANSPORT_UDP, 0, server);

    ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 0));
    ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 1));
    EXPECT_GE(DefaultLocalPort(0), CUANetworkInterface::kHighestNextLocalPort);
    EXPECT_GE(DefaultLocalPort(1), CUANetworkInterface::kLowestLocalPort);
    EXPECT_LT(DefaultLocalPort(1), CUANetworkInterface::kHighestNextLocalPort);
}

// The media's ports stay free: outbound sockets bound from below the RTP
// range take the ports below it, then go on above it.
TEST_F(UANetworkInterfaceTest, OutboundSocketsLeaveTheRtpPortsToTheMedia)
{
    const int base = FreePortRun(40, 1, false);
    ASSERT_NE(0, base);
    const int rtpLow = base + 2;
    const int rtpRange = 32; // the least range
    ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::SigPortLow, base));
    ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::RtpPortLow, rtpLow));
    ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::RtpPortRange, rtpRange));
    const int server = FreePort(SOCK_DGRAM);
    for (int i = 0; i < 4; ++i)
        AddManager(UA_TRANSPORT_UDP, 0, server);
    for (int id = 0; id < 4; ++id)
        ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), id));
    EXPECT_EQ(base, DefaultLocalPort(0));
    EXPECT_EQ(base + 1, DefaultLocalPort(1));
    // The RTP range with its top RTCP port (and the video's even start).
    const int rtpLast = rtpLow + rtpRange + 1;
    EXPECT_EQ(rtpLast + 1, DefaultLocalPort(2));
    EXPECT_EQ(rtpLast + 2, DefaultLocalPort(3));
    // A port just given up is not taken again at once: a stream connection
    // closed from here holds its port to the same server for a minute, and
    // connecting from it again is refused.
    Transport().Cleanup(2, false);
    ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 2));
    EXPECT_EQ(rtpLast + 3, DefaultLocalPort(2)) << rtpLast + 1 << " was just given up";
}

TEST(SignalingPorts, OutboundRangesGoAroundTheMediaPorts)
{
    using ZhSipPorts::SPortRange;
    const struct {
        const char* name;
        int next;
        SPortRange media;
        std::vector<SPortRange> expected;
    } cases[] = {
        {"no media range", 1024, {}, {{1024, 65535}}},
        {"next inside it", 1500, {1024, 2049}, {{2050, 65535}}},
        {"next below it", 1024, {2000, 2100}, {{1024, 1999}, {2101, 65535}}},
        {"next above it", 3000, {1024, 2049}, {{3000, 65535}}},
        {"media at the top", 65100, {65000, 65535}, {{1024, 64999}}},
    };
    for (const auto& c : cases) {
        const std::vector<SPortRange> ranges = ZhSipPorts::OutboundPortRanges(c.next, c.media, 1024);
        ASSERT_EQ(ranges.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < ranges.size(); ++i)
            EXPECT_TRUE(ranges[i] == c.expected[i]) << c.name << ": " << ranges[i].first << "-" << ranges[i].last
                                                    << " for " << c.expected[i].first << "-" << c.expected[i].last;
    }
}

// A reconnect binds the port of the last connection only when connections
// are reused and the configured transport is the manager's.
TEST_F(UANetworkInterfaceTest, ReconnectReusesTheRememberedLocalPort)
{
    struct Case {
        bool reuse;
        int32_t configuredTransport;
        bool samePort;
    };
    for (const Case& c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "reuse " << c.reuse << ", configured transport " << c.configuredTransport);
        const int first = FreePortRun(3, 1, false);
        ASSERT_NE(0, first);
        ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::SigPortLow, first));
        ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::ReuseTLSConnectionEnabled, c.reuse ? 1 : 0));
        ASSERT_EQ(0, m_configuration.SetIntParameter(CfgParam::SipSignalTransportType, c.configuredTransport));
        m_transport.reset();
        m_adaptors.clear();
        AddManager(UA_TRANSPORT_UDP, 0, FreePort(SOCK_DGRAM));

        ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 0));
        const int port = DefaultLocalPort(0);
        Transport().Cleanup(0, false);
        ASSERT_EQ(-1, DefaultLocalPort(0));
        ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 0));
        EXPECT_EQ(c.samePort, DefaultLocalPort(0) == port) << port << " then " << DefaultLocalPort(0);
    }
}

// The user record's listening port is moved into its range: below or above
// it to the low bound.
TEST_F(UANetworkInterfaceTest, ListeningPortIsClampedToTheRange)
{
    struct Case {
        int offset;
        int expectedOffset;
    };
    for (const Case& c : {Case{-10, 0}, Case{200, 0}, Case{5, 5}}) {
        SCOPED_TRACE(c.offset);
        const int low = FreePortRun(6, 1, false);
        ASSERT_NE(0, low);
        m_transport.reset();
        m_adaptors.clear();
        CUserRecord& record = AddManager(UA_TRANSPORT_UDP, 0, 0).Record();
        record.listeningPortRangeStart = static_cast<uint16_t>(low);
        record.listeningPortRangeEnd = static_cast<uint16_t>(low + 100);
        record.tcpUdpListeningPort = low + c.offset;

        EXPECT_EQ(low + c.expectedOffset, Transport().StartUASServices(0));
        EXPECT_EQ(low + c.expectedOffset, Transport().GetStreamListeningPort());
    }
}

// 5061 belongs to TLS: a TCP or UDP listener that got it moves up.
TEST_F(UANetworkInterfaceTest, OnlyTlsListensAtTheSecurePort)
{
    if (PortTaken(5061, SOCK_STREAM) || PortTaken(5061, SOCK_DGRAM) || PortTaken(5062, SOCK_STREAM) ||
        PortTaken(5062, SOCK_DGRAM))
        GTEST_SKIP() << "port 5061 or 5062 is taken on this machine";
    struct Case {
        int32_t transportType;
        int expectedPort;
    };
    for (const Case& c : {Case{UA_TRANSPORT_TCP, 5062}, Case{UA_TRANSPORT_UDP, 5062}, Case{UA_TRANSPORT_TLS, 5061}}) {
        SCOPED_TRACE(c.transportType);
        m_transport.reset();
        m_adaptors.clear();
        CUserRecord& record = AddManager(c.transportType, 0, 0).Record();
        record.listeningPortRangeStart = 5061;
        record.tlsListeningPort = 5061;
        record.tcpUdpListeningPort = 5061;
        EXPECT_EQ(c.expectedPort, Transport().StartUASServices(0));
        // The TLS port is kept apart from the one of TCP and UDP.
        const bool tls = c.transportType == UA_TRANSPORT_TLS;
        EXPECT_EQ(tls ? 5061 : -1, Transport().GetTLSListeningPort());
        EXPECT_EQ(tls ? -1 : c.expectedPort, Transport().GetStreamListeningPort());
    }
}

TEST_F(UANetworkInterfaceTest, SharedListenerOutlivesOneManagersFullCleanup)
{
    const int port = FreePort(SOCK_STREAM);
    AddManager(UA_TRANSPORT_TCP, 1, 0).Record().tcpUdpListeningPort = port;
    // The second manager asks for another port, but the listening port is
    // kept for every manager once set.
    AddManager(UA_TRANSPORT_TCP, 1, 0).Record().tcpUdpListeningPort = port + 1;
    ASSERT_EQ(port, Transport().StartUASServices(0));
    ASSERT_EQ(port, Transport().StartUASServices(1));
    EXPECT_EQ(Transport().GetNetworkContext(0)->GetListeningContext(),
              Transport().GetNetworkContext(1)->GetListeningContext());

    Transport().Cleanup(0, true);
    EXPECT_EQ(nullptr, Transport().GetNetworkContext(0));
    EXPECT_TRUE(Accepts(port));
    Transport().Cleanup(1, true);
    EXPECT_FALSE(Accepts(port));
}

// The user agent asking for a connection to the server gets the default
// connection, which it can neither list nor close.
TEST_F(UANetworkInterfaceTest, DefaultConnectionServesTheUserAgentAndStays)
{
    AddManager(UA_TRANSPORT_UDP, 0, FreePort(SOCK_DGRAM));
    Utils::CStringW local;
    ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, Transport().ConnectToServer(0, 0, local));
    EXPECT_EQ(Utils::CStringW(L"127.0.0.1"), local);
    CUANetworkContext* networkContext = Transport().GetNetworkContext(0);
    CSocketContext* defaultContext = networkContext->GetDefaultContext();
    const int32_t references = defaultContext->GetReferenceCount();

    EXPECT_EQ(defaultContext, Transport().OpenConnection("127.0.0.1", 9, UA_TRANSPORT_UDP, 0, 0));
    EXPECT_EQ(0, networkContext->GetTempOutboundCount());
    EXPECT_EQ(1, Transport().CloseConnection(defaultContext));
    EXPECT_EQ(defaultContext, networkContext->GetDefaultContext());
    EXPECT_EQ(references, defaultContext->GetReferenceCount());

    // Another address gets a temporary connection of its own until closed.
    CSocketContext* other = Transport().OpenConnection("127.0.0.2", FreePort(SOCK_DGRAM), UA_TRANSPORT_UDP, 0, 0);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(defaultContext, other);
    EXPECT_EQ(1, networkContext->GetTempOutboundCount());
    EXPECT_EQ(other, Transport().FindContext(other));
    EXPECT_EQ(1, Transport().CloseConnection(other));
    EXPECT_EQ(0, networkContext->GetTempOutboundCount());
    EXPECT_EQ(nullptr, Transport().FindContext(other));
    EXPECT_EQ(1, Transport().CloseConnection(other)); // a handle closed twice
}

// A connection the user agent opens over TCP is connected before it is
// handed out; a peer that refuses gives none.
TEST_F(UANetworkInterfaceTest, UserAgentConnectionOverTcpConnectsAtOnce)
{
    int peerPort = 0;
    const int peer = BindLoopback(SOCK_STREAM, 0, &peerPort);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(0, listen(peer, 4));
    AddManager(UA_TRANSPORT_TCP, 1, FreePort(SOCK_STREAM));

    CSocketContext* connection = Transport().OpenConnection("127.0.0.1", peerPort, UA_TRANSPORT_TCP, 0, 0);
    ASSERT_NE(nullptr, connection);
    EXPECT_TRUE(connection->GetSocket()->IsConnected());
    EXPECT_NE(nullptr, connection->GetReceiver());
    EXPECT_EQ(1, Transport().GetNetworkContext(0)->GetTempOutboundCount());
    Transport().CloseConnection(connection);
    EXPECT_EQ(0, Transport().GetNetworkContext(0)->GetTempOutboundCount());
    close(peer);

    const int refusing = FreePort(SOCK_STREAM);
    EXPECT_EQ(nullptr, Transport().OpenConnection("127.0.0.1", refusing, UA_TRANSPORT_TCP, 0, 0));
    EXPECT_TRUE(
        m_log.Contains("CreateOutboundConnection: Unable to connect to '127.0.0.1:" + std::to_string(refusing)));
    EXPECT_EQ(0, Transport().GetNetworkContext(0)->GetTempOutboundCount());
}

// A stream connect to the server runs in the background: no local address
// yet, and the connection is the manager's default one until cleaned up.
TEST_F(UANetworkInterfaceTest, TcpConnectIsInProgress)
{
    int serverPort = 0;
    const int server = BindLoopback(SOCK_STREAM, 0, &serverPort);
    ASSERT_GE(server, 0);
    ASSERT_EQ(0, listen(server, 4));
    AddManager(UA_TRANSPORT_TCP, 1, serverPort);

    Utils::CStringW local;
    EXPECT_EQ(CUANetworkInterface::CONNECT_IN_PROGRESS, Transport().ConnectToServer(0, 0, local));
    EXPECT_TRUE(local.IsEmpty());
    ASSERT_NE(nullptr, Transport().GetNetworkContext(0)->GetDefaultContext());
    Transport().Cleanup(0, false);
    EXPECT_EQ(nullptr, Transport().GetNetworkContext(0)->GetDefaultContext());
    close(server);
}

TEST_F(UANetworkInterfaceTest, InvalidIdsAreRefused)
{
    AddManager(UA_TRANSPORT_UDP, 0, FreePort(SOCK_DGRAM));
    CRecordOnlyAdaptor beyond(UA_TRANSPORT_UDP, 0, 9);
    Transport().Initialize(&beyond, 2); // two beyond the last slot: not stored
    EXPECT_EQ(nullptr, Transport().GetNetworkContext(2));

    Utils::CStringW local;
    EXPECT_EQ(CUANetworkInterface::CONNECT_FAILED, Transport().ConnectToServer(2, 0, local));
    EXPECT_TRUE(m_log.Contains("ConnectToServer: Invalid Signal Mgr Id (2)"));
    EXPECT_EQ(0, Transport().StartUASServices(-1));
    EXPECT_TRUE(m_log.Contains("StartUASServices: Invalid Signal Mgr Id (-1)"));
    EXPECT_EQ(nullptr, Transport().OpenConnection("127.0.0.1", 9, UA_TRANSPORT_UDP, 5, 0));
    EXPECT_TRUE(m_log.Contains("OpenConnection: Invalid Signal Mgr Id (5)"));
    Transport().Cleanup(7, true);
    EXPECT_TRUE(m_log.Contains("Cleanup: Invalid Signal Mgr Id (7)"));
    Transport().Initialize(&beyond, -1);
    EXPECT_TRUE(m_log.Contains("Initialize: Invalid Signal Mgr Id (-1)"));
}

// A connection is marked with the manager's DSCP once it is connected, and
// unmarked once when it is released.
TEST_F(UANetworkInterfaceTest, ConnectionsAreMarkedAndUnmarkedForQoS)
{
    TestPeers::CRecordingQoSAdaptor& qos = TestPeers::RecordingQoS();
    const int server = FreePort(SOCK_DGRAM);
    AddManager(UA_TRANSPORT_UDP, 0, server).Record().configuration.signalingDscp = 46;
    ASSERT_EQ(CUANetworkInterface::CONNECT_DONE, ConnectUdp(Transport(), 0));
    const std::string flow =
        "127.0.0.1:" + std::to_string(DefaultLocalPort(0)) + " -> 127.0.0.1:" + std::to_string(server);
    EXPECT_EQ(std::vector<std::string>({"set " + flow + " 46 1"}), qos.Take());

    Transport().Cleanup(0, false);
    EXPECT_EQ(std::vector<std::string>({"reset " + flow + " -1 1"}), qos.Take());
}

TEST_F(UANetworkInterfaceTest, FullCleanupForgetsTheAdaptorOfTheRawTrace)
{
    const int server = FreePort(SOCK_DGRAM);
    AddManager(UA_TRANSPORT_UDP, 0, server);
    AddManager(UA_TRANSPORT_UDP, 0, server);
    IUAAdaptorHelper* last = Transport().GetLastAdaptorInterface();
    ASSERT_NE(nullptr, last);

    Transport().Cleanup(0, true); // another adaptor: the trace keeps the last one
    EXPECT_EQ(last, Transport().GetLastAdaptorInterface());
    Transport().Cleanup(1, false); // the adaptor stays
    EXPECT_EQ(last, Transport().GetLastAdaptorInterface());
    Transport().Cleanup(1, true);
    EXPECT_EQ(nullptr, Transport().GetLastAdaptorInterface());
}

} // namespace
