// The UDP relay: it forwards both ways, and its impairments do what they
// say: a seeded share of losses, reordering, duplicates and delays.
#include "testing/UdpRelay.h"
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Sends "0", "1", ... from A through the relay in batches small enough for
// the sockets' buffers, and returns what B received, in order, once the
// relay has sent on everything it did not drop.
std::vector<std::string> RelayToB(TestPeers::CUdpRelay& relay, UdpReceiver& a, UdpReceiver& b, int count)
{
    std::vector<std::string> received;
    constexpr int kBatch = 20;
    for (int first = 0; first < count; first += kBatch) {
        const int end = std::min(count, first + kBatch);
        for (int i = first; i < end; ++i)
            EXPECT_TRUE(a.SendTo(relay.Port(), std::to_string(i)));
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return relay.TowardB().received == end; }));
        // Each datagram taken is dropped or sent on with its copies, a held
        // one too, once its hold ends: receive until B has them all.
        for (;;) {
            const TestPeers::SUdpRelayCounts counts = relay.TowardB();
            const size_t due = static_cast<size_t>(counts.received - counts.dropped + counts.duplicated);
            if (received.size() >= due)
                break;
            const std::string datagram = b.Receive(5000);
            if (datagram.empty()) {
                ADD_FAILURE() << "B received " << received.size() << " of " << due << " datagrams";
                return received;
            }
            received.push_back(datagram);
        }
    }
    return received;
}

TEST(UdpRelay, ForwardsBothWays)
{
    UdpReceiver a;
    UdpReceiver b;
    TestPeers::CUdpRelay relay(b.Port(), TestPeers::SUdpImpairments());
    ASSERT_NE(relay.Port(), 0);
    EXPECT_EQ(RelayToB(relay, a, b, 3), (std::vector<std::string>{"0", "1", "2"}));
    // B answers the relay's port; the answer reaches A, which the relay
    // learnt from its first datagram. A third party is not relayed.
    ASSERT_TRUE(b.SendTo(relay.Port(), "answer"));
    EXPECT_EQ(a.Receive(), "answer");
    UdpReceiver stranger;
    ASSERT_TRUE(stranger.SendTo(relay.Port(), "stray"));
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return relay.Strays() == 1; }));
    EXPECT_EQ(relay.TowardB().sent, 3);
    EXPECT_EQ(relay.TowardA().sent, 1);
}

TEST(UdpRelay, DropsTheShareAskedAsItsSeedDecides)
{
    TestPeers::SUdpImpairments lossy;
    lossy.loss = 0.3;
    std::vector<std::vector<std::string>> runs;
    for (const uint32_t seed : {5u, 5u, 6u}) {
        UdpReceiver a;
        UdpReceiver b;
        TestPeers::CUdpRelay relay(b.Port(), lossy, TestPeers::SUdpImpairments(), seed);
        runs.push_back(RelayToB(relay, a, b, 1000));
        EXPECT_EQ(relay.TowardB().dropped + static_cast<int>(runs.back().size()), 1000);
        // 300 expected; 60 is over four standard deviations of the count.
        EXPECT_NEAR(relay.TowardB().dropped, 300, 60);
        EXPECT_TRUE(
            std::is_sorted(runs.back().begin(), runs.back().end(),
                           [](const std::string& x, const std::string& y) { return std::stoi(x) < std::stoi(y); }))
            << "loss alone keeps the order";
    }
    EXPECT_EQ(runs[0], runs[1]) << "the same seed drops the same datagrams";
    EXPECT_NE(runs[0], runs[2]);
}

TEST(UdpRelay, ReordersDuplicatesAndDelays)
{
    TestPeers::SUdpImpairments reorder;
    reorder.reorder = 1.0;
    TestPeers::SUdpImpairments duplicate;
    duplicate.duplicate = 1.0;
    const struct {
        const char* what;
        TestPeers::SUdpImpairments impairments;
        std::vector<std::string> atB;
    } cases[] = {
        // Every datagram is held behind the next; the last one, with none
        // behind it, goes when its hold ends.
        {"reorder", reorder, {"1", "0", "3", "2", "4"}},
        {"duplicate", duplicate, {"0", "0", "1", "1", "2", "2", "3", "3", "4", "4"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        UdpReceiver a;
        UdpReceiver b;
        TestPeers::CUdpRelay relay(b.Port(), each.impairments);
        EXPECT_EQ(RelayToB(relay, a, b, 5), each.atB);
    }

    // A delay holds each datagram at least as long; B's answers, which have
    // none, come at once.
    TestPeers::SUdpImpairments delayed;
    delayed.delayMs = 80;
    delayed.jitterMs = 40;
    UdpReceiver a;
    UdpReceiver b;
    TestPeers::CUdpRelay relay(b.Port(), delayed);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(a.SendTo(relay.Port(), "late"));
    EXPECT_EQ(b.Receive(5000), "late");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(80));
    ASSERT_TRUE(b.SendTo(relay.Port(), "answer"));
    EXPECT_EQ(a.Receive(5000), "answer");
}

} // namespace
