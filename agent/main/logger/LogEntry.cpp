#include "agent/main/logger/LogEntry.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace trc {

LogEntryPtr MakeLogEntry(const char* function, int level, const char* text)
{
    auto entry = std::make_shared<LogEntry>();
    entry->function = function ? function : "";
    entry->text = text ? text : "";
    entry->threadId = std::to_string(static_cast<long>(syscall(SYS_gettid)));
    entry->level = level;
    entry->time = std::chrono::system_clock::now();
    return entry;
}

const char* LevelName(int level)
{
    static const char* const kNames[] = {"EMG", "ALT", "CRT", "ERR", "WRN", "NOT", "INF", "DBG", ""};
    return level >= 0 && level <= kRawLevel ? kNames[level] : "Undefined";
}

std::string ShortFunctionName(const std::string& name)
{
    const size_t paren = name.rfind('(');
    if (paren == std::string::npos)
        return name;
    const std::string head = name.substr(0, paren);
    const size_t space = head.rfind(' ');
    return space == std::string::npos ? head : head.substr(space + 1);
}

} // namespace trc
