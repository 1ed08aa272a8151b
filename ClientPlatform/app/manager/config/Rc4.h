#pragma once
// The RC4 stream cipher (key scheduling over a 256-byte permutation, then the
// keystream generator). It is kept only because stored values delivered by
// servers use it; new secrets stored locally use authenticated encryption.
#include <cstddef>
#include <cstdint>

namespace Config {

class CRc4 {
public:
    // key must hold 1 to 256 bytes.
    CRc4(const uint8_t* key, size_t keyLength);
    ~CRc4();
    CRc4(const CRc4&) = delete;
    CRc4& operator=(const CRc4&) = delete;

    // Combines the data with the next bytes of the keystream, in place.
    // Encryption and decryption are the same operation.
    void Apply(uint8_t* data, size_t length);

private:
    uint8_t m_state[256];
    uint8_t m_i = 0;
    uint8_t m_j = 0;
};

} // namespace Config
