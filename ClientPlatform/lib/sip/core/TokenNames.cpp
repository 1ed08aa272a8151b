#include "sip/core/TokenNames.h"

namespace com { namespace qelto { namespace sip {

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How many of the first `length` characters of `text` agree with `name`,
// which ends at its zero (a zero in `text` never agrees).
int32_t agreeing(const char* name, const char* text, int32_t length, bool noCase) {
    int32_t k = 0;
    if (noCase) {
        while (k < length && name[k] != '\0' && foldAscii(name[k]) == foldAscii(text[k]))
            ++k;
    } else {
        while (k < length && name[k] != '\0' && name[k] == text[k])
            ++k;
    }
    return k;
}

} // namespace

int32_t findTokenName(const char* const* names, int32_t count, const char* text, int32_t length, TokenMatch match) {
    if (names == nullptr || text == nullptr || length < 0)
        return -1;
    const bool noCase = match != TokenMatch::Exact;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = names[i];
        if (name == nullptr || agreeing(name, text, length, noCase) < length)
            continue;
        if (match == TokenMatch::NoCasePrefix || name[length] == '\0')
            return i;
    }
    return -1;
}

}}} // namespace com::qelto::sip
