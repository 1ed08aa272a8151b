#pragma once
// Fresh SRTP master keys and salts for an offer, from the cryptographic
// random source.
#include "media/CapabilityCfg.h"

namespace WEQMedia {

// The random source: fills length bytes, 1 on success (RAND_bytes' form).
using RandomSource = int (*)(unsigned char* bytes, int length);

// Fills the key's master key and salt from random. When the source fails
// the key is cleared, the failure logged, and false returned: the caller
// then offers no SRTP rather than a predictable key.
bool GenerateMasterKey(Utils::CKeyParam& key, RandomSource random = nullptr);

} // namespace WEQMedia
