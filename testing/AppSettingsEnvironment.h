#pragma once
// Test helper: the core's parameters and the application's settings
// (config-spec.xml of the given folder) started once per program, in a data
// folder of the program's own, so that WEQConfigurationModule's reads and
// writes work. Register it once per program:
//   testing::Environment* const g_settings =
//       testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(QELTO_CONFIG_SPEC_DIR));
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class AppSettingsEnvironment : public testing::Environment {
public:
    explicit AppSettingsEnvironment(std::string specFolder) : m_specFolder(std::move(specFolder)) {}

    void SetUp() override
    {
        std::filesystem::copy_file(m_specFolder + "/config-spec.xml", m_home.Path() + "/config-spec.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        ASSERT_TRUE(m_stored->Started());
    }
    void TearDown() override { m_stored.reset(); }

private:
    std::string m_specFolder;
    TempDir m_home;
    ScopedEnv m_homeEnv{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
};
