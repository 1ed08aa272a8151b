// The application log's settings read from the application settings.
#include "agent/settings/byid/LogSettingsSource.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "core/params/ParameterNumbers.h"

#include <gtest/gtest.h>

namespace W = WEQConfigurationModule;
namespace Param = Config::Param;

namespace {

using Texts = std::vector<std::string>;

// Reads the newest stored value, not the one in effect. The -1 start matches none of the expected
// levels, so a failed read shows up as a mismatch.
int32_t CoreLogLevel()
{
    int32_t level = -1;
    W::GetSetting(Param::LocalLogLevel, level, false);
    return level;
}

} // namespace

TEST(LogSettingsSourceTest, LevelsSizeAndServersFromTheSettings)
{
    // Has to exist before the first SetSetting, since constructing it starts the manager that the
    // settings calls reach.
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    ASSERT_EQ(W::SetSetting(Param::LogDirectory, Utils::CStringW(L"/var/tmp/agent-logs")), 0);
    ASSERT_EQ(W::SetSetting(Param::SysLogServerAddress, Utils::CStringW(L"10.1.2.3")), 0);
    ASSERT_EQ(W::SetSetting(Param::SysLogLevel, 6), 0);
    ASSERT_EQ(W::SetSetting(Param::SysLogEnabled, true), 0);
    ASSERT_EQ(W::SetSetting(Param::LogFileMaxSizeInMb, 5), 0);
    // The comma at the end matters: it opens one more entry, which is empty and is expected below.
    ASSERT_EQ(W::SetSetting(Param::SipControllerList, Utils::CStringW(L"core.example:5060;transport=udp,")), 0);
    ASSERT_EQ(W::SetSetting(Param::SipDomain, Utils::CStringW(L"example.org")), 0);

    W::LogSettingsSource source;
    EXPECT_EQ(source.LogDirectory(), "/var/tmp/agent-logs");
    trc::LogLevelSettings levels = source.Levels();
    EXPECT_EQ(levels.logLevel, 7) << "the default of the application level";
    EXPECT_EQ(levels.syslogServer, "10.1.2.3");
    EXPECT_EQ(levels.syslogLevel, 6);
    EXPECT_TRUE(levels.syslogEnabled);
    EXPECT_EQ(levels.maxSizeMb, 5);

    // The application level, and the core's level it maps onto.
    const struct {
        int32_t level, core;
    } cases[] = {{3, 3}, {6, 5}, {8, 7}, {0, 0}};
    // SetSetting does not write LocalLogLevel itself, so the core's level is checked last, after
    // Levels() has run. Level 6, for example, is reported as 6 by the source and as 5 by the core.
    for (const auto& c : cases) {
        ASSERT_EQ(W::SetSetting(W::kApplicationLogLevel, c.level), 0);
        EXPECT_EQ(source.Levels().logLevel, c.level);
        EXPECT_EQ(CoreLogLevel(), c.core) << c.level;
    }
    // The loop ends with level 0 and the logger is shared by the whole process, so its level is
    // put back for the tests that follow.
    trc::CWEQLogger::Instance()->SetLogLevel(7);

    // The core's list while the application's is empty, then the
    // application's.
    trc::SipServerSettings servers = source.SipServers();
    EXPECT_EQ(servers.addresses, (Texts{"core.example", ""}));
    EXPECT_EQ(servers.ports[0], "5060");
    EXPECT_EQ(servers.transports[0], "udp");
    EXPECT_EQ(servers.domain, "example.org");
    ASSERT_EQ(W::SetSetting(W::kApplicationSipServerList,
                            Utils::CStringW(L"10.0.0.1:5062;transport=tcp,host2:5070;transport=tls,")),
              0);
    // The application's list replaces the core's and is not merged with it: "core.example" is
    // gone, and the third, empty entry comes from the comma at the end.
    servers = source.SipServers();
    EXPECT_EQ(servers.addresses, (Texts{"10.0.0.1", "host2", ""}));
    EXPECT_EQ(servers.ports, (Texts{"5062", "5070", ""}));
    EXPECT_EQ(servers.transports, (Texts{"tcp", "tls", ""}));
}
