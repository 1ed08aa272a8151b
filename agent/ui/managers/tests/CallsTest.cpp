// The call and audio handlers of both managers over the real windows,
// control layer and bridge: the tray's ringing blink and the quality
// monitor, the DTMF codes, the dial pad's one receiver and the idle line it
// types into, the service-observing guards, call appearances, the line
// menu's entries, the greeting's mute, voice mail and the audio errors.
#include "agent/ui/managers/tests/StationCallsTesting.h"

#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/DynamicEditableComboBox.h"
#include "agent/widgets/FocusButtons.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/AppLogFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using StationCallsTesting::KeySink;
using StationCallsTesting::StationCallsTest;

// Setting ids. The tests hand them to ScopedParameter, Set or SetText, in the cases below before
// the handler that depends on the value runs.
constexpr int32_t kCallsSignaling = 1;
constexpr int32_t kCallsLoginMode = 169;
constexpr int32_t kVoiceMail = 773;
constexpr int32_t kStoredVolume = 728;
constexpr int32_t kUnmuteAfterGreeting = 833;
// The manager's own trace of a dial-pad key (the line it hands the key to
// traces the key too).
const char kManagerKeyTrace[] = "UIManager::onHandleDialpadClick";

// Builds the details a session report carries. The line is 0 in each of them, so the panel a call
// lands on follows from the managers' own choice and not from these details.
SessionDetails Session(int callId, int callState)
{
    SessionDetails details(callId, 0);
    details.callState = callState;
    return details;
}

// Counts matches that do not overlap: "aa" is found twice in "aaaa", at 0 and 2. The part must not
// be empty, because the search resumes behind the match by the part's length and would stay at the
// same place for good.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Takes one tray through a whole life of two overlapping calls. The handlers are called directly,
// and the fake extension is set up before each call so that the control layer already agrees with
// what the report says.
TEST_F(StationCallsTest, RingingBlinksUntilACallConnectsAndTheLastSessionLeavesTheTrayIdle)
{
    // Both states count as connected and must stop the blink alike; each gets a new manager, so
    // nothing of the first pass carries over.
    for (const int connected : {4, 14}) {
        SCOPED_TRACE(connected);
        auto& made = MakeRecording();
        CWEQMainWindow& window = *made.mainWindow();
        components.extension->AddSession(5);
        made.onAddSession(Session(5, 2));
        EXPECT_EQ(window.trayIcon()->toolTip(), "Call ringing...");
        ASSERT_TRUE(window.callStateTimer()->isActive());
        EXPECT_EQ(window.callStateTimer()->interval(), 500);

        made.onUpdateSession(Session(5, connected));
        // Connecting stops the timer but leaves the ring icon showing. The normal icon comes back
        // only when the last session goes, which is checked at the end of the pass.
        EXPECT_FALSE(window.callStateTimer()->isActive());
        EXPECT_EQ(window.trayIconShown(), window.trayRingIcon());
        EXPECT_TRUE(WEQAMediaQualityAdaptor::Instance()->isMonitoring());

        // A second call rings while the first leaves: the blink goes on.
        components.extension->AddSession(6);
        made.onAddSession(Session(6, 2));
        // Set before the removal of call 5: the blink may go on only because another call still
        // rings at that moment, not because the removal left the timer alone.
        components.extension->fake.ringing = true;
        made.onRemoveSession(Session(5, 7));
        EXPECT_TRUE(window.callStateTimer()->isActive());

        components.extension->fake.ringing = false;
        // With neither a ringing call nor a session left, removing call 6 is the removal of the
        // last one. That stops the blink and the quality monitor and resets the icon and tooltip.
        components.extension->fake.sessions.clear();
        made.onRemoveSession(Session(6, 7));
        EXPECT_FALSE(window.callStateTimer()->isActive());
        EXPECT_EQ(window.trayIconShown(), window.trayNormalIcon());
        EXPECT_EQ(window.trayIcon()->toolTip(), "Qelto Agent");
        EXPECT_FALSE(WEQAMediaQualityAdaptor::Instance()->isMonitoring());
    }
}

// Sends the keys 0 to 13 and compares the complete lists, so that a tone or button press for key
// 12 or 13 would fail the test as surely as a missing one.
TEST_F(StationCallsTest, DtmfKeysGiveToneTwentyThreePlusKeyAndBackspaceAndEnterNothing)
{
    const TestConfig::ScopedParameter signaling(kCallsSignaling, 1); // H.323: the station's button is pressed
    auto& made = MakeRecording();
    for (int key = 0; key <= 13; ++key)
        made.onDTMFButtonEntered(UIKeys(key));
    std::vector<std::string> buttons;
    std::vector<int> tones;
    // The expected values follow from the key's number: key 0 gives button 19 and tone 23, key 11
    // gives button 30 and tone 34. Two of the results are checked again as plain numbers below,
    // apart from this arithmetic.
    for (int key = 0; key <= 11; ++key) {
        buttons.push_back("PressButton(" + std::to_string(19 + key) + ")");
        tones.push_back(23 + key);
    }
    EXPECT_EQ(CallsOf("PressButton"), buttons);
    EXPECT_EQ(dtmf.played, tones);
    EXPECT_EQ(tones[10], 33);
    EXPECT_EQ(buttons[11], "PressButton(30)");
}

// Keys go either to the panel that grabbed them or to the manager. The panel's share is read from
// the sink, the manager's from its trace in the log.
TEST_F(StationCallsTest, DialPadKeysGoToOneReceiverAtATime)
{
    auto& made = MakeRecording();
    // The pad is looked for among the window's children first and then by its wiring name, so the
    // test does not depend on where the pad is parented.
    auto* dialPad = made.mainWindow()->window()->findChild<DialPad*>();
    if (!dialPad)
        dialPad = qobject_cast<DialPad*>(made.wiringEnd("dialPad"));
    ASSERT_NE(dialPad, nullptr);
    auto* two = dialPad->findChild<QToolButton*>("m_pBtn2");
    ASSERT_NE(two, nullptr);
    KeySink panel;

    // The same receiver grabs twice on purpose. If the second grab added a second connection, one
    // click would reach the sink as 2, 2 instead of a single 2.
    made.onGrabDialPadInput(&panel, true);
    made.onGrabDialPadInput(&panel, true);
    // The log already holds text from before, so only what is written after this position counts.
    size_t logStart = AppLogFolder::Text().size();
    two->click();
    EXPECT_EQ(panel.keys, std::vector<int>{2});
    EXPECT_EQ(Occurrences(AppLogFolder::Text().substr(logStart), kManagerKeyTrace), 0u);

    // A release by the panel and one without a receiver come in a row. The manager must end up
    // connected once: no trace below would mean the keys are lost, two would mean each key is
    // handled twice.
    made.onGrabDialPadInput(&panel, false);
    made.onGrabDialPadInput(nullptr, false);
    logStart = AppLogFolder::Text().size();
    two->click();
    EXPECT_EQ(panel.keys.size(), 1u);
    EXPECT_EQ(Occurrences(AppLogFolder::Text().substr(logStart), kManagerKeyTrace), 1u);
}

// The dial pad's digits reach the number box of the idle line without a
// click into it, and again after a call on that line has ended.
TEST_F(StationCallsTest, DialPadDigitsReachTheIdleLinesNumberBox)
{
    auto& made = MakeRecording();
    // The station state has to be set before the count arrives, because the count decides about
    // dialing only while the station is registered.
    layer->m_stationState = 1;
    made.onCallAppearancesCountUpdated(3, true);
    CWEQMainWindow* window = made.mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* dialPad = qobject_cast<DialPad*>(made.wiringEnd("dialPad"));
    auto* container = qobject_cast<CallPanelContainer*>(made.wiringEnd("callPanels"));
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NE(container, nullptr);
    // Takes digits and "*" only. Each character is turned into a button name, such as "7" into
    // m_pBtn7, and the button found is clicked without a check, so a character with no such button
    // must not be passed.
    const auto press = [dialPad](const QString& keys) {
        for (const QChar key : keys)
            dialPad->findChild<QToolButton*>(key == '*' ? QString("m_pBtnStar") : "m_pBtn" + QString(key))->click();
    };
    const auto numberBox = [](CallPanel* panel) {
        return panel->findChild<CCustomEditableComboBox*>("m_pInputNumberBox")->comboBox()->lineEdit();
    };
    CallPanel* first = container->panels().at(0);

    // The number is built in steps: "20*" loses its star to the backspace, "00" makes it 2000, and
    // Dial sends exactly that from the first line.
    press("20*");
    EXPECT_EQ(numberBox(first)->text(), "20*");
    dialPad->findChild<QToolButton*>("m_pBtnBackspace")->click();
    press("00");
    dialPad->findChild<QToolButton*>("m_pBtnDial")->click();
    EXPECT_EQ(CallsOf("MakeCall"), std::vector<std::string>{"MakeCall(1,2000)"});

    // The call runs on the first line and ends: the keys went to that line
    // meanwhile, and they build the next number there again.
    components.extension->AddSession(5);
    // The states come in the order of an outgoing call, initiated and then active.
    for (const int state : {int(kCallStateInitiated), int(kCallStateActive)})
        made.onUpdateSession(Session(5, state));
    // Proves that the call really took the first line. Without this the check on "3001" could pass
    // on a line that had been idle all along.
    ASSERT_EQ(first->faceState(), kCallStateActive);
    made.onRemoveSession(Session(5, kCallStateIdle));
    ASSERT_EQ(first->faceState(), kCallStateIdle);
    press("3001");
    EXPECT_EQ(numberBox(first)->text(), "3001");

    // The focused idle line is the one typed into.
    CallPanel* second = container->panels().at(1);
    // Hands the keys back to the manager before the focus moves. The window is then made active,
    // since in Qt a widget holds the keyboard focus only in the active window.
    made.onGrabDialPadInput(nullptr, false);
    QApplication::setActiveWindow(window);
    numberBox(second)->setFocus();
    press("7");
    EXPECT_EQ(numberBox(second)->text(), "7");
}

// A key of the dial pad pressed while a call is up reaches the call (its
// tone is played, and no number box takes the digit): also after the focus
// reached an idle line's number box, which then asked for the keys, and
// while the line the call was dialled from does not show the call yet.
TEST_F(StationCallsTest, DialPadKeysInACallReachTheCall)
{
    const auto numberBox = [](CallPanel* panel) {
        return panel->findChild<CCustomEditableComboBox*>("m_pInputNumberBox")->comboBox()->lineEdit();
    };
    // Each case brings the window into a state in which the digit could wrongly end up in a number
    // box. The second does nothing after the dial, so the first line still has no report of call
    // 5.
    const struct {
        const char* name;
        // What happens between the call being up and the key; the line
        // whose number box must stay empty.
        std::function<CallPanel*(StationCallsTesting::RecordingUIManager&, CallPanelContainer&)> before;
    } cases[] = {
        {"the focus in an idle line's number box",
         [&](StationCallsTesting::RecordingUIManager& made, CallPanelContainer& container) {
             // The call takes the first line, then the second line's box gets the focus, which
             // makes it ask for the keys. The call has to win over that request.
             for (const int state : {int(kCallStateInitiated), int(kCallStateActive)})
                 made.onUpdateSession(Session(5, state));
             EXPECT_EQ(container.panels().at(0)->faceState(), kCallStateActive);
             CallPanel* idle = container.panels().at(1);
             numberBox(idle)->setFocus();
             return idle;
         }},
        {"the call's line not showing it yet", [&](StationCallsTesting::RecordingUIManager&,
                                                   CallPanelContainer& container) { return container.panels().at(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& made = MakeRecording();
        // The record of played tones belongs to the fixture and lives on between the cases; a tone
        // left from the first would break the exact comparison in the second.
        dtmf.played.clear();
        DialPad* dialPad = nullptr;
        CallPanelContainer* container = nullptr;
        // The helper fills both pointers through its parameters. A fatal failure inside it returns
        // only from the helper, so it is checked here before the pointers are used.
        ASSERT_NO_FATAL_FAILURE(ShowStationWindow(made, dialPad, container));
        // Dials 2000 from the first line, which makes that line the one the call belongs to before
        // any report of it arrives.
        for (const char* button : {"m_pBtn2", "m_pBtn0", "m_pBtn0", "m_pBtn0", "m_pBtnDial"})
            dialPad->findChild<QToolButton*>(button)->click();
        // The call is up: the control layer has it active.
        components.extension->AddSession(5);
        // The control layer's active call is what marks the call as up here; in the second case
        // nothing on the panels says so. The value -1, set at the end of the pass, means none.
        components.extension->fake.activeCallId = 5;

        CallPanel* idle = c.before(made, *container);
        dialPad->findChild<QToolButton*>("m_pBtn5")->click();
        // Key 5 gives tone 23 + 5 = 28. The list must hold that one tone, so a key delivered twice
        // fails as well.
        EXPECT_EQ(dtmf.played, std::vector<int>{28});
        EXPECT_EQ(numberBox(idle)->text(), "");
        // The fake outlives this manager. Left as it is, the next case would start with a call
        // already up and its dial would go wrong.
        components.extension->fake.activeCallId = -1;
        components.extension->fake.sessions.clear();
    }
}

// A dial from the first line that makes no call leaves the line free for
// any call: the next incoming call shows there, not on the second line.
TEST_F(StationCallsTest, ADialThatMakesNoCallLeavesItsLineFree)
{
    // Each row is a reason for Dial to make no call. Where the box is null the dial must fail
    // without asking anything, which is checked as an empty list of boxes.
    const struct {
        const char* name;
        const char* number;
        std::function<void(StationCallsTesting::RecordingUIManager&)> before;
        const char* box; // the error asked for, if any
    } cases[] = {
        {"no number", "", [](auto&) {}, "Please enter the number to dial"},
        {"no free line", "2000", [&](auto&) { components.extension->fake.freeLine = -1; },
         "Could not find a free line, maximum number of calls reached"},
        {"the station not signed in", "2000", [&](auto&) { layer->m_stationState = 0; }, nullptr},
        {"a service-observing session", "2000", [&](auto&) { recordingManagers.soMode = 2; }, nullptr},
        {"Dial pressed in a call on the line", "",
         [&](StationCallsTesting::RecordingUIManager& made) {
             // Here Dial is pressed with no number while call 5 is up on the line. Unlike the
             // first case it must not ask for a number.
             components.extension->AddSession(5);
             components.extension->fake.activeCallId = 5;
             for (const int state : {int(kCallStateRinging), int(kCallStateActive)})
                 made.onUpdateSession(Session(5, state));
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& made = MakeRecording();
        DialPad* dialPad = nullptr;
        CallPanelContainer* container = nullptr;
        ASSERT_NO_FATAL_FAILURE(ShowStationWindow(made, dialPad, container));
        for (const char* digit = c.number; *digit != '\0'; ++digit)
            dialPad->findChild<QToolButton*>(QString("m_pBtn") + *digit)->click();
        // Runs after the digits and before Dial, so the digits are typed into a normal idle line
        // and only the dial meets the obstacle.
        c.before(made);
        dialPad->findChild<QToolButton*>("m_pBtnDial")->click();
        EXPECT_TRUE(CallsOf("MakeCall").empty());
        std::vector<std::string> asked;
        for (const StationCallsTesting::Box& box : made.boxes)
            asked.push_back(box.text.toStdString());
        EXPECT_EQ(asked, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        // Only the case with a call gets here. The call is taken from the fake first and then
        // reported as gone, so that the first line is idle again before the next call comes.
        if (components.extension->fake.activeCallId == 5) {
            components.extension->fake.activeCallId = -1;
            components.extension->fake.sessions.clear();
            made.onRemoveSession(Session(5, kCallStateIdle));
        }

        // If the failed dial still held the first line, call 9 would show on the second. A panel
        // without a call reports the id -1.
        made.onAddSession(Session(9, kCallStateRinging));
        EXPECT_EQ(container->panels().at(0)->getCallerDetails().callId, 9);
        EXPECT_EQ(container->panels().at(1)->getCallerDetails().callId, -1);
        // Undoes what the cases changed in the fixture's fakes, so that the next one meets only
        // its own obstacle.
        components.extension->fake.freeLine = 1;
        recordingManagers.soMode = 0;
    }
}

// The line menu names the number its transfer and conference stand for.
TEST_F(StationCallsTest, TheLineMenuNamesTheNumberOfTransferAndConference)
{
    auto& made = MakeRecording();
    auto* container = qobject_cast<CallPanelContainer*>(made.wiringEnd("callPanels"));
    ASSERT_NE(container, nullptr);
    CallPanel* panel = container->panels().at(0);
    auto* menu = panel->findChild<QToolButton*>("m_pCallMenu")->menu();
    ASSERT_NE(menu, nullptr);
    // Emits the signal QMenu sends just before it opens, so whatever prepares the entries runs
    // without the menu being shown. Both texts are read after it, in the menu's order: transfer,
    // then conference.
    const auto texts = [menu] {
        emit menu->aboutToShow();
        return std::make_pair(menu->actions().at(0)->text(), menu->actions().at(1)->text());
    };
    EXPECT_EQ(texts(), std::make_pair(QString("Transfer to..."), QString("Conference with...")));
    // Changing the box's text alone is enough; the names are read again at the next opening, from
    // "Transfer to..." to "Transfer to 2000...".
    panel->findChild<CCustomEditableComboBox*>("m_pInputNumberBox")->comboBox()->setEditText("2000");
    EXPECT_EQ(texts(), std::make_pair(QString("Transfer to 2000..."), QString("Conference with 2000...")));
}

// The line menu of a connected call, opened and clicked as the agent does:
// Hold holds the call; "Transfer to..." opens the transfer entry, whose
// confirmation transfers the call to the number typed there.
TEST_F(StationCallsTest, TheLineMenuHoldsAndTransfersTheCall)
{
    auto& made = MakeRecording();
    auto* container = qobject_cast<CallPanelContainer*>(made.wiringEnd("callPanels"));
    ASSERT_NE(container, nullptr);
    CWEQMainWindow* window = made.mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    components.extension->AddSession(5);
    components.extension->fake.activeCallId = 5;
    // The manager chooses the panel, so the line is found by the state it shows and not by a fixed
    // place.
    for (const int state : {int(kCallStateInitiated), int(kCallStateActive)})
        made.onUpdateSession(Session(5, state));
    CallPanel* line = nullptr;
    for (CallPanel* panel : container->panels())
        if (panel->faceState() == kCallStateActive)
            line = panel;
    ASSERT_NE(line, nullptr);
    QMenu* menu = line->findChild<QToolButton*>("m_pCallMenu")->menu();
    // Uses popup() because it returns at once, where exec() would block until the menu closes. The
    // wait for exposure comes before the click, since the entry's place is needed from a menu that
    // is laid out.
    const auto choose = [&](const char* name) {
        menu->popup(line->mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* entry = line->findChild<QAction*>(name);
        ASSERT_TRUE(entry->isVisible() && entry->isEnabled()) << name;
        // Clicks the place of the entry instead of triggering the action, so the path through the
        // open menu is tested too.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    };

    choose("m_pActCallHold");
    EXPECT_EQ(CallsOf("HoldCall"), std::vector<std::string>{"HoldCall(5)"});

    choose("m_pActTransfer");
    auto* entry = line->findChild<CDynamicControlBox*>("m_pTransferControlBox");
    // Choosing the entry only opens the box; the transfer itself is sent by its right button, once
    // a number stands in it.
    ASSERT_TRUE(entry->isVisible());
    entry->comboBox()->comboBox()->setEditText("2001");
    entry->rightButton()->click();
    const std::vector<std::string> transfers = CallsOf("TransferCall");
    ASSERT_EQ(transfers.size(), 1u);
    // Checks the call's id at the start of the record and the number between commas, and leaves
    // the remaining arguments open.
    EXPECT_EQ(transfers[0].rfind("TransferCall(5,", 0), 0u) << transfers[0];
    EXPECT_NE(transfers[0].find(",2001,"), std::string::npos) << transfers[0];
}

// The main window's buttons of the docked dial pad and call details open
// their closed dock widgets (the windows themselves are never hidden, only
// their docks are); a second click leaves them open.
TEST_F(StationCallsTest, DialPadAndCallDetailsButtonsOpenTheirClosedDockWidgets)
{
    auto& made = MakeRecording();
    CWEQMainWindow* window = made.mainWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const struct {
        const char* button;
        const char* end;
    } cases[] = {{"MainWindow_BtnDialPad", "dialPad"}, {"MainWindow_BtnMediaQuality", "qualityWindow"}};
    // Pairs each button with the wiring name of the window it opens. The dock is then found by
    // that window's object name, so the two names must agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* shown = qobject_cast<QWidget*>(made.wiringEnd(c.end));
        ASSERT_NE(shown, nullptr);
        CDockWidget* dock = made.dockManager()->findDockWidget(shown->objectName());
        ASSERT_NE(dock, nullptr);
        // The dock has to be closed at the start, or the first click would prove nothing.
        ASSERT_TRUE(dock->isClosed());
        auto* button = window->findChild<QToolButton*>(c.button);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_FALSE(dock->isClosed());
        // A widget counts as visible in Qt only if its parents are shown as well, so this also
        // covers the dock and the main window, which is why the window was shown first.
        EXPECT_TRUE(shown->isVisible());
        button->click();
        EXPECT_FALSE(dock->isClosed());
    }
}

// Walks through one observing session: what it refuses, what it lets through, and what works again
// after it. Mode 2 stands for a running session here and 0 for none.
TEST_F(StationCallsTest, ServiceObservingBlocksAnswerAndNewCallsAndEndsWithTheDroppedCall)
{
    auto& made = MakeRecording();
    recordingManagers.soMode = 2;
    // The refusal has two parts, checked for each action: no request reaches the control layer,
    // and the tray message says why.
    made.onPerformTelephonyAction(5, -1, TA_ANSWER, QString(), false);
    EXPECT_TRUE(CallsOf("AnswerCall").empty());
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1),
              "Service Observing Error: To answer the call please close Service Observing session.");
    made.makeCall("2000", false);
    EXPECT_TRUE(CallsOf("MakeCall").empty());
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1),
              "Service Observing Error: Unable to initiate a new call at the current moment due to a Service "
              "Observing session.");
    made.onSOActionTriggered("3001");
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1),
              "Service Observing Error: Could not initiate second Service Observing session");

    made.onPerformTelephonyAction(5, -1, TA_END_CALL, QString(), false);
    // Either way of ending the call will do; the check fails only when neither was asked for.
    // Ending the call must end the observing as well.
    EXPECT_FALSE(CallsOf("DropCall").empty() && CallsOf("DisconnectCall").empty())
        << testing::PrintToString(components.calls);
    EXPECT_FALSE(CallsOf("EndServiceObserving").empty()) << testing::PrintToString(components.calls);

    // The active call's path is not guarded.
    components.extension->fake.activeCallId = 7;
    // The mode is still 2, yet the answer goes out. The exact list also shows that the refused
    // answer for call 5 was not sent later.
    made.onPerformTelephonyActionWithActiveCall(-1, TA_ANSWER, QString(), false);
    EXPECT_EQ(CallsOf("AnswerCall"), std::vector<std::string>{"AnswerCall(7)"});

    recordingManagers.soMode = 0;
    // The same request that was refused above now creates a session. The list holds this one
    // entry, so the refused request never got that far.
    made.onSOActionTriggered("3001");
    EXPECT_EQ(recordingManagers.calls, std::vector<std::string>{"createSOSession(3001)"});
}

// Follows the Dial button through changing counts, since the button shows whether new calls may be
// dialled.
TEST_F(StationCallsTest, CallAppearancesDecideNewCallDialingWhileTheStationIsRegistered)
{
    auto& made = MakeRecording();
    auto* dial = qobject_cast<DialPad*>(made.wiringEnd("dialPad"))->findChild<QToolButton*>("m_pBtnDial");
    ASSERT_NE(dial, nullptr);

    layer->m_stationState = 0;
    made.onCallAppearancesCountUpdated(2, false);
    EXPECT_EQ(made.callAppearancesCount(), 2);
    made.onCallAppearancesCountUpdated(3, false);
    // With the station state at 0, a count of 3 does not replace the 2.
    EXPECT_EQ(made.callAppearancesCount(), 2);

    layer->m_stationState = 1;
    // Registered, the count decides each time: 2 enables Dial, 0 disables it, and 3 enables it
    // again.
    made.onCallAppearancesCountUpdated(2, true);
    EXPECT_TRUE(dial->isEnabled());
    made.onCallAppearancesCountUpdated(0, false);
    EXPECT_FALSE(dial->isEnabled());
    made.onCallAppearancesCountUpdated(3, false);
    EXPECT_TRUE(dial->isEnabled());

    // The hub's request during a recovery is ignored, the count's is not.
    made.mainWindow()->setStationState(UIStationState(3), false, false);
    // Dial is enabled at this point, so an obeyed request would show. The count of 0 that follows
    // still disables it in the same state.
    made.onDisableNewCallDialing(true, true);
    EXPECT_TRUE(dial->isEnabled());
    made.onCallAppearancesCountUpdated(0, false);
    EXPECT_FALSE(dial->isEnabled());
}

// Follows the greeting's three stages in order: the delay before it, which mutes; its playing,
// with the engine unmuted but the button still checked and disabled; and its stop, found by a
// timer that asks whether it still plays.
TEST_F(StationCallsTest, GreetingMutesAndDisablesTheMicrophonePollsWhilePlayingAndRestoresItAtTheStop)
{
    // The adaptor is one shared instance for the whole process. The tests that mute it or change
    // its volume set it back at their end, or later tests would start from a changed state.
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    struct {
        bool unmuteAfter;
        bool restoredMuted;
    } const cases[] = {{false, true}, {true, false}};
    // The setting decides how the microphone is left: off keeps it muted after the greeting, on
    // unmutes it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unmuteAfter);
        Set(kUnmuteAfterGreeting, c.unmuteAfter);
        auto& made = MakeRecording();
        auto* microphone = made.mainWindow()->findChild<QToolButton*>("MainWindow_BtnMicrophone");
        ASSERT_NE(microphone, nullptr);
        audio->Mute();

        made.onSetMuteForGreetingDelay();
        // The window's manager sends the mute even though the adaptor is already muted; the
        // manager with only a tray, tested below, leaves it out.
        EXPECT_EQ(CallsOf("SetMute"), std::vector<std::string>{"SetMute(1,0)"});
        EXPECT_FALSE(microphone->isEnabled());
        EXPECT_TRUE(microphone->isChecked());

        made.onSetMuteForGreeting(1000);
        EXPECT_EQ(CallsOf("SetMute").back(), "SetMute(0,0)");
        // The first interval is the greeting's stated length, here 1000 ms. Only after it does the
        // polling start.
        ASSERT_TRUE(made.greetingTimer()->isActive());
        EXPECT_EQ(made.greetingTimer()->interval(), 1000);
        // The engine's unmute report does not show while the greeting plays.
        made.onMuteStateChanged(false, true);
        EXPECT_TRUE(microphone->isChecked());

        greeting.playing = true;
        const size_t logStart = AppLogFolder::Text().size();
        // Fires the timer by the signal's name, without waiting the full second; timeout is a
        // private signal that code outside QTimer cannot emit directly.
        ASSERT_TRUE(QMetaObject::invokeMethod(made.greetingTimer(), "timeout"));
        EXPECT_TRUE(made.greetingTimer()->isActive());
        // The greeting outlasted its stated length, so the timer goes on at 200 ms and the
        // microphone stays disabled until a poll finds the greeting over.
        EXPECT_EQ(made.greetingTimer()->interval(), 200);
        EXPECT_NE(AppLogFolder::Text().substr(logStart).find("Greeting is not finished is played"), std::string::npos);
        EXPECT_FALSE(microphone->isEnabled());

        greeting.playing = false;
        // Cleared so that the comparison below sees only what the stop itself sends, without the
        // mute and unmute from before.
        components.calls.clear();
        ASSERT_TRUE(QMetaObject::invokeMethod(made.greetingTimer(), "timeout"));
        EXPECT_FALSE(made.greetingTimer()->isActive());
        EXPECT_TRUE(microphone->isEnabled());
        EXPECT_EQ(microphone->isChecked(), c.restoredMuted);
        // The engine is still muted: only an unmute is sent.
        EXPECT_EQ(CallsOf("SetMute"),
                  c.restoredMuted ? std::vector<std::string>{} : std::vector<std::string>{"SetMute(0,0)"});
        audio->Unmute();
    }
}

// Starts from a muted engine: the delay has no mute to send, but must still disable and check the
// tray's entry.
TEST_F(StationCallsTest, TrayOnlyGreetingDelayDoesNotMuteAMutedMicrophoneAgain)
{
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    auto& tray = MakeHeadless();
    auto* mute = tray.trayIcon()->findChild<QAction*>("MainWindow_ActMute");
    ASSERT_NE(mute, nullptr);
    // Enabled by hand first, so that the delay's disabling of the entry can be seen.
    mute->setEnabled(true);
    audio->Mute();
    tray.onSetMuteForGreetingDelay();
    EXPECT_TRUE(CallsOf("SetMute").empty());
    EXPECT_FALSE(mute->isEnabled());
    EXPECT_TRUE(mute->isChecked());
    tray.onSetMuteForGreeting(500);
    EXPECT_EQ(CallsOf("SetMute"), std::vector<std::string>{"SetMute(0,0)"});
    // Calls the stop directly instead of going through the timer, and expects the timer to be
    // stopped by it too.
    tray.onPlayGreetingStop();
    EXPECT_FALSE(tray.greeting().isActive());
    EXPECT_TRUE(mute->isEnabled());
    EXPECT_TRUE(mute->isChecked());
    // The entry's own toggle did not run: no request beyond the greeting's.
    EXPECT_EQ(CallsOf("SetMute").size(), 1u);
    audio->Unmute();
}

// The stored volume, and not the one in use before the mute, decides what an unmute gives. With
// 150 stored, the volume goes 120, 0, 150; with 0 stored it goes 120, 0, 0.
TEST_F(StationCallsTest, TrayOnlySpeakerUnmuteKeepsTheVolumeAtZeroUnlessTheToolBarRestoresAStoredOne)
{
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    struct {
        int stored;
        int afterUnmute;
    } const cases[] = {{0, 0}, {150, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored before the manager is made, so that it holds from the manager's start.
        Set(kStoredVolume, c.stored);
        auto& tray = MakeHeadless();
        tray.onAdjustVolume(120);
        EXPECT_EQ(audio->GetPlaybackVolume(), 120);
        tray.onAdjustSpeaker(true);
        EXPECT_EQ(audio->GetPlaybackVolume(), 0);
        // The tool bar's unmute brings back the stored volume, if any,
        // through its own volume signal.
        tray.onAdjustSpeaker(false);
        EXPECT_EQ(audio->GetPlaybackVolume(), c.afterUnmute);
    }
    audio->SetPlaybackVolume(255);
}

// The same manager is asked twice. The number is stored only after the first refusal, so the
// second request must read the setting anew.
TEST_F(StationCallsTest, VoiceMailNeedsItsNumber)
{
    auto& made = MakeRecording();
    made.onMakeCallToVoiceMessage();
    ASSERT_EQ(made.boxes.size(), 1u);
    EXPECT_EQ(made.boxes[0].text, "Voice number not configured. Please add voice number in configuration.");
    EXPECT_EQ(made.boxes[0].type, 4);
    EXPECT_TRUE(CallsOf("MakeCall").empty());

    SetText(kVoiceMail, "8000");
    made.onMakeCallToVoiceMessage();
    EXPECT_EQ(CallsOf("MakeCall").size(), 1u) << testing::PrintToString(components.calls);
}

// The login mode chooses how the errors are shown. Two errors are sent each time, to see that each
// gets its own box.
TEST_F(StationCallsTest, AudioErrorsAreBalloonsForAnotherPhoneAndMediaDeviceBoxesOtherwise)
{
    const QStringList errors{"Headset lost", "No microphone"};
    {
        auto& made = MakeRecording();
        made.onShowAudioErrorMessages(errors);
        ASSERT_EQ(made.boxes.size(), 2u);
        EXPECT_EQ(made.boxes[1].text, "No microphone");
        EXPECT_EQ(made.boxes[1].type, 10);
    }
    // Changed before the second manager is made; the first one, with its two boxes, ran under the
    // mode in force until then.
    Set(kCallsLoginMode, 3);
    auto& made = MakeRecording();
    made.onShowAudioErrorMessages(errors);
    EXPECT_TRUE(made.boxes.empty());
    // Only the latest balloon can be read back, so the second error is the one expected.
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1), "No microphone");
}

TEST_F(StationCallsTest, TransferAndConferenceFailuresShowTheirBalloons)
{
    auto& made = MakeRecording();
    made.onTransferFailed();
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1), "Transfer failed");
    // Reasons 1 and 2 both mean failure but differ in their text; reason 0 is no failure.
    made.onConferenceCreateCompleted(ConferenceErrorReason(1));
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1),
              "Create conference failed, because the conference call was dropped.");
    made.onConferenceCreateCompleted(ConferenceErrorReason(2));
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1), "Create conference failed");
    // Puts a known balloon in place first. Reason 0 must show nothing, and that can be seen only
    // by the earlier text still being the last one.
    made.mainWindow()->showMessage("Qelto Agent", "earlier");
    made.onConferenceCreateCompleted(ConferenceErrorReason(0));
    EXPECT_EQ(made.mainWindow()->lastTrayMessage().value(1), "earlier");
}

} // namespace
