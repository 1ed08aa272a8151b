#include "LifecycleTesting.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

using namespace LifecycleTesting;
using ConfigurationManagerTesting::AdaptorData;
using MasterTableTesting::Row;

namespace {

namespace Param = Config::Param;

using Events = std::vector<std::pair<int, int>>;

class Lifecycle : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv home{"QELTO_AGENT_HOME", dir.Path().c_str()};
    Probe probe;
};

TEST_F(Lifecycle, WithoutSourcesReadAtStartInitializeAnnouncesLoggingAtOnce)
{
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    EXPECT_TRUE(WaitUntil([&] { return probe.Events() == Events{{1, -1}}; }));
    EXPECT_TRUE(manager.Initialize(0, nullptr)) << "a second call returns at once";
    EXPECT_EQ((Events{{1, -1}}), probe.SettledEvents(1));
}

// With no deployment key, the start creates the installation's own: random,
// 16 bytes, readable by its owner alone, and loaded for the stored secrets.
TEST_F(Lifecycle, WithoutADeploymentKeyTheStartCreatesTheInstallationsOwn)
{
    Config::CConfigurationManager::ForgetKeys();
    const std::string key = dir.Path() + "/deployment.key";
    ASSERT_FALSE(std::filesystem::exists(key));
    auto managerOwner = std::make_unique<LifeManager>();
    ASSERT_TRUE(managerOwner->Initialize(0, nullptr));
    struct stat info {};
    ASSERT_EQ(stat(key.c_str(), &info), 0) << "no key file made";
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(key, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_NE(bytes, std::string(16, '\0'));
    Utils::CStringW sealed = L"secret";
    EXPECT_TRUE(Config::CConfigurationManager::EncryptString(sealed)) << "the key is loaded";
    managerOwner.reset();
    Config::CConfigurationManager::ForgetKeys();
}

TEST_F(Lifecycle, TenCollectedChangesGiveOneEvent)
{
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return probe.Events().size() == 1; }));
    probe.Clear();
    for (int i = 0; i < 10; ++i)  // category 1, collected
        ASSERT_EQ(0, manager.SetParameter(Param::SysLogLevel, Utils::CStringW(std::to_wstring(i).c_str()), false,
                                          false));
    EXPECT_EQ((Events{{1, -1}}), probe.SettledEvents(1));
}

TEST_F(Lifecycle, ImmediateChangeStandsForTheCollectedOne)
{
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return probe.Events().size() == 1; }));
    probe.Clear();
    ASSERT_EQ(0, manager.SetParameter(Param::DisplayCallTimers, L"5", false, false));  // category 13, collected
    ASSERT_EQ(0, manager.SetParameter(Param::LargeFont, L"1", false, false));          // category 13, immediate
    ASSERT_EQ(0, manager.SetParameter(Param::SignalProtocol, L"1", false, false));     // no category
    EXPECT_EQ((Events{{13, Param::LargeFont}}), probe.SettledEvents(1));
}

TEST_F(Lifecycle, StartupEventsAndTheirOrder)
{
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return probe.Events().size() == 1; }));
    probe.Clear();
    manager.SendStartupUpdateEvents();
    EXPECT_EQ((Events{{17, -1}, {14, -1}, {23, -1}}), probe.SettledEvents(3));
}

TEST_F(Lifecycle, InitializeReadsTheSourcesReadAtStart)
{
    const struct {
        int startResult;
        int32_t readStatus;
        bool result;
    } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}};
    for (const auto& c : cases) {
        FakeSource local(L"LocalData", Config::eCONFIG_XML, true, true);
        auto managerOwner = std::make_unique<LifeManager>();
        LifeManager& manager = *managerOwner;
        local.toDeliver = AdaptorData({{L"Letters", L"xyz"}});
        local.toDeliver.version = L"1";
        local.startResult = c.startResult;
        local.readStatus = c.readStatus;
        manager.AddAdaptor(&local);
        EXPECT_EQ(c.result, manager.Initialize(0, nullptr)) << c.startResult << " " << c.readStatus;
        EXPECT_TRUE(manager.IsInitialized());
        local.Join();
        EXPECT_EQ(c.result && c.startResult == 0 ? L"xyz" : L"abc", manager.Value(ConfigurationManagerTesting::kTextLetters));
    }
}

// An installed parameter definition file in the customer data folder adds its
// parameters after the embedded ones; a named file that is missing, or that
// adds nothing, stops the start-up.
TEST_F(Lifecycle, InstalledParameterDefinitionFile)
{
    using ConfigurationManagerTesting::kCount;
    Row extra = ConfigurationManagerTesting::TextRow(L"InstalledSetting", L"installed");
    const std::wstring valid = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<parameterDefinitions>\r\n" +
                               MasterTableTesting::RowXml(kCount, extra) + L"</parameterDefinitions>\r\n";
    const struct {
        const char* name;
        const wchar_t* document;  // nullptr: no file
        bool started;
        const char* logged;
    } cases[] = {
        {"valid", valid.c_str(), true, nullptr},
        {"missing", nullptr, false, "installed.xml\"  - Client's configuration parameters spec XML doc doesn't exist"},
        {"no rows", L"<parameterDefinitions/>", false,
         "Couldn't append Client's configuration parameters to master configuration table, aborting!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto managerOwner = std::make_unique<LifeManager>();
        LifeManager& manager = *managerOwner;
        manager.SetCustomerDataPath(L"customer");
        const std::string path = std::string(Utils::WideToUtf8(manager.GetCustomerDataPath()).GetString()) + "installed.xml";
        std::filesystem::remove(path);
        if (c.document)
            std::ofstream(path) << Utils::WideToUtf8(c.document).GetString();
        manager.SetParameterSpecFileName(L"installed.xml");
        EXPECT_EQ(c.started, manager.Initialize(0, nullptr));
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        if (!c.started)
            continue;
        EXPECT_EQ(kCount, manager.GetParameterIdByName(L"InstalledSetting"));
        EXPECT_EQ(L"installed", manager.Value(kCount));
        EXPECT_EQ(L"abc", manager.Value(ConfigurationManagerTesting::kTextLetters)) << "the embedded rows stay";
    }
}

// The waits for a source that never reports end when the manager shuts
// down, instead of holding the start-up thread.
TEST_F(Lifecycle, ShutdownEndsTheStartupWaits)
{
    FakeSource local(L"LocalData", Config::eCONFIG_XML, true, true);
    local.silent = true;
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    manager.AddAdaptor(&local);
    auto initialize = std::async(std::launch::async, [&] { return manager.Initialize(0, nullptr); });
    ASSERT_TRUE(WaitUntil([&] { return local.readsStarted.load() == 1; }));
    manager.Shutdown();
    ASSERT_EQ(std::future_status::ready, initialize.wait_for(std::chrono::seconds(5)));
    EXPECT_FALSE(initialize.get());
}

// Cached values of a source not read at start apply at once, stale; fresh
// data without one of them makes it fall back, and the change is announced.
TEST_F(Lifecycle, StaleCachedValuesFallBackAndAreAnnounced)
{
    FakeSource profile(L"qpr", Config::eQPR, false, false);
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    manager.AddAdaptor(&profile);
    CConfigData cached = AdaptorData({{L"P457", L"7"}, {L"P458", L"8"}});
    cached.version = L"1";
    manager.Cache().SetSourceData(L"qpr", cached);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    EXPECT_EQ(L"7", manager.Value(Param::SysLogLevel));
    EXPECT_EQ(L"8", manager.Value(Param::LocalLogLevel));
    ASSERT_TRUE(WaitUntil([&] { return !probe.Events().empty(); }));
    probe.Clear();

    CConfigData fresh = AdaptorData({{L"P458", L"8"}});
    fresh.version = L"1";
    profile.Deliver(fresh);
    EXPECT_EQ(L"d457", manager.Value(Param::SysLogLevel)) << "the value no longer delivered falls back";
    EXPECT_EQ(L"8", manager.Value(Param::LocalLogLevel));
    EXPECT_EQ((Events{{1, -1}}), probe.SettledEvents(1));
    CConfigData nowCached;
    ASSERT_EQ(0, manager.Cache().GetSourceData(L"qpr", nowCached));
    EXPECT_EQ(fresh, nowCached);
}

// Which parameters a save hands the local source.
TEST_F(Lifecycle, SaveFilter)
{
    {
        const std::string key = dir.Path() + "/deployment.key";
        std::ofstream(key, std::ios::binary) << "0123456789abcdef";
        chmod(key.c_str(), 0600);
        ASSERT_TRUE(Config::CConfigurationManager::LoadDeploymentKey());
    }
    auto row = [](const wchar_t* name, std::vector<std::wstring> categories) {
        Row r = ConfigurationManagerTesting::TextRow(name, L"def");
        r.trueCategories = std::move(categories);
        return r;
    };
    std::map<int, Row> rows = ConfigurationManagerTesting::ManagerRows();
    rows[30] = row(L"Changed", {L"userPreference"});
    rows[31] = row(L"AtDefault", {L"userPreference"});
    rows[32] = row(L"NoCategory", {});
    rows[33] = row(L"InternalOnly", {L"system"});
    rows[33].cells = {{L"default", L"0"}, {L"internalSWproc", L"7"}};
    rows[34] = row(L"NoConfigXml", {L"system"});
    rows[34].cells = {{L"default", L"0"}, {L"QPR", L"6"}, {L"internalSWproc", L"7"}};
    rows[35] = row(L"Secret", {L"account"});
    rows[35].secure = true;
    rows[36] = row(L"Excluded", {L"system"});
    rows[37] = row(L"Included", {});
    rows[38] = row(L"FromProfile", {L"system"});
    FakeSource local(L"LocalData", Config::eCONFIG_XML, true, true);
    local.toDeliver.version = L"1";
    local.Filter().exclude.Add(36);
    local.Filter().include.Add(37);
    FakeSource profile(L"qpr", Config::eQPR, false, false);
    auto managerOwner = std::make_unique<LifeManager>(rows);
    LifeManager& manager = *managerOwner;
    manager.AddAdaptor(&local);
    manager.AddAdaptor(&profile);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    for (int number : {30, 32, 33, 34, 35, 36})
        ASSERT_EQ(0, manager.SetParameter(number, L"new", false, false)) << number;
    CConfigData fromProfile = AdaptorData({{L"FromProfile", L"server"}});
    fromProfile.version = L"1";
    profile.Deliver(fromProfile);

    manager.Save(true, false);
    ASSERT_EQ(1u, local.Writes());
    const CConfigData written = local.LastWrite();
    EXPECT_EQ(L"1", std::wstring(written.version.GetString()));
    const struct {
        const wchar_t* name;
        bool written;
    } cases[] = {{L"Changed", true},     {L"AtDefault", false}, {L"NoCategory", false},  {L"InternalOnly", false},
                 {L"NoConfigXml", false}, {L"Secret", true},     {L"Excluded", false},   {L"Included", true},
                 {L"FromProfile", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.written, ValueIn(written, c.name) != L"<absent>") << c.name;
    EXPECT_EQ(L"new", ValueIn(written, L"Changed"));
    Utils::CStringW secret = ValueIn(written, L"Secret").c_str();
    EXPECT_NE(L"new", std::wstring(secret.GetString())) << "a secret value was written in clear";
    ASSERT_TRUE(Config::CConfigurationManager::DecryptString(secret));
    EXPECT_EQ(L"new", std::wstring(secret.GetString()));
    EXPECT_EQ(0u, profile.Writes()) << "the profile-manager source is not writable";
    Config::CConfigurationManager::ForgetKeys();
}

TEST_F(Lifecycle, BusySourceIsSavedLater)
{
    FakeSource local(L"LocalData", Config::eCONFIG_XML, true, true);
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    manager.SetTimerDelays(500, 200);
    local.toDeliver.version = L"1";
    manager.AddAdaptor(&local);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    local.busy = true;
    manager.Save(false, false);
    EXPECT_EQ(0u, local.Writes());
    local.busy = false;
    EXPECT_TRUE(WaitUntil([&] { return local.Writes() >= 1; })) << "the save was not retried";
    local.Join();
}

TEST_F(Lifecycle, UninitialisedSources)
{
    FakeSource profile(L"qpr", Config::eQPR, false, true);
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    profile.SetInitialized(false);
    profile.SetLoginBound(true);
    manager.AddAdaptor(&profile);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    EXPECT_FALSE(manager.SaveToAdaptor(&profile));
    manager.Save(false, false);
    EXPECT_EQ(0u, profile.Writes());
}

// A store arms the auto-save timer; shutting down while it is armed saves
// once, synchronously, and drops collected categories not yet announced.
TEST_F(Lifecycle, ShutdownFlushesAnArmedSave)
{
    FakeSource local(L"LocalData", Config::eCONFIG_XML, true, true);
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    local.toDeliver.version = L"1";
    manager.AddAdaptor(&local);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return probe.Events().size() == 1; }));
    local.Join();
    const size_t before = local.Writes();
    probe.Clear();
    ASSERT_EQ(0, manager.SetParameter(ConfigurationManagerTesting::kUserPref, L"changed", false, false));
    ASSERT_EQ(0, manager.SetParameter(Param::SysLogLevel, L"3", false, false));
    manager.Shutdown();
    EXPECT_EQ(before + 1, local.Writes());
    EXPECT_EQ(L"changed", ValueIn(local.LastWrite(), L"UserPref"));
    EXPECT_TRUE(probe.SettledEvents(0).empty());
}

// A source still busy when the shutdown saves (its thread ending after its
// report) gets the pending changes once it is done: they are not lost.
TEST_F(Lifecycle, ShutdownSavesIntoASourceThatIsStillBusy)
{
    FakeSource local(L"LocalData", Config::eCONFIG_XML, true, true);
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    local.toDeliver.version = L"1";
    manager.AddAdaptor(&local);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return probe.Events().size() == 1; }));
    local.Join();
    const size_t before = local.Writes();
    ASSERT_EQ(0, manager.SetParameter(ConfigurationManagerTesting::kUserPref, L"changed", false, false));
    local.busy = true;
    std::thread done([&local] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        local.busy = false;
    });
    manager.Shutdown();
    done.join();
    EXPECT_EQ(before + 1, local.Writes());
    EXPECT_EQ(L"changed", ValueIn(local.LastWrite(), L"UserPref"));
}

TEST_F(Lifecycle, PermanentControllerListMarkedEmptyClearsTheLocalList)
{
    FakeSource local(L"LocalData", Config::eCONFIG_XML, true, true);
    auto managerOwner = std::make_unique<LifeManager>();
    LifeManager& manager = *managerOwner;
    local.toDeliver = AdaptorData({{L"SipControllerList", L"sip.example.test"},
                                   {L"PermSipControllerList", L"local_controller_list_empty"}});
    local.toDeliver.version = L"1";
    manager.AddAdaptor(&local);
    ASSERT_TRUE(manager.Initialize(0, nullptr));
    Utils::CStringW value;
    for (Config::etDataSource source : {Config::eCONFIG_XML, Config::eINTERNAL}) {
        manager.GetParameterValueFromSource(Param::SipControllerList, source, value);
        EXPECT_TRUE(value.IsEmpty()) << source;
    }
}

} // namespace

// Removing by text reaches the cache of every source: the first entry
// holding the text goes, whatever its name.
TEST_F(Lifecycle, CachedTextIsRemovedFromEverySource)
{
    LifeManager manager;
    manager.Cache().SetSourceData(L"qpr", AdaptorData({{L"P257", L"srv1;srv2"}, {L"P258", L"srv1;srv2"}}));
    manager.Cache().SetSourceData(L"local", AdaptorData({{L"P259", L"srv1;srv2"}, {L"P260", L"other"}}));
    manager.RemoveCachedText(L"srv1;srv2");
    CConfigData qpr;
    CConfigData local;
    ASSERT_EQ(0, manager.Cache().GetSourceData(L"qpr", qpr));
    ASSERT_EQ(0, manager.Cache().GetSourceData(L"local", local));
    EXPECT_EQ(AdaptorData({{L"P258", L"srv1;srv2"}}), qpr);
    EXPECT_EQ(AdaptorData({{L"P260", L"other"}}), local);
    EXPECT_TRUE(manager.Cache().IsDirty());
}
