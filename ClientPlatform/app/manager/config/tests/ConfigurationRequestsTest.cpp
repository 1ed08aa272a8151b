#include "LifecycleTesting.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/UserProfileMessages.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LifecycleTesting;
using ConfigurationManagerTesting::AdaptorData;
namespace Param = Config::Param;

namespace {

class QprFake : public FakeSource, public Config::IQprAccessControl {
public:
    QprFake() : FakeSource(L"qpr", Config::eQPR, false, false) {}
    void SetEnvironmentFlag(bool on) override { environment = on; }
    int SetPermissionsType(int32_t) override { return 0; }
    int RemoveUserFromList(const Utils::CStringW& user) override { return Call(L"remove " + user); }
    int AuthorizeUser(const Utils::CStringW& user) override { return Call(L"allow " + user); }
    int BlockUser(const Utils::CStringW& user) override { return Call(L"block " + user); }

    std::vector<std::wstring> calls;
    int failAt = -1;  // the call (from 0) that fails with 45
    bool environment = false;

private:
    int Call(const Utils::CStringW& text)
    {
        calls.push_back(text.GetString());
        return static_cast<int>(calls.size()) - 1 == failAt ? 45 : 0;
    }
};

class Requests : public ::testing::Test {
protected:
    void Start()
    {
        ASSERT_TRUE(manager.Initialize(0, nullptr));
        ASSERT_TRUE(WaitUntil([&] { return !probe.Events().empty(); }));
        probe.Clear();
    }
    TempDir dir;
    ScopedEnv home{"QELTO_AGENT_HOME", dir.Path().c_str()};
    Probe probe;
    Requester requester;
    QprFake qpr;
    FakeSource local{L"LocalData", Config::eCONFIG_XML, true, true};
    LifeManager manager;  // the fixture lives on the heap
};

TEST_F(Requests, GetSettingsGivesTypedValuesAndFailures)
{
    Start();
    Msg::CGetSettingsRequest request;
    for (const wchar_t* name : {L"SmallRange", L"BoolRange", L"Letters", L"NoSuchParameter"})
        request.data.Add(name);
    auto response = requester.Ask<Msg::CGetSettingsResponse>(manager, request);
    ASSERT_TRUE(response);
    EXPECT_EQ(0u, response->statusCode);
    EXPECT_EQ(7u, response->clientId);
    EXPECT_EQ(request.requestId, response->requestId);
    ASSERT_EQ(3u, response->data.GetCount());
    EXPECT_EQ(2, response->data.GetAt(0)->value.intValue.Get());
    EXPECT_FALSE(response->data.GetAt(0)->value.boolValue.IsSet());
    EXPECT_TRUE(response->data.GetAt(1)->value.boolValue.Get());
    EXPECT_EQ(L"abc", std::wstring(response->data.GetAt(2)->value.stringValue.Get().GetString()));
    ASSERT_EQ(1u, response->failureInfo.GetCount());
    EXPECT_EQ(L"NoSuchParameter", std::wstring(response->failureInfo.GetAt(0)->name.GetString()));
    EXPECT_NE(0, response->failureInfo.GetAt(0)->error);

    Msg::CGetSettingsRequest all;
    response = requester.Ask<Msg::CGetSettingsResponse>(manager, all);
    ASSERT_TRUE(response);
    EXPECT_EQ(static_cast<unsigned>(ConfigurationManagerTesting::kCount), response->data.GetCount());
    EXPECT_EQ(0u, response->failureInfo.GetCount());
    EXPECT_TRUE(response->data.GetAt(1)->value.intValue.IsSet()) << "range 0 to 2 is an integer";
}

TEST_F(Requests, SetSettings)
{
    Start();
    auto parameter = [](const wchar_t* name, int value) {
        CParameter p;
        p.name = name;
        p.value.intValue.Set(value);
        return p;
    };
    Msg::CSetSettingsRequest request;
    request.data.Add(parameter(L"SmallRange", 1));
    request.data.Add(parameter(L"UserPrefInt", 99));  // out of range
    auto response = requester.Ask<Msg::CSetSettingsResponse>(manager, request);
    ASSERT_TRUE(response);
    EXPECT_EQ(0u, response->statusCode);
    ASSERT_EQ(1u, response->failureInfo.GetCount());
    EXPECT_EQ(L"UserPrefInt", std::wstring(response->failureInfo.GetAt(0)->name.GetString()));
    EXPECT_EQ(1, response->failureInfo.GetAt(0)->error);
    EXPECT_EQ(L"1", manager.Value(ConfigurationManagerTesting::kSmallRange));
    EXPECT_EQ(L"3", manager.Value(ConfigurationManagerTesting::kUserPrefInt));

    Msg::CSetSettingsRequest empty;
    response = requester.Ask<Msg::CSetSettingsResponse>(manager, empty);
    ASSERT_TRUE(response);
    EXPECT_EQ(1u, response->statusCode);
}

TEST_F(Requests, LoginAndLogoff)
{
    manager.AddAdaptor(&qpr);
    CConfigData cached = AdaptorData({{L"SipControllerList", L"sip.example.test"}});
    cached.version = L"1";
    manager.Cache().SetSourceData(L"qpr", cached);
    Start();
    auto login = [&](bool registered, const wchar_t* user, const wchar_t* previous) {
        Msg::CLoginStatusEvent event;
        event.registered = registered;
        event.userName = user;
        event.prevUserName = previous;
        requester.Tell(manager, event);
    };
    const int labels = Param::PersonalLabels;
    const struct {
        const wchar_t* user;
        bool labelsKept;
    } cases[] = {{L"sip:anonymous@example.test", true}, {L"sip:bob@example.test", false}};
    for (const auto& c : cases) {
        ASSERT_EQ(0, manager.SetParameter(labels, L"a,b", false, false));
        login(true, c.user, L"sip:alice@example.test");
        EXPECT_EQ(c.labelsKept ? L"a,b" : L"", manager.Value(labels)) << c.user;
        // Already registered: nothing happens, whoever logs in.
        ASSERT_EQ(0, manager.SetParameter(labels, L"a,b", false, false));
        login(true, L"sip:carol@example.test", L"sip:alice@example.test");
        EXPECT_EQ(L"a,b", manager.Value(labels));

        ASSERT_EQ(0, manager.SetParameter(Param::ShortFormUserId, L"short", false, false));
        login(false, L"", L"");
        EXPECT_EQ(L"", manager.Value(Param::ShortFormUserId)) << "logoff clears the short-form user id";
    }
    CConfigData nowCached;
    ASSERT_EQ(0, manager.Cache().GetSourceData(L"qpr", nowCached));
    EXPECT_EQ(L"<absent>", ValueIn(nowCached, L"SipControllerList"));
}

TEST_F(Requests, ResetInitRestoresSavesAndAsksForAShutdown)
{
    std::map<int, MasterTableTesting::Row> rows = ConfigurationManagerTesting::ManagerRows();
    rows[40] = ConfigurationManagerTesting::TextRow(L"ResetMe", L"orig");
    rows[40].resetOnReset = true;
    rows[40].trueCategories = {L"system"};
    auto resettableOwner = std::make_unique<LifeManager>(rows);
    LifeManager& resettable = *resettableOwner;
    resettable.AddAdaptor(&local);
    local.toDeliver.version = L"1";
    ASSERT_TRUE(resettable.Initialize(0, nullptr));
    probe.SetCategories(bustest::Categories({8, 2}));
    for (const wchar_t* type : {L"other", L"init"}) {
        ASSERT_EQ(0, resettable.SetParameter(40, L"changed", false, false));
        resettable.Cache().SetSourceData(L"qpr", AdaptorData({{L"Letters", L"x"}}));
        const size_t writes = local.Writes();
        probe.Clear();
        Msg::CResetSettingsRequest request;
        request.type.Set(type);
        auto response = requester.Ask<Msg::CResetSettingsResponse>(resettable, request);
        ASSERT_TRUE(response);
        EXPECT_EQ(0u, response->statusCode);
        const bool init = std::wstring(type) == L"init";
        EXPECT_EQ(init ? L"orig" : L"changed", resettable.Value(40)) << type;
        CConfigData cached;
        EXPECT_EQ(init ? 8 : 0, resettable.Cache().GetSourceData(L"qpr", cached)) << type;
        EXPECT_EQ(init ? writes + 1 : writes, local.Writes()) << type;
        ASSERT_TRUE(WaitUntil([&] { return probe.Count<Msg::CShutdownRequest>() == 1; })) << type;
    }
    resettable.Shutdown();
}

TEST_F(Requests, PermissionLevelIsRefused)
{
    Start();
    Msg::CSetPermissionLevelRequest request;
    request.password = L"secret";
    auto response = requester.Ask<Msg::CSetPermissionLevelResponse>(manager, request);
    ASSERT_TRUE(response);
    EXPECT_EQ(5u, response->statusCode);
    EXPECT_EQ(7u, response->clientId);
    EXPECT_EQ(0u, response->requestId);
}

TEST_F(Requests, AccessControl)
{
    manager.AddAdaptor(&qpr);
    Start();
    auto settings = [](std::vector<const wchar_t*> allowed, std::vector<const wchar_t*> blocked) {
        CAccessControlSettings s;
        s.accessType = 0;
        for (const wchar_t* user : allowed)
            s.allowedUsers.Add(user);
        for (const wchar_t* user : blocked)
            s.blockedUsers.Add(user);
        return s;
    };
    Msg::CAccessControlListUpdatedEvent updated;
    updated.data = settings({L"ann", L"ben"}, {L"cat"});
    requester.Tell(manager, updated);

    Msg::CGetAccessControlSettingsRequest get;
    get.accessType = 1;
    auto got = requester.Ask<Msg::CGetAccessControlSettingsResponse>(manager, get);
    ASSERT_TRUE(got);
    EXPECT_EQ(24u, got->statusCode);
    get.accessType = 0;
    got = requester.Ask<Msg::CGetAccessControlSettingsResponse>(manager, get);
    ASSERT_TRUE(got);
    EXPECT_EQ(updated.data, got->data.Get());

    // The server refuses the second change: the first stays made, the held
    // settings stay as they were.
    qpr.failAt = 1;
    Msg::CSetAccessControlSettingsRequest set;
    set.data = settings({L"ann"}, {L"dan"});
    auto response = requester.Ask<Msg::CSetAccessControlSettingsResponse>(manager, set);
    ASSERT_TRUE(response);
    EXPECT_EQ(45u, response->statusCode);
    EXPECT_EQ((std::vector<std::wstring>{L"remove ben", L"remove cat"}), qpr.calls);
    got = requester.Ask<Msg::CGetAccessControlSettingsResponse>(manager, get);
    EXPECT_EQ(updated.data, got->data.Get());

    qpr.failAt = -1;
    qpr.calls.clear();
    response = requester.Ask<Msg::CSetAccessControlSettingsResponse>(manager, set);
    EXPECT_EQ(0u, response->statusCode);
    EXPECT_EQ((std::vector<std::wstring>{L"remove ben", L"remove cat", L"block dan"}), qpr.calls);
    got = requester.Ask<Msg::CGetAccessControlSettingsResponse>(manager, get);
    EXPECT_EQ(set.data, got->data.Get());

    qpr.SetInitialized(false);
    response = requester.Ask<Msg::CSetAccessControlSettingsResponse>(manager, set);
    EXPECT_EQ(1u, response->statusCode);
}

TEST_F(Requests, LocalDataRequestsWithoutTheAdaptor)
{
    Start();
    Msg::CGetAllUserModesRequest modes;
    auto failed = requester.Ask<Msg::CGetAllUserModesResponse>(manager, modes);
    ASSERT_TRUE(failed);
    EXPECT_EQ(1u, failed->statusCode);
    Msg::CGetSearchDirectoryRequest directory;
    directory.id = 3;
    auto none = requester.Ask<Msg::CGetSearchDirectoryResponse>(manager, directory);
    ASSERT_TRUE(none);
    EXPECT_EQ(9u, none->statusCode);
    EXPECT_EQ(-1, none->searchDir.id);
}

// The settings-script phase: the seed goes to the script source, and what
// the script found is stored once its read reports.
class ScriptFake : public FakeSource, public Config::IScriptDataSource {
public:
    ScriptFake() : FakeSource(L"Script", Config::eSCRIPT, false, false) {}
    int StartConfigDataRead(const CConfigData& seed) override
    {
        this->seed = seed;
        return FakeSource::StartConfigDataRead();
    }
    int32_t GetAuthValue() override { return 1; }
    Utils::CStringW GetHttpServerInUse() override { return L"http.example.test"; }
    Utils::CStringW GetTlsServerInUse() override { return L"tls.example.test"; }
    CConfigData seed;
};

TEST_F(Requests, CompleteInitializationRunsTheScriptRead)
{
    ScriptFake script;
    script.toDeliver.version = L"1";
    manager.AddAdaptor(&script);
    Start();
    ASSERT_TRUE(manager.CompleteInitialization());
    EXPECT_EQ(L"sipupgrade.txt", ValueIn(script.seed, L"CONFIG_FILE_NAME"));
    EXPECT_EQ(L"0", ValueIn(script.seed, L"SIG"));
    EXPECT_EQ(L"http.example.test", manager.Value(Param::HTTPFileServerInUse));
    EXPECT_EQ(L"tls.example.test", manager.Value(Param::FileServerTlsDownloadInUse));
    EXPECT_EQ(L"1", manager.Value(Param::SettingsFileAcceptSecureDownloadOnly));
    manager.Shutdown();  // before the source goes
    script.Join();
}

TEST_F(Requests, CompleteInitializationWithoutScriptSource)
{
    Start();
    EXPECT_FALSE(manager.CompleteInitialization());
}

} // namespace

namespace {

// A change between SIP and H.323 by the settings script is announced (after
// a pause that lets the script's other changes settle); a change between
// the two SIP allocations is not.
TEST_F(Requests, SignalingProtocolChangeFromTheScript)
{
    const struct {
        const wchar_t* allocation;
        int events;
    } cases[] = {{L"2", 0}, {L"1", 1}};
    for (const auto& c : cases) {
        ScriptFake script;
        script.toDeliver = AdaptorData({{L"SignalingProtocolAllocation", c.allocation}});
        script.toDeliver.version = L"1";
        auto scriptedOwner = std::make_unique<LifeManager>();
        LifeManager& scripted = *scriptedOwner;
        scripted.AddAdaptor(&script);
        ASSERT_TRUE(scripted.Initialize(0, nullptr));
        probe.Clear();
        ASSERT_TRUE(scripted.CompleteInitialization());
        EXPECT_EQ(c.events, probe.Count<Msg::CSignalingProtocolChangedEvent>()) << c.allocation;
        script.Join();
    }
}

TEST_F(Requests, ConfigurationDownload)
{
    const struct {
        int32_t readStatus;
        unsigned status;
        const wchar_t* reason;
    } cases[] = {{0, 0, L"Download Completed"}, {1, 1, L"Download Failed"}};
    for (const auto& c : cases) {
        ScriptFake script;
        script.toDeliver.version = L"1";
        script.readStatus = c.readStatus;
        auto downloadingOwner = std::make_unique<LifeManager>();
        LifeManager& downloading = *downloadingOwner;
        downloading.AddAdaptor(&script);
        ASSERT_TRUE(downloading.Initialize(0, nullptr));
        ASSERT_EQ(0, downloading.SetParameter(Param::ConfigFileName, L"custom.txt", false, false));
        Msg::CDownloadConfigFileRequest request;
        auto response = requester.Ask<Msg::CDownloadConfigFileResponse>(downloading, request);
        ASSERT_TRUE(response);
        EXPECT_EQ(c.status, response->statusCode);
        EXPECT_EQ(std::wstring(c.reason), std::wstring(response->reason.GetString()));
        EXPECT_EQ(L"custom.txt", ValueIn(script.seed, L"CONFIG_FILE_NAME"));
        script.Join();
        downloading.Shutdown();
    }
    Msg::CDownloadConfigFileRequest request;
    Start();
    auto response = requester.Ask<Msg::CDownloadConfigFileResponse>(manager, request);
    ASSERT_TRUE(response);
    EXPECT_EQ(1u, response->statusCode) << "no settings-script source";
}

} // namespace

namespace {

TEST_F(Requests, CapabilitiesFromTheServer)
{
    std::map<int, MasterTableTesting::Row> rows = ConfigurationManagerTesting::ManagerRows();
    rows[Param::MaxLocalConferenceParties] =
        ConfigurationManagerTesting::IntegerRow(L"MaxLocalConferenceParties", 3, 10, 3);
    auto capableOwner = std::make_unique<LifeManager>(rows);
    LifeManager& capable = *capableOwner;
    ASSERT_TRUE(capable.Initialize(0, nullptr));
    const struct {
        int32_t parties;
        const wchar_t* stored;
    } cases[] = {{5, L"5"}, {2, L"5"}, {1, L"3"}};
    for (const auto& c : cases) {
        Msg::CCapabilitiesUpdatedEvent event;
        event.maxConferenceParties.Set(c.parties);
        requester.Tell(capable, event);
        EXPECT_EQ(c.stored, capable.Value(Param::MaxLocalConferenceParties)) << c.parties;
    }
    Msg::CCapabilitiesUpdatedEvent event;
    event.conferenceServerAvailable.Set(true);
    event.conferenceServerAddress.Set(L"sip:conf@example.test");
    CProxyServer proxy;
    proxy.serviceVersion = L"5.1-vzr";
    event.proxyServices.Add(proxy);
    event.shortFormUserID.Set(L"");
    event.longFormUserID.Set(L"long@example.test");
    ASSERT_EQ(0, capable.SetParameter(Param::ShortFormUserId, L"old", false, false));
    requester.Tell(capable, event);
    EXPECT_EQ(L"sip:conf@example.test", capable.Value(Param::ConferenceFactoryURI));
    EXPECT_EQ(L"5.1-vzr", capable.Value(Param::ProxyServiceVersion));
    EXPECT_EQ(L"2", capable.Value(Param::PrimaryProxyEnvironment));
    EXPECT_EQ(L"old", capable.Value(Param::ShortFormUserId)) << "an empty user id is not stored";
    EXPECT_EQ(L"long@example.test", capable.Value(Param::LongFormUserId));
    capable.Shutdown();
}

} // namespace
