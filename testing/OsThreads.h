#pragma once
// Test helpers: how many threads this process has, how many of them carry
// an operating-system thread name (names are cut to 15 characters; give at
// most that many), and how often those woke and how much CPU they used.
#include "testing/WaitUntil.h"

#include <dirent.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace TestThreads {

inline int CountOsThreadsNamed(const std::string& name)
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    closedir(tasks);
    return count;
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

// The context switches (voluntary and not) that the threads of that name
// made so far: each wake-up from a wait is one.
inline long ContextSwitchesOfThreadsNamed(const std::string& name)
{
    long switches = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string line;
        if (!std::getline(comm, line) || line != name)
            continue;
        std::ifstream status(task + "/status");
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                switches += std::stol(line.substr(line.find(':') + 1));
    }
    closedir(tasks);
    return switches;
}

// The CPU time (user and system, in clock ticks) that the threads of that
// name used so far.
inline long CpuTicksOfThreadsNamed(const std::string& name)
{
    long ticks = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || line.substr(open + 1, close - open - 1) != name)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 0; i < 13 && fields >> field; ++i) {
            if (i == 11)
                utime = std::stol(field);
            if (i == 12)
                stime = std::stol(field);
        }
        ticks += utime + stime;
    }
    closedir(tasks);
    return ticks;
}

inline int CountOsThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(tasks);
    return count;
}

} // namespace TestThreads
