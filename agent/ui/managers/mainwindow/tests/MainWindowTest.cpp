// The main window: its controls and their start states, the key strokes,
// placement, close actions, collapsed mode, the dock panel and the locks.
#include "MainWindowTesting.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/ErrorPopUpWindow.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/ui/managers/mainwindow/WindowPlacement.h"
#include "agent/widgets/CustomMessageBox.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

namespace {

using MainWindowTest = MainWindowTest::MainWindowFixture;

// Make(false) leaves out Initialize(), so the first checks see what the constructor alone sets:
// name, size, style property and not being shown. Title, states and controls are checked after the
// explicit Initialize().
TEST_F(MainWindowTest, ControlsAndTheirStartStates)
{
    CWEQMainWindow& w = Make(false);
    EXPECT_EQ(w.objectName(), "MainWindow");
    EXPECT_EQ(w.size(), QSize(595, 57));
    EXPECT_EQ(w.property("name").toString(), "mainWidget");
    EXPECT_FALSE(w.isVisible());
    w.Initialize();
    EXPECT_EQ(w.windowTitle(), "Qelto Wendal");
    EXPECT_TRUE(w.property("customWnd").toBool());
    EXPECT_TRUE(w.isInitialized());
    EXPECT_EQ(w.agentState(), 0);
    EXPECT_EQ(w.stationState(), 0);
    EXPECT_EQ(w.scSessionState(), -1);
    EXPECT_EQ(w.auxReasonCode(), "0");

    struct Button {
        const char* objectName;
        const char* name;
        const char* accessible;
        bool checkable;
    };
    const Button buttons[] = {
        {"MainWindow_BtnContacts", "Contacts", "Contact list", false},
        {"MainWindow_BtnHistory", "History", "Call history", false},
        {"MainWindow_BtnFeatures", "Features", "Feature buttons", false},
        {"MainWindow_BtnDialPad", "Dialpad", "DialPad", false},
        {"MainWindow_BtnStatsConsole", "StatsConsole", "Stats Console", false},
        {"MainWindow_BtnMediaQuality", "Quality4", "Call Details", false},
        {"MainWindow_BtnBrowser", "Browser", "Open a web browser", false},
        {"MainWindow_BtnMWI", "NoMessage", "Access voicemail", true},
        {"MainWindow_BtnRemoteMicrophone", "RemoteMicSync", "Remote Microphone unmuted", true},
        {"MainWindow_BtnMicrophone", "Microphone", "Microphone unmuted", true},
        {"MainWindow_BtnSpeaker", "VolumeHigh", "Volume control, on", true},
        {"m_pBtnError", "ShowError", "View active alerts", false},
        {"m_pChkHideDock", "HideDock", nullptr, true},
    };
    for (const Button& row : buttons) {
        auto* button = Child<QToolButton>(row.objectName);
        ASSERT_NE(button, nullptr) << row.objectName;
        EXPECT_EQ(button->property("name").toString(), row.name) << row.objectName;
        // A null accessible name means the row makes no claim about it, as for the dock toggle.
        if (row.accessible) {
            EXPECT_EQ(button->accessibleName(), row.accessible) << row.objectName;
        }
        EXPECT_EQ(button->isCheckable(), row.checkable) << row.objectName;
    }
    // isHidden() is asked, not isVisible(): the window was never shown, so isVisible() would be
    // false for all its children, while isHidden() tells which were hidden themselves.
    EXPECT_TRUE(Child("m_pBtnError")->isHidden()) << "hidden at start";
    EXPECT_TRUE(Child("MainWindow_BtnMWI")->isHidden()) << "setting 772 is 0";
    EXPECT_FALSE(Child("MainWindow_BtnStatsConsole")->isEnabled()) << "the station is not signed in";
    EXPECT_NE(w.findChild<QObject*>("MainWindow_SystemTrayIcon"), nullptr);
    EXPECT_NE(Child("AgentStationNumbersWidget"), nullptr);

    struct Entry {
        const char* suffix;
        bool enabled;
        bool visible;
    };
    const Entry entries[] = {
        {"ActAgentStationNumbers", true, true},
        // Offline with the station signed out: no agent entry shows.
        {"ActAgentRegister", false, false},
        {"ActAgentReady", false, false},
        {"ActAgentACW", false, false},
        {"ActAgntAUX", false, false},
        {"ActMenuAUX", false, false},
        {"ActDoNotDisturb", false, false},
        {"ActRegister", true, true},
        {"ActPRVLogout", false, false}, // a hidden action counts as disabled
        {"ActAgntLogout", false, false},
        {"ActMenuLogout", false, false},
        {"ActLogout", false, false},
        {"ActLogsSaveAs", true, true},
        {"ActMute", false, false},
        {"ActCollapsed", true, true},
        {"ActAlwaysOnTop", true, true},
        {"ActHideInterface", true, true},
        {"ActResetWindow", true, true},
        {"ActConfiguration", true, true},
        {"ActAbout", true, true},
        {"ActQuitAction", true, true},
    };
    for (const Entry& row : entries) {
        QAction* action = Action(row.suffix);
        // An assertion, since the next lines use the pointer; the suffix in the message tells
        // which row ended the test.
        ASSERT_NE(action, nullptr) << row.suffix;
        EXPECT_EQ(action->isEnabled(), row.enabled) << row.suffix;
        EXPECT_EQ(action->isVisible(), row.visible) << row.suffix;
    }
    EXPECT_EQ(Action("ActAgentRegister")->text(), "Sign In Agent: waiting for features...");
    EXPECT_FALSE(Action("ActHideInterface")->isChecked()) << "setting 724 is true by default";
    EXPECT_FALSE(Action("ActCollapsed")->isChecked());
    // The quit action also belongs to the window itself, not just to a menu.
    EXPECT_TRUE(w.actions().contains(Action("ActQuitAction")));
}

// The setting is stored before the window is made, and the spies are attached between construction
// and Initialize(), so signals sent during Initialize() are caught. The hide entry must come out
// checked without its signal, otherwise listeners would take the start for a user's click.
TEST_F(MainWindowTest, HiddenAtStartWhenSetting724IsFalse)
{
    Set(724, 0);
    CWEQMainWindow& w = Make(false);
    QSignalSpy initialised(&w, &CWEQMainWindow::mainWindowInitialized);
    QSignalSpy hide(&w, &CWEQMainWindow::actHideInterfaceChecked);
    w.Initialize();
    EXPECT_EQ(initialised.count(), 1);
    EXPECT_TRUE(Action("ActHideInterface")->isChecked());
    EXPECT_EQ(hide.count(), 0);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, TwelveKeyStrokeCommandsWithTheirDefaultKeys)
{
    CWEQMainWindow& w = Make();
    const struct {
        const char* name;
        int key;
    } rows[] = {
        {"RegisterAgent", Qt::CTRL + Qt::Key_R},  {"SaveLogsAs", Qt::CTRL + Qt::Key_S},
        {"Quit", Qt::CTRL + Qt::Key_Q},           {"PRVLogout", Qt::CTRL + Qt::Key_K},
        {"StationLogout", Qt::CTRL + Qt::Key_L},  {"ListenMailbox", Qt::ALT + Qt::Key_M},
        {"Mute", Qt::CTRL + Qt::Key_M},           {"VolumeUp", Qt::CTRL + Qt::Key_Plus},
        {"VolumeDown", Qt::CTRL + Qt::Key_Minus}, {"ReadyMode", Qt::ALT + Qt::Key_R},
        {"ACWMode", Qt::ALT + Qt::Key_A},         {"VolumeOnOff", Qt::CTRL + Qt::Key_Equal},
    };
    // Keyed by name, so the size below counts distinct names and the rows can be looked up in any
    // order.
    QMap<QString, Command*> commands;
    for (Command* command : KeyStrokes::instance()->commands())
        commands[command->name()] = command;
    EXPECT_EQ(commands.size(), 12);
    for (const auto& row : rows) {
        // Must stop the test when it fails: operator[] on a missing key would insert a null
        // command, and the next line would use it.
        ASSERT_TRUE(commands.contains(row.name)) << row.name;
        EXPECT_EQ(commands[row.name]->keySequence(), row.key) << row.name;
    }
    // What a few of them fire.
    QSignalSpy quit(&w, &CWEQMainWindow::actQuitClicked);
    QSignalSpy mailbox(&w, &CWEQMainWindow::btnMWIClicked);
    QSignalSpy logs(&w, &CWEQMainWindow::actSaveLogsClicked);
    // These triggers go straight to the commands' actions and leave the keyboard out; real key
    // presses are tested separately below.
    commands["Quit"]->target()->trigger();
    commands["ListenMailbox"]->target()->trigger();
    commands["SaveLogsAs"]->target()->trigger();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(mailbox.count(), 1);
    EXPECT_EQ(logs.count(), 1);
    // changeVolume sets an absolute value, while each key stroke moves it by 5: 100 up to 105,
    // then down twice to 95.
    w.changeVolume(100);
    commands["VolumeUp"]->target()->trigger();
    EXPECT_EQ(w.volume(), 105);
    commands["VolumeDown"]->target()->trigger();
    commands["VolumeDown"]->target()->trigger();
    EXPECT_EQ(w.volume(), 95);
}

// A key press on the window, or one that a child widget leaves alone,
// runs the key-stroke command of its key; the commands of other windows
// are reached the same way.
TEST_F(MainWindowTest, KeyPressesReachTheKeyStrokeCommands)
{
    CWEQMainWindow& w = Make();
    // This action is added to no widget, so Qt's own shortcut handling cannot fire it. Only the
    // window passing the key on to the key-stroke commands can.
    QAction other;
    QSignalSpy otherTriggered(&other, &QAction::triggered);
    KeyStrokes::instance()->addCommand("MakeCall", "Make Call", Qt::CTRL + Qt::Key_N, &other);
    QSignalSpy quit(&w, &CWEQMainWindow::actQuitClicked);
    QSignalSpy mailbox(&w, &CWEQMainWindow::btnMWIClicked);
    // Any tool button will do, as long as it ignores these keys and the press travels up to the
    // window.
    auto* child = w.findChild<QToolButton*>();
    ASSERT_NE(child, nullptr);

    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(child, Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(child, Qt::Key_N, Qt::ControlModifier);
    // Exactly one each: a press that passes through both the child and the window must not run its
    // command twice.
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(mailbox.count(), 1);
    EXPECT_EQ(otherTriggered.count(), 1);
}

// A stored 0, 0 counts as unset and centres the window: (1280 - 595) / 2 = 342 and (1000 - 57) / 2
// = 471, both rounded down. If just one of the two is 0, the place is used as stored. With no
// screen to centre on, it falls back to 100, 100.
TEST(WindowPlacement, StartPositionTable)
{
    const QList<QRect> oneScreen = {QRect(0, 0, 1280, 1000)};
    const QSize window(595, 57);
    const struct {
        const char* name;
        int x, y;
        QList<QRect> screens;
        QPoint expected;
    } rows[] = {
        {"unset: centred, integer division", 0, 0, oneScreen, QPoint(342, 471)},
        {"x 0, y set: as stored", 0, 40, oneScreen, QPoint(0, 40)},
        {"stored", 300, 200, oneScreen, QPoint(300, 200)},
        {"unset, no screen", 0, 0, {}, QPoint(100, 100)},
        {"unset: the first screen", 0, 0, {QRect(1280, 0, 801, 600), QRect(0, 0, 1280, 1000)}, QPoint(103, 271)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WindowPlacement::StartPosition(row.x, row.y, row.screens, window), row.expected) << row.name;
}

// More than 10 px of the window's width must be on a screen. At x = -584 the window reaches -584 +
// 595 = 11 px into it and counts as shown; at -585 it is 10 px and does not. The count limits how
// many screens of the list are looked at, so with 1 a window on the second is off screen although
// the list still holds that screen, and with 0 nothing is shown.
TEST(WindowPlacement, OnlyTheOuterBorderOnAScreenCountsAsOffScreen)
{
    const QList<QRect> screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)};
    const struct {
        const char* name;
        QRect window;
        int count;
        bool shown;
    } rows[] = {
        {"inside", QRect(100, 100, 595, 57), 2, true},
        {"11 px on the screen", QRect(-584, 100, 595, 57), 2, true},
        {"10 px on the screen", QRect(-585, 100, 595, 57), 2, false},
        {"on the second screen", QRect(1400, 100, 595, 57), 2, true},
        {"the second screen gone", QRect(1400, 100, 595, 57), 1, false},
        {"no screen", QRect(100, 100, 595, 57), 0, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WindowPlacement::ShownOnAScreen(row.window, screens, row.count), row.shown) << row.name;
}

// The area ends at 30 + 770 = 800 down and 1280 across. A frame that passes an edge is moved and
// keeps its size: 349 + 539 = 888 is too low, so it goes up to 800 - 539 = 261, and 900 + 698 is
// too far right, so it goes to 1280 - 698 = 582. Only a frame taller than the area is cut, here
// from 900 to 770.
TEST(WindowPlacement, AFrameLeavingTheAvailableAreaIsMovedBackIntoIt)
{
    const QRect area(0, 30, 1280, 770);
    const struct {
        const char* name;
        QRect frame;
        QRect expected;
    } rows[] = {
        {"inside", QRect(100, 100, 698, 539), QRect(100, 100, 698, 539)},
        {"past the bottom: up", QRect(341, 349, 698, 539), QRect(341, 261, 698, 539)},
        {"past the right: left", QRect(900, 100, 698, 200), QRect(582, 100, 698, 200)},
        {"above the top: down", QRect(100, 0, 698, 200), QRect(100, 30, 698, 200)},
        {"taller than the area: cut, at its top", QRect(341, 349, 698, 900), QRect(341, 30, 698, 770)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WindowPlacement::InsideArea(row.frame, area), row.expected) << row.name;
}

TEST_F(MainWindowTest, StartPlacementOnTheRealScreens)
{
    CWEQMainWindow& w = Make();
    const QRect available = QGuiApplication::screens().first()->availableGeometry();
    // With no stored place the window is centred by the available area of the first screen, half
    // of what the window leaves free on each side.
    EXPECT_EQ(w.pos(), QPoint((available.width() - w.width()) / 2, (available.height() - w.height()) / 2));

    // The place is stored before the next window is made, which reads it. At x = -5000 no part of
    // the window can reach an ordinary screen, so the off-screen rule takes over; it centres on
    // the primary screen's full geometry, not on its available area.
    Set(720, -5000);
    Set(721, 40);
    CWEQMainWindow& offScreen = Make();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(offScreen.geometry().center(), screen.center()) << "a window no screen shows is centred";
}

// The stored place is the window's own corner once it is shown, however
// wide the frame the platform puts around it.
TEST_F(MainWindowTest, TheStoredPlaceIsTheShownWindowsOwnCorner)
{
    Set(720, 20);
    Set(721, 30);
    CWEQMainWindow& w = Make();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Without a frame, frame corner and window corner would be the same point and the check below
    // could not tell them apart.
    ASSERT_NE(w.frameGeometry(), w.geometry()) << "the platform drew no frame";
    // geometry() leaves the frame out, whereas pos() would give the frame's corner.
    EXPECT_EQ(w.geometry().topLeft(), QPoint(20, 30));
}

TEST_F(MainWindowTest, ResetNarrowsAWindowWiderThanTheScreen)
{
    CWEQMainWindow& w = Make();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Lifts the minimum width, so that it cannot keep the reset from narrowing the window.
    w.setMinimumWidth(0);
    w.resize(screen.width() + 300, 200);
    w.onResetWindow();
    EXPECT_EQ(w.width(), screen.width());
    EXPECT_EQ(w.geometry().center(), screen.center());
}

// The rows in turn: nothing, minimise, hide to the tray, ask to quit. Quitting is only a signal
// here, so the close event is refused in that case too. The row for the default has to stay first:
// a stored action remains for the rounds after it, and the default could no longer be seen.
TEST_F(MainWindowTest, CloseActions)
{
    // Hiding to the tray needs a tray. Where there is none, action 1 is expected to minimise, so
    // the same table holds on either kind of desktop.
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    const struct {
        int action;
        bool minimised;
        bool hidden;
        bool quit;
    } rows[] = {
        {-1, false, false, false},
        {0, true, false, false},
        {1, !tray, tray, false},
        {2, false, false, true},
    };
    for (const auto& row : rows) {
        // The installed default (-1) leaves the window as it is.
        if (row.action != -1)
            Set(834, row.action);
        CWEQMainWindow& w = Make();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QSignalSpy quit(&w, &CWEQMainWindow::actQuitClicked);
        QSignalSpy hide(&w, &CWEQMainWindow::actHideInterfaceChecked);
        // close() returns false when the window ignores the close event.
        EXPECT_FALSE(w.close()) << "the close is always ignored, action " << row.action;
        EXPECT_EQ(w.isMinimized(), row.minimised) << row.action;
        EXPECT_EQ(Action("ActHideInterface")->isChecked(), row.hidden) << row.action;
        EXPECT_EQ(hide.count(), row.hidden ? 1 : 0) << row.action;
        EXPECT_EQ(quit.count(), row.quit ? 1 : 0) << row.action;
    }
}

TEST_F(MainWindowTest, CollapseTakesOverAlwaysOnTopAndExpandGivesItBack)
{
    CWEQMainWindow& w = Make();
    w.show();
    QAction* onTop = Action("ActAlwaysOnTop");
    QAction* hide = Action("ActHideInterface");
    QAction* collapsed = Action("ActCollapsed");
    {
        // Checks the entry without its signal, so nothing reacts to it yet. The blocker ends with
        // the braces, before the collapse, so a signal sent by the collapse itself would still be
        // counted.
        const QSignalBlocker blocker(hide);
        hide->setChecked(true);
    }
    QSignalSpy hideSignal(&w, &CWEQMainWindow::actHideInterfaceChecked);
    QSignalSpy collapsedSignal(&w, &CWEQMainWindow::actCollapsedModeChecked);
    collapsed->setChecked(true);
    EXPECT_FALSE(hide->isChecked());
    EXPECT_EQ(hideSignal.count(), 0) << "unchecked without a signal";
    // Collapsed mode forces always-on-top and greys both entries out, so the user cannot change
    // them until the window is expanded.
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_FALSE(onTop->isEnabled());
    EXPECT_FALSE(hide->isEnabled());
    // The tool bar stands in for the window: it is shown where the window was, and the window is
    // hidden.
    EXPECT_TRUE(w.toolBar()->isVisible());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.toolBar()->pos(), w.pos());
    EXPECT_EQ(collapsedSignal.count(), 1);

    collapsed->setChecked(false);
    EXPECT_FALSE(onTop->isChecked()) << "back to what it was";
    EXPECT_TRUE(onTop->isEnabled());
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_FALSE(w.toolBar()->isVisible());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, CollapsingTheDockPanelShrinksToTheMinimumHeight)
{
    CWEQMainWindow& w = Make();
    w.setDockVisible(true);
    // Makes the window higher than it needs to be, so that there is something to shrink.
    w.resize(w.width(), 400);
    const int width = w.width();
    w.setDockVisible(false);
    // isVisibleTo() asks whether the panel would show if the window did; the window itself is
    // never shown in this test.
    EXPECT_FALSE(w.dockManager()->isVisibleTo(&w));
    EXPECT_EQ(w.height(), w.minimumHeight());
    EXPECT_EQ(w.width(), width);
    auto* toggle = Child<QToolButton>("m_pChkHideDock");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->accessibleName(), "Open additional tools, panel collapsed");
    EXPECT_TRUE(Child("m_pBottomBar")->isHidden());
    const int collapsedHeight = w.height();
    w.setDockVisible(true);
    EXPECT_EQ(w.height(), collapsedHeight) << "expanding does not grow it";
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->accessibleName(), "Open additional tools, panel expanded");
    EXPECT_FALSE(Child("m_pBottomBar")->isHidden());
}

// With the dock panel folded the window is as high as its rows: a call
// panel growing for its conference entry makes it higher, and the entry
// closing and the call ending give the room back.
TEST_F(MainWindowTest, WithTheDockPanelFoldedTheWindowFollowsItsCallPanelsDown)
{
    CWEQMainWindow& w = Make();
    auto* panels = new CallPanelContainer(&locks, &w);
    panels->setupUIWidgets();
    panels->disableNewCallDialing(false, CallPanelContainer::kPanelCount);
    w.setCallPanelContainer(panels);
    w.setDockVisible(false);
    w.show();
    // Size changes arrive through the event loop, so this polls for up to two seconds. The height
    // is passed by value: a minimumSizeHint() given to it is read once, before the wait, and stays
    // the target.
    const auto settled = [&w](int height) { return QTest::qWaitFor([&] { return w.height() == height; }, 2000); };
    ASSERT_TRUE(settled(w.minimumSizeHint().height()));
    const int idle = w.height();

    SessionDetails call(20, 1);
    call.callState = kCallStateActive;
    call.displayName = "Ada Lovelace";
    panels->updateSession(call, nullptr, false, SOInfo());
    ASSERT_TRUE(settled(w.minimumSizeHint().height()));
    const int connected = w.height();
    CallPanel* line = nullptr;
    // One call is active, so one panel matches. The loop searches by state instead of assuming
    // which panel took the call.
    for (CallPanel* panel : panels->panels())
        if (panel->faceState() == kCallStateActive)
            line = panel;
    ASSERT_NE(line, nullptr);
    line->findChild<QToolButton*>("CallPanel_ConferenceBtn")->click();
    // Only "higher" is asked here, as the entry's own height does not matter. The way back is
    // checked exactly, against the heights noted before the entry and before the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.height() > connected; }, 2000)) << "the entry makes room";
    line->onCancelConferenceClicked();
    EXPECT_TRUE(settled(connected)) << w.height() << " px high, " << connected << " before the entry opened";

    // The call is set to idle before it is removed, so the container is handed a session that has
    // ended.
    call.callState = kCallStateIdle;
    panels->removeSession(call);
    EXPECT_TRUE(settled(idle)) << w.height() << " px high, " << idle << " before the call";
}

TEST_F(MainWindowTest, AllSevenViewButtonsLockedHideTheBottomBarForGood)
{
    // The locks are in place before the window is made, so it has to apply them while it is set
    // up.
    locks.onPRVDisabledContolAdded({"MainWindow_BtnContacts", "MainWindow_BtnHistory", "MainWindow_BtnFeatures",
                                    "MainWindow_BtnDialPad", "MainWindow_BtnStatsConsole", "MainWindow_BtnMediaQuality",
                                    "MainWindow_BtnBrowser"});
    CWEQMainWindow& w = Make();
    EXPECT_TRUE(Child("m_pBottomBar")->isHidden());
    EXPECT_TRUE(Child("m_pChkHideDock")->isHidden());
    // Opening the dock panel normally shows the bar again; with all its view buttons locked it
    // must stay hidden, as must the toggle.
    w.setDockVisible(true);
    EXPECT_TRUE(Child("m_pBottomBar")->isHidden());

    // One view left: the bar stays.
    locks.onPRVDisabledContolAdded({"MainWindow_BtnContacts"});
    // The new list replaces the seven earlier locks, otherwise the bar would still be hidden. The
    // second window is made under that list, with only the contacts button locked.
    Make();
    EXPECT_FALSE(Child("m_pBottomBar")->isHidden());
    EXPECT_FALSE(Child("MainWindow_BtnContacts")->isEnabled());
}

TEST_F(MainWindowTest, ErrorPopUpOpensUnderTheErrorButton)
{
    CWEQMainWindow& w = Make();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* error = Child<QToolButton>("m_pBtnError");
    // The button is hidden at start, so it is shown by hand. The zero wait then lets the event
    // loop lay it out before its position is used.
    error->show();
    QTest::qWait(0);
    w.errorPopUp()->setErrorText("Server unreachable");
    error->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.errorPopUp()));
    // The button's last pixel inside, hence the - 1. QRect::topRight() also names a pixel inside
    // the frame, so the two compare directly: the same right edge, with the pop-up's top 2 px
    // below the button's last row.
    const QPoint corner = error->mapToGlobal(QPoint(error->width() - 1, error->height() - 1));
    EXPECT_EQ(w.errorPopUp()->frameGeometry().topRight(), corner + QPoint(0, 2));
}

TEST_F(MainWindowTest, SingleWindowChildByKind)
{
    CWEQMainWindow& w = Make();
    EXPECT_FALSE(w.hasSingleWindowChild(0, false));
    // The window is the box's parent and deletes it, so the test does not.
    auto* box = new CCustomMessageBox(3, &w);
    EXPECT_FALSE(w.hasSingleWindowChild(0, false)) << "without the property";
    box->setProperty("singleWindow", true);
    // With false as second argument the kind is ignored, and 0 finds the box of kind 3. With true
    // the kind must match, so 3 finds it and 2 does not. A box without the property is never
    // counted.
    EXPECT_TRUE(w.hasSingleWindowChild(0, false));
    EXPECT_TRUE(w.hasSingleWindowChild(3, true));
    EXPECT_FALSE(w.hasSingleWindowChild(2, true));
}

TEST_F(MainWindowTest, ViewButtonsAndMenuEntriesReachTheirSignals)
{
    CWEQMainWindow& w = Make();
    // This button is disabled until the station is signed in, and click() on a disabled button
    // does nothing.
    Child("MainWindow_BtnStatsConsole")->setEnabled(true);
    const struct {
        const char* control;
        void (CWEQMainWindow::*signal)();
    } rows[] = {
        {"MainWindow_BtnContacts", &CWEQMainWindow::btnContactsClicked},
        {"MainWindow_BtnHistory", &CWEQMainWindow::btnHistoryClicked},
        {"MainWindow_BtnFeatures", &CWEQMainWindow::btnFeatureButtonsClicked},
        {"MainWindow_BtnDialPad", &CWEQMainWindow::btnDialpadClicked},
        {"MainWindow_BtnStatsConsole", &CWEQMainWindow::btnStatsConsoleClicked},
        {"MainWindow_BtnMediaQuality", &CWEQMainWindow::btnMediaQualityClicked},
        {"MainWindow_BtnBrowser", &CWEQMainWindow::btnBrowserClicked},
        {"MainWindow_ActAgentRegister", &CWEQMainWindow::actRegisterClicked},
        {"MainWindow_ActRegister", &CWEQMainWindow::actRegisterClicked},
        {"MainWindow_ActConfiguration", &CWEQMainWindow::actConfigurationClicked},
        {"MainWindow_ActLogsSaveAs", &CWEQMainWindow::actSaveLogsClicked},
        {"MainWindow_ActAbout", &CWEQMainWindow::actAboutClicked},
        {"MainWindow_ActQuitAction", &CWEQMainWindow::actQuitClicked},
        {"MainWindow_ActResetWindow", &CWEQMainWindow::actResetWindowPositionClicked},
    };
    for (const auto& row : rows) {
        // A new spy for each row, because two register entries share one signal; each of them has
        // to send it exactly once.
        QSignalSpy spy(&w, row.signal);
        // The name is tried as a button first and then as an action, so one table serves both. An
        // unknown name is reported and the remaining rows still run.
        if (auto* button = w.findChild<QToolButton*>(row.control))
            button->click();
        else if (auto* action = w.findChild<QAction*>(row.control))
            action->trigger();
        else
            ADD_FAILURE() << "no " << row.control;
        EXPECT_EQ(spy.count(), 1) << row.control;
    }
    QSignalSpy logout(&w, &CWEQMainWindow::actAgentLogoutClicked);
    // Sign-out is disabled while no agent is signed in, so it is enabled by hand. Its signal
    // carries a reason code as text, and the plain entry sends "-1".
    Action("ActAgntLogout")->setEnabled(true);
    Action("ActAgntLogout")->trigger();
    ASSERT_EQ(logout.count(), 1);
    EXPECT_EQ(logout.at(0).at(0).toString(), "-1") << "no reason code";
}

TEST_F(MainWindowTest, VolumeAndSpeaker)
{
    // The stored volume has to reach both the window and its tool bar, and the speaker's icon
    // follows it: 150 shows the medium one.
    Set(728, 150);
    CWEQMainWindow& w = Make();
    EXPECT_EQ(w.volume(), 150);
    EXPECT_EQ(w.toolBar()->volume(), 150);
    EXPECT_EQ(Child("MainWindow_BtnSpeaker")->property("name").toString(), "VolumeMed");
    // A value below the range is held at 0, and reaching 0 also checks the speaker button and
    // changes its icon to the muted one.
    w.changeVolume(-20);
    EXPECT_EQ(w.volume(), 0);
    EXPECT_TRUE(Child<QToolButton>("MainWindow_BtnSpeaker")->isChecked()) << "a volume of 0 mutes";
    EXPECT_EQ(Child("MainWindow_BtnSpeaker")->property("name").toString(), "VolumeOff");
}

} // namespace

namespace {

TEST_F(MainWindowTest, WithoutATrayHideInterfaceMinimisesAndBalloonsAreKept)
{
    CWEQMainWindow& w = Make();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSignalSpy hide(&w, &CWEQMainWindow::actHideInterfaceChecked);
    Action("ActHideInterface")->trigger();
    // The outcome depends on the desktop the test runs on. With a tray the hide signal goes out.
    // Without one a hidden window could not be brought back from there, so the window is
    // minimised, the entry is unchecked again and no signal is sent.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_EQ(hide.count(), 1);
    } else {
        EXPECT_EQ(hide.count(), 0) << "the window is not hidden for good";
        EXPECT_FALSE(Action("ActHideInterface")->isChecked());
        EXPECT_TRUE(w.isMinimized());
    }
    // The title and text are kept as a pair whether or not a tray can show the balloon, so this
    // check holds on both kinds of desktop.
    w.showMessage("Qelto Agent", "Call ringing...");
    EXPECT_EQ(w.lastTrayMessage(), QStringList({"Qelto Agent", "Call ringing..."}));
}

} // namespace
