/*
 * Feeds hand-built packets to the RTP parser and compares the view it fills with known offsets and
 * header values. A table covers accepted layouts and the lengths that must be refused, and a
 * second test writes a header and parses it back. The last test covers the check that separates
 * RTCP from RTP by the first octets alone.
 */
#include "voiceengine/rtp/RtpPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A 12-byte header with the first octet given, payload type 0, sequence
// 0x1234, timestamp 0x01020304 and SSRC 0xAABBCCDD.
Bytes Header(uint8_t first)
{
    return {first, 0x00, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC, 0xDD};
}

Bytes Join(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct ParseCase {
    const char* name;
    Bytes packet;
    bool valid;
    // Counted from the start of the packet, CSRC list and extension included. The test doesn't
    // read this or the next field when `valid` is false.
    size_t payloadOffset;
    size_t payloadBytes;
};

TEST(RtpParse, ReadsEveryLengthWithinTheBuffer)
{
    // In "extension of one word" the payload starts at 12 + 4 (extension header) + 4 (one word) =
    // 20, leaving 2 bytes. In "padding" the last octet, 3, counts itself, so 5 - 3 = 2 bytes
    // remain. In "padding into the extension" only one byte follows the extension, fewer than the
    // 6 it claims.
    const ParseCase cases[] = {
        {"plain", Join(Header(0x80), {1, 2, 3}), true, 12, 3},
        {"no payload", Header(0x80), true, 12, 0},
        {"two CSRCs", Join(Header(0x82), {0, 0, 0, 1, 0, 0, 0, 2, 9, 9, 9, 9}), true, 20, 4},
        {"extension of one word", Join(Header(0x90), {0xBE, 0xDE, 0, 1, 7, 7, 7, 7, 5, 6}), true, 20, 2},
        {"CSRC and extension", Join(Header(0x91), {0, 0, 0, 1, 0xBE, 0xDE, 0, 0, 5}), true, 20, 1},
        {"padding", Join(Header(0xA0), {1, 2, 0, 0, 3}), true, 12, 2},
        {"padding is the whole payload", Join(Header(0xA0), {0, 0, 3}), true, 12, 0},
        {"shorter than a header", {0x80, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, false, 0, 0},
        {"version 1", Join(Header(0x40), {1}), false, 0, 0},
        {"version 0", Join(Header(0x00), {1}), false, 0, 0},
        {"version 3", Join(Header(0xC0), {1}), false, 0, 0},
        {"CSRC list past the end", Join(Header(0x83), {0, 0, 0, 1, 0, 0, 0, 2}), false, 0, 0},
        {"extension header past the end", Join(Header(0x90), {0xBE, 0xDE, 0}), false, 0, 0},
        {"extension data past the end", Join(Header(0x90), {0xBE, 0xDE, 0, 2, 1, 2, 3, 4}), false, 0, 0},
        {"extension length of 0xFFFF words", Join(Header(0x90), {0xBE, 0xDE, 0xFF, 0xFF, 1, 2}), false, 0, 0},
        {"padding longer than the payload", Join(Header(0xA0), {1, 2, 4}), false, 0, 0},
        {"padding into the extension", Join(Header(0xB0), {0xBE, 0xDE, 0, 0, 6}), false, 0, 0},
        {"padding count zero", Join(Header(0xA0), {1, 2, 0}), false, 0, 0},
        {"padding bit without payload", Header(0xA0), false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        qvoe::RtpView view;
        ASSERT_EQ(qvoe::ParseRtp(c.packet.data(), c.packet.size(), view), c.valid);
        if (!c.valid)
            continue;
        // The payload pointer must point into the packet itself, so a view is usable only as long
        // as the buffer it was parsed from.
        EXPECT_EQ(view.payload, c.packet.data() + c.payloadOffset);
        EXPECT_EQ(view.payloadBytes, c.payloadBytes);
        EXPECT_EQ(view.header.sequence, 0x1234);
        EXPECT_EQ(view.header.timestamp, 0x01020304u);
        EXPECT_EQ(view.header.ssrc, 0xAABBCCDDu);
    }
}

TEST(RtpParse, ReadsBackWhatWasWritten)
{
    // Sequence, timestamp and SSRC have distinct bytes, so a swapped byte order shows up.
    const qvoe::RtpHeader written{true, 101, 0xFFFE, 0xFEDCBA98, 0x12345678};
    uint8_t packet[13] = {};
    ASSERT_EQ(qvoe::WriteRtpHeader(written, packet), qvoe::kRtpHeaderBytes);
    packet[12] = 0x42;
    qvoe::RtpView view;
    ASSERT_TRUE(qvoe::ParseRtp(packet, sizeof packet, view));
    EXPECT_EQ(packet[0], 0x80); // version 2, nothing else
    EXPECT_TRUE(view.header.marker);
    EXPECT_EQ(view.header.payloadType, 101);
    EXPECT_EQ(view.header.sequence, 0xFFFE);
    EXPECT_EQ(view.header.timestamp, 0xFEDCBA98u);
    EXPECT_EQ(view.header.ssrc, 0x12345678u);
    ASSERT_EQ(view.payloadBytes, 1u);
    EXPECT_EQ(view.payload[0], 0x42);

    // A payload type above 127 cannot reach into the marker bit.
    qvoe::WriteRtpHeader(qvoe::RtpHeader{false, 0xFF, 0, 0, 0}, packet);
    // The packet still holds a set marker bit from the first write, so this also proves that the
    // second write clears it.
    ASSERT_TRUE(qvoe::ParseRtp(packet, sizeof packet, view));
    EXPECT_FALSE(view.header.marker);
}

TEST(RtpParse, TellsRtcpFromRtp)
{
    // The second octet decides between equal versions. 224 is 0x80 | 96, a marked RTP packet,
    // while 200 would read as a marked payload type 72 and is taken as RTCP.
    const struct {
        Bytes packet;
        bool rtcp;
    } cases[] = {
        {{0x80, 200, 0, 6}, true},         // sender report
        {{0x81, 201, 0, 7}, true},         // receiver report
        {{0x81, 203, 0, 1}, true},         // BYE
        {{0x80, 0, 0, 1}, false},          // PCMU
        {{0x80, 0x80 | 101, 0, 1}, false}, // telephone event with marker
        {{0x80, 224, 0, 1}, false},        // marker and payload type 96
        {{0x40, 200, 0, 6}, false},        // version 1
        {{0x80, 200, 0}, false},           // shorter than an RTCP header
    };
    // The cast prints the octet as a number in a failure message; a uint8_t would be printed as a
    // character.
    for (const auto& c : cases)
        EXPECT_EQ(qvoe::LooksLikeRtcp(c.packet.data(), c.packet.size()), c.rtcp) << int(c.packet[1]);
}

} // namespace
