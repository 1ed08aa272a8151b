// The station handlers of both managers over the real windows, control
// layer and bridge: the sign-in result table, the automatic agent sign-in,
// the desk phone's H.323 logout recovery, the recovery notice, the
// shared-control volume throttle and the sign-out's end.
#include "agent/ui/managers/tests/StationCallsTesting.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "testing/AppLogFolder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

using StationCallsTesting::Box;
using StationCallsTesting::StationCallsTest;

// This and the constants down to kNoticeAsBox are setting numbers, not values. In
// ScopedParameter(kSignaling, 1) the 1 is the value and only happens to equal the number.
constexpr int32_t kSignaling = 1;
constexpr int32_t kLoginMode = 169;
constexpr int32_t kAgentId = 731;
constexpr int32_t kAutoAgentSignIn = 733;
constexpr int32_t kNoticeDelay = 813;
constexpr int32_t kNoticeAsBox = 823;
// Written as SlotName leaves it, without the code digit that SLOT() puts in front, because the
// tests compare it with Box::slot character for character.
constexpr const char* kDialogAgain = "onOpenLoginDialog()";

// The agent sign-ins the bridge starts (its hub notice).
struct AgentSignInCounter {
    // The receiver is the connection's context object: Qt drops the connection when it is
    // destroyed, so a counter that goes out of scope before the hub leaves no lambda behind with a
    // dangling this.
    explicit AgentSignInCounter(WEQAUserInterfaceController* hub)
    {
        QObject::connect(hub, &WEQAUserInterfaceController::AgentLoginStarted, &receiver, [this] { ++count; });
    }
    QObject receiver;
    int count = 0;
};

// One result code and what it must lead to. failureLogged is a column of its own because it does
// not follow from kind: 5000 logs a failure without a box, while 400, 401 and 407 show a box
// without the failure line.
struct StatusCase {
    int code;
    const char* kind; // "" for no box
    const char* text;
    const char* slot;
    bool single;
    bool failureLogged;
};

// Calls the handler directly, row by row, on one manager. A failing ASSERT leaves the whole test,
// so the rows after it do not run; SCOPED_TRACE names the code that was being tried.
TEST_F(StationCallsTest, StationSignInResultsGiveTheirQuestionOrErrorAndOnlyALogLineForOtherCodes)
{
    const StatusCase cases[] = {
        {400, "question",
         "This extension is associated with another user. Would you like to override that association?",
         "onExistingLoginDialogFinished(int)", false, false},
        {401, "question",
         "This extension is associated with another user with an active call. Would you like to override that "
         "association?\nIf yes, the call will be dropped",
         "onExistingLoginDialogFinished(int)", false, false},
        {407, "error", "Another user signed in on that extension.", kDialogAgain, false, false},
        {15, "error", "Sign in failed due to an invalid credentials. Re-enter your credentials and try again.",
         kDialogAgain, true, true},
        {403, "error", "The desk phone or application you are trying to control is unavailable.", kDialogAgain, true,
         true},
        {21000, "error",
         "Telephone in DeskPhone Mode is not supported with TCP/UDP transport type. Please change the transport type "
         "to TLS to use the DeskPhone Mode.",
         kDialogAgain, true, true},
        {21001, "error",
         "The desk phone or application you are trying to control is unavailable or does not support this feature.",
         kDialogAgain, true, true},
        {21002, "error",
         "The telephone you are trying to share control is connected with TCP/UDP transport type. Please change the "
         "transport type to TLS.",
         kDialogAgain, true, true},
        {22017, "error", "Secure connection couldn't be established because of invalid server certificate.",
         kDialogAgain, true, true},
        {5000, "", "", "", false, true},
        {0, "", "", "", false, false},
    };
    auto& made = MakeRecording();
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The recorder only appends, so without this a row would also see the boxes of the rows
        // before it.
        made.boxes.clear();
        // The application log keeps growing through the program. Its size before the call marks
        // where this row's text begins, so lines from earlier rows or tests cannot satisfy or
        // spoil the checks.
        const size_t logStart = AppLogFolder::Text().size();
        made.onStationLoginCompleted(c.code, false);
        const std::string log = AppLogFolder::Text().substr(logStart);
        EXPECT_EQ(log.find("Extension Log-in failed") != std::string::npos, c.failureLogged) << log;
        EXPECT_EQ(log.find("Extension Log-in success") != std::string::npos, c.code == 0);
        // An empty kind means that no box may appear. The row ends here, since front() below needs
        // an element.
        if (*c.kind == '\0') {
            EXPECT_TRUE(made.boxes.empty());
            continue;
        }
        ASSERT_EQ(made.boxes.size(), 1u);
        const Box& box = made.boxes.front();
        EXPECT_EQ(box.kind, c.kind);
        EXPECT_EQ(box.text, QString(c.text));
        EXPECT_EQ(box.type, 1);
        EXPECT_EQ(box.slot, c.slot);
        EXPECT_EQ(box.single, c.single);
    }
}

// The start's station sign-in with the interface shown: its progress shows
// in the main window, in the call panels' place, and the sign-in dialog
// opens only when the sign-in needs the person (a result that failed, an
// agent to sign in by hand), so a sign-in that succeeds never maps it
// (which would take the focus from the main window and go again). The
// results arrive as the hub delivers them, at once.
struct ProgressRow {
    const char* name;
    int stationCode; // -1: no result yet
    const char* agentId;
    bool autoAgent;
    int agentResult; // -1: none yet, 0 failed, 1 signed in
    bool dialogShown;
    const char* step; // the main window's step, "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgressRow. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const ProgressRow& row, std::ostream* out)
{
    *out << row.name;
}

// Takes WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test and a second Test base would make the class ambiguous.
class SignInProgressTest : public StationCallsTest, public ::testing::WithParamInterface<ProgressRow> {};

// Raises the results on the hub instead of calling the manager's handlers, so the connections made
// by MakeRecording are part of what is tested.
TEST_P(SignInProgressTest, TheStartsSignInShowsItsProgressInTheWindowAndTheDialogOnlyWhenNeeded)
{
    const ProgressRow& row = GetParam();
    // The same values as in SignInSettings::Reset except 742, which turns the automatic station
    // sign-in on. They have to be stored before MakeRecording, because its Initialize starts the
    // sign-in that is expected to be in progress right after it.
    Set(743, int32_t{3});
    Set(742, true);
    Set(724, true);
    SetText(kAgentId, row.agentId);
    Set(kAutoAgentSignIn, row.autoAgent);
    MakeRecording();
    ASSERT_TRUE(bridge->stationLoginInProgress());
    LoginDialog* dialog = nullptr;
    // topLevelWidgets also lists hidden windows, which is what lets the dialog be found here
    // although it has not been shown.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<LoginDialog*>(window))
            dialog = found;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible()) << "shown before the sign-in needed it";
    // The station's result goes first, as the agent's sign-in follows it. A -1 raises nothing and
    // leaves the row at that stage: "agent signing in" has station code 0 and agent result -1, so
    // the window must still show the agent step.
    if (row.stationCode >= 0)
        hub->raiseStationLoginCompleted(row.stationCode, false);
    if (row.agentResult >= 0)
        hub->raiseAgentLoginCompleted(row.agentResult == 1);
    EXPECT_EQ(dialog->isVisible(), row.dialogShown);
    // A missing label counts as an empty step, so rows with "" accept both a label that is gone
    // and one without text.
    auto* step = Window()->findChild<QLabel*>("MainWindow_StartupProgress");
    EXPECT_EQ(step ? step->text().toStdString() : std::string(), row.step);
}

// No name generator is given, so GoogleTest numbers the rows from 0; inserting or moving a row
// changes the test names after it. "agent by hand" and "agent signing in" differ only in
// autoAgent, which decides between the dialog and the progress step.
INSTANTIATE_TEST_SUITE_P(UIManager, SignInProgressTest,
                         ::testing::Values(ProgressRow{"signed in", 0, "", false, -1, false, ""},
                                           ProgressRow{"failed", 5000, "", false, -1, true, ""},
                                           ProgressRow{"signing in", -1, "", false, -1, false, "Signing in station..."},
                                           ProgressRow{"agent by hand", 0, "ann", false, -1, true, ""},
                                           ProgressRow{"agent signing in", 0, "ann", true, -1, false,
                                                       "Signing in agent..."},
                                           ProgressRow{"agent signed in", 0, "ann", true, 1, false, ""},
                                           ProgressRow{"agent failed", 0, "ann", true, 0, true, ""}));

// The first ID has 17 characters once trimmed and is refused. The second has 18 with its spaces
// but 16 without, so it passes only if the trimming comes before the count. Both go to the same
// manager, which shows that the ID is read anew at each result.
TEST_F(StationCallsTest, AutomaticAgentSignInTakesAtMostSixteenCharactersAfterTrimming)
{
    Set(kAutoAgentSignIn, true);
    auto& made = MakeRecording();
    const AgentSignInCounter started(hub);

    SetText(kAgentId, "  12345678901234567 ");
    made.onStationLoginCompleted(0, false);
    ASSERT_EQ(made.boxes.size(), 1u);
    EXPECT_EQ(made.boxes[0].text, "Agent ID too long.");
    EXPECT_EQ(made.boxes[0].slot, kDialogAgain);
    EXPECT_EQ(started.count, 0);

    made.boxes.clear();
    SetText(kAgentId, " 1234567890123456 ");
    made.onStationLoginCompleted(0, false);
    EXPECT_TRUE(made.boxes.empty());
    EXPECT_EQ(started.count, 1);
}

// The same settings and the same successful station result go to both managers: the full-window
// one starts the agent's sign-in, the tray one asks with a box whose closing signs the station
// out.
TEST_F(StationCallsTest, TelecommuterWithoutDeviceOverH323SignsInInTheWindowsButNotOnTheTray)
{
    Set(kAutoAgentSignIn, true);
    SetText(kAgentId, "4711");
    Set(kLoginMode, 3);
    // Held to the end of the test, so that it covers both managers.
    const TestConfig::ScopedParameter signaling(kSignaling, 1);
    AgentSignInCounter started(hub);
    {
        auto& made = MakeRecording();
        made.onStationLoginCompleted(0, false);
        EXPECT_TRUE(made.boxes.empty());
        EXPECT_EQ(started.count, 1);
    }
    // The counter is connected to the hub itself and stays connected when MakeHeadless replaces
    // the manager, so the first manager's sign-in has to be cleared from it.
    started.count = 0;
    auto& tray = MakeHeadless();
    tray.onStationLoginCompleted(0, false);
    EXPECT_EQ(started.count, 0);
    ASSERT_EQ(tray.boxes.size(), 1u);
    EXPECT_EQ(tray.boxes[0].text, "Telecommuter device is not signed in.");
    EXPECT_EQ(tray.boxes[0].slot, "onDoStationLogout()");
}

// After the logout request even a success is held back: code 0 starts the 15 s wait, code 15
// arrives during it without a box, and the end of the wait reports 15, the later of the two.
TEST_F(StationCallsTest, DeskPhoneLogoutRecoveryTakesTheLastCodeWhenTheRejectWaitEnds)
{
    auto& made = MakeRecording();
    made.onSCH323EndpointLogoutRequested();
    made.onStationLoginCompleted(0, false);
    EXPECT_TRUE(made.h323RejectWaitTimer().isActive());
    EXPECT_EQ(made.h323RejectWaitTimer().interval(), 15000);
    made.onStationLoginCompleted(15, false);
    EXPECT_TRUE(made.boxes.empty());

    // Fires the timer's signal by name, so the test need not wait 15 s. Emitting timeout does not
    // stop a QTimer, so the inactive timer checked next is the handler's work.
    ASSERT_TRUE(QMetaObject::invokeMethod(const_cast<QTimer*>(&made.h323RejectWaitTimer()), "timeout"));
    EXPECT_FALSE(made.h323RejectWaitTimer().isActive());
    ASSERT_EQ(made.boxes.size(), 1u);
    EXPECT_EQ(made.boxes[0].text,
              "Sign in failed due to an invalid credentials. Re-enter your credentials and try again.");
    EXPECT_EQ(made.mainWindow()->stationState(), 0);

    // The recovery is over: a later 403 reads as always.
    made.boxes.clear();
    made.onStationLoginCompleted(403, false);
    ASSERT_EQ(made.boxes.size(), 1u);
    EXPECT_EQ(made.boxes[0].text, "The desk phone or application you are trying to control is unavailable.");
}

TEST_F(StationCallsTest, UnavailableDeskPhoneDuringLogoutRecoveryWithoutTheDialogIsClosedByTheDeskPhoneOnce)
{
    // Before Initialize there is no sign-in dialog: the result skips the
    // recovery's wait.
    auto& made = MakeRecording(false);
    // One request covers one result: the first 403 uses up the recovery and gets the desk phone's
    // text, the second gets the ordinary text for 403.
    made.onSCH323EndpointLogoutRequested();
    made.onStationLoginCompleted(403, false);
    made.onStationLoginCompleted(403, false);
    ASSERT_EQ(made.boxes.size(), 2u);
    EXPECT_EQ(made.boxes[0].text, "The connection is closed by desk phone.");
    EXPECT_EQ(made.boxes[1].text, "The desk phone or application you are trying to control is unavailable.");
}

TEST_F(StationCallsTest, NetworkNoticeComesAfterTheDelayOfItsSettingOrNever)
{
    // Up to 998 s the notice waits that long (a negative setting counts as
    // 0); 999 and more mean none, its timer never started.
    struct {
        int seconds;
        bool started;
        // Compared only when the timer was started; the 0 in the last two rows is a filler.
        // Seconds become milliseconds, so 998 gives 998000.
        int intervalMs;
        bool shown; // within 50 ms
    } const cases[] = {{0, true, 0, true},
                       {-1, true, 0, true},
                       {998, true, 998000, false},
                       {999, false, 0, false},
                       {1000, false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Set(kNoticeDelay, c.seconds);
        // A new manager for each row, so that the state and tray message left by a row that showed
        // its notice do not carry over.
        auto& made = MakeRecording();
        made.onShowRecovering();
        ASSERT_NE(made.recoveryTimer(), nullptr);
        EXPECT_EQ(made.recoveryTimer()->isActive(), c.started);
        if (c.started)
            EXPECT_EQ(made.recoveryTimer()->interval(), c.intervalMs);
        // Runs the event loop, which even a timer of 0 ms needs before it can fire.
        QTest::qWait(50);
        EXPECT_EQ(made.mainWindow()->stationState(), c.shown ? 3 : 0);
        const QStringList balloon = made.mainWindow()->lastTrayMessage();
        // last() must not be called on an empty list, so the emptiness is tested first. The notice
        // has to agree with the station state checked above: both appear or neither does.
        EXPECT_EQ(!balloon.isEmpty() && balloon.last() == "Network Issue Detected\nTelephony Services not available",
                  c.shown);
    }
}

TEST_F(StationCallsTest, NetworkNoticeAsABoxAndStationStatesStopItsTimer)
{
    Set(kNoticeDelay, 5);
    Set(kNoticeAsBox, true);
    auto& made = MakeRecording();
    made.onShowRecovering();
    ASSERT_TRUE(made.recoveryTimer()->isActive());
    EXPECT_EQ(made.recoveryTimer()->interval(), 5000);
    // A new station state during the delay cancels the pending notice.
    made.onSetStationState(UIStationState(2));
    EXPECT_FALSE(made.recoveryTimer()->isActive());

    made.onShowRecovering();
    // The second notice is fired by hand instead of after 5 s. The recorder joins header and
    // message with "|", which gives the text expected below.
    ASSERT_TRUE(QMetaObject::invokeMethod(made.recoveryTimer(), "timeout"));
    ASSERT_EQ(made.boxes.size(), 1u);
    EXPECT_EQ(made.boxes[0].text, "Network Issue Detected|Telephony Services not available");
    EXPECT_EQ(made.mainWindow()->stationState(), 3);
}

TEST_F(StationCallsTest, DeskPhoneVolumeIsSentAtMostOnceEveryHalfSecondWithTheFinalValue)
{
    Set(kLoginMode, 2);
    auto& made = MakeRecording();
    auto* slider = made.mainWindow()->findChild<QSlider*>("m_pVolumeSlider");
    ASSERT_NE(slider, nullptr);
    // Gives the volume a known value before the session starts, so that the first one sent can be
    // checked as exactly 100.
    made.mainWindow()->changeVolume(100);

    made.onSCSessionStateChanged(1);
    EXPECT_EQ(CallsOf("SetVolume"), std::vector<std::string>{"SetVolume(100)"});
    ASSERT_NE(made.scVolumeTimer(), nullptr);
    EXPECT_EQ(made.scVolumeTimer()->interval(), 500);

    // Both moves fall within the half second opened by the first send. Nothing goes out at once,
    // and at the expiry 140 is sent while 120 is dropped.
    slider->setValue(120);
    slider->setValue(140);
    EXPECT_EQ(CallsOf("SetVolume").size(), 1u);
    // Waits for the real 500 ms timer; the 2000 ms is only an upper limit for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallsOf("SetVolume").size() > 1; }, 2000));
    EXPECT_EQ(CallsOf("SetVolume").back(), "SetVolume(140)");
    // Nothing moved since: the next expiry sends nothing and the throttle ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return made.scVolumeTimer() == nullptr; }, 2000));
    EXPECT_EQ(CallsOf("SetVolume").size(), 2u);
}

TEST_F(StationCallsTest, SharedControlStateShowsItsNoticeOnlyWhenItChanges)
{
    Set(kLoginMode, 2);
    const TestConfig::ScopedParameter signaling(kSignaling, 2);
    auto& made = MakeRecording();
    made.onSCSessionStateChanged(1);
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1), "Your connection with desk phone is established.");
    EXPECT_TRUE(made.isSCSessionActive());

    // A marker in the tray message: if the repeated state 1 showed its notice again, "earlier"
    // would be overwritten. value(1) reads the text after the title and gives an empty string, not
    // an error, when the list is too short.
    made.mainWindow()->showMessage("Qelto Agent", "earlier");
    made.onSCSessionStateChanged(1);
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1), "earlier");
    EXPECT_EQ(made.mainWindow()->scSessionState(), 1);

    made.onSCSessionStateChanged(3);
    ASSERT_EQ(made.boxes.size(), 1u);
    EXPECT_EQ(made.boxes[0].text, "The connection is closed by desk phone.");
    EXPECT_EQ(made.boxes[0].slot, "onDoStationLogout()");
    EXPECT_FALSE(made.isSCSessionActive());
}

TEST_F(StationCallsTest, StationSignOutWhileQuittingQuitsWithoutTheDialog)
{
    auto& made = MakeRecording();
    made.mainWindow()->setQuitRequested(true);
    // Taken once for both sign-outs. The first check finds no success line after this point, so
    // the line found at the end must come from the second sign-out.
    const size_t logStart = AppLogFolder::Text().size();
    made.onStationLogoutCompleted(true);
    EXPECT_EQ(made.quits, std::vector<bool>{false});
    EXPECT_EQ(AppLogFolder::Text().substr(logStart).find("Station Logout success"), std::string::npos);

    made.mainWindow()->setQuitRequested(false);
    made.onStationLogoutCompleted(true);
    // Still the one quit from before: without the quit request a sign-out is logged but quits
    // nothing.
    EXPECT_EQ(made.quits.size(), 1u);
    EXPECT_NE(AppLogFolder::Text().substr(logStart).find("Station Logout success"), std::string::npos);
}

TEST_F(StationCallsTest, WrongStationTypeWaitsForTheSignOutUntilItsBoxCloses)
{
    auto& made = MakeRecording();
    made.onShowWrongStationMessage();
    EXPECT_TRUE(made.isWaitingForLogout());
    ASSERT_EQ(made.boxes.size(), 1u);
    EXPECT_EQ(made.boxes[0].text, "Invalid station type. Qelto Agent supports '4620', '9640' and '9650' types only. "
                                  "Please contact the system administrator.");
    EXPECT_EQ(made.boxes[0].slot, "onWaitingForLogout()");
    // The recorder stores the slot's name without calling it, so the test plays the closing of the
    // box itself.
    made.onWaitingForLogout();
    EXPECT_FALSE(made.isWaitingForLogout());
}

TEST_F(StationCallsTest, TrayOnlyStationStatesDriveTheTrayMenuAndTheRecoveryNotice)
{
    Set(kNoticeDelay, 0);
    auto& tray = MakeHeadless();
    auto* mute = tray.trayIcon()->findChild<QAction*>("MainWindow_ActMute");
    auto* signOut = tray.trayIcon()->findChild<QAction*>("MainWindow_ActLogout");
    ASSERT_NE(mute, nullptr);
    ASSERT_NE(signOut, nullptr);

    tray.onSetStationState(UIStationState(2));
    EXPECT_TRUE(mute->isEnabled());
    EXPECT_TRUE(signOut->isEnabled());
    tray.onSetStationState(UIStationState(0));
    EXPECT_FALSE(mute->isEnabled());
    EXPECT_FALSE(signOut->isEnabled());

    // Back to state 2 first, so that sign-out is enabled and its disabling by the recovery can be
    // seen. Mute stays enabled in state 3, unlike in state 0.
    tray.onSetStationState(UIStationState(2));
    tray.onShowRecovering();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.stationState() == 3; }, 2000));
    EXPECT_TRUE(mute->isEnabled());
    EXPECT_FALSE(signOut->isEnabled());
    // A recovery already shown starts no second notice.
    tray.onShowRecovering();
    // Checked without running the event loop in between: a timer started with the delay of 0 would
    // still be active here.
    EXPECT_FALSE(tray.recoveryTimer()->isActive());
}

} // namespace
