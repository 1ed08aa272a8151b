#include "sip/TokenNames.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

int32_t findTokenName(const char* const* names, int32_t count, const char* text, int32_t length) {
    if (names == nullptr || text == nullptr || length < 0)
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] != nullptr && strncmp(names[i], text, static_cast<size_t>(length)) == 0 &&
            names[i][length] == '\0')
            return i;
    }
    return -1;
}

int32_t findTokenName(const char* const* names, int32_t count, const char* text) {
    return text == nullptr ? -1 : findTokenName(names, count, text, static_cast<int32_t>(strlen(text)));
}

}}} // namespace com::qelto::sip
