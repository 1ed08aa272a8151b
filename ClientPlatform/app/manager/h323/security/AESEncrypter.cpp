#include "manager/h323/security/AESEncrypter.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>

namespace H323 {

AESEncrypter::AESEncrypter(const CryptoKey& key)
{
    m_cipher.mode = WEQMedia::AES_MODE_ECB;
    if (!MakeKey(key))
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_H323EVENTS,
                                                "AESEncrypter::AESEncrypter error - Unable to make key");
}

void AESEncrypter::Regenerate(const CryptoKey& key)
{
    if (!MakeKey(key))
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_H323EVENTS,
                                                "AESEncrypter::Regenerate error - Unable to make key");
}

bool AESEncrypter::MakeKey(const CryptoKey& key)
{
    const bool made =
        WEQMedia::AESMakeKey(&m_schedule, WEQMedia::AES_DIR_ENCRYPT, 128, key.Value()) == WEQMedia::AES_TRUE;
    OPENSSL_cleanse(m_schedule.keyMaterial, sizeof m_schedule.keyMaterial);
    return made;
}

void AESEncrypter::Run(const uint8_t* data, int length, uint8_t* output)
{
    m_lastCounter = m_counter;
    uint8_t keystream[16];
    for (int offset = 0; offset < length; offset += 16) {
        if (WEQMedia::AESBlockEncrypt(&m_cipher, &m_schedule, m_counter.Serialise(), 128, keystream) != 128) {
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_H323EVENTS,
                                                    "AES128CTRAlgorithm::Encrypt error - Unable to encrypt block");
            break;
        }
        const int n = length - offset < 16 ? length - offset : 16;
        for (int i = 0; i < n; ++i)
            output[offset + i] = uint8_t(data[offset + i] ^ keystream[i]);
        m_counter.Increment();
    }
    OPENSSL_cleanse(keystream, sizeof keystream);
}

int AESEncrypter::EncryptWithIV(const uint8_t* data, int length, const uint8_t ivBlock[16], uint8_t* output)
{
    if (data == nullptr || length <= 0 || ivBlock == nullptr || output == nullptr)
        return 0;
    m_counter.Load(ivBlock);
    m_counter.ShiftRight(16);
    m_counter.ClearLow16();
    m_counter.AddToTop(kPeerPrefix);
    Run(data, length, output);
    return 0;
}

int AESEncrypter::EncryptWithNewIV(const uint8_t* data, int length, uint8_t iv[12], uint8_t* output)
{
    if (data == nullptr || length < 0 || iv == nullptr || output == nullptr)
        return 0;
    ++m_useCounter;
    // Three random words from the system's generator (not a time-seeded
    // one, which makes IVs predictable) and the use counter's low 24 bits.
    uint8_t words[16];
    if (RAND_bytes(words, 12) != 1)
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_H323EVENTS,
                                                "AESEncrypter::EncryptWithNewIV: no random bytes");
    words[12] = 0;
    words[13] = uint8_t(m_useCounter >> 16);
    words[14] = uint8_t(m_useCounter >> 8);
    words[15] = uint8_t(m_useCounter);
    // The random words take all 32 bits: the top 16 are cleared to make
    // room for the prefix.
    words[0] = 0;
    words[1] = 0;
    m_counter.Load(words);
    m_counter.ClearLow16();
    OPENSSL_cleanse(words, sizeof words);
    m_counter.AddToTop(kOwnPrefix);
    std::memcpy(iv, m_counter.Serialise() + 2, 12);
    Run(data, length, output);
    return 0;
}

} // namespace H323
