// Start and shutdown of the whole user agent with traffic in between: every
// thread it started ends with the last user's shutdown, a TCP connection
// still open included, and an earlier user's shutdown leaves it working.
#include "UserAgentLoopback.h"

#include "testing/OsThreads.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using UALoopback::CUdpSipSocket;
using UALoopback::CUserAgentRun;
using UALoopback::OptionsRequest;
using UALoopback::StatusOf;

// The status of the answer to a request sent over UDP, 0 when none came
// within `milliseconds`.
int UdpStatus(int port, const std::string& request, int milliseconds = 3000)
{
    CUdpSipSocket peer;
    if (!peer.Send(request, port))
        return 0;
    return StatusOf(peer.Receive(milliseconds));
}

// A TCP connection to the user agent that stays open until it goes.
class CLifecycleTcpClient {
public:
    ~CLifecycleTcpClient()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // Sends an OPTIONS whose Via names this connection's own port: the
    // status of the answer read back on it, 0 when none came.
    int OptionsStatus(int port, const std::string& callId)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            return 0;
        std::string request = OptionsRequest(callId, "TCP");
        request.replace(request.find("{via_port}"), 10, std::to_string(ntohs(local.sin_port)));
        if (send(m_fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
            return 0;
        timeval wait{3, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string answer;
        char buffer[4096];
        while (answer.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<size_t>(got));
        }
        return StatusOf(answer);
    }

private:
    int m_fd = -1;
};

// The threads of the process before the user agent starts. ThreadSanitizer's
// runtime adds a helper thread of its own when the process starts its first
// thread, so one thread is started and joined first.
int BaselineThreads()
{
    std::thread([] {}).join();
    return TestThreads::CountOsThreads();
}

// No more threads than before: a thread that an earlier test left still
// leaving may end meanwhile, so fewer count too.
bool ThreadsBackTo(int count)
{
    return TestThreads::WaitUntil([count] { return TestThreads::CountOsThreads() <= count; }, std::chrono::seconds(2));
}

TEST(LineManagerLifecycleTest, ShutdownEndsEveryThreadWithAConnectionStillOpen)
{
    const int before = BaselineThreads();
    {
        CUserAgentRun ua;
        std::string error;
        ASSERT_TRUE(ua.Start(error)) << error;
        ASSERT_TRUE(ua.AddLineSet(error)) << error;
        EXPECT_EQ(UdpStatus(ua.Port(), OptionsRequest("udp-traffic")), 200);
        CLifecycleTcpClient client;
        EXPECT_EQ(client.OptionsStatus(ua.Port(), "tcp-traffic"), 200);
        EXPECT_GT(TestThreads::CountOsThreads(), before);
        EXPECT_EQ(ua.Stop(), ZHSIP::kSuccessCode);
    }
    EXPECT_TRUE(ThreadsBackTo(before)) << TestThreads::CountOsThreads() << " threads, " << before << " before";
}

TEST(LineManagerLifecycleTest, FirstOfTwoUsersStoppingLeavesItWorking)
{
    const int before = BaselineThreads();
    CUserAgentRun first(0);
    CUserAgentRun second(1);
    std::string error;
    ASSERT_TRUE(first.Start(error)) << error;
    ASSERT_TRUE(second.Start(error, first.Port())) << error;
    ASSERT_TRUE(first.AddLineSet(error)) << error;

    // A request the line set claims is refused by its own check: the line
    // set is still there.
    const std::string hops = UALoopback::WithVia(
        UALoopback::WithMaxForwards(UALoopback::Request("INFO", UALoopback::kLineSetName, "hops"), "0"), "UDP",
        "z9hG4bK-hops");

    EXPECT_EQ(first.Stop(), ZHSIP::kGeneralFailureCode);
    EXPECT_EQ(UdpStatus(first.Port(), OptionsRequest("one-user-left")), 200);
    EXPECT_EQ(UdpStatus(first.Port(), hops), 483);

    EXPECT_EQ(second.Stop(), ZHSIP::kSuccessCode);
    EXPECT_EQ(UdpStatus(first.Port(), OptionsRequest("no-user-left"), 500), 0);
    EXPECT_TRUE(ThreadsBackTo(before)) << TestThreads::CountOsThreads() << " threads, " << before << " before";
}

} // namespace
