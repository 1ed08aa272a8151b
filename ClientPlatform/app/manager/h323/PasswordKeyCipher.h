#pragma once
// The password key and the DES block decryption behind
// DecryptWithPasswordKey, those of the security layer's crypto agent: the
// key filter of the three key modes and one DES-ECB block from OpenSSL's
// legacy provider.
#include "manager/h323/H235Values.h"

namespace H323 {

class DesPasswordKeyCipher : public IPasswordKeyCipher {
public:
    // Mode 2: key[i mod 8] ^= 2 x byte; mode 1: key[i mod 7] ^= byte; mode 0:
    // digits kept, letters as their keypad digit's value, filled up to 7
    // bytes with the password cycled from its start.
    void FilterPassword(const char* password, uint8_t key[9], int keyMode) const override;
    // Leaves the block unchanged (and logs) when DES is not available.
    void DecryptBlock(uint8_t block[8], const uint8_t key[8]) const override;
};

} // namespace H323
