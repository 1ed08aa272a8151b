#pragma once
// Test helpers: how many threads this process has, and how many of them
// carry an operating-system thread name (names are cut to 15 characters;
// give at most that many).
#include "testing/WaitUntil.h"

#include <dirent.h>

#include <fstream>
#include <initializer_list>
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
