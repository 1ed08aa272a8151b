/*
 * Prefixes a printf-style line with its method name and hands it to the media category of the
 * process-wide logger. The variadic entry forwards to the va_list one, which returns before
 * building a string when the level is off.
 */
#include "media/srtp/SRTPTrace.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <string>

namespace WEQMedia {

bool MediaTraceEnabled(int level)
{
    return Utils::CLogger::GetInstance()->IsLogEnabled(Utils::LOG_CAT_MEDIA, level);
}

void VMediaTrace(int level, const char* method, const char* format, va_list args)
{
    if (!MediaTraceEnabled(level))
        return;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    // The name becomes part of the format, so args match their conversions only while method holds
    // no percent sign.
    const std::string line = std::string(method) + ": " + format;
    log->VLog(Utils::LOG_CAT_MEDIA, level, true, line.c_str(), args);
}

void SRTPTrace(int level, const char* method, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VMediaTrace(level, method, format, args);
    va_end(args);
}

} // namespace WEQMedia
