#pragma once
// The stack's log hook. Level 0 lines (errors) always reach the hook; levels
// 1 (warnings) and 2 (traces) only in debug mode, that is while the word
// LogMDebug points at, ANDed with LogMMask, is not zero. A line that does not
// pass is neither formatted nor handed on; without a hook the stack is silent.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

enum LOG_LEVEL : int32_t {
    LOG_LEVEL_ERROR = 0,
    LOG_LEVEL_WARNING = 1,
    LOG_LEVEL_DEBUG = 2,
};

using LogFunction = void (*)(LOG_LEVEL level, const char* where, const char* what);

extern LogFunction Log;       // initially null
extern uint32_t* LogMDebug;   // initially points at a built-in word holding 1
extern uint32_t LogMMask;     // initially all bits set

inline bool isDebugMode() { return LogMDebug != nullptr && (*LogMDebug & LogMMask) != 0; }

// Whether a line of this level reaches the hook. Inline, so that the hot
// paths (arena allocation, scanning) ask it before they call anything.
inline bool isLogged(LOG_LEVEL level) { return Log != nullptr && (level <= LOG_LEVEL_ERROR || isDebugMode()); }

inline void logMessage(LOG_LEVEL level, const char* where, const char* what) {
    if (isLogged(level))
        Log(level, where, what);
}

// Formats with the C rules; the delivered text is cut after kMaxLogText
// characters.
void logFormat(LOG_LEVEL level, const char* where, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Reports a syntax problem: (level, "Missing", what).
inline void logMissing(LOG_LEVEL level, const char* what) { logMessage(level, "Missing", what); }

constexpr int kLogBufferSize = 1024;
constexpr int kMaxLogText = 1022;

}}} // namespace com::qelto::sip
