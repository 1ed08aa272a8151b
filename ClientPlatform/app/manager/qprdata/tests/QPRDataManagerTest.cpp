// The profile-manager data manager against a fake adaptor, the test's own
// configuration manager (the program's parameter table) and the bus: when
// the adaptor is set up again, the download request, the proxy service type,
// the home-server moves, standby, the events passed on, the polling timer
// and shutdown. No test secret may reach the log.
#include "manager/qprdata/QPRDataManager.h"

#include "FakeQPRDataAdaptor.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/ApplicationMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace Param = Config::Param;
using Calls = std::vector<std::string>;
using TestText::Str;
using Utils::CStringW;

// SetUp stores this password and the hash below in the configuration, and TearDown searches the
// captured log for both, so each test in the fixture also checks that neither was logged.
const wchar_t kPassword[] = L"Qpr-pw-5521-secret";
const wchar_t kHa1[] = L"0123456789abcdef0123456789abcdef";
// Not the manager's listener: the bus never hands a listener its own messages.
const int kResponseListener = 4242;

// Builds a manager with a fake adaptor and a recording bus listener for each test. Most tests call
// the manager's methods directly on the test's thread, so the results can be compared as soon as
// the call returns; only the default-listener test has to wait.
class QPRDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assertion leaves SetUp when the table cannot be loaded, before a parameter is set or
        // a manager is built.
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        Set(Param::SipUserAccount, L"1001@10.0.0.9");
        Set(Param::SipUserPassword, kPassword);
        Set(Param::SIPPasswordHA1, kHa1);
        Set(Param::SipControllerList, L"10.0.0.9;transport=tcp");
        // The recorder takes the categories in which the tests look for the manager's download
        // requests and contacts refresh events.
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_CONTACTS}));
        GetMessageManager()->AddMessageListener(&m_bus);
        m_manager = std::make_unique<Control::CQPRDataManager>(m_config, [] {
            Control::CQPRClientTexts texts;
            texts.userAgent = L"Agent 1.0";
            texts.clientText1 = L"client-1";
            texts.clientText2 = L"client-2";
            texts.localAddress = L"lo";
            texts.modelText = L"QAGT";
            return texts;
        });
        m_manager->Initialize(&m_adaptor, kResponseListener);
    }
    void TearDown() override
    {
        // The manager goes first, while the adaptor, the configuration and the bus recorder it
        // works with still exist. The log is searched last so that output from its destruction is
        // covered as well.
        m_manager.reset();
        // The bus was given the address of a fixture member, so the recorder must be taken off
        // before the fixture is destroyed.
        GetMessageManager()->UnregisterListener(m_bus.GetListenerId());
        EXPECT_FALSE(m_log.Contains(TestText::Utf8(kPassword)));
        EXPECT_FALSE(m_log.Contains(TestText::Utf8(kHa1)));
    }
    void Set(int32_t id, const CStringW& value) { ASSERT_EQ(0, m_config.SetParameter(id, value, false, true)); }
    std::wstring Get(int32_t id) { return Str(m_config.GetStringValue(id, L"?")); }
    // The download requests sent so far, each as its types joined by ",".
    std::vector<std::wstring> Requests()
    {
        std::vector<std::wstring> found;
        for (const Msg::MessagePtr& message : m_bus.Messages()) {
            const auto* request = dynamic_cast<const Msg::CRemoteDataDownloadRequest*>(message.get());
            if (!request)
                continue;
            EXPECT_EQ(kResponseListener, request->senderId);
            std::wstring types;
            for (unsigned i = 0; i < request->type.GetCount(); ++i)
                types += (i ? L"," : L"") + Str(*request->type.GetAt(static_cast<int>(i)));
            found.push_back(types);
        }
        return found;
    }
    // Empties only the recordings. The configuration and the account the manager remembers stay,
    // and the tests that run several cases in a row depend on that.
    void Clear()
    {
        m_adaptor.Clear();
        m_bus.Clear();
    }

    LogCapture m_log;
    TempDir m_home;
    // Members are built in the order they are declared: the directory must exist before its path
    // is put in the variable, and the variable is set before the configuration manager is built.
    ScopedEnv m_homeVariable{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_config;
    QPRTest::CFakeAdaptor m_adaptor;
    bustest::CRecordingListener m_bus;
    // Declared last, so even without TearDown's reset it would be destroyed before the
    // configuration and the adaptor it refers to.
    std::unique_ptr<Control::CQPRDataManager> m_manager;
};

// The full list with the home server asked for and presence off; a start with includeHomeServer
// false sends the same list without its first entry.
const wchar_t kAllTypes[] = L"HomeServer,ServerCapabilities,EndpointInfo,DeviceData";

TEST_F(QPRDataManagerTest, FirstDownloadSetsUpTheAdaptorAndAsks)
{
    // Four digits are more than two, so the code is cut to "12" and sent as "12x1". Without this
    // setting the model text "QAGT" would be used.
    Set(Param::PhoneModelIdentifierShortCode, L"1234");
    Set(Param::ConfigurationServerSecureMode, L"2");
    Set(Param::SipSignalTransportType, L"1");
    Set(Param::GroupAllocation, L"7");
    ASSERT_TRUE(m_manager->StartQPRDataDownload(L"10.1.1.1", 8443, true));

    ASSERT_EQ(1u, m_adaptor.initialized.size());
    const QPR::CQPRAdaptorSettings& s = m_adaptor.initialized[0];
    QPR::CQPRCredentials credentials;
    credentials.account = L"1001"; // the host part is the SIP controller and no domain is set
    credentials.password = kPassword;
    credentials.userPart = L"1001";
    credentials.ha1Password = kHa1;
    EXPECT_TRUE(s.credentials == credentials);
    EXPECT_EQ(std::wstring(L"10.1.1.1"), Str(s.serverAddress));
    EXPECT_EQ(8443, s.port);
    EXPECT_FALSE(s.secure); // secure mode 2 over TCP
    EXPECT_EQ(std::wstring(L"12x1"), Str(s.modelCode));
    EXPECT_EQ(std::wstring(L"Agent 1.0"), Str(s.userAgent));
    EXPECT_EQ(std::wstring(L"client-2"), Str(s.clientText2));
    EXPECT_EQ(std::wstring(L"lo"), Str(s.localAddress));
    EXPECT_EQ(7, s.group);
    // The test sets none of the three retry values, so these are what the manager passes when
    // nothing else is configured here.
    EXPECT_EQ(15, s.retryAttempts);
    EXPECT_EQ(2, s.initialRetryTime);
    EXPECT_EQ(600, s.maxRetryTime);
    EXPECT_EQ(std::wstring(L"10.1.1.1:8443"), Get(Param::ConfigurationServerInUse));
    // The whole sequence is compared, so the order counts: the adaptor is initialised before its
    // flags are set, and the proxy type is reported last. The fake has no proxy server list here,
    // and the change is then reported as true.
    EXPECT_EQ(
        (Calls{"Initialize", "SetCacheBypass(false)", "SetContactRefreshPending(true)", "SetProxyTypeChanged(true)"}),
        m_adaptor.Calls());
    EXPECT_EQ(std::vector<std::wstring>{kAllTypes}, Requests());
}

TEST_F(QPRDataManagerTest, AdaptorIsSetUpAgainOnlyForAnotherServerOrAccount)
{
    ASSERT_TRUE(m_manager->StartQPRDataDownload(L"10.1.1.1", 8443, true));
    struct Case {
        const char* name;
        const wchar_t* address;
        int32_t port;
        const wchar_t* account;
        bool initialized;
    };
    const std::vector<Case> cases = {
        {"same server and account", L"10.1.1.1", 8443, L"1001@10.0.0.9", false},
        {"another port", L"10.1.1.1", 80, L"1001@10.0.0.9", true},
        {"another address", L"10.1.1.2", 80, L"1001@10.0.0.9", true},
        {"another account", L"10.1.1.2", 80, L"1002@10.0.0.9", true},
        {"same again", L"10.1.1.2", 80, L"1002@10.0.0.9", false},
    };
    for (const Case& c : cases) {
        Clear();
        // The account is not an argument of the start: the manager reads it from the
        // configuration, so it has to be set before the call.
        Set(Param::SipUserAccount, c.account);
        ASSERT_TRUE(m_manager->StartQPRDataDownload(c.address, c.port, false)) << c.name;
        EXPECT_EQ(c.initialized ? 1u : 0u, m_adaptor.initialized.size()) << c.name;
        // The request goes out and the proxy type is refreshed either way.
        EXPECT_EQ(std::vector<std::wstring>{L"ServerCapabilities,EndpointInfo,DeviceData"}, Requests()) << c.name;
        EXPECT_EQ("SetProxyTypeChanged(true)", m_adaptor.Calls().back()) << c.name;
    }
}

TEST_F(QPRDataManagerTest, NoDownloadWithoutAddressOrWhenTheAdaptorFails)
{
    for (const wchar_t* address : {L"", L"0.0.0.0"}) {
        EXPECT_FALSE(m_manager->StartQPRDataDownload(address, 80, true));
        EXPECT_TRUE(m_log.Contains("StartQPRDataDownload failed. No known address."));
    }
    // A result other than 0 means that the set-up failed. The start then stops after Initialize:
    // no flags are set, no request is sent and no server is recorded as in use.
    m_adaptor.initializeResult = 1;
    EXPECT_FALSE(m_manager->StartQPRDataDownload(L"10.1.1.1", 80, true));
    EXPECT_TRUE(m_log.Contains("QPR adaptor failed to initialize"));
    EXPECT_EQ(std::wstring(L"0.0.0.0"), Get(Param::ConfigurationServerInUse));
    EXPECT_EQ(Calls{"Initialize"}, m_adaptor.Calls());
    EXPECT_TRUE(Requests().empty());
    // The account was not remembered: the next start tries again.
    m_adaptor.initializeResult = 0;
    EXPECT_TRUE(m_manager->StartQPRDataDownload(L"10.1.1.1", 80, true));
    // The recordings were not cleared, so the count of two is the failed attempt plus the repeated
    // one.
    EXPECT_EQ(2u, m_adaptor.initialized.size());
}

TEST_F(QPRDataManagerTest, PresenceAddsTheAccessControlList)
{
    Set(Param::EnablePresence, L"1");
    ASSERT_TRUE(m_manager->StartQPRDataDownload(L"10.1.1.1", 80, true));
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(kAllTypes) + L",AccessControlList"}, Requests());
}

TEST_F(QPRDataManagerTest, ProxyServiceTypeFollowsTheServerInUse)
{
    m_adaptor.hasProxyServerList = true;
    m_adaptor.proxyServers = {{L"10.1.1.9", L"Other"}, {L"10.1.1.1", L"CoreSM"}, {L"10.1.1.1", L"Edge"}};
    struct Case {
        const wchar_t* address;
        const char* changed;
        const wchar_t* type;
    };
    // The setting carries over from case to case. The flag is true only for the step into
    // "CoreSM"; the last case goes from "CoreSM" to "Other", which rewrites the setting but is
    // still reported as false.
    const std::vector<Case> cases = {
        {L"10.1.1.1", "SetProxyTypeChanged(true)", L"CoreSM"},  // the first entry of the address counts
        {L"10.1.1.1", "SetProxyTypeChanged(false)", L"CoreSM"}, // it was CoreSM already
        {L"10.1.1.5", "SetProxyTypeChanged(false)", L"Other"},  // not listed
    };
    for (const Case& c : cases) {
        Clear();
        ASSERT_TRUE(m_manager->StartQPRDataDownload(c.address, 80, true));
        EXPECT_EQ(c.changed, m_adaptor.Calls().back()) << TestText::Utf8(c.address);
        EXPECT_EQ(std::wstring(c.type), Get(Param::ProxyServiceType)) << TestText::Utf8(c.address);
    }
}

TEST_F(QPRDataManagerTest, HomeServerAnswers)
{
    struct Case {
        const char* name;
        const wchar_t* inUse;
        int32_t status;
        const wchar_t* server;
        const wchar_t* downloadTo; // the server in use afterwards; null: no download
    };
    const std::vector<Case> cases = {
        {"same server on port 80", L"10.2.2.2:80", 0, L"10.2.2.2", nullptr},
        {"same server on another port", L"10.2.2.2:8443", 0, L"10.2.2.2", L"10.2.2.2:80"},
        {"another server", L"10.2.2.2:80", 0, L"10.3.3.3", L"10.3.3.3:80"},
        {"no server named", L"10.2.2.2:8443", 0, L"", nullptr},
        {"download failed", L"10.2.2.2:8443", 3, L"10.3.3.3", nullptr},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because a case that moves to another server overwrites it.
        Set(Param::ConfigurationServerInUse, c.inUse);
        Clear();
        Msg::CHomeServerUpdatedEvent event;
        event.statusCode = c.status;
        // For the empty text the field is left unset, so that case covers an answer without an
        // address, not one with an empty address.
        if (*c.server)
            event.qprServerAddress.Set(c.server);
        m_manager->OnHomeServerEvent(event);
        if (c.downloadTo) {
            // The request that follows a move leaves out "HomeServer", so following an answer does
            // not ask for the home server once more.
            EXPECT_EQ(std::vector<std::wstring>{L"ServerCapabilities,EndpointInfo,DeviceData"}, Requests()) << c.name;
            EXPECT_EQ(std::wstring(c.downloadTo), Get(Param::ConfigurationServerInUse)) << c.name;
        } else {
            EXPECT_TRUE(Requests().empty()) << c.name;
            EXPECT_TRUE(m_adaptor.Calls().empty()) << c.name;
        }
    }
    EXPECT_TRUE(m_log.Contains("OnHomeServerEvent(): Remote endpoint configuration info (HOME_SERVER) can't be "
                               "downloaded. Unable to proceed with registration."));

    struct Ended {
        const wchar_t* type;
        int32_t status;
        bool upload;
    };
    // One row meets both conditions, type "EndpointInfo" and status 0; each of the others breaks
    // just one of them. Only the first may start sending the terminal info.
    for (const Ended& e :
         {Ended{L"EndpointInfo", 0, true}, Ended{L"EndpointInfo", 1, false}, Ended{L"DeviceData", 0, false}}) {
        Clear();
        Msg::CRemoteDataDownloadEndedEvent ended;
        ended.type = e.type;
        ended.statusCode = e.status;
        m_manager->OnHomeServerEvent(ended);
        EXPECT_EQ(e.upload ? Calls{"BeginSetTerminalInfo"} : Calls{}, m_adaptor.Calls()) << TestText::Utf8(e.type);
    }
}

TEST_F(QPRDataManagerTest, StandbyServer)
{
    Set(Param::ConfigurationServerInUse, L"10.2.2.2:80");
    // With discovery off the standby call does nothing: the adaptor is not told and the server in
    // use stays as it was.
    Set(Param::DiscoverQeltoEnvironment, L"0");
    m_manager->InitializeOnStandby(L"10.1.1.1");
    EXPECT_TRUE(m_adaptor.Calls().empty());
    EXPECT_EQ(std::wstring(L"10.2.2.2:80"), Get(Param::ConfigurationServerInUse));

    Set(Param::DiscoverQeltoEnvironment, L"1");
    m_adaptor.proxyServers = {{L"10.1.1.1", L"Edge"}, {L"10.1.1.1", L"CoreSM"}, {L"10.1.1.7", L"Edge"}};
    struct Case {
        const wchar_t* address;
        const wchar_t* before;
        const wchar_t* after;
    };
    const std::vector<Case> cases = {
        {L"10.1.1.1", L"Other", L"Other"}, // the last entry is CoreSM: unchanged
        {L"10.1.1.7", L"Other", L"Edge"},
        {L"10.1.1.5", L"Edge", L"Other"}, // not listed
    };
    for (const Case& c : cases) {
        Set(Param::ProxyServiceType, c.before);
        Set(Param::ConfigurationServerInUse, L"10.2.2.2:80");
        Clear();
        m_manager->InitializeOnStandby(c.address);
        EXPECT_EQ(Calls{"InitializeOnStandby"}, m_adaptor.Calls());
        ASSERT_EQ(1u, m_adaptor.standbyCredentials.size());
        EXPECT_EQ(std::wstring(L"1001"), Str(m_adaptor.standbyCredentials[0].account));
        EXPECT_EQ(std::wstring(c.after), Get(Param::ProxyServiceType)) << TestText::Utf8(c.address);
        EXPECT_EQ(std::wstring(L"0.0.0.0"), Get(Param::ConfigurationServerInUse));
    }
    // An empty list is treated like an address that is not listed, so even a setting of "CoreSM"
    // falls back to "Other".
    m_adaptor.proxyServers.clear();
    Set(Param::ProxyServiceType, L"CoreSM");
    m_manager->InitializeOnStandby(L"10.1.1.1");
    EXPECT_EQ(std::wstring(L"Other"), Get(Param::ProxyServiceType));
}

TEST_F(QPRDataManagerTest, EventsPassedToTheAdaptor)
{
    auto status = [](int32_t value) {
        auto event = std::make_shared<Msg::CSignalingServiceStatusEvent>();
        // The cast to the field's own type lets the table use plain numbers, including -1, which
        // is expected to be ignored.
        event->status = static_cast<decltype(event->status)>(value);
        return std::static_pointer_cast<Msg::CBaseMessage>(event);
    };
    auto clear = [](bool contacts) {
        auto request = std::make_shared<Msg::CClearPhoneHistoryRequest>();
        request->contactsHistory = contacts;
        return std::static_pointer_cast<Msg::CBaseMessage>(request);
    };
    // A timer message with a callback of its own must not be taken for the plain timer message,
    // which closes the connection of a running request. Both cases run with a request in progress,
    // so only the callback makes the difference.
    auto callbackTimer = std::make_shared<Msg::CTimerMessage>();
    callbackTimer->InitCallback([] {}, 1, 1000, L"other", -2);
    struct Case {
        const char* name;
        Msg::MessagePtr message;
        bool inProgress;
        Calls calls;
    };
    // Status 0 and 1 are passed on as unavailable and 4 as available. For 2, 3 and -1 the adaptor
    // hears nothing and so keeps what it was last told.
    const std::vector<Case> cases = {
        {"unavailable", status(0), false, {"SetSignalingAvailable(false)"}},
        {"acquiring", status(1), false, {"SetSignalingAvailable(false)"}},
        {"probation", status(2), false, {}},
        {"maintenance test", status(3), false, {}},
        {"available", status(4), false, {"SetSignalingAvailable(true)"}},
        {"negative", status(-1), false, {}},
        {"contacts history cleared", clear(true), false, {"SetContactsHistoryCleared(true)"}},
        {"call history cleared", clear(false), false, {"SetContactsHistoryCleared(false)"}},
        {"fast response, request running",
         std::make_shared<Msg::CSignalFastResponseEvent>(),
         true,
         {"CloseHttpConnection"}},
        {"fast response, nothing running", std::make_shared<Msg::CSignalFastResponseEvent>(), false, {}},
        {"plain timer, request running", std::make_shared<Msg::CTimerMessage>(), true, {"CloseHttpConnection"}},
        {"callback timer", callbackTimer, true, {}},
        {"other message", std::make_shared<Msg::CRefreshContactsEvent>(), true, {}},
    };
    for (const Case& c : cases) {
        Clear();
        // Clear does not reset this answer, so each case sets it; otherwise a true would carry
        // over into the next case.
        m_adaptor.requestInProgress = c.inProgress;
        m_manager->OnMessageReceived(c.message.get());
        EXPECT_EQ(c.calls, m_adaptor.Calls()) << c.name;
    }
}

// The timer is started by a full contact cache or by timer state 0 and stopped by state 1. The
// adaptor is told of each change, so its calls mirror the timer's states in order.
TEST_F(QPRDataManagerTest, PollingTimer)
{
    EXPECT_FALSE(m_manager->IsPollingTimerActive());
    Msg::CContactCacheFullEvent full;
    m_manager->OnMessageReceived(&full);
    EXPECT_TRUE(m_manager->IsPollingTimerActive());
    Msg::CQPRCacheTimerEvent timer;
    timer.TimerState = static_cast<decltype(timer.TimerState)>(1);
    m_manager->OnMessageReceived(&timer);
    EXPECT_FALSE(m_manager->IsPollingTimerActive());
    timer.TimerState = static_cast<decltype(timer.TimerState)>(0);
    m_manager->OnMessageReceived(&timer);
    EXPECT_TRUE(m_manager->IsPollingTimerActive());
    EXPECT_EQ((Calls{"OnQPRTimerRunning(true)", "OnQPRTimerRunning(false)", "OnQPRTimerRunning(true)"}),
              m_adaptor.Calls());

    // When it fires, everyone is asked to refresh the contacts.
    m_manager->OnPollingTimer();
    const std::vector<Msg::MessagePtr> sent = m_bus.Messages();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(Msg::CRefreshContactsEvent().typeId, sent[0]->typeId);
}

TEST_F(QPRDataManagerTest, EventsArriveThroughTheDefaultListener)
{
    // From here on messages are handled on the listener's own thread, so the effect of a send has
    // to be waited for instead of being checked at once.
    ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
    Msg::CContactCacheFullEvent full;
    GetMessageManager()->SendMessage(&full, 0);
    EXPECT_TRUE(bustest::WaitUntil([&] { return m_adaptor.Calls() == Calls{"OnQPRTimerRunning(true)"}; }));
    EXPECT_TRUE(m_manager->IsPollingTimerActive());
    // Shutdown leaves the listener: later events reach nothing.
    m_manager->Shutdown();
    EXPECT_FALSE(m_manager->IsPollingTimerActive());
    Msg::CQPRCacheTimerEvent timer;
    GetMessageManager()->SendMessage(&timer, 0);
    // That nothing happens cannot be waited for, so a second observer serves as a marker: once it
    // has received a contacts message, the listener is known to have been delivering after
    // Shutdown, and the adaptor's calls are compared.
    bustest::CRecordingObserver after;
    GetDefaultListener()->AddObserverWithCategories(&after, bustest::Categories({Msg::MSG_CATEGORY_CONTACTS}));
    GetMessageManager()->SendMessage(&full, 0);
    EXPECT_TRUE(bustest::WaitUntil([&] { return !after.Messages().empty(); }));
    // The observer is a local variable whose address the listener was given, so it is removed
    // before the test returns.
    GetDefaultListener()->RemoveObserver(&after);
    // "Terminate" follows directly, without "OnQPRTimerRunning(false)": Shutdown stops the timer
    // but does not report that to the adaptor.
    EXPECT_EQ((Calls{"OnQPRTimerRunning(true)", "Terminate"}), m_adaptor.Calls());
}

TEST_F(QPRDataManagerTest, ShutdownEndsTheAdaptor)
{
    ASSERT_TRUE(m_manager->StartQPRDataDownload(L"10.1.1.1", 80, true));
    Msg::CContactCacheFullEvent full;
    m_manager->OnMessageReceived(&full);
    // Drops the calls of the start and of the polling timer, so that what remains below comes from
    // Shutdown.
    Clear();
    m_manager->Shutdown();
    EXPECT_EQ(Calls{"Terminate"}, m_adaptor.Calls());
    EXPECT_FALSE(m_manager->IsPollingTimerActive());
    EXPECT_EQ(std::wstring(L"0.0.0.0"), Get(Param::ConfigurationServerInUse));
    // Without an adaptor nothing more happens.
    EXPECT_FALSE(m_manager->StartQPRDataDownload(L"10.1.1.1", 80, true));
    m_manager->OnMessageReceived(&full);
    // The list still holds the one "Terminate" from before, which shows that neither the start nor
    // the contacts event reached the adaptor again.
    EXPECT_EQ(Calls{"Terminate"}, m_adaptor.Calls());
}

} // namespace
