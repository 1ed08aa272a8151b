// The agent-state controls: the header by state, the reason-code
// sub-menus, the time in the state, the aux text and the station state.
#include "MainWindowTesting.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/ui/callviews/ErrorPopUpWindow.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using AgentStateTest = ::MainWindowTest::MainWindowFixture;

// Shown cuts this many characters off the tray icon's path, so the expected rows name only the
// file's ending.
const QString kTray = ":/Icons/Resources/skins/default/icons/other/tray-";

// Builds one reason-code entry as setReasonCodes takes it. The value is a string even for a
// number, because "-1" and "0" are compared as text.
QVariantHash Code(const char* value, const char* description)
{
    return {{"value", value}, {"description", description}};
}

// The agent state as the user sees it at one moment, gathered so that a table row can state it
// whole.
struct Header {
    QString icon, toolTip, text, tray;
};

// Copies the values at the time of the call, so it must be called again after a state change; an
// earlier Header keeps the old texts.
Header Shown(CWEQMainWindow& w, CMainMenuWidget* button)
{
    return {button->statusIcon()->property("name").toString(), button->toolTip(), button->statusText()->text(),
            w.trayNormalIcon().mid(kTray.size())};
}

// One window walks through the rows, so a row starts from what the row before left behind. State 3
// expects the text "Busy" because state 2 set it; moving that row changes the expected text.
TEST_F(AgentStateTest, HeaderAndTrayPairByState)
{
    CWEQMainWindow& w = Make();
    auto* button = Child<CMainMenuWidget>("m_pMainMenuWidget");
    QSignalSpy changes(&w, &CWEQMainWindow::agentStateChanged);
    const struct {
        int state;
        Header expected;
    } rows[] = {
        {1, {"AgentOnlineIcon", "Agent State: Ready", "Ready", "ready.svg"}},
        {2, {"AgentOnPhoneIcon", "Agent State: Busy", "Busy", "busy.svg"}},
        {3, {"AgentAwayIcon", "Agent State: Auxiliary", "Busy", "aux.svg"}}, // the text comes with the reason
        {5, {"AgentBusyIcon", "Agent State: After Call Work", "After Call Work", "aux.svg"}},
        {7, {"AgentDNDIcon", "Agent State: Do not disturb", "Do not disturb", "busy.svg"}},
        {6, {"AgentDNDIcon", "Agent State: After Call Work pending", "After Call Work pending", "busy.svg"}},
        {0, {"AgentOfflineIcon", "Agent State: Offline", "Offline", "offline.svg"}},
    };
    for (const auto& row : rows) {
        // The state is set first and the header redrawn second; the expectations below hold after
        // both calls.
        w.setAgentStateChange(row.state);
        w.updateAgentState();
        const Header shown = Shown(w, button);
        EXPECT_EQ(shown.icon, row.expected.icon) << row.state;
        EXPECT_EQ(shown.toolTip, row.expected.toolTip) << row.state;
        EXPECT_EQ(button->statusIcon()->accessibleName(), row.expected.toolTip) << row.state;
        EXPECT_EQ(shown.text, row.expected.text) << row.state;
        EXPECT_EQ(shown.tray, row.expected.tray) << row.state;
        // The time in the state is hidden in state 0 alone.
        EXPECT_EQ(button->timerLabel()->isHidden(), row.state == 0) << row.state;
        // Fatal, because takeLast needs a spy that is not empty. The last emission is the one that
        // must carry the row's state.
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.takeLast().at(0).value<AgentState>(), row.state);
    }
}

TEST_F(AgentStateTest, ReadyOnACallShowsOnAPhoneOnlyInReady)
{
    CWEQMainWindow& w = Make();
    auto* button = Child<CMainMenuWidget>("m_pMainMenuWidget");
    // The window starts offline, so the call flag has nothing to decorate yet and the tooltip
    // stays as it was.
    w.updateAgentToolTip(true);
    EXPECT_EQ(button->toolTip(), "Agent State: Offline") << "only in Ready";
    w.setAgentStateChange(1);
    w.updateAgentState();
    // In state 1 the same call changes tooltip, header icon and tray icon together. Passing false
    // below must bring back the plain Ready look without a new state change.
    w.updateAgentToolTip(true);
    EXPECT_EQ(button->toolTip(), "Agent State: Ready (On a call)");
    EXPECT_EQ(button->statusIcon()->property("name").toString(), "AgentOnPhoneIcon");
    EXPECT_EQ(w.trayNormalIcon(), kTray + "busy.svg");
    w.updateAgentToolTip(false);
    EXPECT_EQ(button->toolTip(), "Agent State: Ready");
    EXPECT_EQ(w.trayNormalIcon(), kTray + "ready.svg");
}

TEST_F(AgentStateTest, ReapplyingTheMenuLocksSignsTheStationEntriesOff)
{
    CWEQMainWindow& w = Make();
    // An idle station turns the entries on first; otherwise their absence after reapplyMenuLocks
    // would prove nothing.
    w.setStationState(kUIStationIdle, false, false);
    ASSERT_TRUE(Action("ActLogout")->isVisible());
    // The lock arrives after the menu was built, so ActAbout has to pick it up through the
    // reapplication.
    locks.onPRVDisabledContolAdded({"MainWindow_ActAbout"});
    w.reapplyMenuLocks();
    EXPECT_FALSE(Action("ActLogout")->isVisible());
    EXPECT_FALSE(Child<QMenu>("m_pLogoutMenu")->menuAction()->isVisible());
    EXPECT_FALSE(Action("ActAbout")->isEnabled()) << "the locks are applied again";
}

TEST_F(AgentStateTest, PendingStateBlinksBetweenItsTargetAndOnAPhone)
{
    CWEQMainWindow& w = Make();
    auto* icon = Child<CMainMenuWidget>("m_pMainMenuWidget")->statusIcon();
    // The timer is owned by the window and ticked by hand below, so the test does not wait for the
    // real intervals.
    QTimer* blink = w.agentStateIconTimer();
    EXPECT_EQ(blink->objectName(), "MainWindow_AgentStateIconTimer");
    // State 4 is the pending one: it starts the blink instead of settling on one icon.
    w.setAgentStateChange(4);
    w.updateAgentState();
    EXPECT_TRUE(blink->isActive());
    EXPECT_EQ(blink->interval(), 1500);
    QStringList shown;
    // Three ticks stand for 4,500 ms. They are enough to see the icon go to the target, to the
    // phone and back to the target.
    for (int tick = 0; tick < 3; ++tick) {
        ::MainWindowTest::Tick(blink);
        shown << icon->property("name").toString();
    }
    EXPECT_EQ(shown, QStringList({"AgentAwayIcon", "AgentOnPhoneIcon", "AgentAwayIcon"}));
    // The pending state has been reached, so the blink must end here; a running timer would keep
    // replacing the settled icon.
    w.setAgentStateChange(3);
    EXPECT_FALSE(blink->isActive()) << "a state change stops the blink";
}

TEST_F(AgentStateTest, StationStatesWithPresenceModeTwoOverH323)
{
    // Both settings are written before the restart and the window is made after it, so that the
    // window is built with the new values.
    Set(24, 2);
    Set(1, 1); // H.323
    config.Restart(); // both apply after a restart
    ASSERT_TRUE(config.Started());
    CWEQMainWindow& w = Make();
    auto* button = Child<CMainMenuWidget>("m_pMainMenuWidget");
    // The agent stays offline throughout, so the changes in the tooltip and tray come from the
    // station alone.
    w.setStationState(kUIStationActive, false, false);
    w.updateAgentState();
    Header shown = Shown(w, button);
    EXPECT_EQ(shown.icon, "AgentOnPhoneIcon");
    EXPECT_EQ(shown.toolTip, "Station State: Busy, Agent State: Offline");
    EXPECT_EQ(shown.text, "Agent Offline");
    EXPECT_EQ(shown.tray, "busy.svg");
    // The tray goes from busy.svg to ready.svg although the agent is still offline: in this mode
    // it follows the station.
    w.setStationState(kUIStationIdle, false, false);
    w.updateAgentState();
    shown = Shown(w, button);
    EXPECT_EQ(shown.toolTip, "Station State: Available, Agent State: Offline");
    EXPECT_EQ(shown.tray, "ready.svg");
    EXPECT_TRUE(Action("ActLogout")->isVisible()) << "station entries on when idle";
}

TEST_F(AgentStateTest, StationRecoveryAndInactiveSharedControlRaiseTheAlert)
{
    CWEQMainWindow& w = Make();
    auto* alert = Child("m_pBtnError");
    // Recovery has to show in three places at once: the alert button with its message, the offline
    // tray icon and the running spinner.
    w.setStationState(kUIStationRecovery, false, false);
    EXPECT_FALSE(alert->isHidden());
    EXPECT_TRUE(w.errorPopUp()->findChildren<QLabel*>().size() > 0);
    // The pop-up may hold several labels in any order, so the search accepts the text in whichever
    // label has it.
    bool unreachable = false;
    for (const QLabel* label : w.errorPopUp()->findChildren<QLabel*>())
        unreachable = unreachable || label->text() == "Server unreachable";
    EXPECT_TRUE(unreachable);
    EXPECT_TRUE(w.trayIconShown().contains("tray-offline.svg"));
    // The frame timer is looked up inside the animation object, since its own name says nothing
    // about which animation it drives.
    auto* spinner = w.findChild<QObject*>("MainWindow_TrayAnimation")->findChild<QTimer*>("AnimationFrameTimer");
    EXPECT_TRUE(spinner->isActive()) << "recovery runs the tray spinner";
    EXPECT_EQ(w.stationState(), kUIStationRecovery);

    // The second argument marks the shared-control session as inactive. The station itself is
    // idle, so the alert and the two disabled microphones come from that flag and not from the
    // recovery before.
    w.setStationState(kUIStationIdle, true, false);
    bool inactive = false;
    for (const QLabel* label : w.errorPopUp()->findChildren<QLabel*>())
        inactive = inactive || label->text() == "SC session inactive";
    EXPECT_TRUE(inactive);
    EXPECT_FALSE(Child("MainWindow_BtnMicrophone")->isEnabled());
    EXPECT_FALSE(Child("MainWindow_BtnRemoteMicrophone")->isEnabled());

    // Clearing the flag must undo both effects, the alert and the disabled microphone.
    w.setStationState(kUIStationIdle, false, false);
    EXPECT_TRUE(alert->isHidden());
    EXPECT_TRUE(Child("MainWindow_BtnMicrophone")->isEnabled());
}

TEST_F(AgentStateTest, ForcedAuxReasonCodesDropTheSystemDefault)
{
    // Written before the window is made, and the reason why code "0" is dropped from the lists
    // below.
    Set(827, 1);
    CWEQMainWindow& w = Make();
    w.setAgentStateChange(1);
    w.updateAgentState();
    auto* menu = Child<QMenu>("m_pAgentStateButtonMenu");
    auto* aux = Child<QMenu>("MainWindow_MenuAUX");
    QSignalSpy chosen(&w, &CWEQMainWindow::actAuxStateClicked);
    // Reads the sub-menu afresh at each call, because its entries change when the menu is about to
    // show.
    const auto entries = [&] {
        QStringList texts;
        for (const QAction* action : aux->actions())
            texts << action->text();
        return texts;
    };

    // Three codes less the default leave two, enough for a choice: the sub-menu is shown and the
    // plain entry is hidden.
    w.setReasonCodes({Code("0", "Default"), Code("5", "Lunch"), Code("7", "Meeting")}, {}, "-1");
    // The sub-menu is brought up to date on this signal; emitting it has that effect without
    // opening a menu.
    emit menu->aboutToShow();
    EXPECT_EQ(entries(), QStringList({"5 : Lunch", "7 : Meeting"}));
    EXPECT_TRUE(Action("ActMenuAUX")->isVisible());
    EXPECT_FALSE(Action("ActAgntAUX")->isVisible());
    auto* five = Child<QAction>("MainWindow_MenuAUX_ActReasonCode_5");
    ASSERT_NE(five, nullptr);
    // A choice does two things: it sends the code to the listeners and keeps it in the window as
    // the current one.
    five->trigger();
    ASSERT_EQ(chosen.count(), 1);
    // takeFirst also empties the spy, so the next count of 1 covers the next trigger only.
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), "5");
    EXPECT_EQ(w.auxReasonCode(), "5");

    // A lock can name a single reason code. The entries are looked up again after the signal, as
    // older pointers may no longer belong to the menu.
    locks.onPRVDisabledContolAdded({"MainWindow_MenuAUX_ActReasonCode_5"});
    emit menu->aboutToShow();
    EXPECT_FALSE(Child<QAction>("MainWindow_MenuAUX_ActReasonCode_5")->isEnabled()) << "locked by its name";
    EXPECT_TRUE(Child<QAction>("MainWindow_MenuAUX_ActReasonCode_7")->isEnabled());

    // Two codes less the default leave one. A sub-menu with one entry would offer no choice, so
    // the plain entry appears and sends "5" itself.
    w.setReasonCodes({Code("0", "Default"), Code("5", "Lunch")}, {}, "-1");
    emit menu->aboutToShow();
    EXPECT_TRUE(aux->isEmpty()) << "one code left: the plain entry";
    EXPECT_TRUE(Action("ActAgntAUX")->isVisible());
    Action("ActAgntAUX")->setEnabled(true);
    Action("ActAgntAUX")->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), "5");

    // With the default as the only code there is nothing to replace it, so it is not dropped and
    // the plain entry sends "0".
    w.setReasonCodes({Code("0", "Default")}, {}, "-1");
    emit menu->aboutToShow();
    EXPECT_TRUE(aux->isEmpty());
    Action("ActAgntAUX")->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), "0") << "a single code is kept";
}

TEST_F(AgentStateTest, DoNotDisturbNeedsPresenceAndItsCode)
{
    CWEQMainWindow& w = Make();
    w.setAgentStateChange(1);
    w.updateAgentState();
    auto* menu = Child<QMenu>("m_pAgentStateButtonMenu");
    // Presence alone is the first half of the condition; the entry stays hidden until a code for
    // it exists.
    w.setPresenceConnected(true);
    emit menu->aboutToShow();
    EXPECT_FALSE(Action("ActDoNotDisturb")->isVisible()) << "no DND reason code";
    // The third argument is the do-not-disturb code. Both lists may be empty, since the entry
    // depends on this code and not on them.
    w.setReasonCodes({}, {}, "9");
    emit menu->aboutToShow();
    EXPECT_TRUE(Action("ActDoNotDisturb")->isVisible());
    QSignalSpy chosen(&w, &CWEQMainWindow::actAuxStateClicked);
    // The entry reports through the same signal as the auxiliary codes, with its own code as the
    // argument.
    Action("ActDoNotDisturb")->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "9");
    // The code is still set, so the entry must vanish because of the lost connection alone.
    w.setPresenceConnected(false);
    emit menu->aboutToShow();
    EXPECT_FALSE(Action("ActDoNotDisturb")->isVisible()) << "the code without presence";
}

TEST_F(AgentStateTest, TimeInStateAndTimedAfterCallWork)
{
    // The duration of 30 seconds is expected below both as the first text, "(00:30)", and as the
    // timer's 30,000 ms.
    Set(734, 30);
    Set(736, 1);
    CWEQMainWindow& w = Make();
    QLabel* timer = Child<CMainMenuWidget>("m_pMainMenuWidget")->timerLabel();
    // Hours appear only when there are some: 3700 s is 1 h, 1 min and 40 s. Whole days drop out,
    // so 86,461 s leaves 61 s and shows as "(01:01)".
    const struct {
        int seconds;
        const char* shown;
    } rows[] = {{0, "(00:00)"}, {59, "(00:59)"}, {3599, "(59:59)"}, {3700, "(01:01:40)"}, {86400 + 61, "(01:01)"}};
    for (const auto& row : rows) {
        w.showAgentStateTime(row.seconds);
        EXPECT_EQ(timer->text(), row.shown) << row.seconds;
    }

    QSignalSpy ready(&w, &CWEQMainWindow::actReadyStateClicked);
    // Entering state 5 starts two timers: one refreshes the text each second, the other ends the
    // state after the full duration.
    w.setAgentStateChange(5);
    EXPECT_EQ(timer->text(), "(00:30)") << "the countdown starts at the duration";
    EXPECT_TRUE(w.agentTimer()->isActive());
    EXPECT_EQ(w.agentTimer()->interval(), 1000);
    ASSERT_TRUE(w.acwTimer()->isActive());
    EXPECT_EQ(w.acwTimer()->interval(), 30000);
    ::MainWindowTest::Tick(w.agentTimer());
    // The remaining time may depend on the real clock, and a slow run can pass into the next
    // second, so both texts are accepted.
    EXPECT_TRUE(timer->text() == "(00:30)" || timer->text() == "(00:29)") << timer->text().toStdString();
    ::MainWindowTest::Tick(w.acwTimer());
    // When the time is up the window asks for Ready once and stops the timer, so the request is
    // not repeated.
    EXPECT_EQ(ready.count(), 1);
    EXPECT_FALSE(w.acwTimer()->isActive());

    // Leaving the state must drop the countdown as well: the text starts again from zero and
    // counts up.
    w.setAgentStateChange(1);
    EXPECT_FALSE(w.acwTimer()->isActive());
    EXPECT_EQ(timer->text(), "(00:00)");
}

TEST_F(AgentStateTest, AuxChosenFromTheMenuShowsCodeAndDescription)
{
    CWEQMainWindow& w = Make();
    w.show();
    // show only asks for the window; the wait lets it reach the screen before the steps that
    // follow.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setAgentStateChange(1);
    w.updateAgentState();
    // This test does not force reason codes through setting 827, so both codes stay and entry 5
    // exists in the sub-menu.
    w.setReasonCodes({Code("0", "Default"), Code("5", "Lunch")}, {}, "-1");
    emit Child<QMenu>("m_pAgentStateButtonMenu")->aboutToShow();
    Child<QAction>("MainWindow_MenuAUX_ActReasonCode_5")->trigger();
    w.setAgentStateChange(3);
    w.updateAgentState();
    // The state change alone does not bring the reason into the header; this call joins the code
    // and its description.
    w.changeAuxReasonCodeText();
    auto* button = Child<CMainMenuWidget>("m_pMainMenuWidget");
    EXPECT_EQ(button->statusText()->text(), "Auxiliary: 5 - Lunch");
    EXPECT_EQ(button->toolTip(), "Agent State: Auxiliary: 5 - Lunch");
}

TEST_F(AgentStateTest, AuxWithoutAChoiceAfterReadyIsARona)
{
    CWEQMainWindow& w = Make();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* layer = new WEQAControlLayer();
    // The layer goes through 1 and then 3, so that it knows Ready as the state before Auxiliary,
    // which the RONA case depends on.
    layer->setAgentState(1);
    layer->setAgentState(3);
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // The window reaches the layer through this bridge, so the bridge must be set up before the
    // reason text is worked out.
    ASSERT_TRUE(bridge->Initialize(layer, WEQAUserInterfaceController::Instance()));
    w.setReasonCodes({Code("0", "Default"), Code("5", "Lunch")}, {}, "-1");
    w.setAgentStateChange(3);
    w.updateAgentState();
    // An unlisted code counts as no choice here: the text stays "Auxiliary" without a reason and
    // the stored code falls back to "-1".
    w.setAuxReasonCode("3"); // not a code of the list
    w.changeAuxReasonCodeText();
    auto* button = Child<CMainMenuWidget>("m_pMainMenuWidget");
    EXPECT_EQ(button->statusText()->text(), "Auxiliary");
    EXPECT_EQ(w.auxReasonCode(), "-1");
    const std::string log = AppConfiguration::AppLogText();
    EXPECT_NE(log.find("RONA case detected and Aux reason code is not specified"), std::string::npos);
    EXPECT_NE(log.find("Reason code for AUX state was changed to -1, Description: unknown"), std::string::npos);

    // The same from a feature button is no RONA.
    w.setAuxReasonCode("7");
    // The request now has a known source, so code "7" is kept although the list lacks it, and
    // "code 7" stands in for the description.
    w.setAuxRequestedByFeatureButton(true);
    w.changeAuxReasonCodeText();
    EXPECT_EQ(button->statusText()->text(), "Auxiliary: 7 - code 7");
    // Both are process-wide instances that would outlive the window and reach later tests. The
    // bridge goes first, because it was initialised with the controller.
    CWEQAdaptor::Destroy();
    WEQAUserInterfaceController::Destroy();
}

TEST_F(AgentStateTest, AgentSignInAvailabilityAndItsWaits)
{
    CWEQMainWindow& w = Make();
    QSignalSpy check(&w, &CWEQMainWindow::checkEnablingAgentRegister);
    // The argument is a result code: 2 puts the missing features into the entry's text and 1
    // brings back the plain text.
    w.updateEnableAgentRegister(2);
    EXPECT_EQ(Action("ActAgentRegister")->text(), "Sign In Agent: required features not found");
    w.updateEnableAgentRegister(1);
    EXPECT_EQ(Action("ActAgentRegister")->text(), "Sign In Agent");

    w.startWaitingFeaturesTimer();
    EXPECT_EQ(w.waitingFeaturesTimer()->interval(), 2000);
    ::MainWindowTest::Tick(w.waitingFeaturesTimer());
    ASSERT_EQ(check.count(), 1);
    // The signal's argument tells whether the profile download is still running, so a listener can
    // tell a final check from an early one.
    EXPECT_FALSE(check.takeFirst().at(0).toBool()) << "no profile download running";

    w.createAndStartQPRDownloadEndedEventTimer();
    ASSERT_NE(w.qprDownloadTimer(), nullptr);
    EXPECT_EQ(w.qprDownloadTimer()->interval(), 15000);
    // The same wait again, now with the download timer present, which turns the argument to true.
    w.startWaitingFeaturesTimer();
    ::MainWindowTest::Tick(w.waitingFeaturesTimer());
    ASSERT_EQ(check.count(), 1);
    EXPECT_TRUE(check.takeFirst().at(0).toBool()) << "the profile download still runs";
    ::MainWindowTest::Tick(w.qprDownloadTimer());
    // Once the download wait is over the timer is gone, not merely stopped, and one more check
    // follows with false.
    EXPECT_EQ(w.qprDownloadTimer(), nullptr);
    ASSERT_EQ(check.count(), 1);
    EXPECT_FALSE(check.takeFirst().at(0).toBool());
}

TEST_F(AgentStateTest, LoginDetails)
{
    CWEQMainWindow& w = Make();
    QAction* details = Action("ActAgentStationNumbers");
    auto* agent = Child<QToolButton>("AgentNumber");
    auto* station = Child<QToolButton>("StationNumber");
    EXPECT_TRUE(agent->isHidden());
    EXPECT_TRUE(station->isHidden());
    EXPECT_EQ(details->text(), "");
    // The station number comes first in the call, but second in the text. An empty agent number
    // hides its button and leaves no "Agent:" part behind.
    w.setAgentStationNumbers("2001", "");
    EXPECT_EQ(details->text(), "Station: 2001");
    EXPECT_FALSE(station->isHidden());
    EXPECT_TRUE(agent->isHidden());
    w.setAgentStationNumbers("2001", "4711");
    EXPECT_EQ(details->text(), "Agent: 4711, Station: 2001");
    EXPECT_EQ(agent->text(), "4711");
    EXPECT_FALSE(agent->isHidden());
}

} // namespace

namespace {

using StartUpTest = ::MainWindowTest::MainWindowFixture;

TEST_F(StartUpTest, CallPanelsTakeTheCentralPlaceAndCommandLineCollapseSticks)
{
    CWEQMainWindow& w = Make();
    // Made without a parent; the window takes it in, and with that its deletion.
    auto* panels = new QWidget;
    panels->setObjectName("CallPanels");
    panels->setFocusPolicy(Qt::TabFocus);
    w.setCallPanelContainer(panels);
    EXPECT_EQ(panels->parentWidget(), Child("m_pCentralWidget")->parentWidget());
    // The former central widget stays in the window, only hidden, so its parent can still be
    // compared.
    EXPECT_TRUE(Child("m_pCentralWidget")->isHidden());
    // Tab must lead from the slider into the panels, or the keyboard could not reach them in this
    // order.
    EXPECT_EQ(Child("m_pVolumeSlider")->nextInFocusChain(), panels);

    // The entry is checked and disabled at once, so the user sees the collapse but cannot undo it
    // from the menu.
    w.setCollapsedByCommandLine();
    EXPECT_TRUE(Action("ActCollapsed")->isChecked());
    EXPECT_FALSE(Action("ActCollapsed")->isEnabled());
}

} // namespace
