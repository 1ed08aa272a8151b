// Start and Shutdown of the SIP server's own sockets and tasks.
#include "TransportTesting.h"

#include "testing/LogCapture.h"

#include <dirent.h>

namespace {

using namespace TransportTesting;

// The number of threads of the process.
int CountThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(tasks);
    return count;
}

using SIPServerStartTest = CTransportTest;

TEST_F(SIPServerStartTest, SecondStartAnswersZeroAndChangesNothing)
{
    const int port = StartOnFreePort();
    ASSERT_TRUE(m_server->IsStarted());
    EXPECT_EQ(m_server->Start("127.0.0.1", port + 1, nullptr), 0);
    EXPECT_EQ(m_server->GetSipPort(), port);
    // Still served on the first port.
    ASSERT_TRUE(SendDatagram(port, "still here"));
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return m_lines.Received() == "still here"; }));
}

TEST_F(SIPServerStartTest, PortZeroMeansTheDefaultSipPort)
{
    // Through an external interface, so that nothing binds 5060.
    const ZHSIP::SNetworkCallbacks external{};
    ASSERT_EQ(m_server->Start("127.0.0.1", 0, &external), 0);
    EXPECT_EQ(m_server->GetSipPort(), ZHSIP::CSIPServer::kDefaultSipPort);
}

TEST_F(SIPServerStartTest, PortTakenFailsAndUndoesEverything)
{
    const int baseline = CountThreads();
    const struct {
        int type;
        const char* error;
    } cases[] = {
        {SOCK_DGRAM, "CSIPServer::Start: SIP UDP socket error"},
        {SOCK_STREAM, "CSIPServer::Start: SIP TCP socket error"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        CPeerSocket taken;
        const int port = taken.BindLoopback(c.type);
        ASSERT_GT(port, 0);
        EXPECT_EQ(m_server->Start("127.0.0.1", port, nullptr), -1) << c.error;
        EXPECT_FALSE(m_server->IsStarted());
        EXPECT_NE(log.Text().find(c.error), std::string::npos);
        EXPECT_NE(log.Text().find("CUASIPStack::Delete"), std::string::npos);
        EXPECT_EQ(CountThreads(), baseline) << c.error;
        // The socket that was made is closed again.
        const sockaddr_in address = Loopback(port);
        CPeerSocket other(::socket(AF_INET, c.type == SOCK_DGRAM ? SOCK_STREAM : SOCK_DGRAM, 0));
        EXPECT_EQ(::bind(other.Handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << c.error;
    }
}

TEST_F(SIPServerStartTest, StartAndShutdownTwiceLeaveNoThread)
{
    const int baseline = CountThreads();
    for (int round = 0; round < 2; ++round) {
        LogCapture log;
        const int port = StartOnFreePort();
        CPeerSocket client;
        ASSERT_TRUE(client.Connect(port));
        ASSERT_TRUE(SendDatagram(port, "ping"));
        EXPECT_TRUE(TestThreads::WaitUntil([this] { return !m_lines.Inputs().empty(); }));
        EXPECT_GT(CountThreads(), baseline);
        EXPECT_EQ(m_server->Shutdown(), 0);
        EXPECT_FALSE(m_server->IsStarted());
        EXPECT_EQ(m_server->GetSipPort(), 0);
        // A thread that was told to end may still be leaving the kernel's
        // list when Shutdown returns; one that never ends fails the wait.
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return CountThreads() <= baseline; })) << "round " << round;
        const std::string text = log.Text();
        EXPECT_NE(text.find("CSIPServer::Shutdown:TCP listener task killed"), std::string::npos);
        EXPECT_NE(text.find("CSIPServer::Shutdown:Timeout task killed"), std::string::npos);
        EXPECT_NE(text.find(".TEL SIG-602 Signaling connection terminated to call server ''"), std::string::npos);
    }
    EXPECT_EQ(m_server->Shutdown(), 0);
}

} // namespace
