// Interoperation with libsrtp2 both ways: packets this side protects are
// unprotected by libsrtp2 and the reverse, for both suites, SRTP and SRTCP,
// with SRTCP encryption on and off, across a roll-over and with CSRCs and a
// header extension in the clear part.
#include "testing/SrtpPeer.h"
#include "media/srtp/SRTPContext.h"
#include "media/srtp/tests/SRTPTestPackets.h"

#include <gtest/gtest.h>

using namespace WEQMedia;
using srtptest::kMasterKey;
using srtptest::kMasterSalt;
using srtptest::Params;
using srtptest::RtcpPacket;
using srtptest::RtpPacket;
using srtptest::Transform;

namespace {

// One run's settings, from which both the local contexts and the libsrtp2 peer are set up; the two
// sides must agree or authentication fails.
struct Case {
    bool shortTag;
    bool encryptSrtcp;
};

class SRTPInteropTest : public ::testing::TestWithParam<Case> {
protected:
    int32_t Suite() const { return GetParam().shortTag ? eCS_AES_CM_128_HMAC_SHA1_32 : eCS_AES_CM_128_HMAC_SHA1_80; }
    // Option 2 turns SRTCP encryption off, matching the false encryptSrtcp that PeerOptions passes
    // on. SRTP stays encrypted either way.
    int32_t Options() const { return GetParam().encryptSrtcp ? 0 : 2; }
    SrtpPeer::Options PeerOptions() const { return {GetParam().shortTag, GetParam().encryptSrtcp}; }

    // The RTP packets of one stream: across the sequence-number wrap, some
    // with CSRCs or a header extension.
    static std::vector<std::vector<uint8_t>> Stream(uint32_t ssrc)
    {
        std::vector<std::vector<uint8_t>> packets;
        int n = 0;
        // Twelve packets, 65530 to 65535 and 0 to 5, with n choosing the shape; -1 means no
        // extension. For example, n = 1 gives 37 payload bytes with 2 CSRCs, n = 2 gives 37 with a
        // 3-word extension, and n = 9 gives 160 with 2 CSRCs.
        for (uint16_t sequence = 65530; sequence != 6; ++sequence, ++n)
            packets.push_back(
                RtpPacket(sequence, ssrc, n % 3 == 0 ? 160 : 37, n % 4 == 1 ? 2 : 0, n % 5 == 2 ? 3 : -1));
        return packets;
    }
};

} // namespace

TEST_P(SRTPInteropTest, SrtpProtectedHereIsUnprotectedByLibsrtp)
{
    CSRTPContext tx;
    tx.Initialize(Params(Suite(), Options()), SRTP_PROTOCOL_SRTP);
    // One peer serves the whole stream, since it has to follow the roll-over just as the local
    // context does.
    SrtpPeer peer(SrtpPeer::Inbound, kMasterKey, kMasterSalt, PeerOptions());
    for (const auto& plain : Stream(0xCAFE0001)) {
        auto wire = Transform(tx, plain, true);
        ASSERT_FALSE(wire.empty());
        int length = static_cast<int>(wire.size());
        // The peer works in place and lowers length to the plain size, so the vector is cut to it
        // before the comparison.
        ASSERT_EQ(peer.Unprotect(wire.data(), &length), 0) << "sequence " << (plain[2] << 8 | plain[3]);
        wire.resize(static_cast<size_t>(length));
        EXPECT_EQ(wire, plain);
    }
}

TEST_P(SRTPInteropTest, SrtpProtectedByLibsrtpIsUnprotectedHere)
{
    CSRTPContext rx;
    rx.Initialize(Params(Suite(), Options()), SRTP_PROTOCOL_SRTP);
    SrtpPeer peer(SrtpPeer::Outbound, kMasterKey, kMasterSalt, PeerOptions());
    for (const auto& plain : Stream(0xCAFE0002)) {
        std::vector<uint8_t> wire = plain;
        // The tag is appended in place, so room for the longest trailer must exist before the
        // call, while length still gives the plain size only.
        wire.resize(plain.size() + SRTP_MAX_TRAILER_LEN);
        int length = static_cast<int>(plain.size());
        ASSERT_EQ(peer.Protect(wire.data(), &length), 0);
        wire.resize(static_cast<size_t>(length));
        EXPECT_EQ(Transform(rx, wire, false), plain) << "sequence " << (plain[2] << 8 | plain[3]);
    }
}

TEST_P(SRTPInteropTest, SrtcpBothWays)
{
    CSRTPContext tx, rx;
    tx.Initialize(Params(Suite(), Options()), SRTP_PROTOCOL_SRTCP);
    rx.Initialize(Params(Suite(), Options()), SRTP_PROTOCOL_SRTCP);
    SrtpPeer inbound(SrtpPeer::Inbound, kMasterKey, kMasterSalt, PeerOptions());
    SrtpPeer outbound(SrtpPeer::Outbound, kMasterKey, kMasterSalt, PeerOptions());
    // The same report is sent five times. The SRTCP index rises with each packet, so none of them
    // is a replay to the receiving side.
    for (int i = 0; i < 5; ++i) {
        const auto plain = RtcpPacket(0xBEEF0000u);
        auto wire = Transform(tx, plain, true);
        int length = static_cast<int>(wire.size());
        ASSERT_EQ(inbound.UnprotectRtcp(wire.data(), &length), 0) << i;
        wire.resize(static_cast<size_t>(length));
        EXPECT_EQ(wire, plain);

        // Starts again from the plain report, since wire now holds the output of the first
        // direction.
        std::vector<uint8_t> theirs = plain;
        theirs.resize(plain.size() + SRTP_MAX_TRAILER_LEN);
        length = static_cast<int>(plain.size());
        ASSERT_EQ(outbound.ProtectRtcp(theirs.data(), &length), 0);
        theirs.resize(static_cast<size_t>(length));
        EXPECT_EQ(Transform(rx, theirs, false), plain) << i;
    }
}

// Both tag lengths with SRTCP encryption on and off. The generated names must be unique and hold
// only letters, digits and underscores, as in Sha1_32_SrtcpClear.
INSTANTIATE_TEST_SUITE_P(Suites, SRTPInteropTest,
                         ::testing::Values(Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}),
                         [](const testing::TestParamInfo<Case>& info) {
                             // The first part is made a std::string because two character pointers
                             // cannot be joined with +.
                             return std::string(info.param.shortTag ? "Sha1_32" : "Sha1_80") +
                                    (info.param.encryptSrtcp ? "_SrtcpEncrypted" : "_SrtcpClear");
                         });
