#pragma once
// The line formats of an application log's entries, and the error a bad
// format raises inside the logger (never outside it):
// 0 syslog datagrams: "<" level+128 ">" time TAB host " " pid ": -NoUTC "
//   year "000 1 | " level " " [function TAB] text;
// 1 console echo: time TAB level TAB [function TAB] text;
// 2 file: time.ms " " [function TAB] text;
// 3 file: time TAB text;
// 4 file, default: time.ms " " level " [" thread "] ", spaces padding the
//   thread id to 5, [function, or "Line"] text.
// Times are the entry's local time ("yyyy-MM-dd hh:mm:ss", ".zzz" with
// milliseconds); the function part is the shortened name and stands only
// when the entry has a function. A raw entry (level 8) is its text alone.
#include "agent/main/logger/LogEntry.h"
#include "core/base/Errors.h"

#include <exception>
#include <string>

namespace trc {

// Throws logging_error for a format other than 0 to 4 or a null entry.
std::string FormatEntry(int format, const LogEntry* entry);

// The local time as "yyyy-MM-dd hh:mm:ss", with ".zzz" when asked.
std::string FormatLocalTime(std::chrono::system_clock::time_point time, bool withMilliseconds);

} // namespace trc
