// The full-window manager's agent handling, driven by the hub's signals and
// the windows' requests, with the agent controller recording what reaches
// the control layer.
#include "agent/ui/managers/AgentStateTexts.h"
#include "agent/ui/managers/tests/RecordingManagerTesting.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QApplication>
#include <QSignalSpy>

namespace {

using ControlTest::Call;
using ControlTest::Calls;
using UIManagerTesting::MessageRequest;
using UIManagerTesting::RecordingManagerTest;
using UIManagerTesting::RecordingUIManager;

// Each test puts the agent and station states the manager reads into the layer, raises a hub
// signal or calls a manager slot, and then compares what was recorded: agent calls, message
// requests, tray balloons or log text. Reading the agent calls also uses them up, so each
// comparison covers just what happened since the previous read. The message requests and balloons
// pile up until Clear, which is why tests with several steps call it between them. The test near
// the end that waits for the countdown works with real boxes in place of the recorder.
constexpr int32_t kAgentStateUponSignIn = 821;

// The agent controller's state requests among the calls.
Calls StateRequests(const Calls& calls)
{
    Calls requests;
    for (const std::string& call : calls) {
        // A search from the end that may start only at position 0 is a prefix test, so "Aux"
        // matches whatever arguments follow it. Calls with other beginnings are dropped, and the
        // kept ones stay in their order.
        if (call.rfind("Ready", 0) == 0 || call.rfind("Aux", 0) == 0 || call.rfind("AfterCallWork", 0) == 0 ||
            call.rfind("AgentLogout", 0) == 0)
            requests.push_back(call);
    }
    return requests;
}

// Adds a signed-in start and a view of the newest log text to the recording fixture.
class AgentTest : public RecordingManagerTest {
protected:
    RecordingUIManager& SignedInAgent()
    {
        RecordingUIManager& made = MakeRecording(3);
        layer->m_agentState = 1;
        // Throws away the calls made while the manager was set up, so that a test's first
        // comparison sees its own requests alone.
        AgentCalls();
        return made;
    }
    // The offset must be a size of this same log taken earlier. One beyond the present end would
    // make substr throw.
    std::string LogSince(size_t from) const { return AppLogFolder::Text().substr(from); }
};

TEST_F(AgentTest, StateUponSignInFollowsTheSetting)
{
    auto& made = MakeRecording(3);
    // The argument picks the kind of default code: 0 is used here for Aux, 1 in the sign-out
    // tests.
    const QString defaultAux = bridge->GetDefaultReasonCode(0);
    // Setting 0 asks for Ready and 1 for Aux with the default reason code. Both 2 and the
    // unset-looking -1 send nothing, so the agent stays in the state the sign-in left.
    const std::pair<int, Calls> cases[] = {
        {0, {"Ready()"}},
        {1, {Call("Aux", {defaultAux, "0"})}},
        {2, {}},
        {-1, {}},
    };
    for (const auto& [setting, expected] : cases) {
        Set(kAgentStateUponSignIn, setting);
        AgentCalls();
        hub->raiseAgentLoginCompleted(true);
        EXPECT_EQ(StateRequests(AgentCalls()), expected) << setting;
        // An ordinary sign-in leaves the flag on, so the next case in the loop is not skipped.
        EXPECT_TRUE(Window()->applyStateUponLogin());
    }

    // A recovery restored the agent's state: it is kept.
    Set(kAgentStateUponSignIn, 0);
    // The flag holds back one sign-in only. With setting 0 the manager would otherwise send
    // Ready(), so the empty list proves the skip, and the flag reads true again afterwards.
    Window()->setApplyStateUponLogin(false);
    const size_t from = AppLogFolder::Text().size();
    hub->raiseAgentLoginCompleted(true);
    EXPECT_TRUE(StateRequests(AgentCalls()).empty());
    EXPECT_NE(LogSince(from).find(" There was update Agent state After recovery feature here "), std::string::npos);
    EXPECT_TRUE(Window()->applyStateUponLogin());
    EXPECT_TRUE(made.requests.empty());
}

TEST_F(AgentTest, FailedSignInShowsTheBoxOnlyWithTheStationSignedIn)
{
    auto& made = MakeRecording(3);
    // The same failure is raised twice and only the station state differs, so the single request
    // counted below must come from the second one.
    layer->m_stationState = 0;
    hub->raiseAgentLoginCompleted(false);
    EXPECT_TRUE(made.requests.empty());
    layer->m_stationState = 1;
    hub->raiseAgentLoginCompleted(false);
    ASSERT_EQ(made.requests.size(), 1u);
    EXPECT_EQ(made.requests[0].caption, "Agent sign in failed.  Please verify your settings.");
    EXPECT_EQ(made.requests[0].type, 1);
}

TEST_F(AgentTest, SignOutReasonCodeIsTheGivenOneThenTheConfirmedOneThenTheDefault)
{
    auto& made = SignedInAgent();
    const QString defaultCode = bridge->GetDefaultReasonCode(1);
    // With no active call there is nothing to ask, and the sign-out goes out at once with the
    // given code.
    made.onOpenConfirmAgentLogoutDialog("12", false);
    EXPECT_EQ(StateRequests(AgentCalls()), Calls{Call("AgentLogout", {"12"})});

    // "-1" stands for no code given. The "12" used just before is not taken again, which shows
    // that a code is forgotten once its sign-out was sent.
    made.onDoAgentLogout("-1");
    EXPECT_EQ(StateRequests(AgentCalls()), Calls{Call("AgentLogout", {defaultCode})});
    made.onDoAgentLogout("7");
    EXPECT_EQ(StateRequests(AgentCalls()), Calls{Call("AgentLogout", {"7"})});

    // Remembered by a confirmation that was answered later.
    components.extension->AddSession(1);
    // The open session stops this sign-out, yet "12" is kept. After the session is gone, the later
    // "-1" picks it up ahead of the default code.
    made.onOpenConfirmAgentLogoutDialog("12", false);
    components.extension->fake.sessions.clear();
    made.onDoAgentLogout("-1");
    EXPECT_EQ(StateRequests(AgentCalls()), Calls{Call("AgentLogout", {"12"})});

    // A signed-out agent: nothing, no timer.
    layer->m_agentState = 0;
    // Both 0 and -1 count as signed out, so neither may lead to a request.
    made.onDoAgentLogout("-1");
    layer->m_agentState = -1;
    made.onDoAgentLogout("-1");
    EXPECT_TRUE(StateRequests(AgentCalls()).empty());
}

TEST_F(AgentTest, ActiveCallsKeepTheAgentSignedInUnlessTheStationSignsOut)
{
    auto& made = SignedInAgent();
    components.extension->AddSession(1);
    made.onOpenConfirmAgentLogoutDialog("-1", false);
    made.onDoAgentLogout("-1");
    // Both ways in, the confirmation and the sign-out itself, check for active calls, and each
    // raises its own error.
    ASSERT_EQ(made.requests.size(), 2u);
    for (const MessageRequest& request : made.requests) {
        EXPECT_EQ(request.kind, "error");
        EXPECT_EQ(request.caption, "Agent cannot be signed out while there are active calls.");
        EXPECT_EQ(request.type, 2);
    }
    EXPECT_TRUE(StateRequests(AgentCalls()).empty());
    // A refused sign-out must not start the wait for an answer, or it would later be reported as
    // failed.
    EXPECT_EQ(made.AgentLogoutTimer(), nullptr);

    // The session from above is still open. A pending station sign-out alone lifts the block,
    // since the agent has to go before the station can.
    made.SetStationSignOutPending(true);
    made.Clear();
    made.onDoAgentLogout("-1");
    EXPECT_TRUE(made.requests.empty());
    EXPECT_EQ(StateRequests(AgentCalls()).size(), 1u);
    ASSERT_NE(made.AgentLogoutTimer(), nullptr);
    // The time limit is in milliseconds, so an unanswered sign-out is given 20 s.
    EXPECT_EQ(made.AgentLogoutTimer()->interval(), 20000);
}

TEST_F(AgentTest, FailedSignOutAsksWhatToDoNext)
{
    // One row gives the three flags that choose the follow-up and the question expected from them.
    // A delay of -1 means that the question has no countdown.
    struct Case {
        bool quit;
        bool stationPending;
        bool controlManagerPending;
        const char* question; // null: a balloon
        int yesDelay;
    };
    // Quitting gives the only question that answers itself, after 10 s. Where both sign-outs are
    // pending, the Control Manager's text wins over the station's. With no flag set nobody waits
    // for the agent, so a balloon is enough.
    const Case cases[] = {
        {true, false, false, "Agent sign out failed.\nDo you want to quit anyway?", 10},
        {false, false, false, nullptr, -1},
        {false, true, true, "Agent sign out failed.\nDo you still want to do sign out of Control Manager?", -1},
        {false, true, false, "Agent sign out failed.\nDo you still want to sign out the station?", -1},
    };
    auto& made = SignedInAgent();
    // The window has to show a signed-in agent. With 0 there, a false result would be taken as a
    // success and no question would come.
    Window()->setAgentStateChange(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quit " << c.quit << ", station " << c.stationPending << ", control "
                                        << c.controlManagerPending);
        Window()->setQuitRequested(c.quit);
        made.SetStationSignOutPending(c.stationPending);
        made.SetControlManagerSignOutPending(c.controlManagerPending);
        made.Clear();
        // The result is treated as the end of a sign-out only while one is in progress, so this
        // signal has to come before the result in every round.
        hub->raiseSetLogoutInProgress();
        hub->raiseAgentLogoutCompleted(false);
        if (!c.question) {
            EXPECT_EQ(made.trays, QStringList{"Agent sign out failed."});
            EXPECT_TRUE(made.requests.empty());
            continue;
        }
        ASSERT_EQ(made.requests.size(), 1u);
        const MessageRequest& question = made.requests[0];
        EXPECT_EQ(question.caption, c.question);
        EXPECT_EQ(question.type, 0);
        // The leading 1 is what Qt's SLOT macro puts before a slot's signature. Yes goes on
        // without the agent's sign-out, No calls off what was waiting for it.
        EXPECT_EQ(question.accept, "1onSkipAgentLogout()");
        EXPECT_EQ(question.reject, "1onCancelByAgentLogoutFailed()");
        EXPECT_EQ(question.yesDelay, c.yesDelay);
    }
    // Without a sign-out in progress the result only updates the windows.
    made.Clear();
    // The last round's result already ended the sign-out in progress, so this one finds none.
    hub->raiseAgentLogoutCompleted(false);
    EXPECT_TRUE(made.requests.empty());
    EXPECT_TRUE(made.trays.isEmpty());
    Window()->setQuitRequested(false);
}

TEST_F(AgentTest, ResultFalseWhileTheWindowShowsOfflineIsASuccess)
{
    auto& made = SignedInAgent();
    // The window already shows the agent as offline, so the sign-out did take effect whatever the
    // result says.
    Window()->setAgentStateChange(0);
    hub->raiseSetLogoutInProgress();
    const size_t from = AppLogFolder::Text().size();
    hub->raiseAgentLogoutCompleted(false);
    EXPECT_NE(LogSince(from).find("Agent Logout success"), std::string::npos);
    EXPECT_TRUE(made.requests.empty());
    EXPECT_FALSE(made.isAgentLogoutInProgress());
}

TEST_F(AgentTest, UnansweredSignOutEndsAsFailedWhenItsTimerRunsOut)
{
    auto& made = SignedInAgent();
    Window()->setAgentStateChange(1);
    made.onDoAgentLogout("-1");
    ASSERT_NE(made.AgentLogoutTimer(), nullptr);
    EXPECT_TRUE(made.isAgentLogoutInProgress());
    const size_t from = AppLogFolder::Text().size();
    // The timeout signal is private to QTimer and is therefore invoked by name. This runs the
    // timer's handler at once in place of a 20 s wait.
    QMetaObject::invokeMethod(made.AgentLogoutTimer(), "timeout");
    EXPECT_EQ(made.AgentLogoutTimer(), nullptr);
    EXPECT_FALSE(made.isAgentLogoutInProgress());
    EXPECT_NE(LogSince(from).find("Agent sign out timed out"), std::string::npos);
    EXPECT_NE(LogSince(from).find("Agent Logout failed"), std::string::npos);
    // No quit and no other sign-out is pending, so the timeout ends in the balloon, just as a
    // failed result does.
    EXPECT_EQ(made.trays, QStringList{"Agent sign out failed."});
}

TEST_F(AgentTest, AgentStateErrorTexts)
{
    // Code 52 has no text and must stay silent. Its null becomes an empty list in the comparison
    // below.
    const std::pair<int, const char*> cases[] = {
        {2, "Agent State Error: Permission denied"},
        {15, "Agent State Error: Permission denied KXZ not administered"},
        {48, "Agent State Error: Agent not login"},
        {5, "Agent State Error: Invalid reason code was entered. Please, try to use another reason code"},
        {52, nullptr},
    };
    auto& made = MakeRecording(3);
    for (const auto& [code, text] : cases) {
        made.Clear();
        hub->raiseShowAgentStateEventError(etAGENT_ERROR_CODES(code));
        EXPECT_EQ(made.trays, text ? QStringList{text} : QStringList{}) << code;
    }
}

TEST_F(AgentTest, StateRequestsAreBlockedWhileTheRecoveryMonitors)
{
    auto& made = SignedInAgent();
    // While blocked, the clicks are dropped and logged, not queued: after the release below, just
    // the new clicks reach the controller.
    made.onSetBlockUserActionAgentStateChangeDuringRecovery(true);
    const size_t from = AppLogFolder::Text().size();
    made.onAgentAuxClicked("5");
    made.onAgentReadyClicked();
    EXPECT_TRUE(StateRequests(AgentCalls()).empty());
    const std::string log = LogSince(from);
    EXPECT_NE(log.find("Agent state change to Aux is ignored: User actions blocked until Auto recovery complete"),
              std::string::npos);
    EXPECT_NE(log.find("Agent state change to Ready is ignored"), std::string::npos);

    made.onSetBlockUserActionAgentStateChangeDuringRecovery(false);
    made.onAgentAuxClicked("5");
    made.onAgentReadyClicked();
    made.onAgentACWClicked();
    // The second Aux argument is "1" for a click by the user. It is "0" where the manager sets the
    // state itself, upon sign-in or after a recovery.
    EXPECT_EQ(StateRequests(AgentCalls()), (Calls{Call("Aux", {"5", "1"}), "Ready()", "AfterCallWork()"}));
}

TEST_F(AgentTest, RecoveryReappliesTheRestoredState)
{
    auto& made = SignedInAgent();
    // State 3 comes back as Aux with its reason code and 5 as after call work. States 1, 4 and 6
    // all come back as Ready, and 7 asks for nothing.
    const std::pair<int, Calls> cases[] = {
        {3, {Call("Aux", {"5", "0"})}}, {5, {"AfterCallWork()"}}, {1, {"Ready()"}},
        {4, {"Ready()"}},               {6, {"Ready()"}},         {7, {}},
    };
    for (const auto& [state, expected] : cases) {
        made.onUpdateAgentStateAfterRecovery(state, "5", true);
        EXPECT_EQ(StateRequests(AgentCalls()), expected) << state;
    }
    EXPECT_EQ(Window()->auxReasonCode(), "5");
    // A restored state 0 signs the agent out. The empty reason code falls back to the default
    // sign-out code.
    made.onUpdateAgentStateAfterRecovery(0, "", true);
    EXPECT_EQ(StateRequests(AgentCalls()), Calls{Call("AgentLogout", {bridge->GetDefaultReasonCode(1)})});
}

// Through the real boxes: the question while quitting answers Yes by itself
// after its 10 s, and the station sign-out follows.
TEST_F(AgentTest, FailedSignOutWhileQuittingGoesOnByItselfAfterTenSeconds)
{
    UIManager& made = Initialize();
    layer->m_agentState = 1;
    Window()->setAgentStateChange(1);
    Window()->setQuitRequested(true);
    // The spy has to exist before the failed result is raised, or a sign-out started too early
    // would go unseen.
    QSignalSpy stationSignOut(hub, &WEQAUserInterfaceController::StationLogoutStarted);
    made.onSetLogoutInProgress();
    hub->raiseAgentLogoutCompleted(false);
    CCustomQuestionMessageBox* question = nullptr;
    // The box is a window of its own, so it is looked for among the top-level widgets. Hidden
    // boxes are passed over.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<CCustomQuestionMessageBox*>(widget); box && box->isVisible())
            question = box;
    }
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Agent sign out failed.\nDo you want to quit anyway?");
    EXPECT_EQ(stationSignOut.count(), 0);
    // Waiting keeps the event loop running, which the countdown needs. The limit of 15 s leaves 5
    // s beyond the countdown, and the zero count before it shows that the sign-out waited for the
    // answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stationSignOut.count() == 1; }, 15000));
    Window()->setQuitRequested(false);
}

TEST(AgentStateTextsTest, WorkCodeList)
{
    // Ordered by the shown text.
    const QMap<QString, QString> codes = AgentStateTexts::CallWorkCodes(
        {{{"value", "2"}, {"description", "Sale"}}, {{"value", "1"}, {"description", "Callback"}}});
    // The keys are the shown texts, "value : description", and QMap sorts them as strings. The
    // input has 2 before 1, so the order is the map's doing; by the same rule "10 : x" would come
    // before "2 : y".
    EXPECT_EQ(codes.keys(), (QStringList{"1 : Callback", "2 : Sale"}));
}

} // namespace
