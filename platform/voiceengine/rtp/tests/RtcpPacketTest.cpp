#include "voiceengine/rtp/RtcpPacket.h"

#include "testing/Mutate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using qvoe::ParsedRtcp;
using qvoe::ReportBlock;
using qvoe::RtcpWriter;
using qvoe::SdesItems;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kOwnSsrc = 0x11223344;

Bytes Written(const RtcpWriter& writer)
{
    return Bytes(writer.Data(), writer.Data() + writer.Size());
}

ReportBlock SampleBlock()
{
    ReportBlock block;
    block.ssrc = 0xCAFEBABE;
    block.fractionLost = 64;
    block.cumulativeLost = -3;
    block.extendedHighestSequence = 0x0001FFFF;
    block.jitter = 123;
    block.lastSr = 0xAABBCCDD;
    block.delaySinceLastSr = 0x00018000;
    return block;
}

TEST(RtcpWriter, SenderReportReadsBack)
{
    RtcpWriter writer;
    const qvoe::SenderInfo info{0x0123456789ABCDEFull, 0xDEADBEEF, 50, 8000};
    ASSERT_TRUE(writer.AddSenderReport(kOwnSsrc, info, {SampleBlock()}));
    const Bytes packet = Written(writer);
    ASSERT_EQ(packet.size(), 52u);
    EXPECT_EQ(packet[0], 0x81); // version 2, one report block
    EXPECT_EQ(packet[1], 200);
    EXPECT_EQ(packet[3], 12); // 13 words minus one
    // Cumulative lost -3 in 24-bit two's complement after the fraction.
    EXPECT_EQ(Bytes(packet.begin() + 32, packet.begin() + 36), (Bytes{64, 0xFF, 0xFF, 0xFD}));

    const auto parsed = qvoe::ParseRtcp(packet.data(), packet.size());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->reports.size(), 1u);
    const ParsedRtcp::Report& report = parsed->reports[0];
    EXPECT_EQ(report.ssrc, kOwnSsrc);
    ASSERT_TRUE(report.sender);
    EXPECT_EQ(report.sender->ntp, info.ntp);
    EXPECT_EQ(report.sender->rtpTimestamp, info.rtpTimestamp);
    EXPECT_EQ(report.sender->packetCount, 50u);
    EXPECT_EQ(report.sender->octetCount, 8000u);
    const auto block = qvoe::FindReportBlock(*parsed, 0xCAFEBABE);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->fractionLost, 64);
    EXPECT_EQ(block->cumulativeLost, -3);
    EXPECT_EQ(block->extendedHighestSequence, 0x0001FFFFu);
    EXPECT_EQ(block->jitter, 123u);
    EXPECT_EQ(block->lastSr, 0xAABBCCDDu);
    EXPECT_EQ(block->delaySinceLastSr, 0x00018000u);
    EXPECT_FALSE(qvoe::FindReportBlock(*parsed, kOwnSsrc));
}

TEST(RtcpWriter, ReportLimits)
{
    // Cumulative lost beyond the 24-bit field is clamped, not wrapped.
    ReportBlock block = SampleBlock();
    block.cumulativeLost = 0x1000000;
    RtcpWriter writer;
    ASSERT_TRUE(writer.AddReceiverReport(kOwnSsrc, {block}));
    auto parsed = qvoe::ParseRtcp(writer.Data(), writer.Size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->reports[0].blocks[0].cumulativeLost, 0x7FFFFF);
    EXPECT_FALSE(parsed->reports[0].sender);

    // More blocks than the 5-bit count holds: nothing written.
    RtcpWriter full;
    EXPECT_FALSE(full.AddReceiverReport(kOwnSsrc, std::vector<ReportBlock>(32, block)));
    EXPECT_EQ(full.Size(), 0u);
    EXPECT_TRUE(full.AddReceiverReport(kOwnSsrc, std::vector<ReportBlock>(31, block)));
}

struct SdesCase {
    const char* name;
    SdesItems items;
    Bytes chunkAfterSsrc; // items and their padding
};

std::string Text(size_t length, char fill)
{
    return std::string(length, fill);
}

Bytes Item(uint8_t type, const std::string& text)
{
    Bytes item(2 + text.size());
    item[0] = type;
    item[1] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), item.begin() + 2);
    return item;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(RtcpWriter, SdesChunkItemsAndPadding)
{
    const std::string cut(255, 'x');
    const SdesCase cases[] = {
        // CNAME "ab": 4 octets of item, on a word boundary: 4 zero octets.
        {"aligned chunk", {"ab", std::nullopt, std::nullopt}, Concat({Item(1, "ab"), Bytes(4, 0)})},
        {"one zero octet", {"abcde", std::nullopt, std::nullopt}, Concat({Item(1, "abcde"), Bytes(1, 0)})},
        {"phone unset, tool set",
         {"ab", std::nullopt, std::string("t")},
         Concat({Item(1, "ab"), Item(6, "t"), Bytes(1, 0)})},
        {"phone empty", {"ab", std::string(), std::nullopt}, Concat({Item(1, "ab"), Item(4, ""), Bytes(2, 0)})},
        {"phone then tool",
         {"ab", std::string("5551"), std::string("qt")},
         Concat({Item(1, "ab"), Item(4, "5551"), Item(6, "qt"), Bytes(2, 0)})},
        {"300-octet item cut to 255",
         {"ab", Text(300, 'x'), std::nullopt},
         Concat({Item(1, "ab"), Item(4, cut), Bytes(3, 0)})},
        {"empty CNAME", {"", std::nullopt, std::nullopt}, Concat({Item(1, ""), Bytes(2, 0)})},
    };
    for (const SdesCase& c : cases) {
        SCOPED_TRACE(c.name);
        RtcpWriter writer;
        ASSERT_TRUE(writer.AddSdes(kOwnSsrc, c.items));
        const Bytes packet = Written(writer);
        ASSERT_EQ(packet.size(), 8 + c.chunkAfterSsrc.size());
        ASSERT_EQ(packet.size() % 4, 0u);
        EXPECT_EQ(packet[0], 0x81); // one chunk
        EXPECT_EQ(packet[1], 202);
        EXPECT_EQ((packet[2] << 8 | packet[3]), static_cast<int>(packet.size() / 4 - 1));
        EXPECT_EQ(Bytes(packet.begin() + 4, packet.begin() + 8), (Bytes{0x11, 0x22, 0x33, 0x44}));
        EXPECT_EQ(Bytes(packet.begin() + 8, packet.end()), c.chunkAfterSsrc);
    }
}

TEST(RtcpWriter, CompoundOrderAndBufferLimit)
{
    qvoe::ReportContent content;
    content.ssrc = kOwnSsrc;
    content.blocks = {SampleBlock()};
    content.sdes = {"me@host", std::string("100"), std::string("tool")};
    content.bye = true;

    // An RR without a CNAME carries no SDES.
    content.sdes.cname.clear();
    RtcpWriter rrOnly;
    ASSERT_TRUE(qvoe::WriteCompound(content, rrOnly));
    auto parsed = qvoe::ParseRtcp(rrOnly.Data(), rrOnly.Size());
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->sdes.empty());
    ASSERT_EQ(parsed->byes.size(), 1u);

    // An SR always carries one, here with CNAME, PHONE and TOOL in order.
    content.sender = qvoe::SenderInfo{1, 2, 3, 4};
    content.sdes.cname = "me@host";
    RtcpWriter sr;
    ASSERT_TRUE(qvoe::WriteCompound(content, sr));
    EXPECT_EQ(sr.Data()[1], 200);
    parsed = qvoe::ParseRtcp(sr.Data(), sr.Size());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->sdes.size(), 1u);
    const auto& items = parsed->sdes[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(items[0].text, "me@host");
    EXPECT_EQ(items[1].type, 4);
    EXPECT_EQ(items[2].type, 6);
    ASSERT_EQ(parsed->byes.size(), 1u);
    EXPECT_EQ(parsed->byes[0].ssrcs, std::vector<uint32_t>{kOwnSsrc});

    // 31 blocks (772 octets) and three 255-octet items (788) pass 1500: the
    // SDES is left out and the compound ends there, the SR still goes.
    content.blocks.assign(31, SampleBlock());
    content.sdes = {Text(300, 'c'), Text(300, 'p'), Text(300, 't')};
    RtcpWriter big;
    ASSERT_TRUE(qvoe::WriteCompound(content, big));
    EXPECT_EQ(big.Size(), 28u + 31 * 24);
    parsed = qvoe::ParseRtcp(big.Data(), big.Size());
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->sdes.empty());
    EXPECT_TRUE(parsed->byes.empty());
}

// A compound packet of every kind the parser reads, written by hand: SR
// with one block, SDES with two chunks (the second with a PRIV item), BYE
// with a reason, APP, an XR (skipped) and padding on the last.
Bytes HandWrittenCompound()
{
    const Bytes srHeader{0x81, 200, 0, 12, 0x11, 0x22, 0x33, 0x44};
    const Bytes senderInfo{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5};
    const Bytes block{0xCA, 0xFE, 0xBA, 0xBE, 1, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes sdesHeader{0x82, 202, 0, 6};
    const Bytes ownChunk{0x11, 0x22, 0x33, 0x44, 1, 2, 'a', 'b', 0, 0, 0, 0};
    const Bytes privChunk{0x55, 0x66, 0x77, 0x88, 8, 3, 1, 'p', 'q', 0, 0, 0};
    const Bytes bye{0x81, 203, 0, 2, 0x11, 0x22, 0x33, 0x44, 3, 'b', 'y', 'e'};
    const Bytes app{0x84, 204, 0, 3, 0x11, 0x22, 0x33, 0x44, 'n', 'a', 'm', 'e', 9, 8, 7, 6};
    const Bytes paddedXr{0xA0, 207, 0, 3, 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0, 0, 0, 0, 0, 4};
    return Concat({srHeader, senderInfo, block, sdesHeader, ownChunk, privChunk, bye, app, paddedXr});
}

TEST(RtcpParse, ReadsEveryPacketOfACompound)
{
    const Bytes packet = HandWrittenCompound();
    const auto parsed = qvoe::ParseRtcp(packet.data(), packet.size());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->reports.size(), 1u);
    EXPECT_EQ(parsed->reports[0].blocks[0].cumulativeLost, 2);
    ASSERT_EQ(parsed->sdes.size(), 2u);
    EXPECT_EQ(parsed->sdes[1].ssrc, 0x55667788u);
    ASSERT_EQ(parsed->sdes[1].items.size(), 1u);
    EXPECT_EQ(parsed->sdes[1].items[0].type, 8);
    EXPECT_EQ(parsed->sdes[1].items[0].text, std::string("\x01pq"));
    ASSERT_EQ(parsed->byes.size(), 1u);
    EXPECT_EQ(parsed->byes[0].reason, "bye");
    ASSERT_EQ(parsed->apps.size(), 1u);
    EXPECT_EQ(parsed->apps[0].subtype, 4);
    EXPECT_EQ(parsed->apps[0].name, "name");
    EXPECT_EQ(parsed->apps[0].data, (Bytes{9, 8, 7, 6}));
    EXPECT_EQ(parsed->otherPackets, 1u);
}

struct MalformedCase {
    const char* name;
    std::vector<std::pair<size_t, uint8_t>> changes; // octet, new value
};

TEST(RtcpParse, RejectsMalformedPackets)
{
    const Bytes good = HandWrittenCompound();
    const MalformedCase cases[] = {
        {"version 1", {{0, 0x41}}},
        {"first packet not a report", {{1, 202}}},
        {"report count past the length", {{0, 0x82}}},
        {"SR length too short for its sender info", {{3, 4}}},
        {"length past the end", {{3, 60}}},
        {"SDES chunk count past the length", {{52, 0x83}}},
        {"SDES item length past the packet", {{61, 40}}},
        {"SDES chunk without its end octet", {{77, 5}, {78, 1}}},
        {"BYE count past the length", {{80, 0x83}}},
        {"BYE reason past the length", {{88, 5}}},
        {"padding on a packet that is not the last", {{80, 0xA1}}},
        {"padding count zero", {{good.size() - 1, 0}}},
        {"padding count past the body", {{good.size() - 1, 13}}},
        {"APP too short for its name", {{95, 1}}},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        for (const auto& [at, value] : c.changes)
            bad[at] = value;
        EXPECT_FALSE(qvoe::ParseRtcp(bad.data(), bad.size()));
    }
    // Cut inside a packet, the compound no longer adds up; cut between
    // packets, what is left is a compound of its own.
    const std::set<size_t> boundaries = {52, 80, 92, 108};
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_EQ(qvoe::ParseRtcp(good.data(), size).has_value(), boundaries.count(size) == 1) << size;
    EXPECT_FALSE(qvoe::ParseRtcp(nullptr, 8));
}

struct LastPacketCase {
    const char* name;
    Bytes last; // after an RR without blocks
};

TEST(RtcpParse, RejectsFieldsRunningPastTheEnd)
{
    // Each compound ends with the damaged packet, in a buffer of exactly its
    // size: a read past a length would leave the buffer (and the sanitizers
    // would stop the test).
    const LastPacketCase cases[] = {
        {"report block missing", {0x81, 201, 0, 1, 1, 2, 3, 4}},
        {"SDES item past the end", {0x81, 202, 0, 2, 1, 2, 3, 4, 1, 200, 'a', 'b'}},
        {"SDES chunk without its end octet", {0x81, 202, 0, 2, 1, 2, 3, 4, 1, 2, 'a', 'b'}},
        {"BYE reason past the end", {0x81, 203, 0, 2, 1, 2, 3, 4, 9, 'a', 'b', 'c'}},
        {"APP without its name", {0x80, 204, 0, 1, 1, 2, 3, 4}},
    };
    for (const LastPacketCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes rr{0x80, 201, 0, 1, 1, 2, 3, 4};
        const auto packet = std::make_unique<uint8_t[]>(rr.size() + c.last.size());
        std::copy(rr.begin(), rr.end(), packet.get());
        std::copy(c.last.begin(), c.last.end(), packet.get() + rr.size());
        EXPECT_FALSE(qvoe::ParseRtcp(packet.get(), rr.size() + c.last.size()));
    }
}

TEST(RtcpParse, SurvivesMutatedPackets)
{
    // Whatever the parser makes of damaged packets, it reads only inside
    // them (the sanitizers watch every read).
    const Bytes good = HandWrittenCompound();
    const std::string seed(good.begin(), good.end());
    const char* const tokens[] = {"\x81\xC8", "\x81\xCA", "\xFF\xFF", ""};
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        const std::string mutated = MutateText(seed, rng, tokens, 6, false);
        qvoe::ParseRtcp(reinterpret_cast<const uint8_t*>(mutated.data()), mutated.size());
    }
}

} // namespace
