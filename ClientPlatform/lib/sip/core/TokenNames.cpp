#include "sip/core/TokenNames.h"

#include <cstring>
#include <strings.h>

namespace com { namespace qelto { namespace sip {

int32_t findTokenName(const char* const* names, int32_t count, const char* text, int32_t length, TokenMatch match) {
    if (names == nullptr || text == nullptr || length < 0)
        return -1;
    const size_t n = static_cast<size_t>(length);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = names[i];
        if (name == nullptr)
            continue;
        switch (match) {
        case TokenMatch::Exact:
            if (strncmp(name, text, n) == 0 && memchr(text, '\0', n) == nullptr && name[length] == '\0')
                return i;
            break;
        case TokenMatch::NoCase:
        case TokenMatch::NoCasePrefixFromSubStr:
            if (strncasecmp(name, text, n) == 0 && memchr(text, '\0', n) == nullptr && name[length] == '\0')
                return i;
            break;
        case TokenMatch::NoCasePrefix:
            if (strncasecmp(name, text, n) == 0 && memchr(text, '\0', n) == nullptr)
                return i;
            break;
        }
    }
    return -1;
}

}}} // namespace com::qelto::sip
