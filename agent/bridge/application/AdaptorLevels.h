#pragma once
// The log levels and message type the bridge's files write with.
namespace AdaptorLevels {

inline constexpr int kCritical = 2;
inline constexpr int kError = 3;
inline constexpr int kWarning = 4;
inline constexpr int kInfo = 6;
// The message type of the hub's error dialogs shown by the bridge.
inline constexpr int kErrorDialog = 4;

} // namespace AdaptorLevels
