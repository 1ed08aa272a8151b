#pragma once
// A key of 0 to 20 bytes in a fixed 20-byte field, wiped when it goes.
#include <cstddef>
#include <cstdint>

namespace H323 {

class CryptoKey {
public:
    static constexpr int kMaxLength = 20;

    CryptoKey() = default;
    // The first `length` (clamped to 0..20) of the 20 source bytes; none
    // gives a zero value.
    CryptoKey(int length, const uint8_t* source);
    CryptoKey(const CryptoKey& other);
    CryptoKey& operator=(const CryptoKey& other);
    virtual ~CryptoKey();

    // A new key of `length` bytes: the first bytes of the pseudo-random
    // function over the secret key's bytes and the seed.
    static CryptoKey Derive(int length, const CryptoKey& secret, const uint8_t* seed, size_t seedLength);
    // This key's value re-derived likewise, its length unchanged.
    void Rederive(const CryptoKey& secret, const uint8_t* seed, size_t seedLength);

    const uint8_t* Value() const { return m_value; }
    int Length() const { return m_length; }

protected:
    uint8_t m_value[kMaxLength] = {};
    int m_length = 0;
};

} // namespace H323
