// The program's data root: a temporary folder for the whole run (logs, the
// user's key), set before anything reads it; the start-up log is written
// synchronously so that tests can read it at once.
#include "agent/main/logger/LogHeader.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/tests/StartUpLog.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class TestHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QELTO_AGENT_HOME", m_home.Path().c_str(), 1);
        trc::CWEQLogger::Instance()->SetAsynchronous(false);
        trc::CWEQLogger::Instance()->SetLogLevel(7);
        trc::CWEQLogger::Instance()->SetConsoleEcho(false);
        StartUpLogFolder() = trc::LogPath();
    }

private:
    TempDir m_home;
};

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TestHome);

} // namespace
