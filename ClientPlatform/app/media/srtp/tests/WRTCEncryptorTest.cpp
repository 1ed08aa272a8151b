// The engine's hooks: each finds the channel's call and runs the context of
// its direction and protocol; any failure leaves the output length 0.
#include "media/srtp/WRTCEncryptor.h"
#include "testing/LogCapture.h"
#include "media/srtp/tests/SRTPTestPackets.h"

#include <gtest/gtest.h>

#include <map>

using namespace WEQMedia;

namespace {

// Stands in for the engine's channel table: a channel missing from the map gives a null pointer,
// the case the channel 4 step below depends on.
class FakeCalls : public ISRTPCallLookup {
public:
    std::shared_ptr<SRTPCallContexts> GetByChannelID(int channel) override
    {
        auto found = calls.find(channel);
        return found == calls.end() ? nullptr : found->second;
    }
    std::map<int, std::shared_ptr<SRTPCallContexts>> calls;
};

// All four contexts get the same parameters, so what the transmit side protects the receive side
// of the same call can open, and one call serves as both ends.
std::shared_ptr<SRTPCallContexts> KeyedCall()
{
    auto call = std::make_shared<SRTPCallContexts>();
    const SRTPCryptoParams params = srtptest::Params(eCS_AES_CM_128_HMAC_SHA1_80);
    call->transmitSRTP.Initialize(params, SRTP_PROTOCOL_SRTP);
    call->receiveSRTP.Initialize(params, SRTP_PROTOCOL_SRTP);
    call->transmitSRTCP.Initialize(params, SRTP_PROTOCOL_SRTCP);
    call->receiveSRTCP.Initialize(params, SRTP_PROTOCOL_SRTCP);
    return call;
}

} // namespace

TEST(WRTCEncryptorTest, HooksRunTheirContextsAndDropEveryFailure)
{
    LogCapture log;
    FakeCalls calls;
    calls.calls[3] = KeyedCall();
    CWRTCEncryptor encryptor(calls);

    std::vector<uint8_t> rtp = srtptest::RtpPacket(10, 0x1234, 160);
    // The 14 spare bytes hold the largest growth tested here; RTP uses 10 of them.
    std::vector<uint8_t> wire(rtp.size() + 14), back(wire.size());
    // Starting at -1 shows that the hook itself wrote the length, since a hook reports success or
    // failure only through it.
    int length = -1;
    encryptor.encrypt(3, rtp.data(), wire.data(), static_cast<int>(rtp.size()), &length);
    // The suite appends an 80-bit authentication tag, which is 10 bytes.
    ASSERT_EQ(length, static_cast<int>(rtp.size()) + 10);
    int plain = -1;
    encryptor.decrypt(3, wire.data(), back.data(), length, &plain);
    ASSERT_EQ(plain, static_cast<int>(rtp.size()));
    EXPECT_EQ(0, std::memcmp(back.data(), rtp.data(), rtp.size()));
    // The bytes are the same valid packet as before, so only the receive context's memory of
    // packets already accepted can turn it down.
    encryptor.decrypt(3, wire.data(), back.data(), length, &plain);
    EXPECT_EQ(plain, 0) << "replay dropped";

    std::vector<uint8_t> rtcp = srtptest::RtcpPacket(0x1234);
    std::vector<uint8_t> rtcpWire(rtcp.size() + 14), rtcpBack(rtcpWire.size());
    encryptor.encrypt_rtcp(3, rtcp.data(), rtcpWire.data(), static_cast<int>(rtcp.size()), &length);
    // SRTCP adds a 4-byte word with the encryption flag and packet index besides the 10-byte tag,
    // hence 14.
    ASSERT_EQ(length, static_cast<int>(rtcp.size()) + 14);
    // Byte 9 lies past the 8 bytes that SRTCP leaves in clear, and one flipped bit is enough to
    // make the tag mismatch.
    rtcpWire[9] ^= 1;
    encryptor.decrypt_rtcp(3, rtcpWire.data(), rtcpBack.data(), length, &plain);
    EXPECT_EQ(plain, 0) << "forged SRTCP dropped";

    // The length still holds the SRTCP size from above, so the 0 must come from this call.
    encryptor.encrypt(4, rtp.data(), wire.data(), static_cast<int>(rtp.size()), &length);
    EXPECT_EQ(length, 0);
    EXPECT_NE(log.Text().find("Cannot locate session with Channel ID: 4"), std::string::npos);

    // Four bytes are fewer than the 12 of a fixed RTP header, so the hook must refuse them
    // although channel 3 has a keyed call.
    uint8_t stub[4] = {0x80};
    encryptor.encrypt(3, stub, wire.data(), 4, &length);
    EXPECT_EQ(length, 0);
    EXPECT_NE(log.Text().find("WEQMedia::CWRTCEncryptor::encrypt: RTP packet shorter than its header"),
              std::string::npos);
}
