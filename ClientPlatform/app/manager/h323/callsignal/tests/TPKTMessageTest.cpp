// TPKT reassembly: every way a stream can cut packets, and the headers
// that are refused without a byte read past them.
#include "manager/h323/callsignal/TPKTMessage.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using H323::TPKTMessage;

namespace {

std::vector<uint8_t> TpktPacket(size_t bodyLength, uint8_t fill)
{
    const std::vector<uint8_t> body(bodyLength, fill);
    return TPKTMessage::Frame(body.data(), body.size());
}

// Feeds the reads one after the other as the receive loop does (clearing
// each complete packet) and returns the bodies found.
std::vector<std::vector<uint8_t>> TpktFeed(TPKTMessage& tpkt, const std::vector<std::vector<uint8_t>>& reads,
                                           std::vector<int>* consumed = nullptr)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const std::vector<uint8_t>& read : reads) {
        size_t offset = 0;
        while (offset < read.size()) {
            const int n = tpkt.Parse(read.data() + offset, read.size() - offset);
            if (consumed != nullptr)
                consumed->push_back(n);
            if (n < 0)
                return bodies;
            if (tpkt.IsComplete()) {
                bodies.emplace_back(tpkt.Body(), tpkt.Body() + tpkt.BodyLength());
                tpkt.clear();
            }
            offset += static_cast<size_t>(n);
        }
    }
    return bodies;
}

} // namespace

TEST(TPKTMessageTest, ReassemblyAcrossReads)
{
    const std::vector<uint8_t> first = TpktPacket(10, 0x11);
    const std::vector<uint8_t> second = TpktPacket(3, 0x22);
    std::vector<uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    const struct {
        const char* name;
        std::vector<size_t> cuts; // read boundaries in `both`
        std::vector<int> consumed;
    } cases[] = {
        {"two packets in one read", {}, {14, 7}},
        {"header split after 1 byte", {1}, {1, 3, 10, 7}},
        {"header split after 2 bytes", {2}, {2, 2, 10, 7}},
        {"header split after 3 bytes", {3}, {3, 1, 10, 7}},
        {"body split", {9}, {9, 5, 7}},
        {"second header split", {16}, {14, 2, 2, 3}},
        {"byte by byte", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<uint8_t>> reads;
        size_t from = 0;
        for (size_t cut : c.cuts) {
            reads.emplace_back(both.begin() + static_cast<long>(from), both.begin() + static_cast<long>(cut));
            from = cut;
        }
        reads.emplace_back(both.begin() + static_cast<long>(from), both.end());
        TPKTMessage tpkt;
        std::vector<int> consumed;
        const auto bodies = TpktFeed(tpkt, reads, &consumed);
        ASSERT_EQ(bodies.size(), 2u) << c.name;
        EXPECT_EQ(bodies[0], std::vector<uint8_t>(10, 0x11)) << c.name;
        EXPECT_EQ(bodies[1], std::vector<uint8_t>(3, 0x22)) << c.name;
        if (!c.consumed.empty())
            EXPECT_EQ(consumed, c.consumed) << c.name;
        EXPECT_EQ(tpkt.GetState(), TPKTMessage::kEmpty) << c.name;
    }
}

TEST(TPKTMessageTest, RefusedHeaders)
{
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        {"length 4", {3, 0, 0, 4, 0xEE}, "bad TKPT header: length (<=4) field = 4"},
        {"length 0", {3, 0, 0, 0}, "bad TKPT header: length (<=4) field = 0"},
        {"version 2", {2, 0, 0, 8, 1, 2, 3, 4}, "bad TKPT header: byte[0] = 0x 2, byte[1] = 0x 0"},
        {"reserved byte set", {3, 1, 0, 8, 1, 2, 3, 4}, "bad TKPT header: byte[0] = 0x 3, byte[1] = 0x 1"},
        {"body longer than the buffer", {3, 0, 0x20, 0x05}, "TPKT length 8197 exceeds the 8192 bytes"},
        {"largest length", {3, 0, 0xFF, 0xFF}, "TPKT length 65535 exceeds"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        TPKTMessage whole;
        EXPECT_EQ(whole.Parse(c.bytes.data(), c.bytes.size()), -1) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name << "\n" << log.Text();
        // The same header arriving in two reads is refused when complete.
        TPKTMessage split;
        EXPECT_EQ(split.Parse(c.bytes.data(), 2), 2) << c.name;
        EXPECT_EQ(split.Parse(c.bytes.data() + 2, c.bytes.size() - 2), -1) << c.name;
    }
    // A body that fills the buffer exactly is taken.
    const std::vector<uint8_t> largest = TpktPacket(TPKTMessage::kBodySize, 0x5A);
    TPKTMessage tpkt;
    EXPECT_EQ(tpkt.Parse(largest.data(), largest.size()), static_cast<int>(largest.size()));
    EXPECT_TRUE(tpkt.IsComplete());
}

TEST(TPKTMessageTest, AcceptedPatternsAndCompleteState)
{
    TPKTMessage tpkt({{3, 0}, {3, 1}});
    const std::vector<uint8_t> packet = {3, 1, 0, 5, 0x42};
    EXPECT_EQ(tpkt.Parse(packet.data(), packet.size()), 5);
    ASSERT_TRUE(tpkt.IsComplete());
    LogCapture log;
    // A complete packet not cleared takes nothing more.
    EXPECT_EQ(tpkt.Parse(packet.data(), packet.size()), 5);
    EXPECT_TRUE(log.Contains("TPKT: ERROR case COMPLETE."));
    EXPECT_EQ(tpkt.Body()[0], 0x42);
}
