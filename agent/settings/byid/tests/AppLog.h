#pragma once
// The default application log of a test program, in a folder of its own for
// the whole run (a log keeps the folder of its first use) and written
// synchronously, so that a test reads its lines at once; and a data root of
// the test's own.
#include "agent/main/logger/WEQLogger.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <filesystem>
#include <string>

namespace AppLog {

inline TempDir& Home()
{
    static TempDir home;
    static const bool synchronous = [] {
        ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
        trc::CWEQLogger::Instance()->SetAsynchronous(false);
        return true;
    }();
    (void)synchronous;
    return home;
}

// Everything the default application log holds so far.
inline std::string Text()
{
    return TestFiles::ReadFileText(Home().Path() + "/logs/InitLogs.txt");
}

} // namespace AppLog

// QELTO_AGENT_HOME set for the object's life to a fresh folder
// "qelto-agent" in a temporary folder of its own (whatever sits beside the
// data root belongs to the test too).
class DataRoot {
public:
    DataRoot()
        : m_logs(AppLog::Home()), m_path(MadeFolder(m_parent.Path() + "/qelto-agent")),
          m_root("QELTO_AGENT_HOME", m_path.c_str())
    {
    }
    const std::string& Path() const { return m_path; }

private:
    static std::string MadeFolder(const std::string& path)
    {
        std::filesystem::create_directories(path);
        return path;
    }

    TempDir& m_logs;
    TempDir m_parent;
    std::string m_path;
    ScopedEnv m_root;
};
