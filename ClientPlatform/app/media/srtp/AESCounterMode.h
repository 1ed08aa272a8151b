#pragma once
// The AES-CM keystream of SRTP: AES-128 under the session key over counter
// blocks (k_s * 2^16) XOR (SSRC * 2^64) XOR (index * 2^16), one block per 16
// bytes, XORed into the data. Runs in OpenSSL's EVP counter mode.
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace WEQMedia {

class AESCounterMode {
public:
    AESCounterMode() = default;
    ~AESCounterMode();
    AESCounterMode(const AESCounterMode&) = delete;
    AESCounterMode& operator=(const AESCounterMode&) = delete;

    // Keys the transform with a 16-byte session key and a 14-byte session
    // salt; false when the library fails.
    bool SetKey(const uint8_t* sessionKey, const uint8_t* sessionSalt);
    bool IsKeyed() const { return m_keyed; }
    // XORs length bytes of the packet's keystream into output; false when
    // unkeyed or the library fails.
    bool Apply(uint32_t ssrc, uint64_t index, const uint8_t* input, int length, uint8_t* output);

private:
    EVP_CIPHER_CTX* m_ctx = nullptr;
    uint8_t m_sessionSalt[14] = {};
    bool m_keyed = false;
};

} // namespace WEQMedia
