#include "voiceengine/rtp/ReceiveStatistics.h"

#include "voiceengine/rtp/NtpTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qvoe::ReceiveStatistics;

constexpr int kClock = 8000;
constexpr uint32_t kPeerSsrc = 0x01020304;

struct StreamCase {
    const char* name;
    std::vector<uint16_t> sequences;
    uint32_t extendedHighest;
    int32_t cumulativeLost;
    uint8_t fractionLost;
    uint32_t packets; // counted
};

std::vector<uint16_t> SequenceRange(uint32_t first, uint32_t last)
{
    std::vector<uint16_t> out;
    for (uint32_t s = first; s <= last; ++s)
        out.push_back(static_cast<uint16_t>(s));
    return out;
}

std::vector<uint16_t> JoinSequences(std::vector<uint16_t> a, const std::vector<uint16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint16_t> EveryTenthLost()
{
    std::vector<uint16_t> out;
    for (uint16_t s = 0; s < 100; ++s) {
        if (s % 10 != 5)
            out.push_back(s);
    }
    return out;
}

TEST(ReceiveStatistics, SequenceAccounting)
{
    const StreamCase cases[] = {
        {"in order", SequenceRange(100, 149), 149, 0, 0, 50},
        {"one in ten lost", EveryTenthLost(), 99, 10, 25, 90},
        {"reordered", {0, 1, 3, 2, 4, 5}, 5, 0, 0, 6},
        {"sequence wrap", JoinSequences(SequenceRange(65530, 65535), SequenceRange(0, 9)), 65536 + 9, 0, 0, 16},
        {"loss across the wrap", {65534, 65535, 1, 2}, 65536 + 2, 1, 51, 4},
        {"duplicate", {0, 1, 1, 2}, 2, -1, 0, 4},
        // A jump is counted from the packet that confirms it: a new start.
        {"confirmed jump", {0, 1, 2, 5000, 5001, 5002}, 5002, 0, 0, 5},
        {"stray packet far ahead", {0, 1, 2, 40000, 3, 4}, 4, 0, 0, 5},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiveStatistics stats(kClock);
        int64_t arrival = 0;
        for (uint16_t sequence : c.sequences)
            stats.OnPacket(sequence, static_cast<uint32_t>(sequence) * 160, 160, arrival += 20);
        const qvoe::ReportBlock block = stats.MakeReportBlock(kPeerSsrc, 0);
        EXPECT_EQ(block.ssrc, kPeerSsrc);
        EXPECT_EQ(block.extendedHighestSequence, c.extendedHighest);
        EXPECT_EQ(block.cumulativeLost, c.cumulativeLost);
        EXPECT_EQ(block.fractionLost, c.fractionLost);
        const qvoe::RtpReceiveStats totals = stats.Stats();
        EXPECT_EQ(totals.packets, c.packets);
        EXPECT_EQ(totals.octets, 160u * c.packets);
        EXPECT_EQ(totals.fractionLost, c.fractionLost);
        EXPECT_EQ(totals.cumulativeLost, c.cumulativeLost);
    }
}

TEST(ReceiveStatistics, FractionLostPerReportInterval)
{
    ReceiveStatistics stats(kClock);
    for (uint16_t s = 0; s < 100; ++s)
        stats.OnPacket(s, s * 160u, 160, s * 20);
    EXPECT_EQ(stats.MakeReportBlock(kPeerSsrc, 0).fractionLost, 0);
    // Then every other packet of the next 50: half lost in this interval.
    for (uint16_t s = 101; s < 150; s += 2)
        stats.OnPacket(s, s * 160u, 160, s * 20);
    const qvoe::ReportBlock second = stats.MakeReportBlock(kPeerSsrc, 0);
    EXPECT_EQ(second.fractionLost, 128);
    EXPECT_EQ(second.cumulativeLost, 25);
    // Nothing new: nothing lost in the interval.
    EXPECT_EQ(stats.MakeReportBlock(kPeerSsrc, 0).fractionLost, 0);
}

struct JitterCase {
    const char* name;
    uint32_t firstTimestamp;
    std::vector<int> extraDelayMs; // each packet's delay beyond the first one's
    uint32_t jitter;               // expected, timestamp units
};

TEST(ReceiveStatistics, InterarrivalJitter)
{
    const JitterCase cases[] = {
        {"steady", 0, {0, 0, 0, 0, 0}, 0},
        {"steady across the timestamp wrap", 0xFFFFFE00u, {0, 0, 0, 0, 0}, 0},
        // |D| = 160: J = 160/16 = 10, then 10 + (160 - 10)/16 = 19.375.
        {"one packet 20 ms late", 0, {0, 20}, 10},
        {"one packet 20 ms late, then on time", 0, {0, 20, 0}, 19},
    };
    for (const JitterCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiveStatistics stats(kClock);
        for (size_t i = 0; i < c.extraDelayMs.size(); ++i) {
            const auto ts = static_cast<uint32_t>(c.firstTimestamp + 160 * i);
            stats.OnPacket(static_cast<uint16_t>(i), ts, 160, 1000 + 20 * static_cast<int64_t>(i) + c.extraDelayMs[i]);
        }
        EXPECT_EQ(stats.Stats().jitter, c.jitter);
        EXPECT_EQ(stats.MakeReportBlock(kPeerSsrc, 0).jitter, c.jitter);
    }
}

TEST(ReceiveStatistics, JitterInMsAndDiscards)
{
    // Packets alternately on time and 10 ms late: |D| is 80 units (10 ms)
    // for every packet, and the estimate settles there.
    ReceiveStatistics stats(kClock);
    for (int i = 0; i < 500; ++i)
        stats.OnPacket(static_cast<uint16_t>(i), 160u * i, 160, 20 * i + (i % 2) * 10);
    stats.AddDiscarded(3);
    const qvoe::RtpReceiveStats totals = stats.Stats();
    EXPECT_NEAR(totals.jitter, 80, 1);
    EXPECT_NEAR(totals.maxJitter, 80, 1);
    EXPECT_EQ(totals.maxJitterMs, 10);
    EXPECT_GE(totals.averageJitterMs, 8);
    EXPECT_LE(totals.averageJitterMs, 10);
    EXPECT_EQ(totals.discarded, 3u);

    stats.Reset();
    EXPECT_FALSE(stats.HasReceived());
    const qvoe::RtpReceiveStats cleared = stats.Stats();
    EXPECT_EQ(cleared.packets, 0u);
    EXPECT_EQ(cleared.jitter, 0u);
    EXPECT_EQ(cleared.discarded, 0u);
}

TEST(ReceiveStatistics, LastSenderReportAndDelay)
{
    ReceiveStatistics stats(kClock);
    stats.OnPacket(1, 160, 160, 20);
    EXPECT_EQ(stats.MakeReportBlock(kPeerSsrc, 0).lastSr, 0u); // no SR yet

    const uint64_t senderNtp = 0x123456789ABC0000ull;
    const uint64_t arrival = qvoe::NtpFromUnixMicros(1700000000000000);
    stats.OnSenderReport(senderNtp, arrival);
    // 1.5 s later: DLSR 1.5 * 65536.
    const qvoe::ReportBlock block = stats.MakeReportBlock(kPeerSsrc, qvoe::NtpFromUnixMicros(1700000001500000));
    EXPECT_EQ(block.lastSr, 0x56789ABCu);
    EXPECT_EQ(block.delaySinceLastSr, 0x18000u);
}

TEST(SendStatistics, SenderInfoAndReportKind)
{
    qvoe::SendStatistics stats;
    EXPECT_FALSE(stats.SendsSenderReport());
    for (uint32_t i = 0; i < 3; ++i)
        stats.OnPacketSent(1000 + 160 * i, kClock, 160, 100 + 20 * i);
    // 30 ms after the last packet (timestamp 1320): 240 units on.
    const qvoe::SenderInfo info = stats.MakeSenderInfo(0x0102030405060708ull, 170);
    EXPECT_EQ(info.ntp, 0x0102030405060708ull);
    EXPECT_EQ(info.rtpTimestamp, 1320u + 240);
    EXPECT_EQ(info.packetCount, 3u);
    EXPECT_EQ(info.octetCount, 480u);

    // An SR while packets went out since the report before the last.
    EXPECT_TRUE(stats.SendsSenderReport());
    stats.OnReportSent();
    EXPECT_TRUE(stats.SendsSenderReport());
    stats.OnReportSent();
    EXPECT_FALSE(stats.SendsSenderReport());
}

} // namespace
