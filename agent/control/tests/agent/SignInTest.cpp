// The agent controller's sign-in, sign-out and telecommuter check, read on
// the bus: the password check, the sign-in by agent state, the held-back
// sign-in, the cancel and the station's lost registration.
#include "AgentControllerTesting.h"

#include "testing/AppLogFolder.h"

namespace AgentControllerTest {
namespace {

// Registered during static initialization; the test framework takes ownership. Environments are
// set up in the order of registration and torn down in reverse, so the log folder is in place
// before the settings environment starts and until it has ended. They serve every test linked into
// the program.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_settings = testing::AddGlobalTestEnvironment(new FeatureTest::SettingsEnvironment);

// Ids of settings that the tests override. The controller also writes kAgentLoginId, and one test
// reads it back.
constexpr int32_t kAnswerTCCall = 175;
constexpr int32_t kAgentLoginId = 731;
constexpr int32_t kShouldBeLoggedOut = 104;

std::vector<Row> AgentRows()
{
    std::vector<Row> rows = FeatureTest::WorkModeRows();
    // The logout has to be among the placed features: without it, Logout only writes a line to the
    // log.
    rows.push_back({L"agent-logout", 6});
    return rows;
}

using SignInTest = AgentControllerFixture;

// Only the third password is refused. It begins with digits, so reading a number from its start is
// not enough: the whole text must be one. The empty password and 1.5 both pass.
TEST_F(SignInTest, APasswordThatIsNotANumberIsRefusedAndNothingIsSent)
{
    Place(AgentRows());
    struct Case {
        const char* password;
        bool refused;
    };
    for (const Case& c : {Case{"", false}, Case{"1.5", false}, Case{"12a-Wren-pw", true}}) {
        SCOPED_TRACE(c.password);
        bus.Clear();
        record.clear();
        // Its length is where the search below starts, so an error logged earlier, by another case
        // or test, is not counted.
        const std::string before = Log();
        controller->Login("4711", c.password);
        const bool errorLogged =
            Log().find("Unable to login Agent 4711. Password is incorrect.", before.size()) != std::string::npos;
        EXPECT_EQ(errorLogged, c.refused);
        EXPECT_EQ(record == Record{"AgentLoginCompleted(0)"}, c.refused);
        EXPECT_EQ(InvokedNames(), c.refused ? std::vector<std::string>{} : std::vector<std::string>{"agent-login"});
    }
    // The log names the agent but must not contain the password that was typed.
    EXPECT_EQ(Log().find("12a-Wren-pw"), std::string::npos);
}

TEST_F(SignInTest, TheSignInDependsOnTheAgentStateAndIsAlwaysMarkedSent)
{
    Place(AgentRows());
    struct Case {
        int state;
        std::vector<std::string> sent;
    };
    // With no state (-1) or state 0 the sign-in is sent; in state 2 nothing goes out; in state 3
    // aux work is sent in its place. agentLoginSent() turns true even for state 2, so it tells of
    // the attempt and not of a message on the bus.
    const Case cases[] = {
        {-1, {"agent-login"}},
        {0, {"agent-login"}},
        {2, {}},
        {3, {"aux-work"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A new controller has neither an agent state nor a sign-in marked as sent, so each case
        // starts alike.
        controller = std::make_unique<CAgentController>(hub, &bridge);
        if (c.state != -1)
            ReportState(1, c.state);
        bus.Clear();
        const auto request = manager->getAgentLoginRequest(L"4711", L"1234");
        controller->ProceedLogin(request.get());
        EXPECT_EQ(InvokedNames(), c.sent);
        EXPECT_TRUE(controller->agentLoginSent());
        if (c.state == 3) {
            // Aux work with the default aux reason code, never refused.
            const std::vector<std::string> attributes{"qelto-zq-reason-code=9"};
            // The 9 is the recording bridge's default for kind 0.
            EXPECT_EQ(Invocations().at(0).attributes, attributes);
        }
    }
    controller = std::make_unique<CAgentController>(hub, &bridge);
    // A null request stands for a missing login feature; it is logged instead of being
    // dereferenced.
    controller->ProceedLogin(nullptr);
    EXPECT_NE(Log().find("Unable to login Agent. LOGIN Feature is not available!"), std::string::npos);
}

// Login only keeps the request, and the checked event decides its fate: no error and bridge state
// 0 send it, bridge state 3 drops it without a word, error 5 drops it and reports a failed
// sign-in. One controller runs the three cases, so each also depends on the last one having left
// nothing behind.
TEST_F(SignInTest, ATelecommuterSignInWaitsForTheDeviceCheck)
{
    Place(AgentRows());
    TestConfig::ScopedParameter mode(FeatureTest::kLoginMode, 3);
    TestConfig::ScopedParameter answer(kAnswerTCCall, L"1");
    TestConfig::ScopedParameter number(170, L"5551234");
    struct Case {
        int bridgeState;
        int errorCode;
        std::vector<std::string> sent;
        Record record;
    };
    const Case cases[] = {
        {0, 0, {"agent-login"}, {}},
        {3, 0, {}, {}},
        {0, 5, {}, {"AgentLoginCompleted(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bridgeState) + "/" + std::to_string(c.errorCode));
        bus.Clear();
        record.clear();
        controller->Login("4711", "1234");
        // Login does not start the device check either; that takes the separate call below.
        EXPECT_EQ(RequestsSent(), 0u);
        controller->CheckTCDevice();
        const auto checks = bus.Of<Msg::CCheckTCDeviceRequest>();
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(FeatureTest::Narrow(checks[0]->number), "5551234");
        EXPECT_TRUE(checks[0]->answerRequired);
        EXPECT_TRUE(controller->IsTCAgentLoginInProgress());

        Msg::CCheckTCDeviceResponse response;
        response.connectionId = 42;
        controller->OnCheckTCDeviceResponse(&response);
        // The response's connection id is kept as the call id until the checked event sets it back
        // to -1.
        EXPECT_EQ(controller->GetTCCallId(), 42);

        bridge.agentState = c.bridgeState;
        Msg::CTCDeviceCheckedEvent checked;
        checked.errorCode = c.errorCode;
        controller->OnTCDeviceCheckedEvent(&checked);
        EXPECT_EQ(InvokedNames(), c.sent);
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(controller->GetTCCallId(), -1);
        EXPECT_FALSE(controller->IsTCAgentLoginInProgress());

        // The held-back sign-in was released: a second event sends nothing.
        bus.Clear();
        // State and error now have the values of the case that does send, so silence here can only
        // mean that no request is kept any more.
        bridge.agentState = 0;
        checked.errorCode = 0;
        controller->OnTCDeviceCheckedEvent(&checked);
        EXPECT_EQ(RequestsSent(), 0u);
    }
}

// No features are placed and no Login is made: status code 3 alone brings about the failed
// sign-in.
TEST_F(SignInTest, AFailedDeviceCheckFailsTheSignInEvenWithoutAHeldBackOne)
{
    Msg::CCheckTCDeviceResponse response;
    response.statusCode = 3;
    controller->OnCheckTCDeviceResponse(&response);
    EXPECT_EQ(record, Record{"AgentLoginCompleted(0)"});
    EXPECT_NE(Log().find("CheckTCDeviceResponse received with not success return code: 3"), std::string::npos);
}

TEST_F(SignInTest, CancellingAHeldBackSignInCancelsTheCheckAndItsResponseLogsOut)
{
    Place(AgentRows());
    TestConfig::ScopedParameter mode(FeatureTest::kLoginMode, 3);
    TestConfig::ScopedParameter answer(kAnswerTCCall, L"1");
    controller->Login("4711", "1234");
    EXPECT_TRUE(controller->CancelLogin());
    EXPECT_EQ(bus.Of<Msg::CCancelCheckTCDeviceRequest>().size(), 1u);
    // The cancel of the check is the only request. The sign-in had not gone out yet, so no logout
    // is sent for it.
    EXPECT_EQ(RequestsSent(), 1u);
    Msg::CCancelCheckTCDeviceResponse response;
    controller->OnCancelCheckTCDeviceResponse(&response);
    // There is no setLogoutInProgress here, unlike in the cancel that sends a logout.
    EXPECT_EQ(record, (Record{"SetAgentState(0,-1)", "AgentLogoutCompleted(1)"}));
}

// No Login is needed first. With no agent state reported, CancelLogin sends a logout built from
// the stored agent id and the bridge's default reason code 8. Once state 3 has been reported, it
// returns false and sends nothing.
TEST_F(SignInTest, CancellingSendsTheLogoutOnlyBeforeAnyAgentState)
{
    Place(AgentRows());
    TestConfig::ScopedParameter agentId(kAgentLoginId, L"4711");
    TestConfig::ScopedParameter shouldBeLoggedOut(kShouldBeLoggedOut, L"1");
    EXPECT_TRUE(controller->CancelLogin());
    const std::vector<Sent> sent = Invocations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fnu, "agent-logout");
    EXPECT_EQ(sent[0].attributes, (std::vector<std::string>{"qelto-zq-agent-id=4711", "qelto-zq-reason-code=8"}));
    EXPECT_EQ(record, (Record{"SetAgentState(0,-1)", "setLogoutInProgress"}));

    // Its refusal completes the cancelled sign-in as a sign-out.
    record.clear();
    bridge.agentState = 0;
    Msg::CFeatureInvocationResponse refused;
    refused.statusCode = 1;
    refused.fnu = L"agent-logout";
    controller->OnFeatureInvocationResponse(&refused);
    // Without a cancel before it, the same refusal with bridge state 0 is not reported at all.
    // Here the controller remembers the cancel and reports the sign-out as done.
    EXPECT_EQ(record, Record{"AgentLogoutCompleted(1)"});

    ReportState(1, 3);
    bus.Clear();
    record.clear();
    EXPECT_FALSE(controller->CancelLogin());
    EXPECT_EQ(RequestsSent(), 0u);
}

TEST_F(SignInTest, LogoutSendsTheLogoutRequestOrLogsItsAbsence)
{
    Place(AgentRows());
    TestConfig::ScopedParameter agentId(kAgentLoginId, L"4711");
    // Sets the mark that Logout must clear. The pointer comes from a temporary that ends with this
    // statement, so it must not be used after the call.
    controller->ProceedLogin(manager->getAgentLoginRequest(L"4711", L"").get());
    bus.Clear();
    controller->Logout("3");
    ASSERT_EQ(Invocations().size(), 1u);
    EXPECT_EQ(Invocations()[0].attributes,
              (std::vector<std::string>{"qelto-zq-agent-id=4711", "qelto-zq-reason-code=3"}));
    EXPECT_FALSE(controller->agentLoginSent());

    // The type is spelled out because a bare {} would fit both overloads of Place. The empty full
    // list takes the logout feature away.
    Place(std::vector<Row>{});
    controller->Logout("3");
    EXPECT_NE(Log().find("Unable to logout Agent. LOGOUT Feature is not available!"), std::string::npos);
}

// The first event replaces the stored 1111 with 4711. After ProceedLogin, an event with an empty
// id leaves 4711 alone; once Logout has cleared the mark, the same event overwrites it with the
// empty id.
TEST_F(SignInTest, ALoggedInEventStoresTheAgentIdUnlessItIsEmptyAfterASignIn)
{
    Place(AgentRows());
    TestConfig::ScopedParameter agentId(kAgentLoginId, L"1111");
    const auto stored = [] {
        Utils::CStringW value;
        WEQConfigurationModule::GetSetting(kAgentLoginId, value);
        return FeatureTest::Narrow(value);
    };
    ReportState(1, 2, L"5", L"4711");
    EXPECT_EQ(stored(), "4711");
    // The hub hears of the login before the listeners do.
    EXPECT_EQ(record, (Record{"AgentLoginFinishing", "AcdStateChanged(1,2,5)"}));
    EXPECT_EQ(controller->agentState(), 2);

    // A null request is enough to mark the sign-in as sent, which is all this step needs.
    controller->ProceedLogin(nullptr);
    ReportState(1, 3);
    EXPECT_EQ(stored(), "4711");
    controller->Logout("0");
    ReportState(1, 3);
    EXPECT_EQ(stored(), "");
}

TEST_F(SignInTest, TheEventsExtrasReachTheHubTheBridgeAndTheListeners)
{
    Msg::CAgentStateEvent event;
    event.agentLoginState = 1;
    event.currentStateInfo.Value().agentState = 3;
    event.errorResponseCode.Set(21003);
    event.mwiSameAsAgentLoginId.Set(true);
    event.messageWaiting.Set(true);
    CReasonInfo info;
    info.code = 1;
    event.auxReasonInfo.Set(info);
    controller->OnAgentStateChanged(&event);
    // The order is checked too: the hub's error and message-waiting signals, then the bridge, the
    // listeners last. The event was given no reason code, so the -1 is the message's own default.
    EXPECT_EQ(record, (Record{"showAgentStateEventError(21003)", "MWIUpdate(1)", "SetAuxReasonInfo(1)",
                              "AcdStateChanged(1,3,-1)"}));
    EXPECT_TRUE(manager->isAgentMWIEnabled());
}

// Status 29 leaves agent state 3 alone. Status 0 makes the controller itself tell its listeners of
// a signed-out agent, with login state 3 and agent state -1, without an agent event from the core.
TEST_F(SignInTest, ALostRegistrationLogsTheAgentOutButOneInProgressDoesNot)
{
    ReportState(1, 3);
    record.clear();
    Msg::CLoginStatusEvent status;
    status.statusCode = 29;
    controller->OnLoginStatusEvent(&status);
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(controller->agentState(), 3);
    status.statusCode = 0;
    controller->OnLoginStatusEvent(&status);
    EXPECT_EQ(record, Record{"AcdStateChanged(3,-1,-1)"});
    EXPECT_EQ(controller->agentState(), -1);
}

TEST_F(SignInTest, ThePhoneDisplayIsTrimmed)
{
    Msg::CPhoneDisplayEvent event;
    // The spaces and the tab at the ends go; the space inside the text stays.
    event.display = L"  Agent 12 \t";
    controller->OnPhoneDisplayEvent(&event);
    EXPECT_EQ(record, Record{"PhoneDisplay(Agent 12)"});
}

} // namespace
} // namespace AgentControllerTest
