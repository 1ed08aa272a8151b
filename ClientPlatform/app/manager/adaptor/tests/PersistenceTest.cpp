// The configuration kept for real: values set and saved by one manager are
// read back by the next one started on the same data root.
#include "manager/adaptor/AdaptorManager.h"

#include "core/testing/ScopedEnv.h"
#include "core/testing/TempDir.h"
#include "manager/config/ConfigurationManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

constexpr int kLargeFont = 77;
constexpr int kSysLogLevel = 457;

// One start of the configuration with its local data adaptor; the body
// runs between the start-up and the end.
template <class Body>
void RunOnce(Body body)
{
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    config->SetApplicationDataPath(L"");
    Control::CAdaptorManager adaptors;
    adaptors.SetConfigurationManager(config);
    ASSERT_TRUE(adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr,
                                    nullptr));
    ASSERT_TRUE(config->Initialize(0, nullptr));
    body(*config);
    EXPECT_TRUE(config->Terminate());
}

TEST(Persistence, SavedValuesAreBackAfterARestart)
{
    TempDir dir;
    ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
    RunOnce([](Config::CConfigurationManager& config) {
        EXPECT_TRUE(config.IsConfigurationLost()) << "the first start finds no configuration";
        ASSERT_EQ(0, config.SetIntParameter(kSysLogLevel, 5));
        ASSERT_EQ(0, config.SetBoolParameter(kLargeFont, true));
        config.Save(true, false);
    });
    std::stringstream written;
    written << std::ifstream(dir.Path() + "/config.xml").rdbuf();
    EXPECT_NE(std::string::npos, written.str().find("<name>SysLogLevel</name>\r\n<value>5</value>"));

    RunOnce([](Config::CConfigurationManager& config) {
        EXPECT_FALSE(config.IsConfigurationLost());
        EXPECT_EQ(5, config.GetIntValue(kSysLogLevel, -1));
        EXPECT_TRUE(config.GetBoolValue(kLargeFont, false));
        EXPECT_EQ(Config::eCONFIG_XML, config.GetCurrentDataSource(kSysLogLevel));
    });
}

// Shutting down with changes not yet saved writes them first.
TEST(Persistence, TerminateSavesPendingChanges)
{
    TempDir dir;
    ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
    RunOnce([](Config::CConfigurationManager& config) { ASSERT_EQ(0, config.SetIntParameter(kSysLogLevel, 6)); });
    RunOnce([](Config::CConfigurationManager& config) { EXPECT_EQ(6, config.GetIntValue(kSysLogLevel, -1)); });
}

} // namespace
