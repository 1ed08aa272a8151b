// A server given an external network interface: every send, open and close
// goes to its functions and no socket is made.
#include "TransportTesting.h"

#include <string>

namespace {

using namespace TransportTesting;

// What the interface's functions were given; the functions are plain C
// function pointers, so the record is the file's own.
struct SExternalCalls {
    std::string sent;
    std::string sentHost;
    bool useDefault = true;
    int32_t sendResult = 1;
    std::string openedHost;
    int32_t openedPort = 0;
    int32_t openedProtocol = 0;
    int32_t openedOwner = 0;
    void* openResult = nullptr;
    void* closed = nullptr;
};
SExternalCalls g_externalCalls;

int32_t ExternalSend(const char* bytes, int32_t length, const ZHSIP::sSipTransportInfo* address, bool useDefault)
{
    g_externalCalls.sent.assign(bytes, static_cast<size_t>(length));
    g_externalCalls.sentHost = address->mRemoteAddress;
    g_externalCalls.useDefault = useDefault;
    return g_externalCalls.sendResult;
}

void* ExternalOpen(const char* host, int32_t port, int32_t protocol, int32_t owner, int32_t)
{
    g_externalCalls.openedHost = host;
    g_externalCalls.openedPort = port;
    g_externalCalls.openedProtocol = protocol;
    g_externalCalls.openedOwner = owner;
    return g_externalCalls.openResult;
}

void ExternalClose(void* connection)
{
    g_externalCalls.closed = connection;
}

class SIPServerExternalTest : public CTransportTest {
protected:
    void SetUp() override
    {
        CTransportTest::SetUp();
        g_externalCalls = SExternalCalls{};
    }
    const ZHSIP::SNetworkCallbacks m_callbacks{&ExternalSend, &ExternalOpen, &ExternalClose};
};

TEST_F(SIPServerExternalTest, SendsOpensAndClosesGoToTheInterface)
{
    // The port is taken: a server that bound it would fail to start.
    CPeerSocket taken;
    const int port = taken.BindLoopback(SOCK_DGRAM);
    ASSERT_EQ(m_server->Start("127.0.0.1", port, &m_callbacks), 0);

    int connection = 0;
    g_externalCalls.openResult = &connection;
    EXPECT_EQ(m_server->OpenConnection("127.0.0.2", 5070, ZHSIP::kTransportTcp, 4), &connection);
    EXPECT_EQ(g_externalCalls.openedHost, "127.0.0.2");
    EXPECT_EQ(g_externalCalls.openedPort, 5070);
    EXPECT_EQ(g_externalCalls.openedProtocol, ZHSIP::kTransportTcp);
    EXPECT_EQ(g_externalCalls.openedOwner, 4);
    EXPECT_TRUE(m_bus->failedConnections.empty());

    g_externalCalls.sendResult = 0;
    EXPECT_EQ(m_server->SendToNetwork("ACK", 3, Address("127.0.0.2", 5070, 2, &connection), nullptr, -1), 0);
    EXPECT_EQ(g_externalCalls.sent, "ACK");
    EXPECT_EQ(g_externalCalls.sentHost, "127.0.0.2");
    EXPECT_FALSE(g_externalCalls.useDefault);

    m_server->CloseConnection(&connection);
    EXPECT_EQ(g_externalCalls.closed, &connection);
}

TEST_F(SIPServerExternalTest, FailedOpenIsPostedOnTheSignalBus)
{
    ASSERT_EQ(m_server->Start("127.0.0.1", 0, &m_callbacks), 0);
    EXPECT_EQ(m_server->OpenConnection("127.0.0.2", 5070, ZHSIP::kTransportUdp, 9), nullptr);
    EXPECT_EQ(m_bus->failedConnections, std::vector<int32_t>{9});
}

TEST_F(SIPServerExternalTest, InterfaceWithoutSendFunctionRefusesSends)
{
    const ZHSIP::SNetworkCallbacks noSend{nullptr, &ExternalOpen, &ExternalClose};
    ASSERT_EQ(m_server->Start("127.0.0.1", 0, &noSend), 0);
    EXPECT_EQ(m_server->SendToNetwork("ACK", 3, Address("127.0.0.2", 5070, 1), nullptr, -1), 2);
}

} // namespace
