#pragma once
// Test helper: the core's parameters and the application's settings
// (config-spec.xml of the given folder) started once per program, in a data
// folder of the program's own, so that WEQConfigurationModule's reads and
// writes work. With an installation, the settings definitions come from an
// installation folder of the program's own ("config/", with an empty
// "share/"), as the program finds them at start-up. Register it once per
// program:
//   testing::Environment* const g_settings =
//       testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config")));
#include "agent/settings/DataFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class AppSettingsEnvironment : public testing::Environment {
public:
    enum class Layout { DataFolder, Installation };

    explicit AppSettingsEnvironment(std::string specFolder, Layout layout = Layout::DataFolder)
        : m_specFolder(std::move(specFolder)), m_layout(layout)
    {
    }

    void SetUp() override
    {
        const std::string spec = m_specFolder + "/config-spec.xml";
        if (m_layout == Layout::Installation) {
            std::filesystem::create_directories(m_install.Path() + "/config");
            std::filesystem::create_directories(m_install.Path() + "/share");
            std::filesystem::copy_file(spec, m_install.Path() + "/config/config-spec.xml");
            WEQConfigurationModule::Init(QString::fromStdString(m_install.Path()));
        } else {
            std::filesystem::copy_file(spec, m_home.Path() + "/config-spec.xml",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        ASSERT_TRUE(m_stored->Started());
    }
    void TearDown() override { m_stored.reset(); }
    // Saves and ends this start of the configuration manager and begins the
    // next on the saved file: what reads back then reached the file.
    bool Restart()
    {
        m_stored.reset();
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        return m_stored->Started();
    }

    // The same with the file replaced by `configXml` between the two starts
    // (an installation's settings as written by hand or by a script).
    bool RestartWith(const std::string& configXml)
    {
        m_stored.reset();
        std::ofstream(ConfigFile(), std::ios::trunc) << configXml;
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        return m_stored->Started();
    }
    // The same from no stored settings at all (config.xml and its backup
    // removed between the two starts): every setting at its default.
    bool RestartAfresh()
    {
        m_stored.reset();
        std::filesystem::remove(ConfigFile());
        std::filesystem::remove(m_home.Path() + "/config_bak.xml");
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        return m_stored->Started();
    }
    // The data root's config.xml.
    std::string ConfigFile() const { return m_home.Path() + "/config.xml"; }

    std::string InstallationPath() const { return m_install.Path(); }

private:
    std::string m_specFolder;
    Layout m_layout;
    TempDir m_home;
    TempDir m_install;
    ScopedEnv m_homeEnv{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
};
