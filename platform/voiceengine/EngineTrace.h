#pragma once
// The engine's trace lines: written by its code on any thread, filtered by
// class and handed to the process-wide callback (VoiceEngine's static trace
// calls, in EngineTrace.cpp).
#include "voiceengine/VoiceEngine.h"

namespace qvoe {

// The longest line handed to the callback; longer texts are cut.
constexpr int kMaxTraceLine = 1023;

// Writes one line of class `level` about `channel` (-1: the engine as a
// whole), printf-style, when the filter lets the class through and a
// callback is set. The callback runs on the calling thread; a line written
// from inside the callback itself is dropped, as it would recurse.
void Trace(TraceLevel level, int channel, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace qvoe
