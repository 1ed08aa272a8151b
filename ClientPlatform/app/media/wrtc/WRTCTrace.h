#pragma once
// The audio adaptor's trace lines: the method's qualified name, then the
// text, in the media category of the process-wide logger. Engine failure
// lines add the engine's last error code and its name.
#include <memory>

namespace qvoe {
class VoEBase;
}

namespace WEQMedia {

void WRTCTrace(int level, const char* method, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Writes text + code + ". Error message: " + the code's name at level and
// returns the code (the base's LastError).
int WRTCEngineFailure(int level, const char* method, qvoe::VoEBase& base, const char* text);

} // namespace WEQMedia
