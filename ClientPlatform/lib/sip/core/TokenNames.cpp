#include "sip/core/TokenNames.h"

namespace com { namespace qelto { namespace sip {

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first name whose first `length` characters are those at `text` (a
// zero in `text` never agrees) and, unless `prefix`, that ends there. One
// loop per case rule, so that the rule is not tested for every character.
template <bool NoCase>
int32_t findName(const char* const* names, int32_t count, const char* text, int32_t length, bool prefix) {
    for (int32_t i = 0; i < count; ++i) {
        const char* name = names[i];
        if (name == nullptr)
            continue;
        int32_t k = 0;
        while (k < length && name[k] != '\0' &&
               (NoCase ? foldAscii(name[k]) == foldAscii(text[k]) : name[k] == text[k]))
            ++k;
        if (k == length && (prefix || name[k] == '\0'))
            return i;
    }
    return -1;
}

} // namespace

int32_t findTokenName(const char* const* names, int32_t count, const char* text, int32_t length, TokenMatch match) {
    if (names == nullptr || text == nullptr || length < 0)
        return -1;
    const bool prefix = match == TokenMatch::NoCasePrefix;
    return match == TokenMatch::Exact ? findName<false>(names, count, text, length, prefix)
                                      : findName<true>(names, count, text, length, prefix);
}

}}} // namespace com::qelto::sip
