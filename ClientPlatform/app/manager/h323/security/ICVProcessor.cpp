#include "manager/h323/security/ICVProcessor.h"

#include "manager/h323/security/H235PRF.h"

#include <openssl/crypto.h>

#include <cstring>

namespace H323 {

namespace {

// Occurrences of the pattern, each match continuing after itself and a
// partial match continuing at the byte that failed; `at` is the first.
int CountMatches(const uint8_t* data, int length, const uint8_t* pattern, int patternLength, int& at)
{
    int count = 0;
    at = -1;
    int i = 0;
    while (i + patternLength <= length) {
        int k = 0;
        while (k < patternLength && data[i + k] == pattern[k])
            ++k;
        if (k == patternLength) {
            if (count++ == 0)
                at = i;
            i += patternLength;
        } else {
            i += k == 0 ? 1 : k;
        }
    }
    return count;
}

} // namespace

int ICVProcessor::GenerateICV(uint8_t* message, int length, const uint8_t* placeholder, int placeholderLength,
                              uint8_t* output) const
{
    if (placeholder == nullptr || placeholderLength <= 0)
        return 5;
    if (message == nullptr || length <= 0)
        return 2;
    int at = -1;
    const int count = CountMatches(message, length, placeholder, placeholderLength, at);
    if (count > 1)
        return 1;
    if (count == 0)
        return 2;
    if (output == nullptr)
        return 4;
    const int n = placeholderLength < 20 ? placeholderLength : 20;
    std::memset(message + at, 0, size_t(placeholderLength));
    uint8_t mac[20];
    HmacSha1(m_key.Value(), size_t(m_key.Length()), message, size_t(length), mac);
    std::memcpy(output, mac, size_t(n));
    std::memcpy(message + at, mac, size_t(n));
    OPENSSL_cleanse(mac, sizeof mac);
    return 0;
}

int ICVProcessor::AuthenticateICV(uint8_t* message, int length, const uint8_t* icv, int icvLength) const
{
    if (message == nullptr || length <= 0 || icv == nullptr || icvLength <= 0 || icvLength > 20)
        return 1;
    int at = -1;
    if (CountMatches(message, length, icv, icvLength, at) != 1)
        return 1;
    // The received value is kept before its field is zeroed: `icv` may
    // point into the message.
    uint8_t received[20];
    std::memcpy(received, icv, size_t(icvLength));
    std::memset(message + at, 0, size_t(icvLength));
    uint8_t mac[20];
    HmacSha1(m_key.Value(), size_t(m_key.Length()), message, size_t(length), mac);
    const bool same = CRYPTO_memcmp(mac, received, size_t(icvLength)) == 0;
    OPENSSL_cleanse(mac, sizeof mac);
    return same ? 0 : 3;
}

} // namespace H323
