/*
 * Formats log lines and hands them, one at a time under a single lock, to the installed sink or,
 * without one, to the core logger; OpenSSL's queued errors take the same path.
 */
#include "security/digcert/DcLog.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <openssl/err.h>

namespace {

std::mutex g_logLock;
dc_log_sink g_sink = nullptr;

// The library's levels on the core logger's levels.
void CoreLoggerSink(int level, const char* text)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    const int category = Utils::LOG_CAT_CERTMGMT;
    if (level <= 3)
        log->LogError(category, "%s\n", text);
    else if (level == 4)
        log->LogWarning(category, "%s\n", text);
    else if (level <= 6)
        log->LogNotice(category, "%s\n", text);
    else
        log->LogDebug(category, "%s\n", text);
}

} // namespace

void dc_set_log_callback(dc_log_sink sink)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_sink = sink;
}

void dc_log(int level, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Taken only after formatting, so threads can format in parallel and the lock covers just the
    // choice of the sink and its run.
    std::lock_guard<std::mutex> lock(g_logLock);
    (g_sink ? g_sink : CoreLoggerSink)(level, text);
}

void logOpenSSLErrors(int level)
{
    unsigned long code;
    // ERR_get_error removes the error it returns, oldest first, so the loop ends with an empty
    // queue.
    while ((code = ERR_get_error()) != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        dc_log(level, "%s", text);
    }
}
