// The application log's settings read from the configuration.
#include "agent/settings/byid/LogSettingsSource.h"
#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

using namespace WEQConfigurationModule;
using Config::CConfigurationManager;
namespace Param = Config::Param;

TEST(LogSettingsSourceTest, LevelsSizeAndServersFromTheConfiguration)
{
    ASSERT_TRUE(TestConfig::LoadParameterTable(*CConfigurationManager::GetInstance()));
    TestConfig::ScopedParameter directory(Param::LogDirectory, L"/var/tmp/agent-logs");
    TestConfig::ScopedParameter server(Param::SysLogServerAddress, L"10.1.2.3");
    TestConfig::ScopedParameter level(Param::SysLogLevel, 6);
    TestConfig::ScopedParameter enabled(Param::SysLogEnabled, 1);
    TestConfig::ScopedParameter size(Param::LogFileMaxSizeInMb, 5);
    TestConfig::ScopedParameter list(Param::SipControllerList, L"10.0.0.1:5062;transport=tcp,host2");
    TestConfig::ScopedParameter domain(Param::SipDomain, L"example.org");

    LogSettingsSource source;
    EXPECT_EQ(source.LogDirectory(), "/var/tmp/agent-logs");
    const trc::LogLevelSettings levels = source.Levels();
    EXPECT_EQ(levels.logLevel, 7) << "the application level is not stored yet: the default";
    EXPECT_EQ(levels.syslogServer, "10.1.2.3");
    EXPECT_EQ(levels.syslogLevel, 6);
    EXPECT_TRUE(levels.syslogEnabled);
    EXPECT_EQ(levels.maxSizeMb, 5);
    const trc::SipServerSettings servers = source.SipServers();
    EXPECT_EQ(servers.addresses, (std::vector<std::string>{"10.0.0.1", "host2"}));
    EXPECT_EQ(servers.ports, (std::vector<std::string>{"5062", "5061"}));
    EXPECT_EQ(servers.transports[0], "tcp");
    EXPECT_EQ(servers.domain, "example.org");
}
