// The program's log, meta-types and configuration, once: the core's
// parameters and the application's settings (config-spec.xml) in a data
// folder of the program's own.
#include "testing/AppLogFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"

#include "agent/ui/base/UiRecords.h"

#include <filesystem>
#include <memory>

namespace {

class Configuration : public testing::Environment {
public:
    void SetUp() override
    {
        std::filesystem::copy_file(QELTO_CONFIG_SPEC_DIR "/config-spec.xml", m_home.Path() + "/config-spec.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        ASSERT_TRUE(m_stored->Started());
        RegisterUiMetaTypes();
    }
    void TearDown() override { m_stored.reset(); }

private:
    TempDir m_home;
    ScopedEnv m_homeEnv{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_configuration = testing::AddGlobalTestEnvironment(new Configuration);

} // namespace
