/*
 * Turns a log entry into text in one of five layouts, numbered 0 to 4. FormatEntry checks its
 * arguments, returns raw entries as their bare text and builds the rest from the local time, the
 * level name and the shortened function name, as the layout asks. The only state kept between
 * calls is the host name, read once.
 */
#include "agent/main/logger/LogFormat.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>

namespace trc {

namespace {

const std::string& HostName()
{
    static const std::string name = [] {
        // gethostname may leave a cut name without a terminator; the zeroed last byte, which it is
        // not told about, supplies one.
        char buffer[HOST_NAME_MAX + 1] = {};
        return gethostname(buffer, sizeof buffer - 1) == 0 ? std::string(buffer) : std::string();
    }();
    return name;
}

// The function part: the shortened name and a tab, or nothing.
std::string FunctionPart(const LogEntry& entry)
{
    return entry.function.empty() ? std::string() : ShortFunctionName(entry.function) + "\t";
}

std::string Syslog(const LogEntry& entry)
{
    const std::string time = FormatLocalTime(entry.time, false);
    // Level 6 gives "<134>". The first four characters of the time are the year.
    return "<" + std::to_string(entry.level + 128) + ">" + time + "\t" + HostName() + " " + std::to_string(getpid()) +
           ": -NoUTC " + time.substr(0, 4) + "000 1 | " + LevelName(entry.level) + " " + FunctionPart(entry) +
           entry.text;
}

std::string Default(const LogEntry& entry)
{
    std::string line = FormatLocalTime(entry.time, true) + " " + LevelName(entry.level) + " [" + entry.threadId + "] ";
    // Pads short thread ids to five characters so that the columns line up: "42" gets three more
    // spaces. Without the test, the unsigned subtraction would wrap for longer ids.
    if (entry.threadId.size() < 5)
        line.append(5 - entry.threadId.size(), ' ');
    if (!entry.function.empty()) {
        const std::string name = ShortFunctionName(entry.function);
        line += name.empty() ? "Line" : name;
        // A trace line starts with ":<line> | "; any other text is set off.
        if (!entry.text.empty() && entry.text[0] != ':')
            line += " | ";
    }
    return line + entry.text;
}

} // namespace

std::string FormatLocalTime(std::chrono::system_clock::time_point time, bool withMilliseconds)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r fills the caller's struct, while localtime would share one buffer between
    // threads.
    localtime_r(&seconds, &local);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string text(buffer);
    if (withMilliseconds) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
        std::snprintf(buffer, sizeof buffer, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
        text += buffer;
    }
    return text;
}

std::string FormatEntry(int format, const LogEntry* entry)
{
    if (!entry || format < 0 || format > 4)
        throw logging_error();
    // Raw entries are tested after the arguments, so a format out of range throws for them too.
    if (entry->level == kRawLevel)
        return entry->text;
    switch (format) {
    case 0:
        return Syslog(*entry);
    case 1:
        return FormatLocalTime(entry->time, false) + "\t" + LevelName(entry->level) + "\t" + FunctionPart(*entry) +
               entry->text;
    case 2:
        return FormatLocalTime(entry->time, true) + " " + FunctionPart(*entry) + entry->text;
    case 3:
        return FormatLocalTime(entry->time, false) + "\t" + entry->text;
    default:
        return Default(*entry);
    }
}

} // namespace trc
