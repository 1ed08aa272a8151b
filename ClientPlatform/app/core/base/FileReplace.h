#pragma once
// Replaces a file's content in one step: the bytes go to a new private file
// (0600) beside the target, are flushed to the disk and the new file is then
// renamed over the target. Whatever happens in between (a crash, a full disk,
// a failed write), the target holds either its old content or all of the new
// bytes, never a part of them; a failure removes the new file again.
//
// The new file is named "<target>.tmp-<process id>-XXXXXX". A save that was
// interrupted (a crash, a kill) leaves its file behind: the next save of the
// same target removes such files, once the process that wrote one has ended
// or the file has not been written to for ten minutes.
#include "core/base/StringW.h"

#include <cstddef>

namespace Utils {

// True when the path now holds the bytes; otherwise false with the reason in
// failure, and the file at the path as it was.
bool ReplaceFileContent(const CStringW& path, const void* bytes, size_t count, CStringW& failure);

// Writes all count bytes to the open descriptor, going on after interrupted
// and partial writes; false (errno set) when a write fails.
bool WriteAll(int fd, const void* bytes, size_t count);

} // namespace Utils
