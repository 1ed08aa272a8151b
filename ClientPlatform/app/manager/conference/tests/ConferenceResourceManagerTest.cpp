// The conference resource pool against the kit's CCMP server over HTTPS:
// set up at registration (conferences read, the missing ones created from a
// blueprint), the monitor, hand-out and give-back with the "basic" and
// "advanced" announcements, registration that leaves the pool alone, timers
// that do nothing, a conference handed out staying active when the pool is
// read again, and the resource-list answer.
#include "manager/conference/ConferenceResourceManager.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ConferenceMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "testing/BusCapture.h"
#include "testing/CcmpServerPeer.h"
#include "testing/HttpTestSettings.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestConfiguration.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace P = Config::Param;
using TestPeers::CCcmpServer;

// Narrows the pool's wide strings to UTF-8 so that they compare with the plain literals in the
// expectations.
std::string PoolText(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// Runs a manager of its own against a local CCMP server over TLS. Members are built in the order
// declared and destroyed in reverse, and the fixture depends on it: the bus and log captures stand
// before the manager sends anything, and the manager goes first, while its server, port and
// parameters still exist.
class ConferenceResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal check, because the parameters set by the members below mean nothing without the
        // table. TearDown still runs after it, so Shutdown is also called on a manager that was
        // never started.
        ASSERT_TRUE(m_tableLoaded);
        m_certs.Ca("ca", "Pool Test CA");
        m_certs.Leaf("server", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
        ASSERT_TRUE(m_certs.Ok()) << m_certs.Error();
        m_settings->trustedPemFiles = {m_certs.Path("ca.pem")};
        m_settings->dataDirectory =
            Utils::MultiByteToWideString(m_dir.Path().c_str(), static_cast<int>(m_dir.Path().size()));
        // Rules are keyed by request kind and object, with "-" as the key for the list requests.
        // This is the single blueprint the manager can choose when it has to create conferences.
        m_server.Rule("blueprints", "-", {m_server.Body(CCcmpServer::Blueprints({"xcon:bp-audio@conf.test"}))});
        std::string error;
        if (!m_server.Start(error, m_certs.Path("server.pem"), m_certs.Path("server.key"))) {
            // A server that cannot start is not a failure here. The reason is kept for
            // POOL_NEED_SERVER, and the manager stays unstarted with no port set.
            m_missing = error;
            return;
        }
        // The port is known once the server listens, which is why this parameter is set here and
        // not with the other members. It must be in place before the manager starts.
        m_port = std::make_unique<TestConfig::ScopedParameter>(P::ConferenceServerPort, m_server.TlsPort());
        m_manager.Start();
    }
    void TearDown() override { m_manager.Shutdown(); }

    // The server holds these conferences, each inactive unless named in
    // `active`.
    void ServerHolds(const std::vector<std::string>& ids, const std::vector<std::string>& active = {})
    {
        std::vector<std::string> uris;
        for (const std::string& id : ids) {
            uris.push_back("xcon:" + id + "@conf.test");
            ServerState(id, std::find(active.begin(), active.end(), id) != active.end());
        }
        m_server.Rule("confs", "-", {m_server.Body(CCcmpServer::Confs(uris))});
    }
    void ServerState(const std::string& id, bool active)
    {
        const std::string uri = "xcon:" + id + "@conf.test";
        m_server.Rule("conf", uri,
                      {m_server.Body(CCcmpServer::Conf(uri, {{"sip:" + id + "-part@conf.test", "CONFEREE", "1111"}},
                                                       active ? "true" : "false"))});
    }
    // Creation from the blueprint answers these new conferences in order,
    // each still active on the server.
    void ServerCreates(const std::vector<std::string>& ids)
    {
        // A create request names the blueprint, not the new conference, so the answers are filed
        // under the blueprint's URI. Each new conference also gets a rule under its own URI,
        // because the monitor asks for it there later.
        std::vector<std::string> answers;
        for (const std::string& id : ids) {
            const std::string uri = "xcon:" + id + "@conf.test";
            answers.push_back(
                m_server.Body(CCcmpServer::Conf(uri, {{"sip:" + id + "-mod@conf.test", "MODERATOR", "2"}}, "true")));
            ServerState(id, true);
        }
        m_server.Rule("conf", "xcon:bp-audio@conf.test", answers);
    }
    // Calls the handler directly on the test's thread, so the outcome of the set-up can be checked
    // as soon as this returns, without waiting.
    void Login(bool registered)
    {
        auto event = std::make_shared<Msg::CLoginStatusEvent>();
        event->registered = registered;
        m_manager.OnMessageReceived(event);
    }
    // Stands in for the timer firing, so a test makes a monitor pass when it wants one. Another id
    // shows that foreign timers are ignored.
    void Monitor(int timerId = Control::CConferenceResourceManager::kMonitorTimerId)
    {
        auto timer = std::make_shared<Msg::CTimerMessage>();
        timer->Init(timerId, 1, 60000, L"test timer", -2);
        m_manager.OnMessageReceived(timer);
    }
    // The announcements so far, oldest first. Type 2 reads as "advanced" and other values as
    // "basic".
    std::vector<std::string> Announced() const
    {
        std::vector<std::string> types;
        for (const auto& event : m_bus.Of<Msg::CConferenceResourcesAvailableEvent>())
            types.push_back(event->conferenceType == 2 ? "advanced" : "basic");
        return types;
    }
    // Renders the pool in its own order as "uri=state". In these tests 0 is a conference handed
    // out, 1 one still active on the server and being watched, and 2 one that is free.
    std::vector<std::string> States()
    {
        std::vector<std::string> states;
        const Utils::CArray<CConferenceResource> pool = m_manager.GetResources();
        for (unsigned i = 0; i < pool.GetSize(); ++i) {
            const CConferenceResource& resource = *pool.GetAt(static_cast<int>(i));
            states.push_back(PoolText(resource.resourceID) + "=" + std::to_string(resource.state));
        }
        return states;
    }
    // Counts from the start of the server, not from the previous call.
    int Created() const
    {
        int count = 0;
        for (const auto& request : m_server.Received())
            count += request.operation == "create" ? 1 : 0;
        return count;
    }

    TestBus::BusCapture m_bus;
    LogCapture m_log;
    TempDir m_dir;
    TestCa::CFolder m_certs{m_dir.Path()};
    TestHttp::CScopedSettings m_settings;
    static bool LoadTable()
    {
        // The function-local static loads the table once per process; later fixtures reuse the
        // first result.
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        return loaded;
    }

    // Before the parameters set for the test.
    bool m_tableLoaded = LoadTable();
    TestConfig::ScopedParameter m_factory{P::ConferenceFactoryURI, Utils::CStringW(L"")};
    TestConfig::ScopedParameter m_address{P::ConferenceServerAddress, Utils::CStringW(L"127.0.0.1")};
    TestConfig::ScopedParameter m_service{P::ConferenceServiceAddress, Utils::CStringW(L"ccmp")};
    // Goes together with the TLS port and the trusted CA chosen in SetUp; changing one without the
    // others breaks the connection.
    TestConfig::ScopedParameter m_secure{P::UseSecureHTTPForConferencingService, 1};
    // The size the pool is filled up to. Two conferences on the server therefore lead to three
    // creations.
    TestConfig::ScopedParameter m_max{P::MaxNumConferenceResources, 5};
    TestConfig::ScopedParameter m_account{P::SipUserAccount, Utils::CStringW(L"alice")};
    TestConfig::ScopedParameter m_password{P::SipUserPassword, Utils::CStringW(L"alice-secret")};
    // Empty until the server has started. Declared ahead of the manager so that the port is
    // restored after the manager is gone.
    std::unique_ptr<TestConfig::ScopedParameter> m_port;
    CCcmpServer m_server;
    std::string m_missing;
    // Keep this last, so that it is destroyed before anything it uses.
    Control::CConferenceResourceManager m_manager;
};

// Belongs at the top of each test using the fixture, since without the server the manager was
// never started. It ends without a semicolon so that the caller's closes the streamed message.
#define POOL_NEED_SERVER()                                                                                             \
    if (!m_missing.empty())                                                                                            \
    QELTO_PEER_MISSING() << "CCMP server peer not available: " << m_missing

// The pool is to hold 5 and the server has 2, so 5 - 2 = 3 are created. They follow the existing
// ones in the pool and wait in state 1, because the server still reports them active.
TEST_F(ConferenceResourceManagerTest, TwoOnTheServerAreFreeAtOnceAndThreeNewOnesJoinOnceSeenInactive)
{
    POOL_NEED_SERVER();
    ServerHolds({"c1", "c2"});
    ServerCreates({"n1", "n2", "n3"});
    Login(true);
    EXPECT_EQ(3, Created());
    EXPECT_EQ((std::vector<std::string>{"xcon:c1@conf.test=2", "xcon:c2@conf.test=2", "xcon:n1@conf.test=1",
                                        "xcon:n2@conf.test=1", "xcon:n3@conf.test=1"}),
              States());
    // One announcement for the pool, not one for each free conference.
    EXPECT_EQ((std::vector<std::string>{"advanced"}), Announced());
    EXPECT_TRUE(m_manager.IsConferenceResourceAvailable());
    EXPECT_TRUE(m_manager.IsMonitoring());
    for (const auto& request : m_server.Received()) {
        if (request.operation == "create")
            EXPECT_EQ("xcon:bp-audio@conf.test", request.confObjID) << "created from the blueprint chosen";
    }

    // A pass that finds the new ones still active changes no state and adds no conference.
    Monitor();
    EXPECT_EQ(5u, States().size());
    EXPECT_EQ("xcon:n1@conf.test=1", States()[2]) << "still active on the server";
    // Two of the three watched conferences end. n3 is still active, which keeps the monitor
    // running.
    ServerState("n1", false);
    ServerState("n2", false);
    Monitor();
    EXPECT_EQ("xcon:n1@conf.test=2", States()[2]);
    EXPECT_EQ("xcon:n3@conf.test=1", States()[4]);
    EXPECT_TRUE(m_manager.IsMonitoring());
    ServerState("n3", false);
    Monitor();
    EXPECT_EQ("xcon:n3@conf.test=2", States()[4]);
    EXPECT_FALSE(m_manager.IsMonitoring()) << "nothing left to watch";
    // Three conferences became free, but c1 and c2 were free throughout. The announcement marks
    // the change from none free to some free.
    EXPECT_EQ((std::vector<std::string>{"advanced"}), Announced()) << "not again while some stay free";
    EXPECT_FALSE(m_log.Contains("alice-secret"));
}

TEST_F(ConferenceResourceManagerTest, FiveOnTheServerCreateNothingAndNeedNoMonitor)
{
    POOL_NEED_SERVER();
    // One more than the configured 5: the surplus conference stays in the pool, and as all six are
    // inactive there is nothing to watch.
    ServerHolds({"c1", "c2", "c3", "c4", "c5", "c6"});
    Login(true);
    EXPECT_EQ(0, Created());
    EXPECT_EQ(6u, States().size());
    EXPECT_FALSE(m_manager.IsMonitoring());
    EXPECT_EQ((std::vector<std::string>{"advanced"}), Announced());
    for (const auto& request : m_server.Received())
        EXPECT_NE("blueprints", request.kind) << "no blueprint needed";
}

TEST_F(ConferenceResourceManagerTest, HandingOutTheLastAnnouncesBasicAndAFreeOneAdvancedAgain)
{
    POOL_NEED_SERVER();
    // With a pool of one, taking c1 leaves none free. The fixture's 5 would ask for four creations
    // as well.
    TestConfig::ScopedParameter max(P::MaxNumConferenceResources, 1);
    ServerHolds({"c1"});
    Login(true);
    EXPECT_EQ((std::vector<std::string>{"advanced"}), Announced());

    CConferenceResource out;
    ASSERT_TRUE(m_manager.GetNextAvailableConferenceResource(out));
    EXPECT_EQ("xcon:c1@conf.test", PoolText(out.resourceID));
    // This address comes from the CONFEREE entry in the server's answer for c1.
    EXPECT_EQ("sip:c1-part@conf.test", PoolText(out.participantConferenceURI));
    EXPECT_EQ((std::vector<std::string>{"advanced", "basic"}), Announced());
    EXPECT_FALSE(m_manager.IsConferenceResourceAvailable());
    // A hand-out that fails announces nothing: the list checked at the end holds a single "basic".
    EXPECT_FALSE(m_manager.GetNextAvailableConferenceResource(out)) << "none free";

    // Given back while still running on the server: watched until inactive.
    ServerState("c1", true);
    // A URI the pool does not hold is refused.
    EXPECT_FALSE(m_manager.SetConferenceResourceAsAvailable(L"xcon:unknown@conf.test"));
    // Giving back succeeds at once but does not free the conference. It goes to state 1 and the
    // monitor starts again, so nobody is given a conference that others are still in.
    EXPECT_TRUE(m_manager.SetConferenceResourceAsAvailable(L"xcon:c1@conf.test"));
    EXPECT_TRUE(m_manager.IsMonitoring());
    Monitor();
    EXPECT_EQ((std::vector<std::string>{"xcon:c1@conf.test=1"}), States());
    EXPECT_FALSE(m_manager.IsConferenceResourceAvailable());
    ServerState("c1", false);
    Monitor();
    EXPECT_EQ((std::vector<std::string>{"xcon:c1@conf.test=2"}), States());
    EXPECT_EQ((std::vector<std::string>{"advanced", "basic", "advanced"}), Announced());
    EXPECT_FALSE(m_manager.IsMonitoring());
}

TEST_F(ConferenceResourceManagerTest, RegistrationLeavesThePoolAloneWhereItShould)
{
    POOL_NEED_SERVER();
    ServerHolds({"c1"});
    ServerCreates({"n1", "n2", "n3", "n4"});
    {
        // Lives for this block, so the registrations further down run without a factory.
        TestConfig::ScopedParameter factory(P::ConferenceFactoryURI, Utils::CStringW(L"sip:factory@corp.test"));
        Login(true);
    }
    EXPECT_TRUE(m_server.Received().empty()) << "with a conference factory the pool is not touched";
    EXPECT_TRUE(m_log.Contains("KW conference resource will not be initiatlized"));
    Monitor();
    EXPECT_TRUE(m_server.Received().empty()) << "a timer before any adaptor does nothing";

    // Reports the loss first, so that the next registered report is a change. A repeated one is
    // ignored, as the second login below shows.
    Login(false);
    Login(true);
    const size_t asked = m_server.Received().size();
    // Without this the equal counts below could hold with no request ever made.
    EXPECT_GT(asked, 0u);
    Login(true);
    EXPECT_EQ(asked, m_server.Received().size()) << "a second registered report does nothing";
    // n1 to n4 are still active, so the monitor's own timer would have asked the server about
    // them.
    Monitor(41);
    EXPECT_EQ(asked, m_server.Received().size()) << "another timer does nothing";
}

TEST_F(ConferenceResourceManagerTest, ConferenceHandedOutStaysActiveWhenThePoolIsReadAgain)
{
    POOL_NEED_SERVER();
    TestConfig::ScopedParameter max(P::MaxNumConferenceResources, 2);
    ServerHolds({"c1", "c2"});
    Login(true);
    CConferenceResource out;
    ASSERT_TRUE(m_manager.GetNextAvailableConferenceResource(out));

    // A registration drop; the server now also holds c3.
    auto unregistered = std::make_shared<Msg::CUnregistrationCompleteRequest>();
    // No login event with false is sent here; this request alone lets the next registered report
    // read the pool again.
    m_manager.OnMessageReceived(unregistered);
    ServerHolds({"c1", "c2", "c3"});
    Login(true);
    // The server calls c1 inactive, which would normally make it free. The pool's own record that
    // it was handed out wins, so it stays 0. c3 joins although the configured size is 2.
    EXPECT_EQ((std::vector<std::string>{"xcon:c1@conf.test=0", "xcon:c2@conf.test=2", "xcon:c3@conf.test=2"}),
              States());
    ASSERT_TRUE(m_manager.GetNextAvailableConferenceResource(out));
    EXPECT_EQ("xcon:c2@conf.test", PoolText(out.resourceID)) << "the conference in use is not handed out twice";

    auto request = std::make_shared<Msg::CGetConferenceResourceListRequest>();
    request->requestId = 7;
    m_manager.OnMessageReceived(request);
    const auto answers = m_bus.Of<Msg::CGetConferenceResourceListResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(7u, answers[0]->requestId);
    // The answer lists the whole pool, including c1 and c2, which are both handed out by now.
    EXPECT_EQ(3u, answers[0]->resources.GetSize());
}

// The other fixture tests call the handler directly. This one sends the event over the bus, so the
// work happens on another thread and the test has to wait for the announcement.
TEST_F(ConferenceResourceManagerTest, RegistrationOnTheBusReachesThePoolsOwnThread)
{
    POOL_NEED_SERVER();
    ServerHolds({"c1", "c2", "c3", "c4", "c5"});
    Msg::CLoginStatusEvent registered;
    registered.registered = true;
    GetMessageManager()->SendMessage(&registered, 0);
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return !Announced().empty(); })) << "no announcement";
    EXPECT_EQ((std::vector<std::string>{"advanced"}), Announced());
    EXPECT_EQ(5u, States().size());
}

TEST_F(ConferenceResourceManagerTest, ConfigurationChangeRetriesAFailedSetUp)
{
    POOL_NEED_SERVER();
    // Makes the list query fail. A null adaptor afterwards is the sign that the set-up did not
    // complete.
    m_server.Rule("confs", "-", {"500"});
    Login(true);
    EXPECT_TRUE(m_log.Contains("Unable to query for conferencing resources"));
    EXPECT_EQ(nullptr, m_manager.GetCCMPAdaptor());
    EXPECT_TRUE(Announced().empty());

    ServerHolds({"c1", "c2", "c3", "c4", "c5"});
    auto other = std::make_shared<Msg::CConfigurationUpdatedEvent>();
    // The server would answer by now, so an adaptor that is still null shows that this category
    // was ignored.
    other->configCategory = 20;
    m_manager.OnMessageReceived(other);
    EXPECT_EQ(nullptr, m_manager.GetCCMPAdaptor());
    auto updated = std::make_shared<Msg::CConfigurationUpdatedEvent>();
    // The matching category repeats the set-up without a new login, since the user is still
    // registered.
    updated->configCategory = Control::CConferenceResourceManager::kConferenceIntegrationCategory;
    m_manager.OnMessageReceived(updated);
    EXPECT_NE(nullptr, m_manager.GetCCMPAdaptor());
    EXPECT_EQ(5u, States().size());
    EXPECT_EQ((std::vector<std::string>{"advanced"}), Announced());
}

// Uses the process-wide instance without the fixture, so no server or login is involved.
TEST(ConferenceResourceManagerInstanceTest, OneManagerPerProcessUntilShutDown)
{
    Control::CConferenceResourceManager* manager = Control::CConferenceResourceManager::GetInstance();
    EXPECT_EQ(manager, Control::CConferenceResourceManager::GetInstance());
    EXPECT_EQ(manager, Control::GetConferenceResourceHelperInterface(manager));
    EXPECT_EQ(nullptr, Control::GetConferenceResourceHelperInterface(nullptr));
    EXPECT_TRUE(manager->Start());
    // Starting does not create the adaptor; that waits for a registration.
    EXPECT_EQ(nullptr, manager->GetCCMPAdaptor());
    // Deletes the manager; the next use makes a new one.
    EXPECT_TRUE(manager->Shutdown());
    // The old pointer is dangling now. The new one is not compared with it, because the allocator
    // may hand out the same address again.
    Control::CConferenceResourceManager* next = Control::CConferenceResourceManager::GetInstance();
    ASSERT_NE(nullptr, next);
    // Leaves no instance behind for tests that run later in the process.
    EXPECT_TRUE(next->Shutdown());
}

} // namespace
