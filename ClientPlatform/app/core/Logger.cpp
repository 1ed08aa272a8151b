#include "core/Logger.h"

#include <cstdio>
#include <cwchar>

namespace Utils {

CLogger* CLogger::GetInstance()
{
    // Never destroyed: the logger outlives every other singleton.
    static CLogger* instance = new CLogger();
    return instance;
}

#define QELTO_LOG_ENTRY(name, level)                                   \
    void CLogger::name(int category, const wchar_t* format, ...)      \
    {                                                                  \
        va_list args;                                                  \
        va_start(args, format);                                        \
        VLog(category, level, true, format, args);                     \
        va_end(args);                                                  \
    }                                                                  \
    void CLogger::name(int category, const char* format, ...)         \
    {                                                                  \
        va_list args;                                                  \
        va_start(args, format);                                        \
        VLog(category, level, true, format, args);                     \
        va_end(args);                                                  \
    }

QELTO_LOG_ENTRY(LogAlert, LOG_ALERT)
QELTO_LOG_ENTRY(LogError, LOG_ERROR)
QELTO_LOG_ENTRY(LogWarning, LOG_WARNING)
QELTO_LOG_ENTRY(LogNotice, LOG_NOTICE)
QELTO_LOG_ENTRY(LogInfo, LOG_INFO)
QELTO_LOG_ENTRY(LogDebug, LOG_DEBUG)
#undef QELTO_LOG_ENTRY

void CLogger::Log(int category, int level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    VLog(category, level, false, format, args);
    va_end(args);
}

// Minimal output until the outputs and filters exist: every line to stderr.
void CLogger::VLog(int, int level, bool, const wchar_t* format, va_list args)
{
    if (!format)
        return;
    wchar_t line[4096];
    if (vswprintf(line, sizeof line / sizeof line[0], format, args) < 0)
        line[sizeof line / sizeof line[0] - 1] = L'\0';
    fprintf(stderr, "[%d] %ls", level, line);
}

void CLogger::VLog(int, int level, bool, const char* format, va_list args)
{
    if (!format)
        return;
    fprintf(stderr, "[%d] ", level);
    vfprintf(stderr, format, args);
}

} // namespace Utils
