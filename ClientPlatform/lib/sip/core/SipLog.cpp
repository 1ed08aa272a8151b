#include "sip/core/SipLog.h"

#include <cstdarg>
#include <cstdio>

namespace com { namespace qelto { namespace sip {

namespace {
uint32_t gDefaultDebugWord = 1;
}

LogFunction Log = nullptr;
uint32_t* LogMDebug = &gDefaultDebugWord;
uint32_t LogMMask = 0xFFFFFFFFu;

void logFormat(LOG_LEVEL level, const char* where, const char* format, ...) {
    if (!isLogged(level))
        return;
    char text[kLogBufferSize];
    va_list args;
    va_start(args, format);
    // At most kMaxLogText characters and the terminating zero.
    int written = vsnprintf(text, kMaxLogText + 1, format, args);
    va_end(args);
    if (written < 0)
        text[0] = '\0';
    Log(level, where, text);
}

}}} // namespace com::qelto::sip
