// The key exchange against a gatekeeper's side computed here with OpenSSL's
// big numbers, the sessions' keys, the password-based token encryption, and
// a scan of everything logged meanwhile for the secrets.
#include "asn1per/testing/SamplePdus.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "manager/h323/security/CryptoAgent.h"
#include "manager/h323/security/CryptoSession.h"
#include "manager/h323/security/H235PRF.h"
#include "signal/dorvanix/QxASN1.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace H323;

namespace {

using Bytes = std::vector<uint8_t>;
using Bn = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// The modulus for both halves of the exchange. It fills 128 bytes, which is why the shared secrets
// here are written with a fixed length of 128.
const char kPrimeHex[] = "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E34"
                         "04DDEF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6"
                         "F406B7EDEE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381FFFFFFFFFFFFFFFF";
// The four bytes the remote side contributes. They go into each DHRemoteKey and, in the first
// test, form the second half of the key seed.
const uint8_t kRg[4] = {0x10, 0x20, 0x30, 0x40};

// BN_hex2bn allocates the number because p starts as null, and the returned Bn owns and frees it.
// Each call builds a separate copy.
Bn Prime()
{
    BIGNUM* p = nullptr;
    BN_hex2bn(&p, kPrimeHex);
    return Bn(p, BN_free);
}

// Writes n big-endian. With size 0 the result has the minimal length, so leading zero bytes vanish
// and the number 0 gives an empty vector. With a size it is padded on the left: the number 1 with
// size 128 gives 127 zero bytes and then 01.
Bytes ToBytes(const BIGNUM* n, int size = 0)
{
    Bytes out(size_t(size != 0 ? size : BN_num_bytes(n)));
    BN_bn2binpad(n, out.data(), int(out.size()));
    return out;
}

// The gatekeeper's half: y and g^y mod p.
struct SGatekeeper {
    Bn exponent{BN_new(), BN_free};
    Bn publicValue{BN_new(), BN_free};
    SGatekeeper()
    {
        Bn p = Prime(), g(BN_new(), BN_free);
        BN_set_word(g.get(), 2);
        BN_CTX* ctx = BN_CTX_new();
        // Neither the top nor the bottom bit is forced, so the exponent is a random number of at
        // most 200 bits.
        BN_rand(exponent.get(), 200, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
        BN_mod_exp(publicValue.get(), g.get(), exponent.get(), p.get(), ctx);
        BN_CTX_free(ctx);
    }
    // The shared secret from the station's public value.
    Bytes Secret(const DHLocalKey& station) const
    {
        uint8_t value[128];
        // The length goes in as the buffer's capacity and comes back as the number of bytes
        // written, which BN_bin2bn then reads.
        size_t length = sizeof value;
        station.GetPublicValue(value, length);
        Bn peer(BN_bin2bn(value, int(length), nullptr), BN_free), s(BN_new(), BN_free), p = Prime();
        BN_CTX* ctx = BN_CTX_new();
        BN_mod_exp(s.get(), peer.get(), exponent.get(), p.get(), ctx);
        BN_CTX_free(ctx);
        // The fixed length keeps leading zeros. Without it, about one secret in 256 would come out
        // shorter and hash to a different master key.
        return ToBytes(s.get(), 128);
    }
};

Bytes Sha1(const uint8_t* data, size_t length)
{
    Bytes out(20);
    unsigned int n = 0;
    EVP_Digest(data, length, out.data(), &n, EVP_sha1(), nullptr);
    return out;
}

// Recomputes a session key independently of the session: the PRF input is the label's characters,
// without a terminating zero, followed by the 8 seed bytes. The length is given both to the PRF
// object and to its output.
Bytes Derived(size_t length, const Bytes& master, const std::string& label, const uint8_t seed[8])
{
    Bytes input(label.begin(), label.end());
    input.insert(input.end(), seed, seed + 8);
    H235PRF prf(length);
    Bytes out(length);
    prf.Compute(master.data(), int(master.size()), input.data(), input.size(), out.data(), length);
    return out;
}

// Two lower-case digits per byte with no separators, so 0x0A becomes 0a. The log scan below finds
// a hex dump just in this form.
std::string HexText(const uint8_t* data, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 15]);
    }
    return out;
}

} // namespace

TEST(KeyExchange, BothSidesDeriveTheSameKeysAndA127ByteSecretIsPadded)
{
    const SGatekeeper gatekeeper;
    const Bytes remoteValue = ToBytes(gatekeeper.publicValue.get());
    const DHRemoteKey remote(remoteValue.data(), remoteValue.size(), kRg);
    // Station keys until one shared secret has a leading zero byte (one in
    // 256 on average).
    for (int tries = 0; tries < 8192; ++tries) {
        // A new station key per try gives a new secret while the gatekeeper's half stays the same.
        DHLocalKey local;
        ASSERT_TRUE(local.Usable());
        const Bytes expected = gatekeeper.Secret(local);
        // Secrets with a nonzero first byte are skipped, as they would not exercise the padding.
        // The chance that all 8192 tries are skipped is about e to the power of -32.
        if (expected[0] != 0)
            continue;
        const SharedSecret secret(local, remote);
        ASSERT_TRUE(secret.Valid());
        ASSERT_EQ(secret.SecretLength(), 128u);
        // All 128 bytes are compared, the leading zero included, so a secret cut to 127 bytes
        // would fail here.
        EXPECT_EQ(Bytes(secret.Secret(), secret.Secret() + 128), expected);

        uint8_t seed[8];
        // The seed is the station's 4 random bytes followed by the remote side's 4; swapping the
        // halves would derive different keys.
        size_t n = 4;
        ASSERT_TRUE(local.GetRandom(seed, n));
        std::memcpy(seed + 4, kRg, 4);
        const uint8_t sessionId[] = {1, 2, 3};
        EKECryptoSession session(L"1000", L"pw", secret, seed, sessionId, sizeof sessionId);
        // The master key is the SHA-1 digest of the whole padded secret. The same master and seed
        // give both session keys, which differ by label and length: 20 bytes for authentication,
        // 16 for encryption.
        const Bytes master = Sha1(expected.data(), 128);
        EXPECT_EQ(Bytes(session.AuthenticationKey().Value(), session.AuthenticationKey().Value() + 20),
                  Derived(20, master, EKECryptoSession::kAuthenticationLabel, seed));
        EXPECT_EQ(Bytes(session.EncryptionKey().Value(), session.EncryptionKey().Value() + 16),
                  Derived(16, master, EKECryptoSession::kEncryptionLabel, seed));
        // Constructing the session is expected to make it the current one, with no separate call.
        EXPECT_EQ(ICryptoSession::Current(), &session);
        EXPECT_TRUE(session.IsSessionId(sessionId, 3));
        // A matching prefix is not enough: the length has to agree as well.
        EXPECT_FALSE(session.IsSessionId(sessionId, 2));
        return;
    }
    FAIL() << "no secret with a leading zero byte";
}

TEST(KeyExchange, RekeyWithTheSameSeedReproducesTheKeys)
{
    const SGatekeeper gatekeeper;
    const Bytes remoteValue = ToBytes(gatekeeper.publicValue.get());
    DHLocalKey local;
    const SharedSecret secret(local, DHRemoteKey(remoteValue.data(), remoteValue.size(), kRg));
    const uint8_t seed[8] = {1, 2, 3, 4, 5, 6, 7, 8}, other[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    EKECryptoSession session(L"1000", L"pw", secret, seed, nullptr, 0);
    // Copies, because Rekey replaces the keys held in the session and the comparisons below need
    // the first ones.
    const CryptoKey auth = session.AuthenticationKey(), enc = session.EncryptionKey();
    // Going through another seed first proves that Rekey changes the keys. Otherwise a Rekey that
    // did nothing would pass the comparisons after the second call.
    session.Rekey(other);
    EXPECT_NE(std::memcmp(auth.Value(), session.AuthenticationKey().Value(), 20), 0);
    session.Rekey(seed);
    EXPECT_EQ(std::memcmp(auth.Value(), session.AuthenticationKey().Value(), 20), 0);
    EXPECT_EQ(std::memcmp(enc.Value(), session.EncryptionKey().Value(), 16), 0);
}

TEST(KeyExchange, AServerHalfKeyOutOfRangeIsRefused)
{
    DHLocalKey local;
    Bn p = Prime();
    // Subtracts from a duplicate, so p itself stays intact for the other cases.
    const auto minus = [&](unsigned long k) {
        Bn v(BN_dup(p.get()), BN_free);
        BN_sub_word(v.get(), k);
        return ToBytes(v.get());
    };
    const Bn two(BN_new(), BN_free);
    BN_set_word(two.get(), 2);
    struct SCase {
        const char* name;
        Bytes value;
        bool valid;
    };
    // The accepted range is 2 to p-2, tested on both sides of each limit. The values 0, 1, p-1 and
    // p are refused because they confine the shared secret to 0, 1 or p-1 whatever the private
    // exponent is; p+1 acts like 1. Zero is passed as an empty value.
    const SCase cases[] = {{"0", {}, false},
                           {"1", {1}, false},
                           {"p-1", minus(1), false},
                           {"p", ToBytes(p.get()), false},
                           {"p+1",
                            [&] {
                                Bn v(BN_dup(p.get()), BN_free);
                                BN_add_word(v.get(), 1);
                                return ToBytes(v.get());
                            }(),
                            false},
                           {"2", {2}, true},
                           {"p-2", minus(2), true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedSecret secret(local, DHRemoteKey(c.value.data(), c.value.size(), kRg));
        EXPECT_EQ(secret.Valid(), c.valid);
        // A refused value must also leave no secret behind, so the length has to be 0.
        if (!c.valid)
            EXPECT_EQ(secret.SecretLength(), 0u);
    }
}

TEST(KeyExchange, TheEncryptedHalfKeyOpensWithThePasswordDigest)
{
    DHLocalKey local;
    const std::string password = "s3cret";
    const EKEKey eke(local, reinterpret_cast<const uint8_t*>(password.data()), password.size());
    uint8_t iv[12];
    // A capacity of 10 is too small for the 12-byte IV. The call fails but stores the needed size
    // in n, and the second call relies on that value.
    size_t n = 10;
    EXPECT_FALSE(eke.GetIV(iv, n));
    EXPECT_EQ(n, 12u);
    ASSERT_TRUE(eke.GetIV(iv, n));
    uint8_t sealed[128];
    // The same two-step pattern: the failed call replaces 4 with the real length, which the next
    // call and the decryption use.
    size_t length = 4;
    EXPECT_FALSE(eke.GetEncryptedValue(sealed, length));
    ASSERT_TRUE(eke.GetEncryptedValue(sealed, length));

    // The gatekeeper opens it with AES-128-CTR from 0x3636 || IV || 0.
    const Bytes k = Sha1(reinterpret_cast<const uint8_t*>(password.data()), password.size());
    // The other bytes start as zero. After the IV is copied to bytes 2 to 13, bytes 14 and 15 stay
    // zero and serve as the block counter's start.
    uint8_t counter[16] = {0x36, 0x36};
    std::memcpy(counter + 2, iv, 12);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    uint8_t opened[128];
    int out = 0;
    // AES-128 reads the first 16 of the digest's 20 bytes. Counter mode adds no padding, so the
    // first update already returns the whole value.
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, k.data(), counter);
    EVP_DecryptUpdate(ctx, opened, &out, sealed, int(length));
    EVP_CIPHER_CTX_free(ctx);
    uint8_t value[128];
    size_t valueLength = sizeof value;
    ASSERT_EQ(local.GetPublicValue(value, valueLength), 0);
    EXPECT_EQ(Bytes(opened, opened + out), Bytes(value, value + valueLength));

    // A short buffer gives -1 here instead of false, and the needed length is again written back.
    size_t small = 3;
    EXPECT_EQ(local.GetPublicValue(value, small), -1);
    EXPECT_EQ(small, valueLength);
    uint8_t re1[4], re2[4];
    size_t four = 4;
    local.GetRandom(re1, four);
    local.NewRandom(re2, four);
    EXPECT_NE(std::memcmp(re1, re2, 4), 0) << "a new Re (one chance in 2^32 of a false failure)";
}

TEST(KeyExchange, PasswordSessionEncryptsTheEncodedToken)
{
    ASSERT_EQ(QxASN1InitLibrary(), 0u);
    QxASN1Context context;
    ASSERT_EQ(QxASN1InitContext(&context, QX_ASN1_PDUTYPE_H225_CLEARTOKEN), 0u);
    const asn1per::Value token = asn1per::samples::Rrq().Alternative().At("tokens").items.front();
    uint8_t* encoded = nullptr;
    uint32_t encodedLength = 0;
    ASSERT_EQ(QxASN1EncodePDU(&context, &token, &encoded, &encodedLength), 0u);
    // The bytes are copied before the library's buffer is freed, since the encryption below works
    // on them.
    Bytes expected(encoded, encoded + encodedLength);
    QxASN1FreeBuf(&context, encoded);
    uint8_t key[CCryptoAgent::kKeyLength];
    CCryptoAgent::_filterPassword("Pa55word", key, 2);
    // Encrypts in place without changing the length, so expected now holds the ciphertext the
    // session has to produce.
    ASSERT_TRUE(CCryptoAgent::EncryptStealing(expected.data(), expected.size(), key));

    Utils::CStringW scrambled(L"Pa55word");
    // The session takes the password in scrambled form, while the reference key above comes from
    // the plain text. Equal output shows that the session undoes the scrambling.
    Utils::ScrambleText(scrambled);
    PwdSymEncSession session(L"1000", scrambled);
    session.Encrypt(token);
    ASSERT_EQ(session.OutputLength(), expected.size());
    Bytes copy(expected.size());
    ASSERT_TRUE(session.CopyOutput(copy.data(), copy.size()));
    EXPECT_EQ(copy, expected);
    // A requested length of 300 must be refused, whereas copying zero bytes to a null buffer is
    // accepted.
    EXPECT_FALSE(session.CopyOutput(copy.data(), 300));
    EXPECT_TRUE(session.CopyOutput(nullptr, 0));
    EXPECT_EQ(session.GetKind(), 0);
    EXPECT_EQ(session.GetICVProcessor(), nullptr);
}

TEST(KeyExchange, NothingLoggedCarriesAPasswordKeyOrSecret)
{
    // The capture is created before any key or session, so that their construction is recorded
    // too.
    LogCapture log;
    const std::string password = "Tr0ub4dor";
    std::vector<std::string> secrets = {password};
    {
        // The inner scope destroys the keys and sessions before the log is read, which puts
        // anything logged by their destructors into the scan.
        const SGatekeeper gatekeeper;
        const Bytes remoteValue = ToBytes(gatekeeper.publicValue.get());
        DHLocalKey local;
        const EKEKey eke(local, reinterpret_cast<const uint8_t*>(password.data()), password.size());
        const SharedSecret secret(local, DHRemoteKey(remoteValue.data(), remoteValue.size(), kRg));
        const uint8_t seed[8] = {9, 9, 9, 9, 1, 1, 1, 1};
        EKECryptoSession session(L"1000", Utils::NarrowToWide(password.c_str()), secret, seed, nullptr, 0);
        // The 12 placeholder bytes occupy bytes 10 to 21 of the 40-byte message, where the check
        // value belongs.
        Bytes message(40, 7), placeholder(12, 0xA5);
        std::copy(placeholder.begin(), placeholder.end(), message.begin() + 10);
        uint8_t icv[12];
        // The results of these two calls are not checked; what counts here is whatever they log.
        session.GetICVProcessor()->GenerateICV(message.data(), 40, placeholder.data(), 12, icv);
        session.GetICVProcessor()->AuthenticateICV(message.data(), 40, icv, 12);
        // Out-of-range values and failures log too.
        const uint8_t one = 1;
        const SharedSecret refused(local, DHRemoteKey(&one, 1, kRg));
        secrets.push_back(HexText(secret.Secret(), 128));
        secrets.push_back(HexText(session.AuthenticationKey().Value(), 20));
        secrets.push_back(HexText(session.EncryptionKey().Value(), 16));
        // The encryption key is also searched for as raw bytes. The explicit length keeps a zero
        // byte inside the key from cutting the string short.
        secrets.emplace_back(reinterpret_cast<const char*>(session.EncryptionKey().Value()), 16);

        Utils::CStringW scrambled = Utils::NarrowToWide(password.c_str());
        Utils::ScrambleText(scrambled);
        PwdSymEncSession pwd(L"1000", scrambled);
        pwd.Encrypt(asn1per::samples::Rrq().Alternative().At("tokens").items.front());
        uint8_t key[CCryptoAgent::kKeyLength];
        CCryptoAgent::_filterPassword(password, key, 2);
        secrets.push_back(HexText(key, 8));
    }
    const std::string text = log.Text();
    // Without this check an empty capture would let every search below succeed.
    EXPECT_NE(text.find("refused"), std::string::npos) << "the capture works";
    // On a match, the message shows four bytes of the secret in hex, enough to tell which one
    // leaked without printing it whole.
    for (const std::string& secret : secrets)
        EXPECT_EQ(text.find(secret), std::string::npos) << HexText(reinterpret_cast<const uint8_t*>(secret.data()), 4);
}
