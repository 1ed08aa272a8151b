#pragma once
// Fixed-size values of the H.235 security code: a 160-bit unsigned number,
// an octet buffer, 32-bit network-order reads and writes, and the in-place
// decryption of a secret sent under the key derived from the station's
// password (DES with ciphertext stealing for a tail shorter than a block).
#include <cstddef>
#include <cstdint>

namespace H323 {

class Value160 {
public:
    static constexpr int kBytes = 20;

    // Without a source the value is 0. Otherwise the 20 bytes are read big
    // endian and the first `length` of them end up at the low end.
    void Load(const uint8_t* source);
    // A logical shift; 0 or less changes nothing, 160 or more gives 0.
    void ShiftRight(int bits);
    // Writes the value in network order and returns its last `length` bytes.
    const uint8_t* ToBytes();

    uint32_t length = 0;    // significant bytes, 0 to 20
    uint32_t words[5] = {}; // most significant first
    uint8_t bytes[kBytes] = {};
};

struct OctetBuffer {
    static constexpr int kCapacity = 81;
    void Init(uint32_t newLength);

    uint32_t length = 0;
    uint8_t bytes[kCapacity] = {};
};

uint32_t ReadNetworkLong(const uint8_t* bytes);
void WriteNetworkLong(uint8_t* destination, uint32_t value);

// The two steps the crypto agent of the protocol layers provides.
class IPasswordKeyCipher {
public:
    virtual ~IPasswordKeyCipher() = default;
    // The DES key (8 bytes and a NUL) derived from the password by key mode.
    virtual void FilterPassword(const char* password, uint8_t key[9], int keyMode) const = 0;
    // Decrypts one 8-byte block in place.
    virtual void DecryptBlock(uint8_t block[8], const uint8_t key[8]) const = 0;
};

// Decrypts the data in place: every whole block in order, then a tail of 1 to
// 7 bytes is exchanged with the start of the last whole block and the 8 bytes
// ending where the tail begins are decrypted once more. Data shorter than a
// block is left as it is.
void DecryptWithPasswordKey(uint8_t* data, const char* password, size_t length, int keyMode,
                            const IPasswordKeyCipher& cipher);
// The same with DES from OpenSSL.
void DecryptWithPasswordKey(uint8_t* data, const char* password, size_t length, int keyMode);

} // namespace H323
