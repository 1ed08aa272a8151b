// The endpoint's start-up statuses, server waits, log size and version
// answer, on an endpoint of the test's own over the program's parameters.
#include "endpoint/Endpoint.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ApplicationMessages.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"
#include "testing/BusCapture.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Empty file-server lists and no SIP controller, for a test's scope.
struct NoServers {
    TestConfig::ScopedParameter http{Config::Param::FileServerHttpDownloadList, L""};
    TestConfig::ScopedParameter tls{Config::Param::FileServerTlsDownloadList, L""};
    TestConfig::ScopedParameter sip{Config::Param::SipControllerList, L""};
};

class EndpointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool loaded = TestConfig::LoadParameterTable(Config());
        ASSERT_TRUE(loaded);
    }

    static Config::CConfigurationManager& Config() { return *Config::CConfigurationManager::GetInstance(); }

    std::vector<std::wstring> Statuses() const
    {
        std::vector<std::wstring> statuses;
        for (const auto& event : m_bus.Of<Msg::CStartupStatusEvent>())
            statuses.emplace_back(event->status.GetString());
        return statuses;
    }

    void Deliver(Msg::CBaseMessage* message) { m_endpoint.OnMessageReceived(Msg::MessagePtr(message->Clone())); }

    void NetworkStatus(const wchar_t* type)
    {
        Msg::CNetworkStatusEvent event;
        event.type = type;
        Deliver(&event);
    }

    void Lldp(int32_t eventType, int32_t statusCode)
    {
        Msg::CLLDPEvent event;
        event.eventType = eventType;
        event.statusCode = statusCode;
        Deliver(&event);
    }

    TestBus::BusCapture m_bus;
    CEndpoint m_endpoint;
};

TEST_F(EndpointTest, WithoutLldpNothingIsWaitedFor)
{
    TestConfig::ScopedParameter lldp(Config::Param::LLDPEnabled, 0);
    m_endpoint.UpdateServerWaits();
    EXPECT_TRUE(m_endpoint.WaitForFileServer());
    EXPECT_TRUE(m_endpoint.WaitForCallServer());
    EXPECT_TRUE(Statuses().empty());
}

TEST_F(EndpointTest, MissingServersAreReportedAndCraftRestrictionsRestored)
{
    TestConfig::ScopedParameter lldp(Config::Param::LLDPEnabled, 2);
    const NoServers none;
    Utils::CStringW restrictionsDefault;
    ASSERT_TRUE(Config().GetDefaultValue(Config::Param::CraftProcedureRestrictions, restrictionsDefault));
    TestConfig::ScopedParameter restrictions(Config::Param::CraftProcedureRestrictions, L"7");
    m_endpoint.UpdateServerWaits();
    EXPECT_FALSE(m_endpoint.WaitForFileServer());
    EXPECT_FALSE(m_endpoint.WaitForCallServer());
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"no_file_server", L"no_call_server"}));
    EXPECT_EQ(Config().GetStringValue(Config::Param::CraftProcedureRestrictions, Utils::CStringW()),
              restrictionsDefault);
}

// The call server counted is the one the configured protocol's station
// would use: the SIP stack passes over loopback, an H.323 station takes a
// gatekeeper on this machine as well.
TEST_F(EndpointTest, TheCallServerWaitCountsTheServersTheStationUses)
{
    struct Row {
        int32_t signaling;
        const wchar_t* controllers;
        bool found;
    };
    const Row rows[] = {
        {2, L"127.0.0.2:5060;transport=udp", true},
        {2, L"127.0.0.1:5060;transport=udp", false},
        {2, L"0.0.0.0", false},
        {1, L"127.0.0.1", true},
        {1, L"gk.example.com:1719", true},
        {1, L"0.0.0.0", false},
        {1, L"", false},
    };
    TestConfig::ScopedParameter lldp(Config::Param::LLDPEnabled, 2);
    const NoServers none;
    for (const Row& row : rows) {
        TestConfig::ScopedParameter signaling(Config::Param::SignalingProtocolAllocation, row.signaling);
        TestConfig::ScopedParameter controllers(Config::Param::SipControllerList, row.controllers);
        m_endpoint.UpdateServerWaits();
        EXPECT_EQ(m_endpoint.WaitForCallServer(), row.found) << "signaling " << row.signaling << ", SipControllerList "
                                                             << Utils::WideToUtf8(row.controllers).GetString();
    }
}

TEST_F(EndpointTest, OnlyTheFirstSuccessfulLldpEventReleasesTheWaits)
{
    TestConfig::ScopedParameter lldp(Config::Param::LLDPEnabled, 2);
    const NoServers none;
    m_endpoint.UpdateServerWaits();
    Lldp(1, 0);
    Lldp(0, 3);
    EXPECT_FALSE(m_endpoint.WaitForFileServer()) << "a failed LLDP event changes nothing";
    Lldp(0, 0);
    EXPECT_TRUE(m_endpoint.WaitForFileServer());
    EXPECT_TRUE(m_endpoint.WaitForCallServer());
}

TEST_F(EndpointTest, ReadyCompletesOnceAndAFailingCompletionStillSaysStarted)
{
    int completions = 0;
    m_endpoint.SetCompletion([&] {
        ++completions;
        return false;
    });
    NetworkStatus(L"ready");
    NetworkStatus(L"ready");
    EXPECT_EQ(completions, 1) << "a later ready only applies the log settings";
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"started"});
}

TEST_F(EndpointTest, ReadyAfterUserInterruptOnlyAppliesTheLogSettings)
{
    int completions = 0;
    m_endpoint.SetCompletion([&] {
        ++completions;
        return true;
    });
    NetworkStatus(L"user_interrupt");
    NetworkStatus(L"ready");
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Statuses().empty());
}

TEST_F(EndpointTest, SyslogOutputStartsWithTheConfiguredServer)
{
    TestConfig::ScopedParameter server(Config::Param::SysLogServerAddress, L"127.0.0.1:5514");
    EXPECT_TRUE(m_endpoint.StartSysLogOutput());
}

// The endpoint's log folder, for a test's scope.
class ScopedLogFolder {
public:
    ScopedLogFolder() : m_saved(Config::CConfigurationManager::GetInstance()->GetLogDirectory())
    {
        Config::CConfigurationManager::GetInstance()->SetLogDirectory(Utils::NarrowToWide(m_folder.Path().c_str()));
    }
    ~ScopedLogFolder() { Config::CConfigurationManager::GetInstance()->SetLogDirectory(m_saved); }
    std::string File(const char* name) const { return TestFiles::ReadFileText(m_folder.Path() + "/" + name); }

private:
    TempDir m_folder;
    Utils::CStringW m_saved;
};

TEST_F(EndpointTest, TheLogFileOpensWithItsFileAlsoWhenTheLogSettingsComeFirst)
{
    // The configuration announces its logging parameters on the default
    // listener while Initialize runs: they may be applied before the file
    // output has its file.
    const ScopedLogFolder folder;
    testing::internal::CaptureStderr();
    m_endpoint.ApplyLogSettings();
    m_endpoint.InitializeLogging();
    Utils::Log()->Log(Utils::LOG_CAT_NONE, Utils::LOG_ERROR, L"a line of the start-up\n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Can't open log file"), std::string::npos) << err;
    Utils::Log()->FlushAll();
    EXPECT_NE(folder.File("EndpointLog.txt").find("a line of the start-up"), std::string::npos)
        << "a line written before the core starts is kept";
}

TEST_F(EndpointTest, TheTerminalGetsTheCoreWarningsAndErrors)
{
    const ScopedLogFolder folder;
    m_endpoint.InitializeLogging();
    TestConfig::ScopedParameter server(Config::Param::SysLogServerAddress, L"");
    TestConfig::ScopedParameter level(Config::Param::LocalLogLevel, 7);
    TestConfig::ScopedParameter categories(Config::Param::LogCategoryList, L"ALL");
    const struct {
        int debug;
        int sysLog;
        bool shown; // the terminal output is on
    } cases[] = {{1, 0, true}, {0, 0, false}, {0, 1, true}, {1, 1, true}};
    for (const auto& c : cases) {
        TestConfig::ScopedParameter debug(Config::Param::DebugEnabled, c.debug);
        TestConfig::ScopedParameter sysLog(Config::Param::SysLogEnabled, c.sysLog);
        m_endpoint.ApplyLogSettings();
        testing::internal::CaptureStdout();
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"an error of the core\n");
        Utils::Log()->LogWarning(Utils::LOG_CAT_SESSION, L"a warning of the core\n");
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"a debug line of the core\n");
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string name =
            "DebugEnabled " + std::to_string(c.debug) + ", SysLogEnabled " + std::to_string(c.sysLog) + ": " + out;
        EXPECT_EQ(out.find("an error of the core") != std::string::npos, c.shown) << name;
        EXPECT_EQ(out.find("a warning of the core") != std::string::npos, c.shown) << name;
        EXPECT_EQ(out.find("a debug line"), std::string::npos) << "not asked for: " << name;
    }
    Utils::Log()->FlushAll();
    EXPECT_NE(folder.File("EndpointLog.txt").find("a debug line of the core"), std::string::npos)
        << "the file has the lines the terminal leaves out";
    m_endpoint.ApplyLogSettings(); // the logger as the parameters stand again
}

// Records what the endpoint asks of the external-application interface.
class RecordingExternalApps : public IExternalAppManager {
public:
    void StopInterface() override { calls.push_back("stop"); }
    bool IsListenerRunning() override { return listening; }
    bool StartListener() override
    {
        calls.push_back("listener");
        return true;
    }
    void SetMediaManager(Media::CMediaManager* media) override { calls.push_back(media ? "media" : "no media"); }
    int StartInterface() override
    {
        calls.push_back("start");
        return 0;
    }

    bool listening = false;
    std::vector<std::string> calls;
};

TEST_F(EndpointTest, SetSettingsDrivesTheExternalAppInterface)
{
    struct Case {
        const char* name;
        const wchar_t* parameter;
        bool on;
        bool listening;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"another setting", L"EnableFavorites", false, false, {}},
        {"switched off", L"EnableExternalAppInterface", false, false, {"stop"}},
        {"switched on", L"EnableExternalAppInterface", true, false, {"listener", "media", "start"}},
        {"on while it listens", L"EnableExternalAppInterface", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingExternalApps apps;
        apps.listening = c.listening;
        CEndpointExtensions extensions;
        extensions.externalApps = &apps;
        m_endpoint.SetExtensions(extensions);
        Msg::CSetSettingsRequest request;
        CParameter parameter;
        parameter.name = c.parameter;
        parameter.value.boolValue.Set(c.on);
        request.data.Add(parameter);
        m_bus.Clear();
        Deliver(&request);
        EXPECT_EQ(apps.calls, c.calls);
        EXPECT_TRUE(m_bus.Of<Msg::CSetSettingsResponse>().empty()) << "no answer";
    }
    m_endpoint.SetExtensions(CEndpointExtensions());
}

TEST_F(EndpointTest, LogFileSizeLimit)
{
    const std::pair<int32_t, int64_t> cases[] = {{5, 33226}, {10, 66780}, {100, 670760}, {500, 3355115}};
    for (const auto& [megabytes, bytes] : cases)
        EXPECT_EQ(CEndpoint::LogFileSizeLimit(megabytes), bytes) << megabytes << " MB";
}

TEST_F(EndpointTest, VersionTextWithAndWithoutTheProductVersion)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"2.0.6", L"ClientPlatform 1.0.0 2.0.6"},
        {L"", L"ClientPlatform 1.0.0"},
    };
    for (const auto& [productVersion, text] : cases) {
        Config().productVersion = productVersion;
        m_bus.Clear();
        Msg::CVersionInformationRequest request;
        request.senderId = 9;
        request.requestId = 4;
        m_endpoint.ProcessVersionInformationRequest(&request);
        const auto responses = m_bus.Of<Msg::CVersionInformationResponse>();
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0]->applicationVersion, text);
        EXPECT_EQ(responses[0]->requestId, 4);
    }
    m_bus.Clear();
    m_endpoint.ProcessVersionInformationRequest(nullptr);
    EXPECT_TRUE(m_bus.Of<Msg::CVersionInformationResponse>().empty());
    Config().productVersion.Empty();
}

// The call server's user id is the account's user part: everything before
// the host's "@", which may follow an "@" of the user name itself.
TEST_F(EndpointTest, VersionAnswerNamesTheAccountsUserPart)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"2001@sip.example", L"2001"},
        {L"first.last@corp.example@sip.example", L"first.last@corp.example"},
        {L"2001", L"2001"},
    };
    for (const auto& [account, userId] : cases) {
        TestConfig::ScopedParameter sipAccount(Config::Param::SipUserAccount, account);
        m_bus.Clear();
        Msg::CVersionInformationRequest request;
        m_endpoint.ProcessVersionInformationRequest(&request);
        const auto responses = m_bus.Of<Msg::CVersionInformationResponse>();
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0]->callServerUserId, userId) << account;
    }
}

TEST_F(EndpointTest, FavoritesBringContactsAndOneTouchDial)
{
    CStartupInfo info;
    info.enableContacts = false;
    info.enableOneTouchDial = false;
    info.enableFavorites = false;
    m_endpoint.SetStartupInfo(info);
    EXPECT_FALSE(m_endpoint.GetStartupInfo().enableContacts);
    info.enableFavorites = true;
    m_endpoint.SetStartupInfo(info);
    EXPECT_TRUE(m_endpoint.GetStartupInfo().enableContacts);
    EXPECT_TRUE(m_endpoint.GetStartupInfo().enableOneTouchDial);
}

} // namespace
