#include "media/srtp/SRTPTrace.h"

#include "core/base/Logger.h"

#include <cstdarg>
#include <string>

namespace WEQMedia {

void SRTPTrace(int level, const char* method, const char* format, ...)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (!log->IsLogEnabled(Utils::LOG_CAT_MEDIA, level))
        return;
    const std::string line = std::string(method) + ": " + format;
    va_list args;
    va_start(args, format);
    log->VLog(Utils::LOG_CAT_MEDIA, level, true, line.c_str(), args);
    va_end(args);
}

} // namespace WEQMedia
