#pragma once
// Reading and writing the windows' integer and boolean settings, where a
// failure must not stop the window: an unset setting (empty text) reads as
// the default; an exception is logged with its text
// at level ERR (any other at level CRT as "Unexpected exception") and the
// value stays the given default (or the setting unwritten).
#include <cstdint>

namespace MainWindowSettings {

int32_t ReadInt(int32_t id, int32_t defaultValue);
bool ReadBool(int32_t id, bool defaultValue);
void WriteInt(int32_t id, int32_t value);

} // namespace MainWindowSettings
