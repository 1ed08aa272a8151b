#pragma once
// The application's start-up log as the tests read it: its folder is fixed
// when the program's environment (TestHome.cpp) creates the log, whatever
// data root a test sets later.
#include "agent/main/logger/WEQLogger.h"
#include "testing/TestFiles.h"

#include <string>

inline std::string& StartUpLogFolder()
{
    static std::string folder;
    return folder;
}

// The log's lines so far (the log writes synchronously in tests).
inline std::string StartUpLogText()
{
    std::string text;
    for (const std::string& name : TestFiles::NamesIn(StartUpLogFolder())) {
        if (name.rfind(trc::CWEQLogger::kDefaultName, 0) == 0)
            text += TestFiles::ReadFileText(StartUpLogFolder() + "/" + name);
    }
    return text;
}
