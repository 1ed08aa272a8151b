#pragma once
// Reading and writing the windows' integer and boolean settings, where a
// failure must not stop the window: an unset setting (empty text) reads as
// the default; an exception is logged with its text
// at level ERR (any other at level CRT as "Unexpected exception") and the
// value stays the given default (or the setting unwritten).
#include <cstdint>

namespace MainWindowSettings {

// The settings the windows read and write.
// What GetSignaling reports.
constexpr int32_t kSignalingH323 = 1;
constexpr int32_t kSignalingSip = 2;
constexpr int32_t kPresenceMode = 24;
constexpr int32_t kLoginMode = 169;
constexpr int32_t kStatsConsoleEnabled = 699;
constexpr int32_t kWindowX = 720;
constexpr int32_t kWindowY = 721;
constexpr int32_t kShowAtStart = 724;
constexpr int32_t kStoredVolume = 728;
constexpr int32_t kShowMessageWaiting = 772;
constexpr int32_t kAcwDuration = 734;
constexpr int32_t kManualAcwAllowed = 735;
constexpr int32_t kTimedAcw = 736;
constexpr int32_t kToolBarX = 774;
constexpr int32_t kToolBarY = 775;
constexpr int32_t kLockWindowsPosition = 802;
constexpr int32_t kForcedAuxReasonCodes = 827;
constexpr int32_t kCloseAction = 834;

int32_t ReadInt(int32_t id, int32_t defaultValue);
bool ReadBool(int32_t id, bool defaultValue);
// A setting of the core's table, typed as a number or a selection.
int32_t ReadCoreInt(int32_t id, int32_t defaultValue);
void WriteInt(int32_t id, int32_t value);

} // namespace MainWindowSettings
