#pragma once
// The default application log of a settings test program, in the test kit's
// log folder of the program's own (written at once), and a data root of the
// program's own.
#include "testing/AppLogFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <filesystem>

#include <string>

namespace AppLog {

inline testing::Environment* const g_folder = testing::AddGlobalTestEnvironment(new AppLogFolder);

inline TempDir& Home()
{
    static TempDir home;
    return home;
}

// Everything the default application log holds so far.
inline std::string Text() { return AppLogFolder::Text(); }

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
