/*
 * Decides whether a payload may appear in a log line and how many of its bytes to show.
 */
#include "sipua/events/PayloadLog.h"

#include <cstring>

namespace ZHSIP {

bool MayLogPayload(const char* payload, int32_t length)
{
    if (payload == nullptr)
        return true;
    // Checked before the cast, which would turn -1 into a huge size.
    if (length < 1)
        return true;
    const size_t size = static_cast<size_t>(length);
    // A result equal to size means that no password was found.
    return FindAgentPassword(payload, size) == size;
}

int32_t PayloadTextLength(const char* payload, int32_t length)
{
    if (payload == nullptr || length < 1)
        return 0;
    const void* end = std::memchr(payload, '\0', static_cast<size_t>(length));
    return end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) - payload) : length;
}

} // namespace ZHSIP
