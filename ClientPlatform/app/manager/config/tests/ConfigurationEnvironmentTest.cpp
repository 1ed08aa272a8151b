#include "manager/config/ConfigurationManager.h"

#include "ConfigurationManagerTesting.h"
#include "core/base/File.h"
#include "core/base/Paths.h"
#include "core/base/RegistryKey.h"
#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Config;
using namespace ConfigurationManagerTesting;

namespace {

const wchar_t kKey[] = L"SOFTWARE\\QELTO\\Agent";

// Each test in its own application folder, with registry files written as asked.
class Environment : public ::testing::Test {
protected:
    void Registry(eRegistryRoot root, const std::string& lines)
    {
        std::ofstream(TestText::Utf8(CRegistryKey::GetHiveFile(root))) << lines;
    }
    std::wstring Root() { return Utils::GetDataRoot().GetString(); }

    TempDir dir;
    ScopedEnv home{"QELTO_AGENT_HOME", dir.Path().c_str()};
    LogCapture log;
    TestManager manager;
};

} // namespace

TEST_F(Environment, InstallationPath)
{
    const std::string apps = dir.Path() + "/apps/phone";
    manager.SetInstallationPath(TestText::Wide(apps).GetString());
    EXPECT_EQ(manager.GetInstallationPath(), TestText::Wide(apps + "/").GetString());
    EXPECT_TRUE(std::filesystem::is_directory(apps));
    EXPECT_TRUE(log.Contains("Reg Entry is Empty. New Installation Path is: " + apps + "."));
    EXPECT_TRUE(log.Contains("Directory : " + apps + " is created."));

    TestManager empty;
    empty.SetInstallationPath(L"");
    EXPECT_EQ(empty.GetInstallationPath(), L"./");

    // A registered installation folder wins over the argument.
    Registry(HKEY_LOCAL_MACHINE, "[SOFTWARE\\QELTO\\Agent\\Settings]\n\"InstallPath\"=\"" + dir.Path() + "/inst/\"\n");
    TestManager registered;
    registered.SetRegistryKeyPath(L"");  // ignored
    registered.SetRegistryKeyPath(kKey);
    EXPECT_EQ(registered.GetRegistryKeyPath(), kKey);
    registered.SetInstallationPath(TestText::Wide(apps).GetString());
    EXPECT_EQ(registered.GetInstallationPath(), TestText::Wide(dir.Path() + "/inst/").GetString());
    EXPECT_TRUE(log.Contains("CConfigurationManager::SetInstallationPath(): Installation Path Could not be set."));
}

TEST_F(Environment, ApplicationDataAndCustomerPaths)
{
    manager.SetApplicationDataPath(L"");
    EXPECT_EQ(manager.GetApplicationDataPath(), (Root() + L"/").c_str());
    EXPECT_EQ(manager.GetDataPath(), manager.GetApplicationDataPath());
    EXPECT_TRUE(log.Contains("Application Data Path is: " + TestText::Utf8(Root().c_str()) + "/."));

    TestManager named;
    named.SetApplicationDataPath(L"\\profiles\\u1");
    EXPECT_EQ(named.GetApplicationDataPath(), (Root() + L"/profiles/u1/").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(TestText::Utf8(named.GetApplicationDataPath())));

    Registry(HKEY_LOCAL_MACHINE, "[SOFTWARE\\QELTO\\Agent\\Settings]\n\"DataPathExtension\"=\"\\\\Custom\"\n");
    TestManager extended;
    extended.SetRegistryKeyPath(kKey);
    extended.SetApplicationDataPath(L"ignored");
    EXPECT_EQ(extended.GetApplicationDataPath(), (Root() + L"/Custom/").c_str());

    manager.SetCustomerDataPath(L"cust");
    EXPECT_EQ(manager.GetCustomerDataPath(), (Root() + L"/cust/").c_str());
    manager.SetCustomerDataPath(L"");
    EXPECT_EQ(manager.GetCustomerDataPath(), (Root() + L"/customerdata/").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(TestText::Utf8(manager.GetCustomerDataPath())));
}

TEST_F(Environment, DefaultSettingsFileIsCopiedOnlyWhenMissing)
{
    const std::string install = dir.Path() + "/install";
    manager.SetInstallationPath(TestText::Wide(install).GetString());
    std::ofstream(install + "/config.xml") << "<installed/>";
    manager.SetApplicationDataPath(L"first");
    const std::string copied = TestText::Utf8(manager.GetApplicationDataPath()) + "config.xml";
    EXPECT_EQ(TestFiles::ReadFileText(copied), "<installed/>");
    EXPECT_EQ(std::filesystem::status(copied).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::ofstream(copied) << "<user/>";
    manager.SetApplicationDataPath(L"first");
    EXPECT_EQ(TestFiles::ReadFileText(copied), "<user/>");
}

TEST_F(Environment, LogDirectory)
{
    manager.SetApplicationDataPath(L"");
    const Utils::CStringW expected = manager.GetApplicationDataPath() + L"LogFiles/";
    EXPECT_EQ(manager.GetLogDirectory(), expected);
    EXPECT_EQ(manager.GetLogDirectory(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(TestText::Utf8(expected)));

    const std::string logs = dir.Path() + "/logs";
    manager.SetLogDirectory(TestText::Wide(logs).GetString());
    EXPECT_EQ(manager.GetLogDirectory(), TestText::Wide(logs + "/").GetString());
    EXPECT_TRUE(log.Contains("SetLogDirectory(): Log Data Path is: " + logs + "/."));
}

TEST_F(Environment, RegistrySettings)
{
    manager.SetRegistryKeyPath(kKey);
    EXPECT_EQ(manager.GetProcessPriorityClass(), 0x8000);  // missing: 1
    EXPECT_TRUE(manager.IsAudioEnabled());
    EXPECT_EQ(manager.GetNetworkAdaptorName(), L"");
    EXPECT_FALSE(manager.IsSignalProtocolMode1());

    struct Case {
        int value;
        int32_t priorityClass;
    };
    for (const Case& c : {Case{0, 0x20}, Case{1, 0x8000}, Case{2, 0x80}, Case{5, 0x8000}}) {
        char line[128];
        snprintf(line, sizeof line, "[SOFTWARE\\QELTO\\Agent]\n\"ProcessPriority\"=dword:%08x\n", c.value);
        Registry(HKEY_LOCAL_MACHINE,
                 std::string(line) + "[SOFTWARE\\QELTO\\Agent\\Settings]\n\"SignalProtocol\"=dword:00000002\n");
        EXPECT_EQ(manager.GetProcessPriorityClass(), c.priorityClass) << c.value;
    }
    EXPECT_FALSE(manager.IsSignalProtocolMode1());
    EXPECT_TRUE(manager.IsSignalProtocolMode2());

    Registry(HKEY_CURRENT_USER, "[SOFTWARE\\QELTO\\Agent]\n\"EnableAudio\"=dword:00000000\n\"NetworkAdaptor\"=\"eth1\"\n");
    EXPECT_FALSE(manager.IsAudioEnabled());
    EXPECT_EQ(manager.GetNetworkAdaptorName(), L"eth1");
}

TEST_F(Environment, ProductTextsAndStartupValues)
{
    manager.vendorName = L"Qelto";
    manager.productName = L"Vyrn Deskphone";
    manager.productVersion = L"6.2";
    manager.productText6 = L"n/a";
    EXPECT_EQ(manager.GetProductName(), L"Qelto Vyrn Deskphone");
    EXPECT_EQ(manager.GetProductVersion(), L"6.2");
    EXPECT_EQ(manager.GetProductDescription(), L"Qelto Vyrn Deskphone 6.2");
    manager.productVersion = L"n/a";
    manager.productText6 = L"Beta";
    EXPECT_EQ(manager.GetProductDescription(), L"Qelto Vyrn Deskphone (Beta)");

    EXPECT_EQ(manager.GetSipPortOverride(), -1);
    EXPECT_EQ(manager.GetStartupValue(), -1);
    EXPECT_EQ(manager.GetReservedStartupValue(), -1);
    manager.SetSipPortOverride(5070);
    manager.SetStartupValue(3);
    manager.SetReservedStartupValue(4);
    EXPECT_EQ(manager.GetSipPortOverride(), 5070);
    EXPECT_EQ(manager.GetStartupValue(), 3);
    EXPECT_EQ(manager.GetReservedStartupValue(), 4);

    CCredentialRecord credentials;
    credentials.texts[0] = L"user";
    credentials.texts[4] = L"last";
    manager.SetCredentials(credentials);
    credentials.texts[0] = L"changed";
    EXPECT_EQ(manager.GetCredentials().texts[0], L"user");
    EXPECT_EQ(manager.GetCredentials().texts[4], L"last");
    manager.SetStartupText(L"start");
    EXPECT_EQ(manager.GetStartupText(), L"start");
}

TEST(ManagerSipServers, ServersOfAllSourcesHighestRankFirst)
{
    TestManager manager;
    ASSERT_TRUE(manager.Initialize());
    Utils::CArray<CSipConfigParameter> servers;
    EXPECT_EQ(manager.GetSipParameters(servers), CONFIG_SUCCESS);
    EXPECT_EQ(servers.GetCount(), 0u);
    EXPECT_EQ(manager.GetCurrentSipController(), L"");

    ASSERT_EQ(manager.SetParameter(Param::SipControllerList, L"10.0.0.1:5061;transport=tls,127.0.0.1", eSCRIPT, false,
                                   false),
              CONFIG_SUCCESS);
    ASSERT_EQ(manager.SetParameter(Param::SipControllerList, L"10.0.0.2,10.0.0.1", eQPR, false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.GetSipParameters(servers), CONFIG_SUCCESS);
    ASSERT_EQ(servers.GetCount(), 2u);
    EXPECT_EQ(servers.GetAt(0)->GetAddress(), L"10.0.0.2");
    EXPECT_EQ(servers.GetAt(1)->GetAddress(), L"10.0.0.1");
    EXPECT_EQ(servers.GetAt(0)->GetDataSource(), eQPR);
    EXPECT_EQ(servers.GetAt(1)->GetDataSource(), eQPR);
    EXPECT_FALSE(servers.GetAt(1)->IsPortGiven());
    EXPECT_EQ(manager.GetCurrentSipController(), L"10.0.0.2");

    TestManager unusable;
    ASSERT_TRUE(unusable.Initialize());
    ASSERT_EQ(unusable.SetParameter(Param::SipControllerList, L"0.0.0.0", eSCRIPT, false, false), CONFIG_SUCCESS);
    ASSERT_EQ(unusable.SetParameter(Param::PermSipControllerList, L"0.0.0.0", eSCRIPT, false, false), CONFIG_SUCCESS);
    EXPECT_EQ(unusable.GetCurrentSipController(), L"");
    EXPECT_EQ(unusable.GetPermSipParameters(servers), CONFIG_SUCCESS);
    ASSERT_EQ(servers.GetCount(), 1u);
    EXPECT_EQ(servers.GetAt(0)->GetAddress(), L"0.0.0.0");
    EXPECT_EQ(servers.GetAt(0)->GetDataSource(), eSCRIPT);
}

TEST(ManagerPorts, RtpAndSignalingRanges)
{
    struct Case {
        const wchar_t* rtpLow;
        const wchar_t* rtpRange;
        bool video;
        uint16_t audioLow, audioRange;
        bool videoDerived;
        uint16_t videoLow, videoRange;
    };
    const Case cases[] = {
        {L"2048", L"1000", true, 2048, 500, true, 2548, 500},
        {L"2048", L"1000", false, 2048, 1000, false, 0, 0},
        {L"2049", L"1000", true, 2049, 500, true, 2550, 500},
        {L"2048", L"33", true, 2048, 16, true, 2064, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video ? "video " : "") + std::to_string(c.audioLow));
        TestManager manager;
        ASSERT_TRUE(manager.Initialize());
        ASSERT_EQ(manager.SetParameter(Param::RtpPortLow, c.rtpLow, false, false), CONFIG_SUCCESS);
        ASSERT_EQ(manager.SetParameter(Param::RtpPortRange, c.rtpRange, false, false), CONFIG_SUCCESS);
        ASSERT_EQ(manager.SetBoolParameter(Param::EnableVideo, c.video), CONFIG_SUCCESS);
        ASSERT_EQ(manager.SetBoolParameter(Param::UserEnableVideo, true), CONFIG_SUCCESS);
        uint16_t low = 0, range = 0;
        EXPECT_TRUE(manager.GetAudioRtpPortRange(low, range));
        EXPECT_EQ(low, c.audioLow);
        EXPECT_EQ(range, c.audioRange);
        low = range = 0;
        EXPECT_EQ(manager.DeriveVideoRtpPortRange(low, range), c.videoDerived);
        EXPECT_EQ(low, c.videoLow);
        EXPECT_EQ(range, c.videoRange);
        if (c.videoDerived) {
            EXPECT_EQ(manager.GetIntValue(Param::VideoRtpPortLow, -1), c.videoLow);
            EXPECT_EQ(manager.GetIntValue(Param::VideoRtpPortRange, -1), c.videoRange);
        } else {
            EXPECT_EQ(manager.GetIntValue(Param::VideoRtpPortLow, -1), 0);
        }
    }

    TestManager manager;
    ASSERT_TRUE(manager.Initialize());
    uint16_t low = 7, range = 7;
    EXPECT_TRUE(manager.GetSignalingPortRange(low, range));
    EXPECT_EQ(low, 1024);
    EXPECT_EQ(range, 64511);
    ASSERT_EQ(manager.SetBoolParameter(Param::UserOverridePorts, true), CONFIG_SUCCESS);
    EXPECT_TRUE(manager.GetSignalingPortRange(low, range));
    EXPECT_EQ(low, 5000);
    EXPECT_EQ(range, 500);
    ASSERT_EQ(manager.SetIntParameter(Param::UserOverridePortRange, 1), CONFIG_SUCCESS);
    low = range = 7;
    EXPECT_FALSE(manager.GetSignalingPortRange(low, range));  // halved to 0
    EXPECT_EQ(low, 7);
    EXPECT_EQ(range, 7);
}

// The H.323 server's port bounds: a range below the table's minimum is
// raised to it, and the video ports follow.
TEST(ManagerPorts, ServerGivenRtpRange)
{
    const struct {
        uint16_t range;
        int stored;
    } cases[] = {{100, 100}, {10, 32}};
    for (const auto& c : cases) {
        TestManager manager;
        ASSERT_TRUE(manager.Initialize());
        ASSERT_EQ(manager.SetBoolParameter(Param::EnableVideo, true), CONFIG_SUCCESS);
        ASSERT_EQ(manager.SetBoolParameter(Param::UserEnableVideo, true), CONFIG_SUCCESS);
        EXPECT_FALSE(manager.SetRtpPortRange(3000, c.range));
        EXPECT_EQ(manager.GetIntValue(Param::RtpPortRange, -1), c.stored);
        EXPECT_EQ(manager.GetIntValue(Param::RtpPortLow, -1), 3000);
        EXPECT_EQ(manager.GetIntValue(Param::VideoRtpPortLow, -1), 3000 + c.stored / 2);
    }
}
