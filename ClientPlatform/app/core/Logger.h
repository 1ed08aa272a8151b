#pragma once
// The core logger: one process-wide instance, lines filtered by level and by
// category, written to the registered outputs.
//
// Levels: 0 emergency, 1 alert, 2 critical, 3 error, 4 warning, 5 notice,
// 6 informational, 7 debug. Formats are printf formats with the core's
// conventions (in a wide format "%s" takes a wide text, "%ld" a 32-bit value).
#include <cstdarg>

namespace Utils {

// Fixed indices of the logger's category table (0 = no category).
enum eLogCategory : int {
    LOG_CAT_NONE = 0,
    LOG_CAT_ZHSIP = 5,
    LOG_CAT_CONFIG = 14,
    LOG_CAT_CORE = 16,
    LOG_CAT_H323EVENTS = 30,
    LOG_CAT_IM = 31,
    LOG_CAT_QPRDATA = 42,
    LOG_CAT_QPRMESSAGE = 43,
    LOG_CAT_SESSION = 53,
    LOG_CAT_SIGADAP = 56,
    LOG_CAT_SIGNAL = 57,
    LOG_CAT_SIPEVENTS = 59,
    LOG_CAT_SIPMESSAGE = 60,
    LOG_CAT_UI = 66,
};

enum eLogLevel : int {
    LOG_EMERGENCY = 0,
    LOG_ALERT = 1,
    LOG_CRITICAL = 2,
    LOG_ERROR = 3,
    LOG_WARNING = 4,
    LOG_NOTICE = 5,
    LOG_INFO = 6,
    LOG_DEBUG = 7,
};

class CLogger {
public:
    static CLogger* GetInstance();

    // Filtered entries: dropped below the configured level, and for
    // informational and debug lines when the category is not enabled.
    void LogAlert(int category, const wchar_t* format, ...);
    void LogAlert(int category, const char* format, ...);
    void LogError(int category, const wchar_t* format, ...);
    void LogError(int category, const char* format, ...);
    void LogWarning(int category, const wchar_t* format, ...);
    void LogWarning(int category, const char* format, ...);
    void LogNotice(int category, const wchar_t* format, ...);
    void LogNotice(int category, const char* format, ...);
    void LogInfo(int category, const wchar_t* format, ...);
    void LogInfo(int category, const char* format, ...);
    void LogDebug(int category, const wchar_t* format, ...);
    void LogDebug(int category, const char* format, ...);

    // Written at the given level whatever the configured levels are.
    void Log(int category, int level, const wchar_t* format, ...);

    void VLog(int category, int level, bool filtered, const wchar_t* format, va_list args);
    void VLog(int category, int level, bool filtered, const char* format, va_list args);

private:
    CLogger() = default;
};

} // namespace Utils
