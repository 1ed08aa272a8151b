#pragma once
// The process's configuration manager started for one test in a data root of
// its own (config.xml), with the core's table and the application's
// settings of the committed config-spec.xml.
#include "agent/settings/byid/tests/AppLog.h"
#include "testing/StoredConfiguration.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <filesystem>
#include <memory>
#include <string>

class AppConfiguration {
public:
    AppConfiguration()
    {
        std::filesystem::copy_file(TestTree::SourcePath("config/config-spec.xml"), m_data.Path() + "/config-spec.xml");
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

    // Saves and ends this start, replaces the saved file with the text and
    // begins the next on it.
    void RestartOn(const std::string& configXml)
    {
        m_stored.reset();
        TestFiles::WriteFileText(ConfigXmlPath(), configXml);
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
    }
    std::string ConfigXmlPath() const { return m_data.Path() + "/config.xml"; }

    static std::string AppLogText() { return AppLog::Text(); }

private:
    DataRoot m_data;
    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
};
