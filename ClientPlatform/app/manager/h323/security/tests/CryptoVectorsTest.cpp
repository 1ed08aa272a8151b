// The security layer's primitives against vectors computed here with
// OpenSSL directly: the key derivation, the integrity check value, counter
// mode, DES and its ciphertext stealing, and the password filters.
#include "manager/h323/security/AESEncrypter.h"
#include "manager/h323/security/CryptoAgent.h"
#include "manager/h323/security/DES.h"
#include "manager/h323/security/H235PRF.h"
#include "manager/h323/security/ICVProcessor.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>

#include <cstring>
#include <string>
#include <vector>

using namespace H323;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Hmac(const Bytes& key, const Bytes& data)
{
    Bytes out(20);
    unsigned int length = 20;
    HMAC(EVP_sha1(), key.data(), int(key.size()), data.data(), data.size(), out.data(), &length);
    return out;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Sequence(size_t n, uint8_t start)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(start + i * 7);
    return out;
}

// One AES-128 block, independently of the encrypter's block function.
Bytes AesBlock(const uint8_t key[16], const Bytes& block)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(32);
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, block.data(), 16);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(16);
    return out;
}

// OpenSSL's DES-ECB through the process's own default library context.
Bytes OpenSslDes(const Bytes& key, const Bytes& block)
{
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    EXPECT_NE(legacy, nullptr);
    EXPECT_NE(base, nullptr);
    EVP_CIPHER* des = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(16);
    int n = 0;
    EVP_EncryptInit_ex(ctx, des, nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, block.data(), 8);
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(des);
    out.resize(8);
    return out;
}

Bytes Hex(const char* text)
{
    Bytes out;
    for (size_t i = 0; text[i] != 0 && text[i + 1] != 0; i += 2)
        out.push_back(uint8_t(std::stoi(std::string(text + i, 2), nullptr, 16)));
    return out;
}

} // namespace

TEST(CryptoVectors, KeyDerivationIsPSha1OfTheSecretAndSeed)
{
    const Bytes secret = Sequence(20, 1);
    const Bytes seed = Concat(Bytes{'H', '2', '3', '5', 'A', 'U', 'T', 'H'}, Sequence(8, 90));
    struct SCase {
        size_t length;
        Bytes expected;
    };
    const Bytes a1 = Hmac(secret, seed);
    const Bytes a2 = Hmac(secret, a1);
    const Bytes first = Hmac(secret, Concat(a1, seed));
    const Bytes second = Hmac(secret, Concat(a2, seed));
    const SCase cases[] = {{20, first},
                           {16, Bytes(first.begin(), first.begin() + 16)},
                           {26, Concat(first, Bytes(second.begin(), second.begin() + 6))}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.length);
        H235PRF prf(c.length);
        Bytes out(c.length, 0xEE);
        EXPECT_EQ(prf.Compute(secret.data(), int(secret.size()), seed.data(), seed.size(), out.data(), out.size()), 0);
        EXPECT_EQ(out, c.expected);
    }
    H235PRF prf(20);
    Bytes out(20, 0xEE);
    prf.Compute(secret.data(), 0, seed.data(), seed.size(), out.data(), 20);
    EXPECT_EQ(out, Bytes(20, 0)) << "an empty secret leaves zeros";
}

TEST(CryptoVectors, CheckValueIsHmacSha1Over96BitsOfTheZeroedField)
{
    const Bytes keyBytes = Sequence(20, 3);
    const ICVProcessor icv(CryptoKey(20, keyBytes.data()));
    const Bytes placeholder(12, 0xA5);
    Bytes message = Concat(Concat(Sequence(30, 5), placeholder), Sequence(9, 77));
    Bytes zeroed = message;
    std::memset(zeroed.data() + 30, 0, 12);
    const Bytes mac = Hmac(keyBytes, zeroed);

    uint8_t out[12] = {};
    ASSERT_EQ(icv.GenerateICV(message.data(), int(message.size()), placeholder.data(), 12, out), 0);
    EXPECT_EQ(Bytes(out, out + 12), Bytes(mac.begin(), mac.begin() + 12));
    EXPECT_EQ(Bytes(message.begin() + 30, message.begin() + 42), Bytes(out, out + 12));

    Bytes received = message;
    EXPECT_EQ(icv.AuthenticateICV(received.data(), int(received.size()), out, 12), 0);
    Bytes tampered = message;
    tampered[2] ^= 1;
    EXPECT_EQ(icv.AuthenticateICV(tampered.data(), int(tampered.size()), out, 12), 3);
}

TEST(CryptoVectors, CheckValueRefusals)
{
    const ICVProcessor icv(CryptoKey(20, Sequence(20, 3).data()));
    const Bytes placeholder(12, 0xA5);
    const Bytes twice = Concat(Concat(Concat(Sequence(4, 1), placeholder), Sequence(4, 50)), placeholder);
    uint8_t out[12];
    Bytes message = twice;
    EXPECT_EQ(icv.GenerateICV(message.data(), int(message.size()), placeholder.data(), 12, out), 1);
    EXPECT_EQ(message, twice) << "left unchanged";
    EXPECT_EQ(icv.AuthenticateICV(message.data(), int(message.size()), placeholder.data(), 12), 1);
    Bytes none = Sequence(40, 1);
    EXPECT_EQ(icv.GenerateICV(none.data(), int(none.size()), placeholder.data(), 12, out), 2);
    EXPECT_EQ(icv.GenerateICV(none.data(), 0, placeholder.data(), 12, out), 2);
    EXPECT_EQ(icv.GenerateICV(none.data(), int(none.size()), nullptr, 12, out), 5);
    Bytes once = Concat(Sequence(4, 1), placeholder);
    EXPECT_EQ(icv.GenerateICV(once.data(), int(once.size()), placeholder.data(), 12, nullptr), 4);
    // A partial match just before the real one still finds it.
    Bytes partial = Concat(Concat(Bytes{0xA5, 0xA5, 0x01}, placeholder), Bytes{2});
    EXPECT_EQ(icv.GenerateICV(partial.data(), int(partial.size()), placeholder.data(), 12, out), 0);
}

TEST(CryptoVectors, CounterModeBlocksAndDirectionPrefixes)
{
    const Bytes keyBytes = Sequence(20, 11);
    AESEncrypter encrypter(CryptoKey(20, keyBytes.data()));
    const Bytes ivBlock = Concat(Sequence(12, 40), Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    const Bytes plain = Sequence(17, 9);
    Bytes out(17);
    ASSERT_EQ(encrypter.EncryptWithIV(plain.data(), 17, ivBlock.data(), out.data()), 0);

    Bytes counter = Concat(Concat(Bytes{0x5C, 0x5C}, Sequence(12, 40)), Bytes{0, 0});
    const Bytes k0 = AesBlock(keyBytes.data(), counter);
    counter[15] = 1;
    const Bytes k1 = AesBlock(keyBytes.data(), counter);
    Bytes expected(17);
    for (size_t i = 0; i < 17; ++i)
        expected[i] = uint8_t(plain[i] ^ (i < 16 ? k0[i] : k1[i - 16]));
    EXPECT_EQ(out, expected) << "a 17-byte input uses block counters 0 and 1";

    uint8_t iv[12];
    Bytes sealed(17);
    encrypter.EncryptWithNewIV(plain.data(), 17, iv, sealed.data());
    EXPECT_EQ(encrypter.LastCounter().Word(0) >> 16, AESEncrypter::kOwnPrefix);
    Bytes back(17);
    const Bytes peerBlock = Concat(Bytes(iv, iv + 12), Bytes(4, 0));
    encrypter.EncryptWithIV(sealed.data(), 17, peerBlock.data(), back.data());
    EXPECT_NE(back, plain) << "0x5C5C does not undo 0x3636";
    Block128 own = encrypter.LastCounter();
    EXPECT_EQ(own.Word(0) >> 16, AESEncrypter::kPeerPrefix);

    uint8_t iv2[12];
    encrypter.EncryptWithNewIV(plain.data(), 17, iv2, sealed.data());
    EXPECT_NE(std::memcmp(iv, iv2, 10), 0) << "the random words of new IVs differ";
}

TEST(CryptoVectors, DesMatchesTheStandardAndOpenSsl)
{
    struct SCase {
        const char* key;
        const char* plain;
        const char* cipher; // empty: only against OpenSSL
    };
    const SCase cases[] = {
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0000000000000000", "0000000000000000", "8ca64de9c1b123a7"},
        {"fedcba9876543210", "00112233445566ff", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        const Bytes key = Hex(c.key), plain = Hex(c.plain);
        uint8_t out[8], back[8];
        ASSERT_TRUE(DESEncryptBlock(plain.data(), out, key.data()));
        EXPECT_EQ(Bytes(out, out + 8), OpenSslDes(key, plain));
        if (*c.cipher != 0)
            EXPECT_EQ(Bytes(out, out + 8), Hex(c.cipher));
        ASSERT_TRUE(DESDecryptBlock(out, back, key.data()));
        EXPECT_EQ(Bytes(back, back + 8), plain);
    }
}

TEST(CryptoVectors, TwentyBytesAreTwoBlocksAndAStolenTail)
{
    const Bytes key = Hex("0123456789abcdef");
    const Bytes plain = Sequence(20, 21);
    Bytes data = plain;
    ASSERT_TRUE(CCryptoAgent::EncryptStealing(data.data(), data.size(), key.data()));
    ASSERT_EQ(data.size(), 20u);

    const Bytes c0 = OpenSslDes(key, Bytes(plain.begin(), plain.begin() + 8));
    const Bytes c1 = OpenSslDes(key, Bytes(plain.begin() + 8, plain.begin() + 16));
    const Bytes stolen =
        OpenSslDes(key, Concat(Bytes(plain.begin() + 16, plain.end()), Bytes(c1.begin() + 4, c1.end())));
    EXPECT_EQ(data, Concat(Concat(c0, stolen), Bytes(c1.begin(), c1.begin() + 4)));

    Bytes exact = Sequence(16, 3);
    ASSERT_TRUE(CCryptoAgent::EncryptStealing(exact.data(), 16, key.data()));
    EXPECT_EQ(Bytes(exact.begin(), exact.begin() + 8), OpenSslDes(key, Sequence(8, 3)));
    Bytes shortInput = Sequence(7, 3);
    EXPECT_FALSE(CCryptoAgent::EncryptStealing(shortInput.data(), 7, key.data()));
    EXPECT_EQ(shortInput, Sequence(7, 3)) << "less than a block is not sent in clear as if encrypted";
}

TEST(CryptoVectors, PasswordFilters)
{
    struct SCase {
        const char* password;
        int algorithm;
        Bytes key;
    };
    const SCase cases[] = {
        {"abcdefgh", 1, {uint8_t('a' ^ 'h'), 'b', 'c', 'd', 'e', 'f', 'g', 0, 0}},
        {"A", 2, {0x82, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"\xC1", 2, {0x82, 0, 0, 0, 0, 0, 0, 0, 0}}, // (2 * 193) mod 256
        {"abcdefghi",
         2,
         {uint8_t(('a' * 2) ^ ('i' * 2)), 'b' * 2, 'c' * 2, 'd' * 2, 'e' * 2, 'f' * 2, 'g' * 2, 'h' * 2, 0}},
        {"1a-Z9", 0, {'1', 2, 9, '9', '1', 'a', '-', 0, 0}},
        {"5551234", 0, {'5', '5', '5', '1', '2', '3', '4', 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " " + std::to_string(c.algorithm));
        uint8_t key[CCryptoAgent::kKeyLength];
        std::memset(key, 0xEE, sizeof key);
        CCryptoAgent::_filterPassword(c.password, key, c.algorithm);
        EXPECT_EQ(Bytes(key, key + 9), c.key);
    }
}

TEST(CryptoVectors, CounterBlockArithmetic)
{
    const uint8_t bytes[16] = {0x80, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF};
    struct SCase {
        const char* name;
        int right, left;
        const char* hex;
    };
    const SCase cases[] = {
        {"right 16", 16, 0, "0000800000010000000200000003ffff"},
        {"right 36", 36, 0, "00000000080000001000000020000000"},
        {"left 4", 0, 4, "00000010000000200000003ffffffff0"},
        {"left 100", 0, 100, "fffffff0000000000000000000000000"},
        {"right 128", 128, 0, "00000000000000000000000000000000"},
        {"negative", -1, -5, "80000001000000020000000400000000"}, // then +1 below
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Block128 b;
        b.Load(bytes);
        if (c.right != 0)
            b.ShiftRight(c.right);
        if (c.left != 0)
            b.ShiftLeft(c.left);
        if (c.right < 0)
            b.Increment(); // the low word's carry runs into the next one
        EXPECT_STREQ(b.Hex(), c.hex);
    }
    Block128 top(0);
    top.AddToTop(0x3636);
    EXPECT_STREQ(top.Hex(), "36360000000000000000000000000000");
    Block128 b;
    b.Load(bytes);
    EXPECT_EQ(std::memcmp(b.Serialise(), bytes, 16), 0);
    b.ClearLow16();
    EXPECT_EQ(b.Word(3), 0xFFFF0000u);
}
