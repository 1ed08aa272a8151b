#pragma once
// Test helper: the application's default log ("InitLogs") written at once,
// without console echo, into a folder of the test program's own, for tests
// that check the trace lines the code under test writes. Register it once
// per program:
//   testing::Environment* const g_log =
//       testing::AddGlobalTestEnvironment(new AppLogFolder);
// and read AppLogFolder::Text() (everything so far; take its size first to
// look only at what a test wrote).
#include "agent/main/logger/WEQLogger.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

class AppLogFolder : public testing::Environment {
public:
    void SetUp() override
    {
        Folder() = m_folder.Path();
        trc::SetLogPathOption(m_folder.Path());
        const auto log = trc::CWEQLogger::Instance();
        log->SetAsynchronous(false);
        log->SetConsoleEcho(false);
        // The file and its header block are there before any test looks.
        log->Log("AppLogFolder::SetUp", 7, ":1 | the test program's log");
    }
    // The default log's file stays where it was begun, whatever log folder
    // the code under test chooses later.
    static std::string Text() { return TestFiles::ReadFileText(Folder() + "/InitLogs.txt"); }

private:
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }

    TempDir m_folder;
};
