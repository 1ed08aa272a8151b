#pragma once
// WEQMedia::CWEQCallback: takes the voice engine's trace lines and writes
// them into the "WebRTCLog" log (the process logger's media category, each
// line led by the log's name), at the log level mapped from the engine's
// trace level, dropping the noisy device-enumeration lines. The log has a
// level of its own (SetLogLevel): lines above it are dropped too.
//
// Threads: Print runs on any engine thread; it reads only constants and the
// atomic log level, and the logger is thread-safe.
#include "voiceengine/VoiceEngine.h"

namespace WEQMedia {

class CWEQCallback : public qvoe::TraceCallback {
public:
    void Print(qvoe::TraceLevel level, const char* message, int length) override;
    ~CWEQCallback() override = default;

    // Critical → 2, error → 3, warning → 4, state info → 6, else 7, the
    // first of these bits that is set deciding.
    static int MapLevel(unsigned engineLevel);
    // Whether the line holds one of the texts that are never logged.
    static bool IsSuppressed(const char* message, int length);
    // The "WebRTCLog" log level (initially 7, everything).
    static void SetLogLevel(int level);
};

} // namespace WEQMedia
