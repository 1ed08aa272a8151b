#pragma once
// AES-128 in counter mode for the key-exchange half key and the keys and
// private messages of the signalling channels. Counter block, most
// significant first: 2-byte direction prefix || 12-byte IV || 16-bit block
// counter. The station's own new IVs use the prefix 0x3636, data under an
// IV the peer supplied 0x5C5C; each direction thus decrypts with the other
// side's prefix.
#include "manager/h323/security/Block128.h"
#include "manager/h323/security/CryptoKey.h"
#include "media/srtp/AESBlock.h"

#include <cstdint>

namespace H323 {

class AESEncrypter {
public:
    static constexpr uint32_t kOwnPrefix = 0x3636;
    static constexpr uint32_t kPeerPrefix = 0x5C5C;

    // The AES key is the first 16 bytes of the key's value field.
    explicit AESEncrypter(const CryptoKey& key);
    virtual ~AESEncrypter() = default;
    AESEncrypter(const AESEncrypter&) = delete;
    AESEncrypter& operator=(const AESEncrypter&) = delete;

    void Regenerate(const CryptoKey& key);

    // With the peer's IV (the first 12 of the 16 given bytes) and the prefix
    // 0x5C5C. 0; no work for an empty input or a missing argument.
    int EncryptWithIV(const uint8_t* data, int length, const uint8_t ivBlock[16], uint8_t* output);
    // With a new IV of random words and the use counter, prefix 0x3636;
    // the 12-byte IV goes to `iv`. 0; no work for a missing argument.
    int EncryptWithNewIV(const uint8_t* data, int length, uint8_t iv[12], uint8_t* output);

    // The counter block the last run started from (tests).
    const Block128& LastCounter() const { return m_lastCounter; }

private:
    bool MakeKey(const CryptoKey& key);
    void Run(const uint8_t* data, int length, uint8_t* output);

    Block128 m_counter;
    Block128 m_lastCounter;
    uint32_t m_useCounter = 0;
    WEQMedia::AESKeyInstance m_schedule;
    WEQMedia::AESCipherInstance m_cipher;
};

} // namespace H323
