/*
 * Searches a length-bounded text for the parameter name, ignoring case.
 */
#include "sipua/support/AgentPassword.h"

#include <strings.h>

namespace ZHSIP {

size_t FindAgentPassword(const char* text, size_t length, size_t from)
{
    constexpr size_t kNameLength = sizeof kAgentPasswordParameter - 1;
    if (text == nullptr)
        return length;
    // Adding on the left keeps a text shorter than the name from wrapping the unsigned bound.
    for (size_t at = from; at + kNameLength <= length; ++at) {
        if (strncasecmp(text + at, kAgentPasswordParameter, kNameLength) == 0)
            return at;
    }
    return length;
}

} // namespace ZHSIP
