#pragma once
// Whole-file reading with a size bound, and files written by the engine
// (open to the user alone).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvoe {

// The largest sound file the engine reads.
constexpr size_t kMaxAudioFileBytes = 64u << 20;

// Reads a regular file of at most `maxBytes`, on to its end when it grows
// while being read (up to the bound); false with the reason (also for a
// FIFO, a device node or a folder).
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& error);

// Creates or truncates the regular file `path` for writing, mode 0600 when
// new; null with the reason when it cannot.
FILE* CreateFileForWriting(const std::string& path, std::string& error);

} // namespace qvoe
