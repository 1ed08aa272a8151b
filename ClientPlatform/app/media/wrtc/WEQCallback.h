#pragma once
// WEQMedia::CWEQCallback: takes the voice engine's trace lines and writes
// them into the application log "WebRTCLog" (without a function name), at
// the log level mapped from the engine's trace level, dropping the noisy
// device-enumeration lines. The log filters by its own level.
//
// Threads: Print runs on any engine thread; it reads only constants, and the
// log's queue is thread-safe.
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

    static constexpr const char* kLogName = "WebRTCLog";
};

} // namespace WEQMedia
