#pragma once
// Password-based protection of the registration's clear token: the password
// filtered into a DES key, the encoded token DES-encrypted block by block
// with ciphertext stealing for a short tail.
#include "asn1per/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace H323 {

class CCryptoAgent {
public:
    static constexpr size_t kKeyLength = 9;

    // The key (9 bytes, the last 0) from the password's 8-bit text.
    // Algorithm 2: key[i mod 8] ^= 2 * byte; 1: key[i mod 7] ^= byte;
    // 0: digits kept, letters as their telephone keypad digit, others
    // skipped, filled to 7 from the password cyclically.
    static void _filterPassword(const std::string& password, uint8_t key[kKeyLength], int algorithm);

    // Encodes the token, encrypts it with the password's key and returns
    // the length written to `output` (its capacity `capacity`); 0 and an
    // empty output (first byte 0) when the token does not encode, is
    // shorter than one block or longer than the output, or for algorithm
    // 0, whose challenge form is not built.
    static size_t _encryptChallenge(const asn1per::Value& token, const std::string& password, uint8_t* output,
                                    size_t capacity, int algorithm);

    // DES-ECB over the whole blocks, in place, with ciphertext stealing for
    // a tail of length mod 8 bytes. False for fewer than 8 bytes or when
    // DES is unavailable.
    static bool EncryptStealing(uint8_t* data, size_t length, const uint8_t key[8]);
};

} // namespace H323
