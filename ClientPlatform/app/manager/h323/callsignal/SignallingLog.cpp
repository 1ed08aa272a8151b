#include "manager/h323/callsignal/SignallingLog.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstdio>
#include <string>

namespace H323 {

void LogHexLines(const uint8_t* bytes, size_t length, size_t perLine, bool error)
{
    for (size_t i = 0; i < length; i += perLine) {
        std::string line;
        char hex[4];
        for (size_t k = i; k < length && k < i + perLine; ++k) {
            std::snprintf(hex, sizeof hex, "%02X ", bytes[k]);
            line += hex;
        }
        if (error)
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "%s\n", line.c_str());
        else
            Utils::Log()->LogDebug(Utils::LOG_CAT_SIGNAL, "%s\n", line.c_str());
    }
}

} // namespace H323
