// The transforms: RFC 3711 appendix B vectors, the AES block interface's
// and the authenticator's result codes.
#include "media/srtp/AES128CTRAlgorithm.h"
#include "media/srtp/AESBlock.h"
#include "media/srtp/AESCounterMode.h"
#include "media/srtp/NullTransforms.h"
#include "media/srtp/SRTPHMACSHA1Algorithm.h"
#include "media/srtp/SRTPKeyDerivation.h"
#include "media/srtp/tests/SRTPTestPackets.h"

#include <gtest/gtest.h>

using namespace WEQMedia;
using srtptest::FromHex;
using srtptest::kMasterKey;
using srtptest::kMasterSalt;

namespace {

// Derives one session key from the RFC's master key and salt. It uses EXPECT and not ASSERT
// because gtest's fatal checks return without a value and so need a void function.
std::vector<uint8_t> Derive(int label, int length)
{
    AESKeyInstance master;
    EXPECT_EQ(AESMakeKey(&master, AES_DIR_ENCRYPT, 128, kMasterKey), AES_TRUE);
    std::vector<uint8_t> out(static_cast<size_t>(length));
    EXPECT_TRUE(DeriveSessionKey(master, kMasterSalt, label, out.data(), length));
    return out;
}

} // namespace

TEST(SRTPTransformsTest, KeyDerivationReproducesRfc3711B3)
{
    EXPECT_EQ(Derive(SRTP_LABEL_ENCRYPTION, 16), FromHex("C61E7A93744F39EE10734AFE3FF7A087"));
    EXPECT_EQ(Derive(SRTP_LABEL_SALT, 14), FromHex("30CBBC08863D8C85D49DB34A9AE1"));
    // 20 bytes are more than one 16-byte AES block, so this case also covers output that continues
    // into a second block.
    EXPECT_EQ(Derive(SRTP_LABEL_AUTHENTICATION, 20), FromHex("CEBE321F6FF7716B6FD4AB49AF256A156D38BAA4"));
}

TEST(SRTPTransformsTest, CounterModeReproducesRfc3711B2Keystream)
{
    const std::vector<uint8_t> key = FromHex("2B7E151628AED2A6ABF7158809CF4F3C");
    const std::vector<uint8_t> salt = FromHex("F0F1F2F3F4F5F6F7F8F9FAFBFCFD");
    AESCounterMode ctr;
    ASSERT_TRUE(ctr.SetKey(key.data(), salt.data()));
    // The last vector is block 0xFF01, so 0xFF02 blocks are needed. That also takes the block
    // counter through the carry from 0xFEFF to 0xFF00.
    const int blocks = 0xFF02;
    // Counter mode XORs the keystream onto its input, so zeros give the keystream itself.
    std::vector<uint8_t> zeros(blocks * 16), stream(zeros.size());
    ASSERT_TRUE(ctr.Apply(0, 0, zeros.data(), static_cast<int>(zeros.size()), stream.data()));
    const auto block = [&](int n) {
        return std::vector<uint8_t>(stream.begin() + n * 16, stream.begin() + n * 16 + 16);
    };
    EXPECT_EQ(block(0), FromHex("E03EAD0935C95E80E166B16DD92B4EB4"));
    EXPECT_EQ(block(1), FromHex("D23513162B02D0F72A43A2FE4A5F97AB"));
    EXPECT_EQ(block(2), FromHex("41E95B3BB0A2E8DD477901E4FCA894C0"));
    EXPECT_EQ(block(0xFEFF), FromHex("EC8CDF7398607CB0F2D21675EA9EA1E4"));
    EXPECT_EQ(block(0xFF00), FromHex("362B7C3C6773516318A077D7FC5073AE"));
    EXPECT_EQ(block(0xFF01), FromHex("6A2CC3787889374FBEB4C81B17BA6C44"));
}

TEST(SRTPTransformsTest, AesBlockInterfaceResultCodes)
{
    AESKeyInstance key;
    // Each call has one bad argument, and the code names which: the instance, the direction or the
    // key length in bits.
    EXPECT_EQ(AESMakeKey(nullptr, AES_DIR_ENCRYPT, 128, kMasterKey), AES_BAD_KEY_INSTANCE);
    EXPECT_EQ(AESMakeKey(&key, 2, 128, kMasterKey), AES_BAD_KEY_DIR);
    EXPECT_EQ(AESMakeKey(&key, AES_DIR_ENCRYPT, 100, kMasterKey), AES_BAD_KEY_MAT);

    AESCipherInstance cipher;
    uint8_t in[40] = {}, out[40] = {};
    // The failed calls above must not have left a usable key behind.
    EXPECT_EQ(AESBlockEncrypt(&cipher, &key, in, 128, out), AES_BAD_CIPHER_STATE) << "no key made";
    ASSERT_EQ(AESMakeKey(&key, AES_DIR_ENCRYPT, 128, kMasterKey), AES_TRUE);
    EXPECT_EQ(AESBlockEncrypt(nullptr, &key, in, 128, out), AES_BAD_CIPHER_STATE);
    // A length of zero or below is no error; it processes nothing and returns 0.
    EXPECT_EQ(AESBlockEncrypt(&cipher, &key, in, 0, out), 0);
    EXPECT_EQ(AESBlockEncrypt(&cipher, &key, in, -8, out), 0);
    // Lengths and results are in bits. 300 holds two blocks of 128, so 256 are processed and 44
    // are left alone.
    EXPECT_EQ(AESBlockEncrypt(&cipher, &key, in, 300, out), 256) << "whole blocks only";
    cipher.mode = 9;
    EXPECT_EQ(AESBlockEncrypt(&cipher, &key, in, 128, out), AES_BAD_CIPHER_STATE);
    AESKeyInstance decryptKey;
    ASSERT_EQ(AESMakeKey(&decryptKey, AES_DIR_DECRYPT, 256, FromHex(std::string(64, '1')).data()), AES_TRUE);
    // A valid mode is restored so that only the key's direction can cause the refusal below. The
    // ECB test after it relies on this mode too.
    cipher.mode = AES_MODE_ECB;
    EXPECT_EQ(AESBlockEncrypt(&cipher, &decryptKey, in, 128, out), AES_BAD_CIPHER_STATE);

    // FIPS-197 appendix C.1 through ECB.
    AESKeyInstance fips;
    ASSERT_EQ(AESMakeKey(&fips, AES_DIR_ENCRYPT, 128, FromHex("000102030405060708090a0b0c0d0e0f").data()), AES_TRUE);
    const std::vector<uint8_t> plain = FromHex("00112233445566778899aabbccddeeff");
    ASSERT_EQ(AESBlockEncrypt(&cipher, &fips, plain.data(), 128, out), 128);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(SRTPTransformsTest, CipherInitializeRefusesBadLengthsAndStaysUnkeyed)
{
    AES128CTRAlgorithm cipher;
    EXPECT_EQ(cipher.Initialize(kMasterKey, 15, kMasterSalt, 14, SRTP_PROTOCOL_SRTP), 2);
    EXPECT_EQ(cipher.Initialize(kMasterKey, 16, kMasterSalt, 13, SRTP_PROTOCOL_SRTP), 2);
    uint8_t data[8] = {}, out[8];
    // Both failed calls must leave the cipher without a key, which is reported as 3.
    EXPECT_EQ(cipher.Encrypt(out, RTPPacketData(1, 1, 0, data, 8)), 3);
    // Null data gives 1 although the key is missing as well, so the data pointer is checked first.
    EXPECT_EQ(cipher.Encrypt(out, RTPPacketData(1, 1, 0, nullptr, 8)), 1);
    EXPECT_EQ(cipher.Initialize(kMasterKey, 16, nullptr, 0, SRTP_PROTOCOL_SRTP), 0) << "no salt is salt 0";
    EXPECT_EQ(cipher.Encrypt(out, RTPPacketData(1, 1, 0, data, 0)), 0);
}

TEST(SRTPTransformsTest, AuthenticatorResultCodesAndRocCoverage)
{
    SRTPHMACSHA1Algorithm hmac;
    // One argument is wrong in each of these three calls: the key length gives 2, the salt length
    // 3 and a tag of 8 bytes 4.
    EXPECT_EQ(hmac.Initialize(kMasterKey, 15, kMasterSalt, 14, SRTP_PROTOCOL_SRTP, 10), 2);
    EXPECT_EQ(hmac.Initialize(kMasterKey, 16, kMasterSalt, 15, SRTP_PROTOCOL_SRTP, 10), 3);
    EXPECT_EQ(hmac.Initialize(kMasterKey, 16, kMasterSalt, 14, SRTP_PROTOCOL_SRTP, 8), 4);
    ASSERT_EQ(hmac.Initialize(kMasterKey, 16, kMasterSalt, 14, SRTP_PROTOCOL_SRTP, 4), 0);

    uint8_t packet[24] = {0x80, 0, 0, 1};
    EXPECT_EQ(hmac.AuthCompute(packet, RTPPacketData(1, 1, 0, nullptr, 20)), -1);
    EXPECT_EQ(hmac.AuthCompute(packet, RTPPacketData(1, 1, 0, packet, 0)), -1);
    // The tag goes directly behind the 20 covered bytes, into bytes 20 to 23, which the buffer
    // must have room for.
    ASSERT_EQ(hmac.AuthCompute(packet, RTPPacketData(1, 1, 0, packet, 20)), 0);
    const std::vector<uint8_t> tagRoc0(packet + 20, packet + 24);
    // Verification takes the length with the tag included, 20 + 4.
    EXPECT_EQ(hmac.AuthVerify(nullptr, RTPPacketData(1, 1, 0, packet, 24)), 0) << "4-byte tag";
    // Only the roll-over counter differs. A mismatch gives 1, while unusable input gives -1.
    EXPECT_EQ(hmac.AuthVerify(nullptr, RTPPacketData(1, 1, 1, packet, 24)), 1) << "ROC is authenticated";
    EXPECT_EQ(hmac.AuthVerify(nullptr, RTPPacketData(1, 1, 0, packet, 4)), -1) << "length equal to the tag";
    EXPECT_EQ(hmac.AuthVerify(nullptr, RTPPacketData(1, 1, 0, nullptr, 24)), -1);
    // Overwrites the tag in place, which is why the one for counter 0 was copied out first.
    ASSERT_EQ(hmac.AuthCompute(packet, RTPPacketData(1, 1, 1, packet, 20)), 0);
    EXPECT_NE(std::vector<uint8_t>(packet + 20, packet + 24), tagRoc0);

    NullHMACAlgorithm none;
    // With no tag to look for, even a 2-byte packet passes.
    EXPECT_EQ(none.AuthVerify(nullptr, RTPPacketData(1, 1, 0, packet, 2)), 0);
    NullAlgorithm copy;
    uint8_t out[24] = {};
    EXPECT_EQ(copy.Encrypt(out, RTPPacketData(1, 1, 0, packet, 24)), 0);
    EXPECT_EQ(0, std::memcmp(out, packet, 24));
}
