#pragma once
// The call server's release text, "R<major>x.<minor>.<n>.<build>.<n>" (for
// example "R016x.00.0.345.0"), read at its fixed places: what the station
// needs of the release it registers with.
#include <string>

namespace H323::ras {

// The major (characters 2 to 4), minor (7 and 8) and build (12 to 14)
// numbers; false when the text is too short, does not start with 'R' or
// has another character than a digit in one of them.
bool ParseSwitchRelease(const std::string& release, int& major, int& minor, int& build);

// A release from 9.4 build 116 on; a text that does not read is not.
bool IsCompatibleSwitchRelease(const std::string& release);

// Shared station control with server-opened signalling needs release 16,
// or 15 with a minor number above 1; a text that does not read has none.
bool SupportsSharedControlTTS(const std::string& release);

} // namespace H323::ras
