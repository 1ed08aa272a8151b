#pragma once
// The SRTP contexts' and hooks' trace lines: the method's qualified name,
// then the text, in the media category of the process-wide logger.
namespace WEQMedia {

void SRTPTrace(int level, const char* method, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace WEQMedia
