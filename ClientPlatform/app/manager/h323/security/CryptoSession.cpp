#include "manager/h323/security/CryptoSession.h"

#include "core/base/Random.h"
#include "manager/h323/security/CryptoAgent.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace H323 {

namespace {

std::atomic<ICryptoSession*> g_current{nullptr};

} // namespace

ICryptoSession::ICryptoSession(const Utils::CStringW& identifier, const Utils::CStringW& password)
    : m_identifier(identifier), m_password(password)
{
    g_current = this;
}

ICryptoSession::~ICryptoSession()
{
    ICryptoSession* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    m_password.SecureWipe();
}

ICryptoSession* ICryptoSession::Current()
{
    return g_current;
}

EKECryptoSession::EKECryptoSession(const Utils::CStringW& identifier, const Utils::CStringW& password,
                                   const SharedSecret& secret, const uint8_t seed[8], const uint8_t* sessionId,
                                   size_t sessionIdLength)
    : ICryptoSession(identifier, password)
{
    uint8_t digest[20] = {};
    unsigned int length = 0;
    EVP_Digest(secret.Secret(), secret.SecretLength(), digest, &length, EVP_sha1(), nullptr);
    m_master = CryptoKey(20, digest);
    OPENSSL_cleanse(digest, sizeof digest);
    DeriveKeys(seed);
    m_encrypter = std::make_unique<AESEncrypter>(m_encryptionKey);
    if (sessionId != nullptr)
        m_sessionId.assign(sessionId, sessionId + sessionIdLength);
}

void EKECryptoSession::DeriveKeys(const uint8_t seed[8])
{
    uint8_t input[11 + 8];
    std::copy_n(kAuthenticationLabel, 8, input);
    std::memcpy(input + 8, seed, 8);
    m_authenticationKey.Rederive(m_master, input, 16);
    std::copy_n(kEncryptionLabel, 11, input);
    std::memcpy(input + 11, seed, 8);
    m_encryptionKey.Rederive(m_master, input, 19);
    OPENSSL_cleanse(input, sizeof input);
    m_icv.SetKey(m_authenticationKey);
}

void EKECryptoSession::Rekey(const uint8_t seed[8])
{
    DeriveKeys(seed);
    m_encrypter->Regenerate(m_encryptionKey);
}

bool EKECryptoSession::IsSessionId(const uint8_t* bytes, size_t length)
{
    return length == m_sessionId.size() && (length == 0 || CRYPTO_memcmp(bytes, m_sessionId.data(), length) == 0);
}

bool EKECryptoSession::SetSessionId(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length != m_sessionId.size())
        return false;
    std::memcpy(m_sessionId.data(), bytes, length);
    return true;
}

PwdSymEncSession::PwdSymEncSession(const Utils::CStringW& identifier, const Utils::CStringW& password)
    : ICryptoSession(identifier, password)
{
}

PwdSymEncSession::~PwdSymEncSession()
{
    OPENSSL_cleanse(m_output, sizeof m_output);
}

void PwdSymEncSession::Encrypt(const asn1per::Value& clearToken)
{
    std::memset(m_output, 0, sizeof m_output);
    Utils::CStringW wide = m_password;
    Utils::DescrambleText(wide);
    std::string narrow;
    narrow.reserve(size_t(wide.GetLength()));
    for (int i = 0; i < wide.GetLength(); ++i)
        narrow.push_back(char(wide.GetString()[i] & 0xFF));
    wide.SecureWipe();
    m_outputLength = CCryptoAgent::_encryptChallenge(clearToken, narrow, m_output, sizeof m_output, m_algorithm);
    OPENSSL_cleanse(narrow.data(), narrow.size());
}

bool PwdSymEncSession::CopyOutput(uint8_t* destination, size_t length) const
{
    if (length > kOutputSize)
        return false;
    if (length == 0)
        return true;
    if (destination == nullptr)
        return false;
    std::memcpy(destination, m_output, std::min(length, kOutputSize));
    return true;
}

} // namespace H323
