// The adaptor manager's Exchange part against the kit's calendar server: the
// WebDAV adaptor's creation, the start after login and the "DeviceData"
// download, server validation with its failures, session credentials with
// the prompt, and one feature change per call.
#include "manager/adaptor/AdaptorManager.h"

#include "adaptor/webdav/DAVDataAdaptor.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/DavServerPeer.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "manager/message/TimerMessage.h"
#include "message/ContactCalendarMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace Param = Config::Param;
using Peer = TestPeers::CDavServer;
using TestText::Utf8;
using TestText::Wide;

const char kBase[] = "/exchange/ann/";
const char kCalendar[] = "/exchange/ann/Calendar/";
const char kContacts[] = "/exchange/ann/Contacts/";

// The parameter table without update announcements: the test drives the
// manager's handlers itself.
class QuietConfiguration : public Config::CConfigurationManager {
public:
    void TrackUpdateEventCategories(int32_t) override {}
    void ArmAutoSaveTimer() override {}
};

// Records what the Exchange start asks of the calendar.
class CCalendar : public Control::IExchangeCalendar {
public:
    void SetDataSource(ICalendarDataAdaptor* source) override { this->source = source; }
    void SetSourceReady(bool ready) override { calls.push_back(ready ? "ready" : "not ready"); }
    void ReportDownloadState(bool succeeded, int result) override
    {
        calls.push_back((succeeded ? "ok " : "failed ") + std::to_string(result));
    }
    void ClearCache() override { calls.push_back("clear"); }
    void RequestUpdate(bool) override { calls.push_back("update"); }

    ICalendarDataAdaptor* source = nullptr;
    std::vector<std::string> calls;
};

class AdaptorManagerDAV : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(config));
        config.SetApplicationDataPath(L"");
        adaptors.SetConfigurationManager(&config);
        adaptors.SetExchangeCalendar(&calendar);
        adaptors.SetLocalAddressSource([](const Utils::CStringW&) { return Utils::CStringW(L"127.0.0.1"); });
        server.RequireLogin("digest", "DOM\\ann", "pw-1");
        server.Answer("PROPFIND", kBase, 207, {}, Peer::Multistatus({Peer::Response(kBase, "HTTP/1.1 200 OK", {})}));
        server.Answer("SUBSCRIBE", kCalendar, 200, {"Subscription-id: 12"});
        server.Answer("SUBSCRIBE", kContacts, 200, {"Subscription-id: 15"});
        server.Answer("UNSUBSCRIBE", kCalendar, 200);
        server.Answer("UNSUBSCRIBE", kContacts, 200);
        for (const auto& value : std::vector<std::pair<int32_t, std::string>>{
                 {Param::UseExchangeCalendar, "1"},
                 {Param::UseExchangeContacts, "1"},
                 {Param::ProvideExchangeContacts, "1"},
                 {Param::ExchangeUserAccount, "ann"},
                 {Param::ExchangeUserPassword, "pw-1"},
                 {Param::ExchangeUserDomain, "DOM"},
                 {Param::ExchangeNotifyLocalPort, std::to_string(TestPeers::FreePort(SOCK_DGRAM))}})
            Set(value.first, value.second);
    }
    void TearDown() override { adaptors.Stop(); }

    void Set(int32_t number, const std::string& value)
    {
        EXPECT_EQ(0, config.SetParameter(number, Wide(value), false, true)) << number << " " << value;
    }
    std::string Get(int32_t number) { return Utf8(config.GetStringValue(number, Utils::CStringW())); }
    void StartServer(bool& up)
    {
        std::string error;
        up = server.Start(error);
        if (!up)
            QELTO_PEER_MISSING() << "calendar server peer not available: " << error;
    }
    // Initialize, log in, and end the "DeviceData" download or, byTimer,
    // let the start timer fire.
    void StartExchange(bool byTimer = false)
    {
        ASSERT_TRUE(
            adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
        auto login = std::make_shared<Msg::CLoginStatusEvent>();
        login->registered = true;
        login->userName = L"ann@example.com";
        adaptors.OnMessageReceived(login);
        if (byTimer) {
            auto fired = std::make_shared<Msg::CTimerMessage>();
            fired->Init(Control::CAdaptorManager::kExchangeSyncTimerId, -1,
                        Control::CAdaptorManager::kExchangeSyncStartMs, L"EXCHANGE SYNC START TIMEOUT", 0);
            adaptors.OnMessageReceived(fired);
            return;
        }
        auto ended = std::make_shared<Msg::CRemoteDataDownloadEndedEvent>();
        ended->type = L"DeviceData";
        adaptors.OnMessageReceived(ended);
    }

    TempDir dir;
    ScopedEnv home{"QELTO_AGENT_HOME", dir.Path().c_str()};
    QuietConfiguration config;
    CCalendar calendar;
    Peer server;
    Control::CAdaptorManager adaptors;
};

TEST_F(AdaptorManagerDAV, ConnectsAfterLoginAndAppliesOneChangePerCall)
{
    bool up = false;
    StartServer(up);
    if (!up)
        return;
    // An unreachable candidate first: the next one is tried.
    const std::string unreachable = "127.0.0.1:" + std::to_string(TestPeers::FreePort());
    Set(Param::ExchangeServerList, unreachable + "," + server.HostPort());
    StartExchange(true);
    ASSERT_NE(nullptr, adaptors.GetDAVAdaptor());
    EXPECT_EQ(static_cast<IBaseAdaptor*>(adaptors.GetDAVAdaptor()), adaptors.GetAdaptor(L"dav"));
    EXPECT_EQ(server.HostPort(), Get(Param::ExchangeServerInUse));
    EXPECT_EQ("DOM", Get(Param::CurrentExchangeUserDomain));
    EXPECT_EQ(adaptors.GetDAVAdaptor(), calendar.source);
    EXPECT_EQ((std::vector<std::string>{"ready"}), calendar.calls);
    EXPECT_EQ(1, server.Received("PROPFIND", kBase)) << "validated once";
    EXPECT_EQ(1, server.Received("SUBSCRIBE", kCalendar));
    EXPECT_EQ(1, server.Received("SUBSCRIBE", kContacts));
    EXPECT_TRUE(adaptors.GetDAVAdaptor()->IsSubscribed());

    // Both features off at once: the calendar goes first, the contacts with
    // the next call.
    Set(Param::UseExchangeCalendar, "0");
    Set(Param::UseExchangeContacts, "0");
    adaptors.InitializeDAVAdaptor();
    EXPECT_EQ(1, server.Received("UNSUBSCRIBE", kCalendar));
    EXPECT_EQ(0, server.Received("UNSUBSCRIBE", kContacts));
    adaptors.InitializeDAVAdaptor();
    EXPECT_EQ(1, server.Received("UNSUBSCRIBE", kContacts));
    EXPECT_EQ("", server.Failures());
}

TEST_F(AdaptorManagerDAV, ValidationFailuresReachTheCalendar)
{
    bool up = false;
    StartServer(up);
    if (!up)
        return;
    const std::string unreachable = "127.0.0.1:" + std::to_string(TestPeers::FreePort());
    const struct {
        std::string list;
        std::string password;
        const char* report;
    } kCases[] = {
        {"", "pw-1", "failed 1"},
        {server.HostPort(), "wrong", "failed 45"},
        {unreachable, "pw-1", "failed 51"},
    };
    for (const auto& c : kCases) {
        calendar.calls.clear();
        Set(Param::ExchangeServerList, c.list);
        Set(Param::ExchangeUserPassword, c.password);
        StartExchange();
        EXPECT_EQ((std::vector<std::string>{c.report, "clear"}), calendar.calls) << c.list;
        Utils::CStringW server, user, password, domain;
        adaptors.GetDAVAdaptor()->GetConnectionInfo(server, user, password, domain);
        EXPECT_EQ("0.0.0.0", Utf8(server)) << c.list;
        EXPECT_FALSE(adaptors.GetDAVAdaptor()->IsSubscribed());
    }
    EXPECT_EQ(0, server.Received("SUBSCRIBE", kCalendar));
}

TEST_F(AdaptorManagerDAV, AlwaysPromptAsksOnceAndKeepsTheCredentialsForTheSession)
{
    bool up = false;
    StartServer(up);
    if (!up)
        return;
    Set(Param::ExchangeServerList, server.HostPort());
    Set(Param::AlwaysPromptForUsernameAndPassword, "1");
    TestBus::BusCapture bus;
    StartExchange();
    Msg::CRemoteDataDownloadEndedEvent ended;
    ended.type = L"DeviceData";
    adaptors.ProcessRemoteDataDownloadEndedEvent(ended);
    EXPECT_EQ(1u, bus.Of<Msg::CShowExchangeCredPromptEvent>().size());
    EXPECT_EQ(0, server.Received("SUBSCRIBE", kCalendar)) << "nothing before the user answers";

    // The user answered: the session's credentials are used.
    Set(Param::NonPersistentExchangeUserAccount, "ann");
    Set(Param::NonPersistentExchangeUserPassword, "pw-1");
    Set(Param::ExchangeUserPassword, "stale");
    adaptors.InitializeDAVAdaptor();
    EXPECT_EQ(1, server.Received("SUBSCRIBE", kCalendar));
    EXPECT_EQ("", server.Failures());

    // Prompting switched off keeps the session's credentials for good, and
    // switched on again moves them back to the session.
    Set(Param::AlwaysPromptForUsernameAndPassword, "0");
    adaptors.InitializeDAVAdaptor();
    EXPECT_EQ("pw-1", Get(Param::ExchangeUserPassword));
    EXPECT_EQ("", Get(Param::NonPersistentExchangeUserPassword));
    Set(Param::AlwaysPromptForUsernameAndPassword, "1");
    adaptors.InitializeDAVAdaptor();
    EXPECT_EQ("", Get(Param::ExchangeUserAccount));
    EXPECT_EQ("", Get(Param::ExchangeUserPassword));
    EXPECT_EQ("ann", Get(Param::NonPersistentExchangeUserAccount));
    EXPECT_EQ(1, server.Received("SUBSCRIBE", kCalendar)) << "the same credentials: no new connection";

    // Logging out ends the notifications.
    auto logout = std::make_shared<Msg::CLoginStatusEvent>();
    adaptors.OnMessageReceived(logout);
    EXPECT_EQ(1, server.Received("UNSUBSCRIBE", kCalendar));
    EXPECT_EQ(1, server.Received("UNSUBSCRIBE", kContacts));
    EXPECT_EQ("", Get(Param::NonPersistentExchangeUserPassword));
}

TEST_F(AdaptorManagerDAV, TheDiscoveredFeatureSetWiresTheExchangeSources)
{
    Contacts::CContactManager contacts(Contacts::CContactManagerPorts{&config, {}});
    adaptors.SetContactManager(&contacts);
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    DAV::CDAVDataAdaptor* dav = adaptors.GetDAVAdaptor();
    ASSERT_NE(nullptr, dav);
    adaptors.OnMessageReceived(std::make_shared<Msg::CFeatureSetDiscovered>());
    Utils::CStringW name;
    EXPECT_EQ(static_cast<IContactDataAdaptor*>(dav), contacts.GetExchangeDataSource(name));
    EXPECT_EQ("dav", Utf8(name));
    EXPECT_EQ(static_cast<ICalendarDataAdaptor*>(dav), calendar.source);

    // Without the Exchange calendar the calendar manager has no source.
    Set(Param::UseExchangeCalendar, "0");
    adaptors.OnMessageReceived(std::make_shared<Msg::CFeatureSetDiscovered>());
    EXPECT_EQ(nullptr, calendar.source);
    adaptors.Reset();
    EXPECT_EQ(nullptr, contacts.GetExchangeDataSource(name)) << "the deleted adaptor is let go";
}

TEST_F(AdaptorManagerDAV, NoWebDAVAdaptorWithoutTheCalendar)
{
    Control::CAdaptorFeatures features;
    features.calendar = false;
    ASSERT_TRUE(adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), features, nullptr, nullptr));
    EXPECT_EQ(nullptr, adaptors.GetDAVAdaptor());
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"dav"));
    adaptors.InitializeDAVAdaptor();
}

} // namespace
