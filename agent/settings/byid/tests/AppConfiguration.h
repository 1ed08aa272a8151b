#pragma once
// The process's configuration manager started for one test in a data root of
// its own (config.xml), with the core's table and the application's settings of the
// committed specification; the application logs in the same root, written
// synchronously so that a test reads them at once.
#include "agent/main/logger/WEQLogger.h"
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <filesystem>
#include <memory>
#include <string>

class AppConfiguration {
public:
    AppConfiguration() : m_logs(LogHome()), m_root("QELTO_AGENT_HOME", m_data.Path().c_str())
    {
        std::filesystem::copy_file(std::string(QELTO_CONFIG_SPEC_DIR) + "/config-spec.xml",
                                   m_data.Path() + "/config-spec.xml");
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
    }
    bool Started() const { return m_stored->Started(); }
    Config::CConfigurationManager& Manager() { return m_stored->Manager(); }
    // Saves and ends this start and begins the next on the saved file.
    void Restart()
    {
        m_stored.reset();
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
    }

    // Everything the default application log holds so far.
    static std::string AppLogText() { return TestFiles::ReadFileText(LogHome().Path() + "/logs/InitLogs.txt"); }

private:
    // One folder for the whole program: the logs keep the folder of their
    // first use.
    static TempDir& LogHome()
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

    TempDir& m_logs;
    TempDir m_data;
    ScopedEnv m_root;
    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
};
