#pragma once
// The integrity check value of RAS messages: HMAC-SHA1 under the
// authentication key over the whole encoded message with the check value's
// field zeroed, truncated to the field's length (12 bytes: HMAC-SHA1-96).
#include "manager/h323/security/CryptoKey.h"

#include <cstdint>

namespace H323 {

class ICVProcessor {
public:
    ICVProcessor() = default;
    explicit ICVProcessor(const CryptoKey& key) : m_key(key) {}
    virtual ~ICVProcessor() = default;

    void SetKey(const CryptoKey& key) { m_key = key; }

    // Finds the placeholder (exactly once) in the message, zeroes it and
    // writes the check value over it and into `output`. 0 written; 1
    // placeholder found more than once; 2 empty message or placeholder not
    // found; 4 no output area; 5 no placeholder. The message is left
    // unchanged unless the result is 0.
    int GenerateICV(uint8_t* message, int length, const uint8_t* placeholder, int placeholderLength,
                    uint8_t* output) const;
    // 0 valid; 1 empty message, no check value, or its bytes found other
    // than exactly once; 3 mismatch (compared in constant time). The found
    // field is left zeroed.
    int AuthenticateICV(uint8_t* message, int length, const uint8_t* icv, int icvLength) const;

private:
    CryptoKey m_key;
};

} // namespace H323
