/*
 * XORs packet data with an AES-CTR keystream. SetKey prepares one context, and Apply restarts it
 * for each packet, so concurrent calls on one object must be serialised.
 */
#include "media/srtp/AESCounterMode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>

namespace WEQMedia {

AESCounterMode::~AESCounterMode()
{
    EVP_CIPHER_CTX_free(m_ctx);
    OPENSSL_cleanse(m_sessionSalt, sizeof m_sessionSalt);
}

bool AESCounterMode::SetKey(const uint8_t* sessionKey, const uint8_t* sessionSalt)
{
    // Cleared first, so a failed rekey leaves the object unkeyed.
    m_keyed = false;
    if (!m_ctx && !(m_ctx = EVP_CIPHER_CTX_new()))
        return false;
    if (EVP_EncryptInit_ex(m_ctx, EVP_aes_128_ctr(), nullptr, sessionKey, nullptr) != 1)
        return false;
    std::memcpy(m_sessionSalt, sessionSalt, sizeof m_sessionSalt);
    m_keyed = true;
    return true;
}

bool AESCounterMode::Apply(uint32_t ssrc, uint64_t index, const uint8_t* input, int length, uint8_t* output)
{
    if (!m_keyed)
        return false;
    uint8_t counter[16] = {};
    // The salt fills octets 0 to 13; the last two stay zero as the starting block count.
    std::memcpy(counter, m_sessionSalt, sizeof m_sessionSalt);
    for (int i = 0; i < 4; ++i)
        counter[4 + i] ^= static_cast<uint8_t>(ssrc >> (24 - 8 * i));
    // Most significant octet first: index 0x10002 is XORed into octets 8 to 13 as 00 00 00 01 00
    // 02.
    for (int i = 0; i < 6; ++i)
        counter[8 + i] ^= static_cast<uint8_t>(index >> (40 - 8 * i));
    int written = 0;
    // Setting only the IV restarts the keystream under the prepared key.
    return EVP_EncryptInit_ex(m_ctx, nullptr, nullptr, nullptr, counter) == 1 &&
           EVP_EncryptUpdate(m_ctx, output, &written, input, length) == 1 && written == length;
}

} // namespace WEQMedia
