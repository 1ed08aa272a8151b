#include "manager/h323/security/DHKeys.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/security/AESEncrypter.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace H323 {

namespace {

// RFC 2409, section 6.2.
const char kOakleyGroup2[] = "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD1"
                             "29024E088A67CC74020BBEA63B139B22514A08798E3404DD"
                             "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245"
                             "E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
                             "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381"
                             "FFFFFFFFFFFFFFFF";

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_clear_free)>;
using BnCtxPtr = std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)>;

BnPtr Prime()
{
    BIGNUM* p = nullptr;
    BN_hex2bn(&p, kOakleyGroup2);
    return BnPtr(p, BN_clear_free);
}

Utils::CLogger* Log()
{
    return Utils::CLogger::GetInstance();
}

// A value of fixed size into the caller's buffer: false with `length` the
// size when the buffer is smaller.
bool CopyFixed(const uint8_t* value, size_t size, uint8_t* buffer, size_t& length)
{
    if (buffer == nullptr || length < size) {
        length = size;
        return false;
    }
    std::memcpy(buffer, value, size);
    length = size;
    return true;
}

} // namespace

DHLocalKey::DHLocalKey() : CryptoKey(4, nullptr)
{
    BnPtr p = Prime();
    BnPtr g(BN_new(), BN_clear_free);
    BnCtxPtr ctx(BN_CTX_new(), BN_CTX_free);
    m_private = BN_secure_new();
    m_public = BN_new();
    if (p == nullptr || g == nullptr || ctx == nullptr || m_private == nullptr || m_public == nullptr ||
        BN_set_word(g.get(), 2) != 1) {
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "DHLocalKey: error: unable to generate a");
    } else if (BN_rand(m_private, 200, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
               BN_mod_exp(m_public, g.get(), m_private, p.get(), ctx.get()) != 1) {
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "DHLocalKey: DH_generate_key(m_DHKeys) Failed");
    } else {
        m_publicLength = size_t(BN_num_bytes(m_public));
        DrawRandom();
        return;
    }
    BN_clear_free(m_private);
    BN_free(m_public);
    m_private = nullptr;
    m_public = nullptr;
}

DHLocalKey::~DHLocalKey()
{
    BN_clear_free(m_private);
    BN_free(m_public);
}

void DHLocalKey::DrawRandom()
{
    if (RAND_bytes(m_value, 4) != 1)
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "DHLocalKey: no random bytes");
}

int DHLocalKey::GetPublicValue(uint8_t* buffer, size_t& length) const
{
    if (buffer == nullptr || length < m_publicLength) {
        length = m_publicLength;
        return -1;
    }
    length = m_public != nullptr ? size_t(BN_bn2bin(m_public, buffer)) : 0;
    return 0;
}

bool DHLocalKey::GetRandom(uint8_t* buffer, size_t& length) const
{
    return CopyFixed(m_value, 4, buffer, length);
}

bool DHLocalKey::NewRandom(uint8_t* buffer, size_t& length)
{
    DrawRandom();
    return GetRandom(buffer, length);
}

bool DHLocalKey::ComputeSecret(const BIGNUM* peer, uint8_t secret[kSize]) const
{
    if (!Usable() || peer == nullptr)
        return false;
    BnPtr p = Prime();
    BnPtr limit(BN_dup(p.get()), BN_clear_free);
    BnPtr result(BN_secure_new(), BN_clear_free);
    BnCtxPtr ctx(BN_CTX_secure_new(), BN_CTX_free);
    if (p == nullptr || limit == nullptr || result == nullptr || ctx == nullptr || BN_sub_word(limit.get(), 1) != 1)
        return false;
    if (BN_cmp(peer, BN_value_one()) <= 0 || BN_cmp(peer, limit.get()) >= 0) {
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "SharedSecret: the server's half key is out of range: refused");
        return false;
    }
    return BN_mod_exp(result.get(), peer, m_private, p.get(), ctx.get()) == 1 &&
           BN_bn2binpad(result.get(), secret, int(kSize)) == int(kSize);
}

DHRemoteKey::DHRemoteKey(const uint8_t* publicValue, size_t length, const uint8_t random[4])
    : CryptoKey(4, random), m_public(BN_bin2bn(publicValue, int(length), nullptr))
{
}

DHRemoteKey::~DHRemoteKey()
{
    BN_free(m_public);
}

SharedSecret::SharedSecret(const DHLocalKey& local, const DHRemoteKey& remote) : CryptoKey(20, nullptr)
{
    m_valid = local.ComputeSecret(remote.PublicValue(), m_secret);
    if (!m_valid)
        OPENSSL_cleanse(m_secret, sizeof m_secret);
}

SharedSecret::~SharedSecret()
{
    OPENSSL_cleanse(m_secret, sizeof m_secret);
}

EKEKey::EKEKey(const DHLocalKey& local, const uint8_t* password, size_t passwordLength)
{
    uint8_t digest[20] = {};
    unsigned int digestLength = 0;
    static const uint8_t kEmpty = 0;
    EVP_Digest(password != nullptr ? password : &kEmpty, passwordLength, digest, &digestLength, EVP_sha1(), nullptr);
    const CryptoKey k(20, digest);
    OPENSSL_cleanse(digest, sizeof digest);

    uint8_t value[DHLocalKey::kSize];
    size_t length = sizeof value;
    if (!local.Usable() || local.GetPublicValue(value, length) != 0) {
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "EKEKey: Error retrieving DH public key");
        return;
    }
    m_encrypted.resize(length);
    AESEncrypter encrypter(k);
    encrypter.EncryptWithNewIV(value, int(length), m_iv, m_encrypted.data());
}

bool EKEKey::GetEncryptedValue(uint8_t* buffer, size_t& length) const
{
    return CopyFixed(m_encrypted.data(), m_encrypted.size(), buffer, length);
}

bool EKEKey::GetIV(uint8_t* buffer, size_t& length) const
{
    return CopyFixed(m_iv, sizeof m_iv, buffer, length);
}

} // namespace H323
