#pragma once
// The key-derivation function of the key exchange: P_SHA1 (HMAC-SHA1 in the
// TLS 1.0 construction) applied to each 64-byte piece of the secret, the
// pieces' outputs XORed together.
#include <cstddef>
#include <cstdint>

namespace H323 {

class H235PRF {
public:
    explicit H235PRF(size_t outputLength) : m_outputLength(outputLength) {}
    virtual ~H235PRF();

    // Fills `outputLength` bytes of `output` (at most the length given at
    // construction); 0. A secret of length <= 0 leaves zeros.
    int Compute(const uint8_t* secret, int secretLength, const uint8_t* seed, size_t seedLength, uint8_t* output,
                size_t outputLength);

private:
    size_t m_outputLength;
    uint8_t m_chain[20] = {};
};

// HMAC-SHA1 of the data under the key into 20 bytes.
void HmacSha1(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t dataLength, uint8_t out[20]);

} // namespace H323
