/*
 * Converts a digest between hexadecimal text and four words, the first digit of each group being
 * the highest.
 */
#include "sip/core/SIPDigest.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

int SIPDigest::Parse(const char* text) {
    // Nothing beyond the text's terminating zero is read.
    const int32_t length =
        text == nullptr ? 0 : static_cast<int32_t>(strnlen(text, static_cast<size_t>(kWords) * kDigitsPerWord));
    for (int32_t word = 0; word < kWords; ++word) {
        uint32_t value = 0;
        // Each group starts at its fixed offset, whatever the one before held: "1aG00000" gives
        // 0x1A, and the next word still begins at character 8. Missing groups become 0.
        for (int32_t at = word * kDigitsPerWord; at < length && at < (word + 1) * kDigitsPerWord; ++at) {
            const int digit = hexDigitValue(text[at]);
            if (digit < 0)
                break;
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        mWords[word] = value;
    }
    return 1;
}

int SIPDigest::Build(Builder& builder) const {
    for (uint32_t word : mWords)
        builder.AppendHexUpper(word, kDigitsPerWord);
    return 1;
}

}}} // namespace com::qelto::sip
