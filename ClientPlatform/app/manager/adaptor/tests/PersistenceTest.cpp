// The configuration kept for real: values set and saved by one manager are
// read back by the next one started on the same data root.
#include "manager/adaptor/AdaptorManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "manager/config/ConfigurationManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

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
        ASSERT_EQ(0, config.SetIntParameter(Config::Param::SysLogLevel, 5));
        ASSERT_EQ(0, config.SetBoolParameter(Config::Param::LargeFont, true));
        config.Save(true, false);
    });
    EXPECT_NE(std::string::npos,
              TestFiles::ReadFileText(dir.Path() + "/config.xml").find("<name>SysLogLevel</name>\r\n<value>5</value>"));

    RunOnce([](Config::CConfigurationManager& config) {
        EXPECT_FALSE(config.IsConfigurationLost());
        EXPECT_EQ(5, config.GetIntValue(Config::Param::SysLogLevel, -1));
        EXPECT_TRUE(config.GetBoolValue(Config::Param::LargeFont, false));
        EXPECT_EQ(Config::eCONFIG_XML, config.GetCurrentDataSource(Config::Param::SysLogLevel));
    });
}

// Shutting down with changes not yet saved writes them first.
TEST(Persistence, TerminateSavesPendingChanges)
{
    TempDir dir;
    ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
    RunOnce([](Config::CConfigurationManager& config) { ASSERT_EQ(0, config.SetIntParameter(Config::Param::SysLogLevel, 6)); });
    RunOnce([](Config::CConfigurationManager& config) { EXPECT_EQ(6, config.GetIntValue(Config::Param::SysLogLevel, -1)); });
}

// Secret values are written encrypted, or not at all, and never reach a
// log line on the way.
TEST(Persistence, SecretsStayOutOfFilesAndLogs)
{
    TempDir dir;
    ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
    const std::string key = dir.Path() + "/deployment.key";
    std::ofstream(key, std::ios::binary) << "0123456789abcdef";
    chmod(key.c_str(), 0600);
    ASSERT_TRUE(Config::CConfigurationManager::LoadDeploymentKey());
    LogCapture log;
    RunOnce([](Config::CConfigurationManager& config) {
        ASSERT_EQ(0, config.SetParameter(Config::Param::SipUserPassword, L"sip-pass-42", false, false));
        ASSERT_EQ(0, config.SetParameter(Config::Param::IdentityCertPassword, L"cert-pass-42", false, false));
        config.Save(true, false);
        const std::string dump = config.FormatParameterDump(Config::Param::IdentityCertPassword).GetString();
        EXPECT_EQ(std::string::npos, dump.find("cert-pass-42")) << dump;
    });
    RunOnce([](Config::CConfigurationManager& config) {
        EXPECT_EQ(L"cert-pass-42", std::wstring(config.GetStringValue(Config::Param::IdentityCertPassword, L"").GetString()));
        EXPECT_EQ(L"", std::wstring(config.GetStringValue(Config::Param::SipUserPassword, L"").GetString()))
            << "the SIP password is never saved locally";
    });
    const std::string file = TestFiles::ReadFileText(dir.Path() + "/config.xml");
    EXPECT_NE(std::string::npos, file.find("IdentityCertPassword"));
    for (const char* secret : {"sip-pass-42", "cert-pass-42"}) {
        EXPECT_EQ(std::string::npos, file.find(secret)) << secret;
        EXPECT_FALSE(log.Contains(secret)) << secret;
    }
    Config::CConfigurationManager::ForgetKeys();
}

} // namespace
