#pragma once
// Authenticated encryption of locally stored secrets: AES-256-GCM with a
// random 12-byte nonce per value. The sealed form is nonce, cipher text and
// 16-byte tag, in that order; opening fails when any byte of it was changed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Credentials {

constexpr size_t kLocalKeyBytes = 32;
constexpr size_t kLocalNonceBytes = 12;
constexpr size_t kLocalTagBytes = 16;
constexpr size_t kLocalSealOverhead = kLocalNonceBytes + kLocalTagBytes;

// Seals the plain bytes; false when the cipher or the random source fails.
bool SealLocal(const uint8_t (&key)[kLocalKeyBytes], const std::vector<uint8_t>& plain, std::vector<uint8_t>& sealed);

// Opens a sealed value; false when it is too short or fails authentication.
bool OpenLocal(const uint8_t (&key)[kLocalKeyBytes], const std::vector<uint8_t>& sealed, std::vector<uint8_t>& plain);

} // namespace Credentials
