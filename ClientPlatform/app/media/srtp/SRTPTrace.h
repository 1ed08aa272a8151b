#pragma once
// The SRTP contexts' and hooks' trace lines: the method's qualified name,
// then the text, in the media category of the process-wide logger.
#include <cstdarg>

namespace WEQMedia {

void SRTPTrace(int level, const char* method, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The same line from a va_list, for the other media layers' trace helpers.
void VMediaTrace(int level, const char* method, const char* format, va_list args);

// Whether a media line of the level is written, for a caller whose line
// costs work to make.
bool MediaTraceEnabled(int level);

} // namespace WEQMedia
