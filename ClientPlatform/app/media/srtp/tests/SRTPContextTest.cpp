// The contexts' stream state: roll-over counter, replay window, SSRC
// changes, short packets, tag lengths and options.
#include "media/srtp/SRTPContext.h"
#include "testing/LogCapture.h"
#include "media/srtp/tests/SRTPTestPackets.h"

#include <gtest/gtest.h>

using namespace WEQMedia;
using srtptest::Params;
using srtptest::RtcpPacket;
using srtptest::RtpPacket;
using srtptest::Transform;

namespace {

constexpr uint32_t kSsrc = 0x11223344;

// One sending and one receiving context under the same key. Both keep stream state from call to
// call, so the order of Protect and Accept calls in a test is the order in which packets are sent
// and arrive.
class SRTPContextTest : public ::testing::Test {
protected:
    // A second call within a test re-initialises the same two contexts; it does not replace them
    // with new ones.
    void Key(int32_t suite = eCS_AES_CM_128_HMAC_SHA1_80, int32_t options = 0, int protocol = SRTP_PROTOCOL_SRTP)
    {
        sender.Initialize(Params(suite, options), protocol);
        receiver.Initialize(Params(suite, options), protocol);
    }
    // Moves the sender's state on even if the packet is never delivered, so a test can protect in
    // one order and deliver in another.
    std::vector<uint8_t> Protect(uint16_t sequence, uint32_t ssrc = kSsrc)
    {
        return Transform(sender, RtpPacket(sequence, ssrc, 40), true);
    }
    // Transform turns a thrown refusal into an empty vector, so a non-empty output is what counts
    // as accepted.
    bool Accept(const std::vector<uint8_t>& packet) { return !Transform(receiver, packet, false).empty(); }

    LogCapture log;
    CSRTPContext sender;
    CSRTPContext receiver;
};

} // namespace

TEST_F(SRTPContextTest, RocRollsOverAndALatePacketAfterTheWrapIsAcceptedOnce)
{
    Key();
    const auto p65534 = Protect(65534);
    const auto p65535 = Protect(65535);
    const auto p0 = Protect(0);
    EXPECT_EQ(sender.GetRolloverCounter(), 1u);
    // 65534 is held back. 65535 becomes the highest index, and 0 is then taken as the next packet
    // after the wrap, which raises the counter to 1.
    ASSERT_TRUE(Accept(p65535));
    ASSERT_TRUE(Accept(p0));
    EXPECT_EQ(receiver.GetRolloverCounter(), 1u);
    // The index is the counter times 65536 plus the sequence number, here 1 * 65536 + 0.
    EXPECT_EQ(receiver.GetHighestIndex(), 1u << 16);
    // Index 65534 lies 2 below the highest. The receiver has to work out counter 0 for it although
    // its own counter is already 1, since the tag also covers the counter.
    EXPECT_TRUE(Accept(p65534)) << "late packet of ROC 0, inside the window";
    EXPECT_EQ(receiver.GetRolloverCounter(), 1u) << "a late packet moves no state";
    EXPECT_FALSE(Accept(p65534));
    EXPECT_NE(log.Text().find("Already played 65534"), std::string::npos);
    EXPECT_TRUE(Accept(Protect(1)));
}

TEST_F(SRTPContextTest, ReplayWindowCoversSixtyFourIndicesAndRecordsIndexZero)
{
    Key();
    std::vector<std::vector<uint8_t>> packets;
    // All 101 packets are protected first, so that they can be delivered out of order below.
    for (uint16_t sequence = 0; sequence <= 100; ++sequence)
        packets.push_back(Protect(sequence));
    // With 100 as the highest index, the 64 indices of the window run from 37 to 100, so 36 is the
    // first one outside.
    ASSERT_TRUE(Accept(packets[100]));
    EXPECT_FALSE(Accept(packets[36])) << "64 below the highest";
    EXPECT_NE(log.Text().find("Too old packet"), std::string::npos);
    EXPECT_TRUE(Accept(packets[37])) << "63 below";
    EXPECT_FALSE(Accept(packets[37]));
    EXPECT_FALSE(Accept(packets[100]));

    // A receiver that has seen nothing must not take index 0 for a replay, yet must record it once
    // accepted.
    CSRTPContext fresh;
    fresh.Initialize(Params(eCS_AES_CM_128_HMAC_SHA1_80), SRTP_PROTOCOL_SRTP);
    EXPECT_FALSE(Transform(fresh, packets[0], false).empty());
    EXPECT_TRUE(Transform(fresh, packets[0], false).empty()) << "index 0 is recorded like any other";
}

TEST_F(SRTPContextTest, ReInitialisingUnderTheSameKeyKeepsTheStreamAndANewKeyClearsTheWindow)
{
    Key();
    const auto first = Protect(7);
    ASSERT_TRUE(Accept(first));
    // Same suite, options, protocol and key as before, so the window that holds sequence 7 has to
    // survive.
    Key();
    EXPECT_FALSE(Accept(first)) << "state kept under an unchanged key";
    SRTPCryptoParams other = Params(eCS_AES_CM_128_HMAC_SHA1_80);
    // One changed bit makes it a different key, and the highest index falls from 7 back to 0.
    other.masterKey[0] ^= 1;
    receiver.Initialize(other, SRTP_PROTOCOL_SRTP);
    EXPECT_EQ(receiver.GetHighestIndex(), 0u);
}

TEST_F(SRTPContextTest, ANewSsrcReplacesTheStreamOnlyOnceAuthenticated)
{
    Key();
    // The 16-bit counter wraps by itself: 65530 to 65535, then 0 to 2, nine packets in all, which
    // leaves the receiver at counter 1 and sequence 2.
    for (uint16_t sequence = 65530; sequence != 3; ++sequence)
        ASSERT_TRUE(Accept(Protect(sequence)));
    ASSERT_EQ(receiver.GetRolloverCounter(), 1u);
    auto forged = RtpPacket(9, 0x55667788, 40);
    // Ten filler bytes stand where the 80-bit tag belongs, so the length is plausible and the
    // packet has to fail on authentication.
    forged.resize(forged.size() + 10, 0xAA);
    EXPECT_FALSE(Accept(forged));
    EXPECT_EQ(receiver.GetRolloverCounter(), 1u) << "a forged new SSRC resets nothing";
    // The old stream goes on at counter 1, which shows that the forged packet did not disturb it.
    EXPECT_TRUE(Accept(Protect(3)));

    CSRTPContext otherSender;
    otherSender.Initialize(Params(eCS_AES_CM_128_HMAC_SHA1_80), SRTP_PROTOCOL_SRTP);
    // The same header as the forged packet, now with a genuine tag. From here the getters report
    // the new stream, at counter 0 and index 9.
    EXPECT_TRUE(Accept(Transform(otherSender, RtpPacket(9, 0x55667788, 40), true)));
    EXPECT_EQ(receiver.GetRolloverCounter(), 0u);
    EXPECT_EQ(receiver.GetHighestIndex(), 9u);
}

TEST_F(SRTPContextTest, ShortPacketsAreDroppedBeforeTheyAreRead)
{
    Key();
    const auto good = Protect(5);
    // A fixed header of 12 bytes and a tag of 10 make 22, so 21 is one byte short, 12 leaves no
    // room for the tag and 11 cuts the header itself.
    for (size_t length : {size_t{0}, size_t{1}, size_t{11}, size_t{12}, size_t{21}}) {
        // A buffer of exactly that length, so a read beyond it is caught.
        std::vector<uint8_t> shortPacket(good.begin(), good.begin() + static_cast<long>(length));
        EXPECT_FALSE(Accept(shortPacket)) << length;
    }
    auto badCsrc = good;
    // The header would take 12 + 15 * 4 = 72 bytes, while the packet has 12 + 40 + 10 = 62.
    badCsrc[0] = 0x8F; // 15 CSRCs: header longer than the packet
    EXPECT_FALSE(Accept(badCsrc));
    // No payload and an extension of 0 words: 12 header bytes plus 4 of extension header, so byte
    // 15 is the low byte of the word count. Setting it to 200 claims 800 more bytes.
    auto badExtension = Transform(sender, RtpPacket(6, kSsrc, 0, 0, 0), true);
    badExtension[15] = 200; // extension length beyond the end
    EXPECT_FALSE(Accept(badExtension));

    // For SRTCP the least is 8 header bytes, a 4-byte index word and a 10-byte tag, again 22.
    receiver.Initialize(Params(eCS_AES_CM_128_HMAC_SHA1_80), SRTP_PROTOCOL_SRTCP);
    for (size_t length : {size_t{0}, size_t{7}, size_t{21}})
        EXPECT_FALSE(Accept(std::vector<uint8_t>(length, 0x80))) << length;
}

TEST_F(SRTPContextTest, TagLengthsFollowSuiteAndOptions)
{
    // The tag length in bytes and the encryption expected for one combination of suite, options
    // and protocol.
    struct Case {
        int32_t suite;
        int32_t options;
        int protocol;
        int tag;
        bool encrypted;
    };
    // Option 1 leaves SRTP unencrypted, 2 does so for SRTCP, and 4 removes the tag. The 32-bit
    // suite shortens the tag to 4 bytes for SRTP only; its SRTCP keeps 10. Suite 7 is not a known
    // one and gives neither encryption nor tag.
    const Case cases[] = {
        {eCS_AES_CM_128_HMAC_SHA1_80, 0, SRTP_PROTOCOL_SRTP, 10, true},
        {eCS_AES_CM_128_HMAC_SHA1_32, 0, SRTP_PROTOCOL_SRTP, 4, true},
        {eCS_AES_CM_128_HMAC_SHA1_32, 0, SRTP_PROTOCOL_SRTCP, 10, true},
        {eCS_AES_CM_128_HMAC_SHA1_80, 1, SRTP_PROTOCOL_SRTP, 10, false},
        {eCS_AES_CM_128_HMAC_SHA1_80, 2, SRTP_PROTOCOL_SRTCP, 10, false},
        {eCS_AES_CM_128_HMAC_SHA1_80, 4, SRTP_PROTOCOL_SRTP, 0, true},
        {eCS_AES_CM_128_HMAC_SHA1_80, 4, SRTP_PROTOCOL_SRTCP, 0, true},
        {7, 0, SRTP_PROTOCOL_SRTP, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "suite " << c.suite << " options " << c.options << " protocol "
                                        << c.protocol);
        CSRTPContext tx, rx;
        tx.Initialize(Params(c.suite, c.options), c.protocol);
        rx.Initialize(Params(c.suite, c.options), c.protocol);
        EXPECT_EQ(tx.GetTagLength(), c.tag);
        const bool rtcp = c.protocol == SRTP_PROTOCOL_SRTCP;
        const auto plain = rtcp ? RtcpPacket(kSsrc) : RtpPacket(1, kSsrc, 40);
        const auto wire = Transform(tx, plain, true);
        // SRTCP carries its 4-byte word of E flag and index even without a tag. With a tag of 10,
        // the report grows from 32 to 46 bytes and the RTP packet from 52 to 62.
        ASSERT_EQ(wire.size(), plain.size() + static_cast<size_t>(c.tag) + (rtcp ? 4 : 0));
        // The first 8 bytes of RTCP and 12 of RTP stay readable even under encryption, so the
        // comparison starts behind them.
        const size_t clear = rtcp ? 8 : 12;
        EXPECT_EQ(std::equal(plain.begin() + clear, plain.end(), wire.begin() + clear), !c.encrypted);
        if (rtcp) {
            EXPECT_EQ(wire[plain.size()] & 0x80, c.encrypted ? 0x80 : 0) << "E flag";
        }
        EXPECT_EQ(Transform(rx, wire, false), plain);
        if (c.tag > 0) {
            auto tampered = wire;
            // Flips a bit in the first byte behind the clear header. The tag must catch it in the
            // unencrypted cases too.
            tampered[clear] ^= 1;
            EXPECT_TRUE(Transform(rx, tampered, false).empty());
        }
    }
    EXPECT_NE(log.Text().find("MEDIA_ENCRYPT_NONE applied since UNENCRYPTED_SRTCP option is used"), std::string::npos);
}

TEST_F(SRTPContextTest, SrtcpIndexCountsFromZeroAndIsReplayChecked)
{
    Key(eCS_AES_CM_128_HMAC_SHA1_80, 0, SRTP_PROTOCOL_SRTCP);
    const auto first = Transform(sender, RtcpPacket(kSsrc), true);
    const auto second = Transform(sender, RtcpPacket(kSsrc), true);
    // The index word precedes the 10-byte tag, so it starts 14 bytes from the end. The E bit is
    // masked off, and only the highest and lowest bytes are joined, which is enough to tell 0 from
    // 1.
    const auto indexOf = [](const std::vector<uint8_t>& p) {
        return p[p.size() - 14 + 3] | (p[p.size() - 14] & 0x7f) << 24;
    };
    EXPECT_EQ(indexOf(first), 0);
    EXPECT_EQ(indexOf(second), 1);
    // Delivered in reverse, so index 0 arrives late but inside the window and is accepted once.
    EXPECT_TRUE(Accept(second));
    EXPECT_TRUE(Accept(first));
    EXPECT_FALSE(Accept(first)) << "index 0 cannot be replayed";
}

TEST_F(SRTPContextTest, RepeatingTheHighestSequenceNumberIsAReplayUnderTheSameRoc)
{
    Key();
    // Runs through 65534, 65535 and 0 to 5, which leaves both sides at counter 1 and sequence 5.
    for (uint16_t sequence = 65534; sequence != 6; ++sequence)
        ASSERT_TRUE(Accept(Protect(sequence)));
    // An equal sequence number must not be read as another wrap, which would move the sender to
    // counter 2 and make the packet look new.
    const auto again = Protect(5);
    EXPECT_EQ(sender.GetRolloverCounter(), 1u) << "a repeated sequence number keeps the sender's ROC";
    EXPECT_FALSE(Accept(again));
    // 1 * 65536 + 5 = 65541.
    EXPECT_NE(log.Text().find("Already played 65541"), std::string::npos) << "checked at index ROC 1, SEQ 5";
    EXPECT_EQ(receiver.GetRolloverCounter(), 1u);
    EXPECT_TRUE(Accept(Protect(6)));
}

// Replays are caught per SSRC: after a change of SSRC and back, every packet
// of either stream already accepted is refused, and both streams go on.
TEST_F(SRTPContextTest, ReplaysAreRefusedAcrossSsrcChanges)
{
    Key();
    constexpr uint32_t kOther = 0x55667788;
    std::vector<std::vector<uint8_t>> first, second;
    // 36 packets across the wrap: 65520 to 65535 at counter 0, then 0 to 19 at counter 1. They
    // span fewer than 64 indices, so replays are refused because they were seen and not because
    // they are old.
    for (uint16_t sequence = 65520; sequence != 20; ++sequence)
        first.push_back(Protect(sequence));
    for (uint16_t sequence = 300; sequence != 340; ++sequence)
        second.push_back(Protect(sequence, kOther));
    for (const auto& packet : first)
        ASSERT_TRUE(Accept(packet));
    for (const auto& packet : second)
        ASSERT_TRUE(Accept(packet));
    int replayed = 0;
    for (const auto& packet : first)
        replayed += Accept(packet);
    EXPECT_EQ(replayed, 0) << "replays of the first SSRC after the change";
    // The sender has protected 40 packets of the other SSRC since. Without state for each SSRC it
    // would lose counter 1 here, and the receiver could not authenticate the packet.
    const auto resumed = Protect(20);
    EXPECT_EQ(sender.GetRolloverCounter(), 1u) << "the sender resumes the first stream's ROC";
    ASSERT_TRUE(Accept(resumed));
    // The getter follows the SSRC accepted last: 1 now, and 0 once the other stream goes on below.
    EXPECT_EQ(receiver.GetRolloverCounter(), 1u);
    for (const auto& packet : second)
        replayed += Accept(packet);
    EXPECT_EQ(replayed, 0) << "replays of the second SSRC after changing back";
    EXPECT_TRUE(Accept(Protect(340, kOther)));
    EXPECT_EQ(receiver.GetRolloverCounter(), 0u);
}

// The state of at most kMaxStreams SSRCs is kept; a further SSRC drops the
// one used least recently, whose old packets then count as a new stream.
TEST_F(SRTPContextTest, TheLeastRecentlyUsedSsrcIsDroppedBeyondTheBound)
{
    Key();
    std::vector<std::vector<uint8_t>> packets;
    // The bound is inclusive, which makes one SSRC more than the receiver keeps.
    for (uint32_t i = 0; i <= CSRTPContext::kMaxStreams; ++i)
        packets.push_back(Protect(100, kSsrc + i));
    for (size_t i = 0; i < CSRTPContext::kMaxStreams; ++i)
        ASSERT_TRUE(Accept(packets[i]));
    ASSERT_TRUE(Accept(Protect(101, kSsrc))); // the first SSRC is used again
    // The table is full by now, so this SSRC takes the place of the second, the one unused for
    // longest.
    ASSERT_TRUE(Accept(packets.back()));
    // The kept SSRCs are tested before packets[1]. Accepting that one starts a new stream and so
    // pushes out another, which would spoil these refusals.
    for (size_t i = 2; i < packets.size(); ++i)
        EXPECT_FALSE(Accept(packets[i])) << "SSRC " << i << " kept";
    EXPECT_FALSE(Accept(packets[0])) << "the first SSRC kept";
    EXPECT_TRUE(Accept(packets[1])) << "the second SSRC was used least recently and dropped";
}

TEST_F(SRTPContextTest, SrtcpReplaysAreRefusedPerSsrc)
{
    Key(eCS_AES_CM_128_HMAC_SHA1_80, 0, SRTP_PROTOCOL_SRTCP);
    CSRTPContext otherSender;
    otherSender.Initialize(Params(eCS_AES_CM_128_HMAC_SHA1_80), SRTP_PROTOCOL_SRTCP);
    std::vector<std::vector<uint8_t>> first;
    // Indices 0 to 79, enough to put index 0 outside a 64-index window if both SSRCs shared one.
    for (int i = 0; i < 80; ++i)
        first.push_back(Transform(sender, RtcpPacket(kSsrc), true));
    for (const auto& packet : first)
        ASSERT_TRUE(Accept(packet));
    // This sender has sent nothing yet, so its packet carries index 0.
    const auto other = Transform(otherSender, RtcpPacket(0x55667788), true);
    EXPECT_TRUE(Accept(other)) << "index 0 of another SSRC is not old";
    // The last 40 have indices 40 to 79, all inside the window, so each must be refused as already
    // seen.
    for (size_t i = first.size() - 40; i < first.size(); ++i)
        EXPECT_FALSE(Accept(first[i])) << i;
    EXPECT_TRUE(Accept(Transform(sender, RtcpPacket(kSsrc), true)));
    EXPECT_FALSE(Accept(other));
}
