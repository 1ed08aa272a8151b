#pragma once
// Bytes of the channel's messages written to the log in hex lines.
#include <cstddef>
#include <cstdint>

namespace H323 {

// `perLine` bytes a line, at error level or at debug level.
void LogHexLines(const uint8_t* bytes, size_t length, size_t perLine, bool error);

} // namespace H323
