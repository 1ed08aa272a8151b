#include "sipua/support/UATCPSocket.h"
#include "sipua/support/UAUDPSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The port a socket is bound to, in host byte order.
int BoundPort(int handle)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

// A blocking read that waits for a datagram that never comes fails after
// this, instead of hanging the run.
void LimitReceiveWait(int handle)
{
    timeval wait{5, 0};
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

// Senders on loopback: two ports of 127.0.0.1 and one of 127.0.0.2.
enum eSender { SENDER_A, SENDER_B, SENDER_OTHER_HOST };

TEST(UAUDPSocketTest, FilterModesAdmitOnlyTheDestination)
{
    struct Case {
        int mode;
        bool destinationPortZero; // else the destination is sender A's address and port
        std::vector<eSender> sent;
        eSender expected;
    } cases[] = {
        // Mode 1: the destination's address, whatever the port.
        {1, false, {SENDER_OTHER_HOST, SENDER_B}, SENDER_B},
        // Mode 2: the destination's address and port.
        {2, false, {SENDER_OTHER_HOST, SENDER_B, SENDER_A}, SENDER_A},
        // Mode 2 with destination port 0: any port of the address.
        {2, true, {SENDER_OTHER_HOST, SENDER_B}, SENDER_B},
        // Modes above 2 count as 2, mode 0 and below take everything.
        {7, false, {SENDER_B, SENDER_A}, SENDER_A},
        {0, false, {SENDER_OTHER_HOST}, SENDER_OTHER_HOST},
        {-3, false, {SENDER_OTHER_HOST}, SENDER_OTHER_HOST},
    };
    const char* hosts[] = {"127.0.0.1", "127.0.0.1", "127.0.0.2"};
    for (const Case& c : cases) {
        CUAUDPSocket receiver;
        ASSERT_GE(receiver.Create("127.0.0.1", 0), 0);
        LimitReceiveWait(receiver.GetHandle());
        const int receiverPort = BoundPort(receiver.GetHandle());
        CUAUDPSocket senders[3];
        int ports[3];
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(senders[i].Create(hosts[i], 0), 0);
            ASSERT_EQ(senders[i].SetDestination("127.0.0.1", receiverPort, 0), 1);
            ports[i] = BoundPort(senders[i].GetHandle());
        }
        ASSERT_EQ(receiver.SetDestination("127.0.0.1", c.destinationPortZero ? 0 : ports[SENDER_A], c.mode), 1);
        for (eSender s : c.sent) {
            const std::string text = "from " + std::to_string(s);
            ASSERT_EQ(senders[s].Write(text.c_str(), static_cast<int>(text.size())), static_cast<int>(text.size()));
        }

        char buffer[64] = {};
        char source[32] = {};
        int sourcePort = -1;
        const int received = receiver.Read(buffer, sizeof buffer - 1, source, sizeof source, &sourcePort);
        const std::string expected = "from " + std::to_string(c.expected);
        ASSERT_EQ(received, static_cast<int>(expected.size())) << "mode " << c.mode;
        EXPECT_EQ(std::string(buffer, received), expected) << "mode " << c.mode;
        EXPECT_STREQ(source, hosts[c.expected]);
        EXPECT_EQ(sourcePort, ports[c.expected]);
        // The dropped datagrams are gone with it.
        ASSERT_EQ(receiver.SetBlocking(0), 1);
        EXPECT_EQ(receiver.Read(buffer, sizeof buffer, source, sizeof source, &sourcePort), 0) << "mode " << c.mode;
    }
}

TEST(UAUDPSocketTest, NoDatagramGoesToAnAddressMadeFromInvalidText)
{
    CUAUDPSocket socket;
    char buffer[8];
    EXPECT_EQ(socket.SetDestination("127.0.0.1", 5060, 0), -1);
    EXPECT_EQ(socket.Read(buffer, sizeof buffer, nullptr, 0, nullptr), 0);
    EXPECT_EQ(socket.Write("x", 1), -1);
    ASSERT_GE(socket.Create(), 0);
    EXPECT_EQ(socket.Write("x", 1), -1);
    const struct {
        const char* address;
        int port;
    } refused[] = {
        {"localhost", 5060}, {"999.1.1.1", 5060}, {"127.0.0.1 ", 5060}, {"127.0.0.1", 65536}, {"127.0.0.1", -1}};
    for (const auto& r : refused) {
        ASSERT_EQ(socket.SetDestination("127.0.0.1", 5060, 2), 1);
        EXPECT_EQ(socket.SetDestination(r.address, r.port, 2), -1) << r.address << ":" << r.port;
        EXPECT_EQ(socket.Write("x", 1), -1) << r.address << ":" << r.port;
    }
    CUAUDPSocket bound;
    EXPECT_EQ(bound.Create("localhost", 0), -1);
    EXPECT_EQ(bound.GetHandle(), -1);
}

class UATCPSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(m_listener.Create("127.0.0.1", 0), 0);
        m_port = BoundPort(m_listener.GetHandle());
    }

    // The client connected and its connection accepted into m_server.
    void Connect()
    {
        // Once the wrapper listens, the client's connection waits in the
        // backlog until Accept takes it.
        ASSERT_EQ(m_listener.Listen(), 1);
        ASSERT_GE(m_client.Create(), 0);
        ASSERT_EQ(m_client.Connect("127.0.0.1", m_port), 1);
        ASSERT_GE(m_listener.Accept(m_server), 0);
    }

    CUATCPSocket m_listener;
    CUATCPSocket m_client;
    CUATCPSocket m_server;
    int m_port = 0;
};

TEST_F(UATCPSocketTest, NonBlockingAcceptGivesMinusOneAtOnce)
{
    EXPECT_EQ(m_listener.SetBlocking(0), 1);
    EXPECT_EQ(m_listener.SetBlocking(0), 1);
    EXPECT_EQ(m_listener.Accept(m_server), -1);
    // The listening wrapper is kept for a blocking accept.
    EXPECT_GE(m_listener.GetHandle(), 0);
    EXPECT_EQ(m_listener.SetBlocking(1), 1);
    Connect();
}

// An accept that fails for want of a descriptor leaves the socket
// listening: the queued connection is taken once descriptors are free again.
TEST_F(UATCPSocketTest, AcceptWithoutAFreeDescriptorKeepsListening)
{
    ASSERT_EQ(listen(m_listener.GetHandle(), 8), 0);
    ASSERT_GE(m_client.Create(), 0);
    ASSERT_EQ(m_client.Connect("127.0.0.1", m_port), 1);
    // The lowest free descriptor becomes the limit: none is free below it.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit exhausted = saved;
    exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    const int refused = m_listener.Accept(m_server);
    const int error = errno;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(error, EMFILE);
    EXPECT_GE(m_listener.GetHandle(), 0);
    EXPECT_GE(m_listener.Accept(m_server), 0);
    EXPECT_TRUE(m_server.IsConnected());
}

TEST_F(UATCPSocketTest, AcceptedConnectionCarriesThePeerAndASecondConnectIsRefused)
{
    Connect();
    EXPECT_TRUE(m_server.IsConnected());
    EXPECT_STREQ(m_server.GetRemoteAddress(), "127.0.0.1");
    EXPECT_EQ(m_server.GetRemotePort(), BoundPort(m_client.GetHandle()));
    EXPECT_EQ(m_client.GetRemotePort(), m_port);
    // A connected target takes no second connection.
    EXPECT_EQ(m_listener.Accept(m_server), -1);

    const int handle = m_client.GetHandle();
    EXPECT_EQ(m_client.Connect("127.0.0.1", m_port), -1);
    EXPECT_EQ(m_client.GetHandle(), handle);
    ASSERT_EQ(m_client.Write("hello", 5), 5);
    char buffer[16] = {};
    char source[32] = {};
    int sourcePort = -1;
    ASSERT_EQ(m_server.Read(buffer, sizeof buffer, source, sizeof source, &sourcePort), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_STREQ(source, "127.0.0.1");
    EXPECT_EQ(sourcePort, BoundPort(handle));
}

TEST_F(UATCPSocketTest, ConnectRefusesInvalidAddressText)
{
    ASSERT_GE(m_client.Create(), 0);
    const int handle = m_client.GetHandle();
    for (const char* address : {"localhost", "999.1.1.1", "", "127.0.0.1x"}) {
        EXPECT_EQ(m_client.Connect(address, m_port), -1) << address;
        EXPECT_EQ(m_client.GetHandle(), handle) << address;
    }
    EXPECT_EQ(m_client.Write("x", 1), -1);
    CUATCPSocket unbound;
    EXPECT_EQ(unbound.Connect("127.0.0.1", m_port), -1);
    EXPECT_EQ(unbound.Create("not-an-address", 0), -1);
}

TEST_F(UATCPSocketTest, WritingToAClosedPeerFailsWithoutEndingTheProcess)
{
    Connect();
    m_server.Close();
    // Whatever the process does with SIGPIPE elsewhere, here it would end it.
    auto previous = signal(SIGPIPE, SIG_DFL);
    char buffer[8];
    EXPECT_EQ(m_client.Read(buffer, sizeof buffer, nullptr, 0, nullptr), 0);
    int result = 0;
    // The first write after the peer closed may still be taken; a later one
    // meets the reset connection.
    for (int i = 0; i < 100 && result >= 0; ++i) {
        result = m_client.Write("data", 4);
        if (result >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    signal(SIGPIPE, previous);
    EXPECT_EQ(result, -1);
}

} // namespace
