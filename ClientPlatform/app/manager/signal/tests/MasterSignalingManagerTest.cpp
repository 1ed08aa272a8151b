// The master signaling manager with real per-server managers built over
// fake sub-managers and fake signal interfaces. Messages are handed to the
// master on the test's thread, as its listener would; the bus's timer thread
// is stopped. A per-server manager's receipt of a message shows in its debug
// log line, which names its server.
#include "manager/signal/MasterSignalingManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/pattern/TextPattern.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/RegistrationManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeMasterPorts.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"
#include "message/SignalEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CMasterSignalingManager;
using Control::CSignalingManager;
using MSM = CMasterSignalingManager;

const wchar_t* const kThreeServers = L"127.0.0.11;transport=udp,127.0.0.12;transport=udp,127.0.0.13;transport=udp";

// What a test reads of one per-server manager's fakes.
struct CServerFakes {
    // The two raw pointers look into objects that BuildServer hands over to the per-server
    // manager, so they may be used only while that manager lives.
    CFakeSignalInterface* signal = nullptr;
    CFakeSessionManager* sessions = nullptr;
    // The journal is shared with the fakes, so it can still be read after the manager and its
    // fakes are gone.
    std::shared_ptr<CCallJournal> journal = std::make_shared<CCallJournal>();
};

// Holds one master with the fakes behind it, and helpers that drive it one message at a time. The
// members are public because table rows reach them through a MasterSignalingManagerTest reference,
// which protected access would not allow from the derived test classes.
class MasterSignalingManagerTest : public ::testing::Test {
public:
    // Table tests also call this by hand after TearDown to get a new master for each row. The
    // configuration object is kept between rows, so the server list, the policies and the window
    // are set again here; otherwise a row's changes would leak into the next one.
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        SetText(Config::Param::SipControllerList, kThreeServers);
        SetText(Config::Param::SipRegProxyPolicy, L"simultaneous");
        SetText(Config::Param::FailbackPolicy, L"auto");
        // With a window of 2 and server 0 active, servers 0 and 1 are inside the registration
        // window and server 2 is outside. Several expectations below depend on this.
        SetInt(Config::Param::RegistrationWindow, 2);
        m_msm = std::make_unique<MSM>();
        m_msm->SetConfigurationManager(&m_configuration);
        MSM::CPorts ports;
        // The factory runs later, when a login creates the managers, so it captures the fixture
        // and not any local of SetUp.
        ports.signalingManagerFactory = [this](int id) { return BuildServer(id); };
        ports.sharedControl = &m_sharedControl;
        ports.dataManager = &m_dataManager;
        m_msm->SetPorts(std::move(ports));
    }
    // Destroys the master while the configuration and the fakes it points to still exist. A second
    // call on an empty pointer does nothing, so tests may call it by hand before the framework
    // does.
    void TearDown() override { m_msm.reset(); }

    // A failed ASSERT leaves only this helper and not the calling test; the caller goes on with
    // the old value and the test is marked as failed.
    void SetText(int32_t number, const wchar_t* value)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, Utils::CStringW(value), false, true));
    }
    void SetInt(int32_t number, int32_t value)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, Utils::CStringW(value), false, true));
    }

    // The master's factory for per-server managers. It fills the fixture's slot for the id with
    // pointers to the new fakes, so a test can inspect a manager that it did not create itself.
    std::shared_ptr<CSignalingManager> BuildServer(int id)
    {
        // The id indexes an array of three, so a test must not configure more than three servers.
        CServerFakes& fakes = m_servers[static_cast<size_t>(id)];
        // Clears the slot, giving it a new journal, so that a manager built again for the same id
        // does not inherit the entries of the earlier one.
        fakes = CServerFakes();
        CSignalingManager::CSubManagers parts;
        auto signal = std::make_unique<CFakeSignalInterface>();
        // The pointer has to be read before the move below, which leaves the unique_ptr empty.
        fakes.signal = signal.get();
        parts.signalInterface = std::move(signal);
        auto sessions = std::make_unique<CFakeSessionManager>(fakes.journal);
        fakes.sessions = sessions.get();
        parts.sessions = std::move(sessions);
        parts.features = std::make_unique<CFakeFeatureManager>(fakes.journal, "features");
        parts.presence = std::make_unique<CFakePresenceManager>(fakes.journal, "presence");
        parts.mwi = std::make_unique<CFakeMWIManager>(fakes.journal, "mwi");
        parts.profile = std::make_unique<CFakeProfileManager>(fakes.journal, "profile");
        parts.remoteSessions = std::make_unique<CFakeRemoteSessionManager>(fakes.journal, "remotesession");
        // The manager reports back to the master, which must therefore exist before any login runs
        // this factory.
        parts.master = m_msm.get();
        // The master gives the manager its configuration.
        return std::make_shared<CSignalingManager>(id, std::move(parts));
    }

    // Hands a message to the master as its listener would.
    void Deliver(const Msg::CBaseMessage& message) { m_msm->OnMessageReceived(Msg::MessagePtr(message.Clone())); }
    // Takes an rvalue so that a temporary can be addressed in place. Deliver clones the message,
    // so nothing is actually moved out of the argument.
    void DeliverTo(int target, Msg::CBaseMessage&& message)
    {
        message.targetId = target;
        Deliver(message);
    }
    // A second login under another name while one is still running is how the tests cancel the
    // first.
    void Login(const wchar_t* user = L"sip:alice@corp.test")
    {
        Msg::CLoginRequest request;
        request.username = user;
        request.password = L"pw-secret";
        Deliver(request);
    }
    // The defaults describe a successful completion; the failure rows pass a non-zero code
    // together with the fatal flag.
    void LoginComplete(int id, int32_t rc = 0, bool fatal = false)
    {
        Msg::CLoginCompleteRequest request;
        request.targetId = id;
        request.returnCode = rc;
        request.fatalError = fatal;
        Deliver(request);
    }
    // The timer id also appears as the message id in the managers' log lines, so Receipts can be
    // asked for a timer id directly.
    void Timer(int timerId)
    {
        Msg::CTimerMessage timer;
        timer.Init(timerId, 0, 0, L"test timer", Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
        Deliver(timer);
    }
    // The local shared_ptr ends with the call, so the reference stays valid only because the
    // master holds the manager too. Do not keep it across Terminate or a new login, and ask only
    // for ids that have a manager.
    CSignalingManager& Server(int id)
    {
        std::shared_ptr<CSignalingManager> manager = m_msm->GetSignalingManager(id);
        EXPECT_TRUE(manager);
        return *manager;
    }
    // The per-server manager registered and in established.
    void Establish(int id)
    {
        // No REGISTER exchange takes place with the fake signal interface, so the event is
        // injected and the registration state is then set by hand.
        DeliverTo(id, Msg::CContactsRegisteredEvent());
        Server(id).SetRegistrationState(MSM::REG_REGISTERED_ACTIVE);
        ASSERT_EQ(CSignalingManager::STATE_ESTABLISHED, Server(id).GetStateId());
    }
    // Logged in, server 0 established and chosen: ACTIVATING.
    void ToActivating()
    {
        Login();
        ASSERT_EQ(MSM::STATE_CONTROLLER_SEARCH, m_msm->GetStateId());
        // Server 0 must be established before its login completes: the completion is the trigger
        // that ends the search, and it needs an established server to choose.
        Establish(0);
        LoginComplete(0);
        ASSERT_EQ(MSM::STATE_ACTIVATING, m_msm->GetStateId());
    }

    // The broadcasts with the type id posted since the last call.
    std::vector<Msg::MessagePtr> Posted(int typeId)
    {
        // New broadcasts are appended to m_posted and stay there, so asking for one type does not
        // lose the others. The result therefore includes matches found by earlier calls until a
        // test clears m_posted.
        for (Msg::MessagePtr& message : m_clock.TakePosted())
            m_posted.push_back(std::move(message));
        std::vector<Msg::MessagePtr> found;
        for (const auto& message : m_posted)
            if (message->typeId == typeId)
                found.push_back(message);
        return found;
    }
    template <class T>
    std::vector<int32_t> Codes(int typeId)
    {
        std::vector<int32_t> codes;
        for (const auto& message : Posted(typeId))
            codes.push_back(static_cast<int32_t>(dynamic_cast<const T&>(*message).statusCode));
        return codes;
    }
    // Later reads of the log start here.
    void Mark() { m_mark = m_log.Text().size(); }
    // A mark of 0 gives the whole log. The mark is an offset into the text, so it stays meaningful
    // only while the log grows.
    std::string LogSinceMark() const { return m_log.Text().substr(m_mark); }
    // How often, since the mark, the per-server manager of the server address
    // took a message of the type id.
    size_t Receipts(const std::string& server, int typeId) const
    {
        // The space at the end keeps a type id such as 12 from also matching 123, and the bracket
        // after the address does the same for server addresses.
        const std::string needle = "Proxy[" + server + "] MsgID=" + std::to_string(typeId) + " ";
        const std::string text = LogSinceMark();
        size_t count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }
    // The master's state changes logged since the mark, as "FROM>TO".
    std::vector<std::string> Transitions() const
    {
        // Keeps the order of the log, so a chain of changes made by one message can be compared as
        // a list. A line with "from (IDLE) to (INIT)" becomes "IDLE>INIT".
        std::vector<std::string> found;
        for (const TextPattern::Found& change :
             TextPattern::All(LogSinceMark(), R"(MSM \| Changing from \((\w+)\) to \((\w+)\) state)"))
            found.push_back(change[1] + ">" + change[2]);
        return found;
    }

    LogCapture m_log;
    size_t m_mark = 0;
    Config::CConfigurationManager m_configuration;
    CSteppedTimers m_clock{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_CALL,
                           Msg::MSG_CATEGORY_FEATURE};
    // Tests that rebuild the master and count answers must clear this too, or the answers of
    // earlier rows would be counted again.
    std::vector<Msg::MessagePtr> m_posted;
    CFakeSharedControlManager m_sharedControl;
    CFakeQPRDataManager m_dataManager;
    // Indexed by server id; its size matches the three entries of kThreeServers.
    CServerFakes m_servers[3];
    // Declared last so that it is destroyed first, before the fakes and the configuration that it
    // holds pointers to.
    std::unique_ptr<MSM> m_msm;
};

TEST_F(MasterSignalingManagerTest, LoginCreatesOneManagerPerServerAndStartsTheirRegistration)
{
    Login();
    EXPECT_EQ(MSM::STATE_CONTROLLER_SEARCH, m_msm->GetStateId());
    ASSERT_EQ(3, m_msm->GetSignalingManagerCount());
    // The active id is already 0 during the search, although no server has been activated yet.
    // Before the first login it is -3.
    EXPECT_EQ(0, m_msm->GetActiveId());
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id, Server(id).GetId());
        EXPECT_EQ(CSignalingManager::STATE_TRYING, Server(id).GetStateId());
    }
    EXPECT_EQ(1u, Posted(Msg::eMSG_LOGIN_STARTED_EVENT).size());
    // Both changes happen inside the single Deliver call of Login, so there is nothing to wait
    // for.
    const std::vector<std::string> expected = {"IDLE>INIT", "INIT>CONTROLLER_SEARCH"};
    EXPECT_EQ(expected, Transitions());
    // The valid ids are 0 to 2, so 3 is the first one past the end: the result is null and the
    // refusal is logged. The log text is compared literally, spelling included.
    EXPECT_FALSE(m_msm->GetSignalingManager(3));
    EXPECT_TRUE(m_log.Contains("GetSignalingManager incorect SignalingManager ID [3]"));
}

// Each server's manager reads the master's configuration: in login mode 2
// its registration manager refuses to register over a transport other than
// TLS, before anything is sent.
TEST_F(MasterSignalingManagerTest, ServersReadTheMastersConfiguration)
{
    // The value is set only on the fixture's configuration, and BuildServer passes no
    // configuration on. A refusal by the servers therefore shows that the master gave them its
    // own.
    SetInt(Config::Param::LoginMode, 2);
    Login();
    ASSERT_EQ(3, m_msm->GetSignalingManagerCount());
    std::vector<int32_t> codes;
    for (const auto& message : Posted(Msg::eMSG_LOGIN_COMPLETE_REQUEST))
        codes.push_back(dynamic_cast<const Msg::CLoginCompleteRequest&>(*message).returnCode);
    // Round brackets make three copies of the code, one for each UDP server; braces would make a
    // list of the two values instead.
    const std::vector<int32_t> refused(3, Control::CRegistrationManager::RESULT_SC_LOCAL_NOT_TLS);
    EXPECT_EQ(refused, codes);
}

// Refusals: the login with no user or the built-in user, the logoff of the
// anonymous login, the login with no server, the call with no manager.
TEST_F(MasterSignalingManagerTest, RefusalsAnswerWithTheirCodes)
{
    // Each row gives the trigger, the type of answer it must produce, the status code in that
    // answer and the state in which the master must be left.
    const struct {
        const char* name;
        std::function<void(MasterSignalingManagerTest&)> act;
        int responseType;
        int32_t code;
        int stateAfter;
    } rows[] = {
        {"empty user name", [](MasterSignalingManagerTest& t) { t.Login(L""); }, Msg::eMSG_LOGIN_RESPONSE, 46,
         MSM::STATE_IDLE},
        {"anonymous user name", [](MasterSignalingManagerTest& t) { t.Login(L"anonymous"); }, Msg::eMSG_LOGIN_RESPONSE,
         46, MSM::STATE_IDLE},
        {"logoff of the anonymous login",
         [](MasterSignalingManagerTest& t) {
             // A controller-list change in IDLE starts the anonymous login.
             Msg::CConfigurationUpdatedEvent update;
             update.param = Config::Param::SipControllerList;
             t.Deliver(update);
             // These checks make sure that the logoff meets a running anonymous login; a logoff in
             // IDLE would test something else.
             ASSERT_EQ(MSM::STATE_CONTROLLER_SEARCH, t.m_msm->GetStateId());
             ASSERT_FALSE(t.m_msm->IsAnyManagerRegistered());
             // The logoff is answered with 19 and changes nothing: the anonymous search goes on.
             t.Deliver(Msg::CLogoffRequest());
         },
         Msg::eMSG_LOGOFF_RESPONSE, 19, MSM::STATE_CONTROLLER_SEARCH},
        {"login with no server configured",
         [](MasterSignalingManagerTest& t) {
             // Replaces the list that SetUp stored; the SetUp of the next row puts the three
             // servers back.
             t.SetText(Config::Param::SipControllerList, L"");
             t.Login();
         },
         Msg::eMSG_LOGIN_RESPONSE, 35, MSM::STATE_IDLE},
        {"call with no manager", [](MasterSignalingManagerTest& t) { t.Deliver(Msg::CCreateSessionRequest()); },
         Msg::eMSG_CREATE_SESSION_RESPONSE, 35, MSM::STATE_IDLE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The order matters: the old master goes first, then the collected answers are dropped,
        // then a new master is built. Each row thus starts in IDLE with no answers of an earlier
        // row.
        TearDown();
        m_posted.clear();
        SetUp();
        row.act(*this);
        std::vector<int32_t> codes;
        for (const auto& message : Posted(row.responseType))
            codes.push_back(static_cast<int32_t>(dynamic_cast<const Msg::CBaseResponse&>(*message).statusCode));
        // The expected list has exactly one element, so a missing answer fails as well as a
        // duplicate one.
        EXPECT_EQ(std::vector<int32_t>{row.code}, codes);
        EXPECT_EQ(row.stateAfter, m_msm->GetStateId());
    }
    // A refused login never reached the state: nothing was started.
    TearDown();
    m_posted.clear();
    SetUp();
    Login(L"anonymous");
    EXPECT_TRUE(Posted(Msg::eMSG_LOGIN_STARTED_EVENT).empty());
    EXPECT_EQ(0, m_msm->GetSignalingManagerCount());
}

TEST_F(MasterSignalingManagerTest, DispatchByTargetId)
{
    // No manager yet: the active id is -3, so "the active one" is nobody.
    Msg::CSMActivationStartedEvent toActive;
    // This target is a symbolic id that the master resolves to its current active id when it
    // dispatches the message.
    toActive.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    Deliver(toActive);
    EXPECT_TRUE(m_log.Contains("Message(1,26) discarded! Invalid Signal Manager ID (-3)"));

    Login();
    const struct {
        int target;
        std::vector<size_t> receipts; // by server
    } rows[] = {
        {Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS, {1, 1, 1}},
        {Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER, {1, 0, 0}},
        {2, {0, 0, 1}},
        {3, {0, 0, 0}},
    };
    const std::string servers[] = {"127.0.0.11", "127.0.0.12", "127.0.0.13"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        // The same message type is sent in every row, so without a new mark the receipts of
        // earlier rows would add up.
        Mark();
        DeliverTo(row.target, Msg::CSMActivationStartedEvent());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(row.receipts[i], Receipts(servers[i], Msg::eMSG_SM_ACTIVATION_STARTED_EVENT)) << servers[i];
    }
    // Contains looks at the whole log and not only at the part since the mark, so this may be
    // checked after the loop.
    EXPECT_TRUE(m_log.Contains("Message(1,26) discarded! Invalid Signal Manager ID (3)"));
}

// The master's own timers are also handed to every per-server manager.
TEST_F(MasterSignalingManagerTest, TimersReachEveryManagerAfterTheMaster)
{
    Login();
    // Nothing is established here, so the activation time-out leaves the search running and the
    // managers are still there for the next timer.
    for (int timerId : {MSM::LOGIN_TIMER_ID, MSM::ACTIVATION_TIMER_ID, MSM::FORCE_SEARCH_TIMER_ID}) {
        SCOPED_TRACE(timerId);
        Mark();
        Timer(timerId);
        for (const char* server : {"127.0.0.11", "127.0.0.12", "127.0.0.13"})
            EXPECT_EQ(1u, Receipts(server, timerId)) << server;
    }
    EXPECT_TRUE(m_log.Contains("ProcessTimerEvents(): eRETRY_REGISTRATION_TIMEOUT."));
}

// A REGISTER answer of 500 or 503 is a connect error of its server; other
// answers only go on to their manager. Each reaches its own manager once.
TEST_F(MasterSignalingManagerTest, RegisterFailureIsAConnectErrorOfItsServerOnly)
{
    // The rows run one after another on the same master. The row that leaves ACTIVATING must stay
    // last, because the others expect to start in that state.
    const struct {
        int32_t code;
        int target;
        bool connectError;
        int stateAfter;
    } rows[] = {
        {503, 1, true, MSM::STATE_ACTIVATING},
        {401, 0, false, MSM::STATE_ACTIVATING},
        // The active server: nothing else is active, so the search begins again.
        {500, 0, true, MSM::STATE_CONTROLLER_SEARCH},
    };
    ToActivating();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        Mark();
        Msg::CSignalRegisterResponseEvent response;
        response.responseCode = row.code;
        DeliverTo(row.target, std::move(response));
        for (int id = 0; id < 3; ++id) {
            // The last part of the address is the id plus one: id 1 gives 127.0.0.12.
            const std::string server = "127.0.0.1" + std::to_string(id + 1);
            EXPECT_EQ(id == row.target ? 1u : 0u, Receipts(server, Msg::eMSG_SIGNAL_REGISTER_RESPONSE_EVENT)) << server;
        }
        // The state object logs its name on entry, so the line shows both that the error was
        // raised and that ACTIVATING handled it. Every row begins in that state, the last one
        // included.
        EXPECT_EQ(row.connectError, LogSinceMark().find("ACTIVATING::OnConnectError(): ENTER.") != std::string::npos);
        EXPECT_EQ(row.stateAfter, m_msm->GetStateId());
    }
}

TEST_F(MasterSignalingManagerTest, OnlyChangesOfTheSipParametersReachTheState)
{
    // SipControllerList has to come last: its change starts the anonymous login, and the master
    // leaves IDLE, the state whose handler the check looks for.
    for (int32_t param :
         {Config::Param::PermSipControllerList, Config::Param::RegistrationWindow, Config::Param::SipControllerList}) {
        SCOPED_TRACE(param);
        Mark();
        Msg::CConfigurationUpdatedEvent update;
        // Only the number of the parameter is announced; its stored value is not changed.
        update.param = param;
        Deliver(update);
        EXPECT_EQ(param == Config::Param::SipControllerList,
                  LogSinceMark().find("IDLE::OnSipConfigChange(): ENTER.") != std::string::npos);
    }
}

TEST_F(MasterSignalingManagerTest, ForcedSearchAnswersAtOnceAndArmsItsTimer)
{
    Msg::CForceControllerSearchRequest request;
    request.senderId = 77;
    request.clientId = 5;
    request.requestId = 9;
    Deliver(request);
    const auto responses = Posted(Msg::eMSG_FORCE_CONTROLLER_SEARCH_RESPONSE);
    // Stops the test on an empty list before the first element is read below.
    ASSERT_EQ(1u, responses.size());
    const auto& response = dynamic_cast<const Msg::CForceControllerSearchResponse&>(*responses[0]);
    EXPECT_EQ(77, response.senderId);
    EXPECT_EQ(5u, response.clientId);
    // The sender and client ids are copied into the answer but the request id is not: 9 goes in
    // and 0 comes back.
    EXPECT_EQ(0u, response.requestId);
    EXPECT_EQ(0u, response.statusCode);
}

// The transitions of the state table. Every row starts from a new manager;
// `setup` brings it to the row's state, `act` is the trigger, and the state
// changes that the trigger causes are compared.
TEST_F(MasterSignalingManagerTest, StateTransitions)
{
    using T = MasterSignalingManagerTest;
    // Leaves the master in ACTIVATING for server 0 with server 1 already ACTIVE beside it. Server
    // 1 is what makes a later failover wait and not finish at once.
    const auto activeAndSecondary = [](T& t) {
        t.ToActivating();
        t.Establish(1);
        t.Server(1).Activate(false, false);
        ASSERT_EQ(CSignalingManager::STATE_ACTIVE, t.Server(1).GetStateId());
    };
    // The second login only marks the first as cancelled; the search acts on that at the next
    // activation time-out. Without the cancellation the same timer would keep the search running.
    const auto shuttingDown = [](T& t) {
        t.Login();
        t.Login(L"sip:bob@corp.test"); // cancels the running login
        t.Timer(MSM::ACTIVATION_TIMER_ID);
        ASSERT_EQ(MSM::STATE_CONTROLLER_SHUTDOWN, t.m_msm->GetStateId());
    };
    // Reports from server 0 that its unregistration has ended. The two rows that use it differ
    // only in which other server is still registered.
    const auto unregistered = [](T& t, int returnCode) {
        Msg::CUnregistrationCompleteRequest request;
        request.returnCode = returnCode;
        t.DeliverTo(0, std::move(request));
    };
    // The transitions are those logged after setup has finished; an empty list means that the
    // trigger must leave the master's state alone.
    const struct {
        const char* name;
        std::function<void(T&)> setup;
        std::function<void(T&)> act;
        std::vector<std::string> transitions;
    } rows[] = {
        {"search: the established server completes its login",
         [](T& t) { t.Login(); },
         [](T& t) {
             t.Establish(0);
             t.LoginComplete(0);
         },
         {"CONTROLLER_SEARCH>ACTIVATING"}},
        {"search: a completion after a cancelled login shuts down",
         [](T& t) {
             t.Login();
             t.Login(L"sip:bob@corp.test");
         },
         [](T& t) { t.LoginComplete(0); },
         {"CONTROLLER_SEARCH>CONTROLLER_SHUTDOWN"}},
        {"search: a fatal completion while a server still registers waits",
         [](T& t) {
             t.Login();
             // The fatal result comes from server 1, so it is server 2 that still gives the search
             // something to wait for.
             t.Server(2).SetRegistrationState(MSM::REG_REGISTERING);
         },
         [](T& t) { t.LoginComplete(1, 9, true); },
         {}},
        {"search: a fatal completion while no server registers shuts down",
         [](T& t) {
             t.Login();
             // A single server still registering would keep the search waiting, as in the row
             // before, so all three are set.
             for (int id = 0; id < 3; ++id)
                 t.Server(id).SetRegistrationState(MSM::REG_UNREGISTERED);
         },
         [](T& t) { t.LoginComplete(1, 9, true); },
         {"CONTROLLER_SEARCH>CONTROLLER_SHUTDOWN"}},
        {"search: the activation time-out with nothing established keeps searching",
         [](T& t) { t.Login(); },
         [](T& t) { t.Timer(MSM::ACTIVATION_TIMER_ID); },
         {}},
        {"activating: the active server completes its activation",
         [](T& t) { t.ToActivating(); },
         [](T& t) {
             // The flag is not needed for the transition: a later row sends the same event without
             // it and also reaches ACTIVE.
             Msg::CSMActivationCompleteEvent done;
             done.subscribed = true;
             t.DeliverTo(0, std::move(done));
         },
         {"ACTIVATING>ACTIVE"}},
        {"activating: another server's activation completion only deactivates it",
         activeAndSecondary,
         [](T& t) {
             t.DeliverTo(1, Msg::CSMActivationCompleteEvent());
             // Server 1 was ACTIVE after the setup. The completion takes it back to ESTABLISHED
             // while the master keeps waiting for server 0.
             EXPECT_EQ(CSignalingManager::STATE_ESTABLISHED, t.Server(1).GetStateId());
         },
         {}},
        {"activating: a cancelled login's connect error shuts down",
         [](T& t) {
             t.ToActivating();
             // In ACTIVATING the second login does not change the state yet. It is remembered, so
             // the connect error below ends in a shutdown and not in a new search.
             t.Login(L"sip:bob@corp.test");
         },
         [](T& t) {
             Msg::CSignalRegisterResponseEvent response;
             response.responseCode = 503;
             t.DeliverTo(0, std::move(response));
         },
         {"ACTIVATING>CONTROLLER_SHUTDOWN"}},
        {"activating: a call on another server under \"alternate\"",
         [](T& t) {
             // The policy is set before the login, so the whole login runs under it.
             t.SetText(Config::Param::SipRegProxyPolicy, L"alternate");
             t.ToActivating();
         },
         [](T& t) { t.DeliverTo(1, Msg::CSignalIncomingCallEvent()); },
         {"ACTIVATING>FAILING_OVER", "FAILING_OVER>CONTROLLER_SEARCH"}},
        {"failing over waits for the active secondary; a logoff shuts down",
         activeAndSecondary,
         [](T& t) {
             Msg::CSignalRegisterResponseEvent response;
             response.responseCode = 503;
             t.DeliverTo(0, std::move(response));
             // The active secondary holds the master in FAILING_OVER. With no secondary active,
             // the same error would pass straight through this state to a new search.
             ASSERT_EQ(MSM::STATE_FAILING_OVER, t.m_msm->GetStateId());
             t.Deliver(Msg::CLogoffRequest());
         },
         {"ACTIVATING>FAILING_OVER", "FAILING_OVER>CONTROLLER_SHUTDOWN"}},
        {"failing over: the last deactivation completes",
         [](T& t) {
             t.ToActivating();
             t.Establish(1);
             t.Server(1).Activate(false, false);
             Msg::CSignalRegisterResponseEvent response;
             response.responseCode = 503;
             t.DeliverTo(0, std::move(response));
             ASSERT_EQ(MSM::STATE_FAILING_OVER, t.m_msm->GetStateId());
         },
         [](T& t) { t.DeliverTo(1, Msg::CSMDeactivationCompleteEvent()); },
         {"FAILING_OVER>CONTROLLER_SEARCH"}},
        {"activating: a forced search waits for the active server's call",
         [](T& t) {
             t.ToActivating();
             t.DeliverTo(0, Msg::CCallStateActiveEvent());
             // The call on server 0 holds the forced search back: the timer fires but the state
             // stays. The search starts only when the idle event arrives.
             t.Timer(MSM::FORCE_SEARCH_TIMER_ID);
             ASSERT_EQ(MSM::STATE_ACTIVATING, t.m_msm->GetStateId());
         },
         [](T& t) { t.DeliverTo(0, Msg::CCallStateIdleEvent()); },
         {"ACTIVATING>FAILING_OVER", "FAILING_OVER>CONTROLLER_SEARCH"}},
        {"a held fatal login result acts when the call ends",
         [](T& t) {
             t.ToActivating();
             t.DeliverTo(0, Msg::CCallStateActiveEvent());
             // The fatal result arrives during the call and is kept, so the running call is not
             // cut off. The idle event then applies it.
             t.LoginComplete(0, 9, true);
             ASSERT_EQ(MSM::STATE_ACTIVATING, t.m_msm->GetStateId());
         },
         [](T& t) { t.DeliverTo(0, Msg::CCallStateIdleEvent()); },
         {"ACTIVATING>CONTROLLER_SHUTDOWN"}},
        {"shutdown with every manager idle goes on to a new login",
         [](T& t) {
             t.Login();
             t.Login(L"sip:bob@corp.test");
             // With no registration left to end, the shutdown has nothing to wait for, so one
             // time-out runs through all three changes and starts the login for the second user.
             for (int id = 0; id < 3; ++id)
                 t.Server(id).StopRegistration();
         },
         [](T& t) { t.Timer(MSM::ACTIVATION_TIMER_ID); },
         {"CONTROLLER_SEARCH>CONTROLLER_SHUTDOWN", "CONTROLLER_SHUTDOWN>INIT", "INIT>CONTROLLER_SEARCH"}},
        {"shutdown: a deactivated server that holds no registration lets a waiting login go on",
         [](T& t) {
             t.ToActivating();
             t.DeliverTo(0, Msg::CSMActivationCompleteEvent());
             ASSERT_EQ(MSM::STATE_ACTIVE, t.m_msm->GetStateId());
             // In ACTIVE a login for another user shuts down at once, whereas in the search and in
             // ACTIVATING it waits for the next trigger.
             t.Login(L"sip:bob@corp.test");
             ASSERT_EQ(MSM::STATE_CONTROLLER_SHUTDOWN, t.m_msm->GetStateId());
             // The registrations are cleared by hand, so the deactivation of server 0 is the last
             // thing the waiting login needs.
             for (int id = 0; id < 3; ++id)
                 t.Server(id).SetRegistrationState(MSM::REG_UNREGISTERED);
         },
         [](T& t) { t.DeliverTo(0, Msg::CSMDeactivationCompleteEvent()); },
         {"CONTROLLER_SHUTDOWN>INIT", "INIT>CONTROLLER_SEARCH"}},
        {"shutdown: an unregistration waits while the active window is registered",
         [&](T& t) {
             shuttingDown(t);
             // Server 1 lies in the window of servers 0 and 1, and a registration counts there
             // even when it is the inactive kind.
             t.Server(1).SetRegistrationState(MSM::REG_REGISTERED_INACTIVE);
         },
         [&](T& t) {
             unregistered(t, 50);
             EXPECT_NE(std::string::npos, t.LogSinceMark().find("Delaying shutdown. SM[1] is still registered."));
         },
         {}},
        {"shutdown: a server outside the active window does not hold the unregistration",
         [&](T& t) {
             shuttingDown(t);
             // Server 2 is outside the window of two, so even an active registration there does
             // not delay the new login.
             t.Server(2).SetRegistrationState(MSM::REG_REGISTERED_ACTIVE);
         },
         [&](T& t) { unregistered(t, 50); },
         {"CONTROLLER_SHUTDOWN>INIT", "INIT>CONTROLLER_SEARCH"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        m_posted.clear();
        SetUp();
        row.setup(*this);
        // A failed ASSERT inside a setup lambda leaves only that lambda. Without this check the
        // trigger would run from the wrong state. The failure stays set for the whole test, so the
        // test ends here and does not go on to the next row.
        if (HasFatalFailure())
            return;
        // Set after the setup, so that the setup's own state changes are not compared.
        Mark();
        row.act(*this);
        EXPECT_EQ(row.transitions, Transitions());
    }
}

// When the active server completes its activation, the other servers of its
// registration window become secondaries and the rest stop registering;
// under "alternate" the window is the active server alone.
TEST_F(MasterSignalingManagerTest, ActivationCompletionKeepsTheWindowRegistered)
{
    // Under "simultaneous" the window of two keeps servers 0 and 1, and only server 2 stops. Under
    // "alternate" the window is server 0 alone, so servers 1 and 2 both stop and server 1 is never
    // made active.
    const struct {
        const wchar_t* policy;
        int32_t secondState;
        std::vector<bool> stopped; // by server
    } rows[] = {
        {L"simultaneous", CSignalingManager::STATE_ACTIVE, {false, false, true}},
        {L"alternate", CSignalingManager::STATE_ESTABLISHED, {false, true, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.policy)));
        TearDown();
        SetUp();
        // Replaces the policy that SetUp stored, and must come before the login.
        SetText(Config::Param::SipRegProxyPolicy, row.policy);
        ToActivating();
        // Both other servers are established first, so a difference between them afterwards comes
        // from the window and not from their earlier state.
        Establish(1);
        Establish(2);
        Mark();
        DeliverTo(0, Msg::CSMActivationCompleteEvent());
        EXPECT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
        // The completion event is injected by the test, so the manager of server 0 is still
        // ACTIVATING itself while the master is already ACTIVE.
        EXPECT_EQ(CSignalingManager::STATE_ACTIVATING, Server(0).GetStateId());
        EXPECT_EQ(row.secondState, Server(1).GetStateId());
        for (int id = 0; id < 3; ++id) {
            const std::string stop = "StopRegistration() SM[" + std::to_string(id) + "]: ENTER.";
            EXPECT_EQ(row.stopped[static_cast<size_t>(id)], LogSinceMark().find(stop) != std::string::npos) << id;
        }
    }
}

// Under "alternate" a call from another server than the active one starts a
// new search and waits; once a server is active the call is handled again
// when that server took it, and refused with 305 otherwise.
TEST_F(MasterSignalingManagerTest, BufferedIncomingCallAfterTheSearch)
{
    // The call always comes in on server 1. If server 1 wins the search it can take the call after
    // all; if server 2 wins, the call has to be refused.
    const struct {
        int newActive;
        bool refused;
    } rows[] = {{1, false}, {2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.newActive);
        TearDown();
        SetUp();
        SetText(Config::Param::SipRegProxyPolicy, L"alternate");
        ToActivating();
        Msg::CSignalIncomingCallEvent call;
        // The line number identifies the call later: a refusal carries it as the session id.
        call.lineNumber = 7;
        Mark();
        DeliverTo(1, std::move(call));
        // The master keeps the call back, so the manager that it was addressed to does not see it
        // yet.
        EXPECT_EQ(0u, Receipts("127.0.0.12", Msg::eMSG_SIGNAL_INCOMING_CALL_EVENT));
        ASSERT_EQ(MSM::STATE_CONTROLLER_SEARCH, m_msm->GetStateId());

        Establish(row.newActive);
        // The time-out, and not a login completion, makes the master choose here; it takes the
        // server just established.
        Timer(MSM::ACTIVATION_TIMER_ID);
        ASSERT_EQ(MSM::STATE_ACTIVATING, m_msm->GetStateId());
        ASSERT_EQ(row.newActive, m_msm->GetActiveId());
        // Set again so that the receipt counted below can only be the second handling of the call.
        Mark();
        DeliverTo(row.newActive, Msg::CSMActivationCompleteEvent());
        // The refusal goes out through server 1, which took the call, and not through the new
        // active server. The reference is read again after the second completion below.
        const auto& denied = m_servers[1].signal->deniedSessions;
        if (row.refused) {
            ASSERT_EQ(1u, denied.size());
            EXPECT_EQ(7, denied[0].sessionId);
            EXPECT_EQ(305, denied[0].statusCode);
            EXPECT_EQ(Utils::CStringW(L"Use Proxy"), denied[0].reason);
        } else {
            EXPECT_TRUE(denied.empty());
            EXPECT_EQ(1u, Receipts("127.0.0.12", Msg::eMSG_SIGNAL_INCOMING_CALL_EVENT));
        }
        // The buffered call is handled once.
        DeliverTo(row.newActive, Msg::CSMActivationCompleteEvent());
        // A second completion must find no buffered call, so the number of refusals stays the
        // same.
        EXPECT_EQ(row.refused ? 1u : 0u, denied.size());
    }
}

TEST_F(MasterSignalingManagerTest, ReadOperations)
{
    Login();
    EXPECT_FALSE(m_msm->IsAnyManagerRegistered());
    // With active id 0 the master gives out the session manager of server 0, even though that
    // server is not established.
    EXPECT_EQ(m_servers[0].sessions, m_msm->GetSessionManager());
    Establish(1);
    EXPECT_TRUE(m_msm->IsAnyManagerRegistered());

    // An established manager does not count as active until it is activated.
    EXPECT_FALSE(m_msm->GetActiveSignalingManager(false));
    Server(1).Activate(false, false);
    EXPECT_EQ(&Server(1), m_msm->GetActiveSignalingManager(false).get());
    // The argument true leaves out managers whose subscriptions are deferred; with false the same
    // manager is still found.
    Server(1).SetSubscriptionsDeferred(true);
    EXPECT_FALSE(m_msm->GetActiveSignalingManager(true));
    EXPECT_EQ(&Server(1), m_msm->GetActiveSignalingManager(false).get());

    EXPECT_TRUE(m_msm->AreAllManagersCallIdle());
    // A call on any one server is enough to make the whole set not idle, even on a server that is
    // not active.
    DeliverTo(2, Msg::CCallStateActiveEvent());
    EXPECT_FALSE(m_msm->AreAllManagersCallIdle());
    DeliverTo(2, Msg::CCallStateIdleEvent());
    EXPECT_TRUE(m_msm->AreAllManagersCallIdle());
    EXPECT_FALSE(m_msm->IsFailoverInProgress());

    // The anonymous login never counts as registered.
    TearDown();
    // A new master in IDLE is needed, because the change of the server list starts the anonymous
    // login only from there.
    SetUp();
    Msg::CConfigurationUpdatedEvent update;
    update.param = Config::Param::SipControllerList;
    Deliver(update);
    Establish(0);
    EXPECT_FALSE(m_msm->IsAnyManagerRegistered());
}

TEST_F(MasterSignalingManagerTest, TerminateEndsEveryManager)
{
    Login();
    ASSERT_EQ(3, m_msm->GetSignalingManagerCount());
    EXPECT_TRUE(m_msm->Terminate());
    EXPECT_EQ(0, m_msm->GetSignalingManagerCount());
    // The managers are gone by now, so the check goes through the journals and not through the
    // fakes.
    for (const CServerFakes& fakes : m_servers)
        EXPECT_TRUE(JournalHas(*fakes.journal, "sessions.End"));
    // Initialize was not called in this test, so the cleanup is the only call that the shared
    // control fake sees.
    EXPECT_EQ(std::vector<std::string>{"SetCleanupState"}, m_sharedControl.calls);
    // Asking after Terminate is allowed and gives null.
    EXPECT_FALSE(m_msm->GetActiveSignalingManager(false));
}

TEST_F(MasterSignalingManagerTest, TerminateDeletesThePreservedSessions)
{
    int deletions = 0;
    // SetPorts gets a new set in which shared control and the data manager are left unset. It has
    // to be called before the login, which uses the factory.
    MSM::CPorts ports;
    ports.signalingManagerFactory = [this](int id) { return BuildServer(id); };
    // The counter is a local of the test, so this must not run after the test body has ended;
    // Terminate is called inside it.
    ports.deletePreservedSessions = [&deletions] { ++deletions; };
    m_msm->SetPorts(std::move(ports));
    Login();
    EXPECT_TRUE(m_msm->Terminate());
    EXPECT_EQ(1, deletions);
}

TEST_F(MasterSignalingManagerTest, LocalFeaturesJoinAndLeaveTheSharedRegistry)
{
    Control::CFeatureRegistry* registry = m_msm->GetFeatureRegistry();
    ASSERT_EQ(30u, registry->Records().GetCount()) << "filled at construction";
    Msg::CRegisterFeatureRequest add;
    add.feature.fnu = L"screen-pop";
    Deliver(add);
    // This feature is in the registry from the start. Registering it again neither adds a record
    // nor replaces the old one: the count is 30 + 1 and the category stays "active call". The
    // message can be reused because Deliver sends a clone.
    add.feature.fnu = L"mct";
    add.feature.category = L"changed";
    Deliver(add);
    EXPECT_EQ(31u, registry->Records().GetCount());
    EXPECT_EQ(Utils::CStringW(L"active call"), registry->GetRegistryFeature(L"mct")->category);
    Msg::CUnregisterFeatureRequest remove;
    remove.fnu = L"screen-pop";
    Deliver(remove);
    // The index -1 means not found, and the count is back at its starting value.
    EXPECT_EQ(-1, registry->FindRegistryIndex(L"screen-pop"));
    EXPECT_EQ(30u, registry->Records().GetCount());
}

TEST_F(MasterSignalingManagerTest, InitializeStartsTheLoginWhenServersAreConfigured)
{
    // Only the address is passed on, standing in for the adaptor.
    int dummyAdaptor = 0;
    ASSERT_TRUE(m_msm->Initialize(&dummyAdaptor, nullptr, nullptr));
    // The listener runs now; stop it before reading what Initialize did.
    EXPECT_TRUE(m_msm->Terminate());
    EXPECT_TRUE(m_log.Contains("Changing from (IDLE) to (INIT) state."));
    EXPECT_TRUE(m_log.Contains("Changing from (INIT) to (CONTROLLER_SEARCH) state."));
    const std::vector<std::string> expected = {"Initialize", "Terminate"};
    // The order counts: the data manager is initialized with the master and terminated with it,
    // once each.
    EXPECT_EQ(expected, m_dataManager.calls);
}

TEST_F(MasterSignalingManagerTest, InitializeFailuresAndTheServerlessStart)
{
    SetText(Config::Param::SipControllerList, L"");
    // Missing servers are not a failure: Initialize succeeds and the master waits in IDLE without
    // starting a login.
    ASSERT_TRUE(m_msm->Initialize(nullptr, nullptr, nullptr));
    EXPECT_EQ(MSM::STATE_IDLE, m_msm->GetStateId());
    EXPECT_TRUE(m_log.Contains("No valid Server settings available!"));
    // Initialize has started the listener, so it is ended here before TearDown destroys the
    // master.
    m_msm->Terminate();

    TearDown();
    SetUp();
    // SetUp does not reset this flag on the fake, so it stays false for the rest of the test.
    m_sharedControl.initializeResult = false;
    ASSERT_EQ(0, m_configuration.SetBoolParameter(Config::Param::EnableSharedControl, true));
    EXPECT_FALSE(m_msm->Initialize(nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_log.Contains("Problems initializing shared control manager!"));
    // Terminate is also called after an Initialize that failed.
    m_msm->Terminate();
}

TEST_F(MasterSignalingManagerTest, StateDumpListsEveryManager)
{
    Login();
    Establish(1);
    // ShowState writes to standard output and not to the log, so it has to be captured separately.
    testing::internal::CaptureStdout();
    m_msm->ShowState();
    const std::string dump = testing::internal::GetCapturedStdout();
    // Position 0 means that the dump must begin with this header and not merely contain it.
    EXPECT_EQ(0u, dump.find("MSM:\n\tstate=CONTROLLER_SEARCH\n\tanon=false\n\tfailback policy= auto\n"));
    EXPECT_NE(std::string::npos, dump.find("\tActiveID = 0\n"));
    // The configured entry names no port, so the dump shows the SIP default, 5060. The transport
    // is printed in capitals although the list has it in small letters.
    EXPECT_NE(std::string::npos, dump.find("\tSM[1]:\n\t\tstate=ESTABLISHED\n\t\tregister=true\n\t\tserver=127.0.0.12\n"
                                           "\t\ttransport=UDP\n\t\tport=5060\n\t\treg state=registered active\n"));
    EXPECT_NE(std::string::npos, dump.find("\tSM[2]:"));
}

// Uses no fixture: the shared instance gets no configuration and no ports here, and still starts
// in IDLE.
TEST(MasterSignalingManagerInstanceTest, OneObjectUntilReleased)
{
    CMasterSignalingManager* first = CMasterSignalingManager::Instance();
    EXPECT_EQ(first, CMasterSignalingManager::Instance());
    CMasterSignalingManager::ReleaseInstance();
    // The first pointer is no longer valid after the release. It is not compared with the new one,
    // because a new object may get the same address.
    CMasterSignalingManager* second = CMasterSignalingManager::Instance();
    EXPECT_NE(nullptr, second);
    EXPECT_EQ(MSM::STATE_IDLE, second->GetStateId());
    // Leaves no shared instance behind for later tests in the same process.
    CMasterSignalingManager::ReleaseInstance();
}

} // namespace
