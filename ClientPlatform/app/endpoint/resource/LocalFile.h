#pragma once
// Reads a local file whole for the resource adaptors: a regular file only
// (a folder, device or pipe is refused, so a read never waits on a writer),
// its path used as it stands (no shell, no expansion).
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>

namespace Control {

// The file's bytes and their count. False (logged) when the path is not a
// regular file, cannot be opened, is empty or larger than maxBytes, or no
// byte could be read. A file that shrinks while it is read gives the bytes
// that were there.
bool ReadLocalFile(const Utils::CStringW& path, int32_t maxBytes, std::unique_ptr<char[]>& bytes, int32_t& count);

} // namespace Control
