#include "manager/h323/security/CryptoKey.h"

#include "manager/h323/security/H235PRF.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace H323 {

CryptoKey::CryptoKey(int length, const uint8_t* source) : m_length(std::clamp(length, 0, kMaxLength))
{
    if (source != nullptr)
        std::memcpy(m_value, source, size_t(m_length));
}

CryptoKey::CryptoKey(const CryptoKey& other) : m_length(other.m_length)
{
    std::memcpy(m_value, other.m_value, sizeof m_value);
}

CryptoKey& CryptoKey::operator=(const CryptoKey& other)
{
    if (this != &other) {
        std::memcpy(m_value, other.m_value, sizeof m_value);
        m_length = other.m_length;
    }
    return *this;
}

CryptoKey::~CryptoKey()
{
    OPENSSL_cleanse(m_value, sizeof m_value);
}

CryptoKey CryptoKey::Derive(int length, const CryptoKey& secret, const uint8_t* seed, size_t seedLength)
{
    CryptoKey key(length, nullptr);
    key.Rederive(secret, seed, seedLength);
    return key;
}

void CryptoKey::Rederive(const CryptoKey& secret, const uint8_t* seed, size_t seedLength)
{
    H235PRF prf(kMaxLength);
    uint8_t out[kMaxLength];
    prf.Compute(secret.Value(), secret.Length(), seed, seedLength, out, kMaxLength);
    std::memset(m_value, 0, sizeof m_value);
    std::memcpy(m_value, out, size_t(m_length));
    OPENSSL_cleanse(out, sizeof out);
}

} // namespace H323
