#pragma once
// Test helpers: how many threads this process has, how many of them carry
// an operating-system thread name (names are cut to 15 characters; give at
// most that many), whether they wait, and how often those woke and how much
// CPU they used.
#include "testing/WaitUntil.h"

#include <dirent.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace TestThreads {

// Calls `each` with the /proc folder of every thread of the process whose
// name is `name` (every thread for an empty name); false when the threads
// cannot be listed.
template <class Each>
bool ForEachOsThreadNamed(const std::string& name, Each each)
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return false;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string line;
        if (name.empty() || (std::getline(comm, line) && line == name))
            each(task);
    }
    closedir(tasks);
    return true;
}

inline int CountOsThreadsNamed(const std::string& name)
{
    int count = 0;
    return ForEachOsThreadNamed(name, [&](const std::string&) { ++count; }) ? count : -1;
}

// True once no thread of the process carries any of the names, within the
// bound: a thread whose run has returned can still be exiting for a moment.
inline bool NoOsThreadsNamed(std::initializer_list<const char*> names)
{
    return WaitUntil([&] {
        int count = 0;
        for (const char* name : names)
            count += CountOsThreadsNamed(name);
        return count == 0;
    });
}

// The wake-ups of the threads of that name so far, counted as their
// voluntary context switches: each wake-up from a wait is one, when the
// thread waits again. A switch forced on a running thread (a busy machine's
// other work taking its core) is not a wake-up and is not counted.
inline long WakeUpsOfThreadsNamed(const std::string& name)
{
    long switches = 0;
    const bool listed = ForEachOsThreadNamed(name, [&](const std::string& task) {
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                switches += std::stol(line.substr(line.find(':') + 1));
    });
    return listed ? switches : -1;
}

// True when there are threads of that name and every one of them waits
// (state S: asleep in a wait that a wake-up or a time-out ends).
inline bool OsThreadsNamedWaiting(const std::string& name)
{
    int threads = 0;
    int waiting = 0;
    const bool listed = ForEachOsThreadNamed(name, [&](const std::string& task) {
        std::ifstream stat(task + "/stat");
        std::string line;
        ++threads;
        if (std::getline(stat, line) && line.rfind(')') != std::string::npos && line.size() > line.rfind(')') + 2 &&
            line[line.rfind(')') + 2] == 'S')
            ++waiting;
    });
    return listed && threads > 0 && waiting == threads;
}

// The CPU time (user and system, in clock ticks) that the threads of that
// name used so far.
inline long CpuTicksOfThreadsNamed(const std::string& name)
{
    long ticks = 0;
    const bool listed = ForEachOsThreadNamed(name, [&](const std::string& task) {
        std::ifstream stat(task + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            return;
        // After the name: the state, then 10 fields before utime and stime.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 13 && fields >> field; ++i)
            if (i == 11 || i == 12)
                ticks += std::stol(field);
    });
    return listed ? ticks : -1;
}

inline int CountOsThreads()
{
    return CountOsThreadsNamed("");
}

} // namespace TestThreads
