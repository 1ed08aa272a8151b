/*
 * Names a voice engine error code by looking it up in a map, which the first conversion fills from
 * the generated table and later ones reuse.
 */
#include "media/wrtc/VoEError.h"

#include "core/base/Logger.h"
#include "media/wrtc/VoEErrorTable.h"
#include "media/wrtc/WRTCTrace.h"

#include <map>

namespace WEQMedia {

namespace {

// Built once (a function-local static is initialised thread-safely) and only
// read afterwards.
const std::map<int, std::string>& ErrorNames()
{
    static const std::map<int, std::string> names = [] {
        std::map<int, std::string> table;
        // emplace keeps the entry already there, so the first name wins if a code occurs twice.
        for (unsigned i = 0; i < kVoEErrorNameCount; ++i)
            table.emplace(kVoEErrorNames[i].code, kVoEErrorNames[i].name);
        return table;
    }();
    return names;
}

} // namespace

std::string VoEError::ConvertErrorCode(int code)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::VoEError::ConvertErrorCode", "Convert VoE error code: %d", code);
    const auto& names = ErrorNames();
    const auto found = names.find(code);
    // A code listed with an empty name is treated like an unknown one.
    return found == names.end() || found->second.empty() ? "Unsupported error" : found->second;
}

} // namespace WEQMedia
