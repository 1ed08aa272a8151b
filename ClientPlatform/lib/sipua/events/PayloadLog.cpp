#include "sipua/events/PayloadLog.h"

#include <cstring>

namespace ZHSIP {

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool MayLogPayload(const char* payload, int32_t length)
{
    if (payload == nullptr)
        return true;
    constexpr int32_t kNameLength = static_cast<int32_t>(sizeof kAgentPasswordParameter) - 1;
    for (int32_t start = 0; start + kNameLength <= length; ++start) {
        int32_t matched = 0;
        while (matched < kNameLength && LowerAscii(payload[start + matched]) == kAgentPasswordParameter[matched])
            ++matched;
        if (matched == kNameLength)
            return false;
    }
    return true;
}

int32_t PayloadTextLength(const char* payload, int32_t length)
{
    if (payload == nullptr || length < 1)
        return 0;
    const void* end = std::memchr(payload, '\0', static_cast<size_t>(length));
    return end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) - payload) : length;
}

} // namespace ZHSIP
