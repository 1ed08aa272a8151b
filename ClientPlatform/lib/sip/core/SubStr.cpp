#include "sip/core/SubStr.h"

#include "sip/core/RStoreBase.h"

#include <cstring>
#include <strings.h>

namespace com { namespace qelto { namespace sip {

SubStr::SubStr(const char* text) : Start(text), Length(text == nullptr ? 0 : static_cast<int32_t>(strlen(text))) {}

bool SubStr::equals(const char* text) const {
    if (Start == nullptr || text == nullptr || Length < 0)
        return false;
    for (int32_t i = 0; i < Length; ++i) {
        if (text[i] == '\0' || text[i] != Start[i])
            return false;
    }
    return text[Length] == '\0';
}

bool SubStr::equalsIgnoreCase(const char* text) const {
    if (Start == nullptr || text == nullptr || Length < 0)
        return false;
    return strncasecmp(Start, text, static_cast<size_t>(Length)) == 0;
}

int32_t SubStr::setLength(const char* end) {
    Length = Start == nullptr || end == nullptr ? 0 : static_cast<int32_t>(end - Start);
    return Length;
}

int32_t SubStr::ToInteger() const {
    int32_t i = 0;
    bool negative = false;
    if (Start != nullptr && Length > 0 && Start[0] == '-') {
        negative = true;
        i = 1;
    }
    uint32_t value = 0;
    for (; Start != nullptr && i < Length && Start[i] >= '0' && Start[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(Start[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

uint32_t SubStr::ToUInteger() const {
    uint32_t value = 0;
    for (int32_t i = 0; Start != nullptr && i < Length && Start[i] >= '0' && Start[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(Start[i] - '0');
    return value;
}

uint32_t SubStr::ToHex() const {
    uint32_t value = 0;
    for (int32_t i = 0; Start != nullptr && i < Length; ++i) {
        const char c = Start[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        value = (value << 4) | digit;
    }
    return value;
}

char* SubStr::ToString(RStoreBase& store) const { return store.AllocateString(*this); }

}}} // namespace com::qelto::sip
