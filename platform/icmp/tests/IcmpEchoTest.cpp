// Echoes to the loopback address through both socket kinds: the test
// program runs in a network namespace of its own (as root), whose ping
// group range it sets to choose the kind.
#include "platform/icmp/IcmpEcho.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

using namespace platform::icmp;

namespace {

const char kIcmpGroupRange[] = "/proc/sys/net/ipv4/ping_group_range";

std::string IcmpReadRange()
{
    std::ifstream in(kIcmpGroupRange);
    std::string low, high;
    in >> low >> high;
    return low + " " + high;
}

bool IcmpWriteRange(const std::string& range)
{
    std::ofstream out(kIcmpGroupRange);
    out << range << "\n";
    out.close();
    return static_cast<bool>(out);
}

class IcmpEchoTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "choosing the socket kind needs root";
        m_saved = IcmpReadRange();
        ASSERT_TRUE(IcmpWriteRange(GetParam() ? "1 0" : "0 2147483647"));
    }
    void TearDown() override
    {
        if (!m_saved.empty())
            IcmpWriteRange(m_saved);
    }
    std::string m_saved;
};

} // namespace

TEST_P(IcmpEchoTest, LoopbackAnswersEveryEcho)
{
    std::unique_ptr<CIcmpEcho> echo = CIcmpEcho::Open();
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->IsRaw(), GetParam());
    const std::vector<uint8_t> data(64, 0xAA);
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    for (int ttl : {0, 1, 30}) {
        EchoReply reply;
        EXPECT_EQ(1, echo->SendEcho(loopback, data.data(), data.size(), ttl, 3000, reply)) << ttl;
        EXPECT_EQ(reply.status, IP_SUCCESS);
        EXPECT_EQ(reply.address, loopback);
        EXPECT_LT(reply.roundTripMs, 3000u);
    }
}

TEST_P(IcmpEchoTest, RefusedRequestAndUnreachableRoute)
{
    std::unique_ptr<CIcmpEcho> echo = CIcmpEcho::Open();
    ASSERT_NE(echo, nullptr);
    const std::vector<uint8_t> big(2000, 0xAA);
    EchoReply reply;
    EXPECT_EQ(0, echo->SendEcho(htonl(INADDR_LOOPBACK), big.data(), big.size(), 0, 100, reply));
    EXPECT_EQ(reply.status, IP_BAD_REQ);
    // The namespace has no route but loopback: nothing leaves it.
    EXPECT_EQ(0, echo->SendEcho(inet_addr("10.255.255.1"), big.data(), 64, 0, 100, reply));
    EXPECT_NE(reply.status, IP_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(SocketKinds, IcmpEchoTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Raw" : "Datagram"; });
