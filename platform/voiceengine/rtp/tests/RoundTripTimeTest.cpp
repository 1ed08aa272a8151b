#include "voiceengine/rtp/RoundTripTime.h"

#include "voiceengine/rtp/NtpTime.h"

#include <gtest/gtest.h>

namespace {

using qvoe::NtpFromUnixMicros;
using qvoe::NtpMiddle;

constexpr int64_t kSrSentMicros = 1700000000000000;

// The peer's report block about our SR sent at kSrSentMicros, which it held
// for heldMicros, arriving rttMicros plus that after the SR left.
bool Feed(qvoe::RoundTripTime& rtt, int64_t heldMicros, int64_t rttMicros)
{
    const uint32_t lsr = NtpMiddle(NtpFromUnixMicros(kSrSentMicros));
    const auto dlsr = static_cast<uint32_t>(heldMicros * 65536 / 1000000);
    return rtt.OnReportBlock(lsr, dlsr, NtpFromUnixMicros(kSrSentMicros + heldMicros + rttMicros));
}

TEST(NtpTime, Conversions)
{
    // 1970 is 2,208,988,800 s after the NTP epoch; half a second is 2^31.
    EXPECT_EQ(NtpFromUnixMicros(0), uint64_t{2208988800u} << 32);
    EXPECT_EQ(NtpFromUnixMicros(1500000), ((uint64_t{2208988801u}) << 32) | 0x80000000u);
    EXPECT_EQ(NtpMiddle(0x123456789ABCDEF0ull), 0x56789ABCu);
    EXPECT_EQ(qvoe::NtpMiddleToMs(0x18000), 1500);
    EXPECT_EQ(qvoe::NtpMiddleToMs(0xFFFF), 1000); // rounded to the nearest ms

    const qvoe::NtpClock clock;
    const uint64_t first = clock.Now();
    EXPECT_GE(clock.Now(), first);
}

TEST(RoundTripTime, FromReportBlocks)
{
    qvoe::RoundTripTime rtt;
    EXPECT_EQ(rtt.LastMs(), 0);
    EXPECT_EQ(rtt.Summary().averageMs, -1);

    ASSERT_TRUE(Feed(rtt, 500000, 120000));
    EXPECT_EQ(rtt.LastMs(), 120);
    ASSERT_TRUE(Feed(rtt, 250000, 80000));
    ASSERT_TRUE(Feed(rtt, 1000, 100000));
    EXPECT_EQ(rtt.LastMs(), 100);
    const qvoe::RttSummary summary = rtt.Summary();
    EXPECT_EQ(summary.minMs, 80);
    EXPECT_EQ(summary.maxMs, 120);
    EXPECT_EQ(summary.averageMs, 100);

    // No SR of ours reached the peer yet, or a block that claims the peer
    // held our SR longer than it has been away: no measurement.
    EXPECT_FALSE(rtt.OnReportBlock(0, 0, NtpFromUnixMicros(kSrSentMicros)));
    EXPECT_FALSE(Feed(rtt, 500000, -100000));
    EXPECT_EQ(rtt.LastMs(), 100);
    // A delay rounded up by a millisecond on a link shorter than that is a
    // round trip of 0, not a bad block.
    ASSERT_TRUE(Feed(rtt, 500000, -1000));
    EXPECT_EQ(rtt.LastMs(), 0);

    rtt.Reset();
    EXPECT_EQ(rtt.LastMs(), 0);
    EXPECT_EQ(rtt.Summary().minMs, -1);
    EXPECT_EQ(rtt.Summary().maxMs, -1);
}

} // namespace
