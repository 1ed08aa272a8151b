#pragma once
// Where the application's logs lie and how large their files grow.
#include <cstdint>
#include <string>

namespace trc {

// The log folder: the "logpath" option when the program was started with
// one (SetLogPathOption), else "logs" in the data folder
// (Utils::GetDataRoot).
std::string LogPath();
void SetLogPathOption(const std::string& folder);

// The limits derived from LogFileMaxSizeInMb (M): E = M MiB - 51,200; a
// main file rotates past (E / 100) × 0.64 bytes, an audio-statistics file
// past (E / 1,000) × 15 bytes; the main log keeps 50 files. A limit below 1
// (an unset or broken size) leaves the log's own file size in force.
struct LogSizeLimits {
    int64_t mainFile = 0;
    int64_t audioStatFile = 0;
};
LogSizeLimits LimitsForMaxSize(int maxSizeMb);

// The audio-statistics limit of the running process: 0 until the default
// log has switched to the main files.
int64_t AudioStatFileLimit();
void SetAudioStatFileLimit(int64_t limit);

} // namespace trc
