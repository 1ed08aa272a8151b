#pragma once
// trc::LogEntry: one entry of an application log, shared between the
// logger's queue and its writer; the level names and the short form of a
// writing function's name.
#include <chrono>
#include <memory>
#include <string>

namespace trc {

// Levels 0 ("EMG") to 7 ("DBG"); 8 marks a raw line, written as its bare text.
constexpr int kLevelWarning = 4;
constexpr int kLevelInfo = 6;
constexpr int kLevelDebug = 7;
constexpr int kRawLevel = 8;

struct LogEntry {
    std::string function; // empty when none was given
    std::string text;
    std::string threadId; // decimal id of the operating-system thread
    int level = kLevelDebug;
    std::chrono::system_clock::time_point time;
};
using LogEntryPtr = std::shared_ptr<LogEntry>;

// An entry made now, on the calling thread (its thread id and time). Null
// texts are taken as empty.
LogEntryPtr MakeLogEntry(const char* function, int level, const char* text);

// "EMG", "ALT", "CRT", "ERR", "WRN", "NOT", "INF", "DBG" for 0 to 7, empty for
// 8, "Undefined" for any other value.
const char* LevelName(int level);

// A full signature reduced to the qualified name of the function: cut
// before the "(" of its own parameters (inside a lambda or a local class,
// the enclosing function's), then keep what follows the last space outside
// brackets. A name without "(" stays as it is.
std::string ShortFunctionName(const std::string& name);

} // namespace trc
