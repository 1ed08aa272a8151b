#pragma once
// DES block encryption (one 8-byte block under an 8-byte key, parity bits
// ignored) for the password-based protection of the registration. The
// cipher is OpenSSL's, from its legacy provider, loaded once into a library
// context of its own (the process's default providers stay as they are).
#include <cstdint>

namespace H323 {

// False (and a log line) when the legacy provider cannot be loaded.
bool DESEncryptBlock(const uint8_t input[8], uint8_t output[8], const uint8_t key[8]);
bool DESDecryptBlock(const uint8_t input[8], uint8_t output[8], const uint8_t key[8]);

} // namespace H323
