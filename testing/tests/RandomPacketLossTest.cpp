// Random loss of UDP datagrams with nftables, in the program's own network
// namespace: the rate drops that share of the datagrams to or from the
// ports of the range, a new rate replaces the old, and other ports keep
// every datagram.
#include "testing/RandomPacketLoss.h"
#include "testing/RequirePeer.h"
#include "testing/UdpReceiver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether `to` has a datagram waiting now. A datagram on loopback is queued
// at the receiver before sendto returns, so after a later one has arrived
// elsewhere an earlier one is either here or was dropped.
bool Waiting(UdpReceiver& to) { return !to.Receive(0).empty(); }

// Sends one datagram from `from` to `to`, then one from the witness to
// itself (outside the range), and says whether the first one arrived. (A
// dropped datagram's send fails, as under a local firewall.)
bool Arrives(UdpReceiver& from, UdpReceiver& to, UdpReceiver& witness)
{
    from.SendTo(to.Port(), "probe");
    EXPECT_TRUE(witness.SendTo(witness.Port(), "witness"));
    EXPECT_EQ(witness.Receive(), "witness");
    return Waiting(to);
}

TEST(RandomPacketLoss, DropsTheRateOfTheRangesDatagramsBothWays)
{
    if (!TestPeers::CRandomPacketLoss::InOwnNetworkNamespace())
        QELTO_PEER_MISSING() << "no network namespace of the program's own";
    UdpReceiver inRange;
    UdpReceiver outside;
    UdpReceiver witness;
    TestPeers::CRandomPacketLoss loss;
    std::string error;
    ASSERT_TRUE(loss.Apply(100, inRange.Port(), inRange.Port(), error)) << error;
    EXPECT_FALSE(Arrives(outside, inRange, witness)); // to the range
    EXPECT_FALSE(Arrives(inRange, outside, witness)); // from the range
    EXPECT_TRUE(Arrives(witness, outside, witness)); // neither

    ASSERT_TRUE(loss.Apply(0, inRange.Port(), inRange.Port(), error)) << error;
    EXPECT_TRUE(Arrives(outside, inRange, witness));

    // 15 %: about 340 of 400 arrive (the bounds lie eight deviations out).
    ASSERT_TRUE(loss.Apply(15, inRange.Port(), inRange.Port(), error)) << error;
    int arrived = 0;
    for (int i = 0; i < 400; ++i)
        arrived += Arrives(outside, inRange, witness) ? 1 : 0;
    EXPECT_GT(arrived, 280);
    EXPECT_LT(arrived, 395);
}

} // namespace
