// The call panel container: binding sessions to panels, the history records
// a call or a conference leaves, new-call dialing per line, service
// observing, and the shortcuts.
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/FocusButtons.h"
#include "testing/AppLogFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int32_t kLoginModeId = 169;
constexpr int32_t kTelecommuteNumberId = 170;

// The start time grows with the id, so call 71 starts at 1700000071 and different calls can be
// told apart by it. Tests that depend on particular times set their own.
SessionDetails Call(int id, int line, int state)
{
    SessionDetails details(id, line);
    details.callState = state;
    details.displayName = "Ada Lovelace";
    details.remoteAddress = "5551234@example.com";
    details.startTime = 1'700'000'000 + static_cast<uint32_t>(id);
    return details;
}

struct Container {
    std::unique_ptr<CallPanelContainer> container = std::make_unique<CallPanelContainer>(nullptr);
    // The widgets are set up here, before a test asks for a panel by its index.
    Container() { container->setupUIWidgets(); }
    CallPanel* panel(int i) const { return container->panels().at(i); }
    // A panel without a session gives the id -1.
    int sessionOn(int i) const { return panel(i)->getCallerDetails().callId; }
    int stateOn(int i) const { return panel(i)->getCallerDetails().callState; }
};

// The log written from `from` on.
std::string LogSince(size_t from)
{
    // Tests take the log's size before a step and pass it here, so that equal lines from earlier
    // steps can't satisfy a search. The log must only grow in between, as substr() throws when the
    // start lies beyond the end.
    return AppLogFolder::Text().substr(from);
}

TEST(CallPanelContainer, ThreePanelsInARow)
{
    Container c;
    ASSERT_EQ(c.container->panels().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.panel(i)->objectName(), QString("CallPanel_%1").arg(i));
        EXPECT_EQ(c.panel(i)->position(), i + 1);
        // expandedTo() takes the larger width and height, so equality means the hint is at least
        // 220 by 105. A hint of 200 by 150 would turn into 220 by 150 and fail.
        EXPECT_EQ(c.panel(i)->minimumSizeHint().expandedTo(QSize(220, 105)), c.panel(i)->minimumSizeHint());
        // A panel that no line is bound to has the id -1. Names count from 0 and positions from 1.
        EXPECT_EQ(c.panel(i)->panelId(), -1);
    }
    EXPECT_EQ(c.container->objectName(), "CallPanelContainer");
    EXPECT_EQ(c.container->focusProxy(), c.panel(0));
}

TEST(CallPanelContainer, Binding)
{
    {
        SCOPED_TRACE("a fourth line finds no panel");
        Container c;
        for (int line = 1; line <= 3; ++line)
            c.container->updateSession(Call(10 + line, line, kCallStateRinging), nullptr, false, SOInfo());
        EXPECT_EQ(std::make_tuple(c.sessionOn(0), c.sessionOn(1), c.sessionOn(2)), std::make_tuple(11, 12, 13));
        const size_t from = AppLogFolder::Text().size();
        c.container->updateSession(Call(14, 4, kCallStateRinging), nullptr, false, SOInfo());
        const std::string log = LogSince(from);
        EXPECT_NE(log.find("Call panel doesn't exist for line id = 4, creating a new one"), std::string::npos);
        EXPECT_NE(log.find("Error, no free call panel is found"), std::string::npos);
        EXPECT_NE(log.find("Call panel is NULL, cannot create UI for line id = 4"), std::string::npos);
        EXPECT_EQ(c.container->getCallPanelBySessionId(14), nullptr);
    }
    {
        SCOPED_TRACE("the panel the agent dialled from takes the initiated call");
        Container c;
        c.container->disableNewCallDialing(false, 3);
        // Starting a call reserves the panel until the session for it arrives.
        c.panel(1)->handleTelephonyAction(TA_MAKE_CALL);
        ASSERT_TRUE(c.panel(1)->isOutgoingReserved());
        c.container->updateSession(Call(21, 5, kCallStateInitiated), nullptr, false, SOInfo());
        EXPECT_EQ(c.sessionOn(1), 21);
        EXPECT_EQ(c.sessionOn(0), -1);
        EXPECT_EQ(c.panel(1)->panelId(), 5);
        EXPECT_FALSE(c.panel(1)->isOutgoingReserved());
        EXPECT_EQ(c.container->getCallPanelByLineId(5), c.panel(1));
    }
    {
        SCOPED_TRACE("a reserved panel is taken only when no other is free");
        Container c;
        c.container->disableNewCallDialing(false, 3);
        c.panel(0)->handleTelephonyAction(TA_MAKE_CALL);
        // This call comes from outside, so the reserved panel 0 is passed over for panel 1. The
        // search for a free panel skips it too and gives panel 2.
        c.container->updateSession(Call(31, 2, kCallStateRinging), nullptr, false, SOInfo());
        EXPECT_EQ(c.sessionOn(1), 31);
        EXPECT_EQ(c.container->getFreeCallPanel(), c.panel(2));
    }
    {
        SCOPED_TRACE("a new active call holds the previous one");
        Container c;
        c.container->updateSession(Call(41, 1, kCallStateActive), nullptr, false, SOInfo());
        SessionDetails second = Call(42, 2, kCallStateActive);
        second.startTime = 1'700'000'500;
        // No update for session 41 is sent here: the container itself puts it on hold, both in the
        // stored details and in what the panel shows.
        c.container->updateSession(second, nullptr, false, SOInfo());
        EXPECT_EQ(c.stateOn(0), kCallStateHeld);
        EXPECT_EQ(c.panel(0)->faceState(), kCallStateHeld);
        EXPECT_EQ(c.stateOn(1), kCallStateActive);
        // An update of the active call itself holds nothing.
        c.container->updateSession(second, nullptr, false, SOInfo());
        EXPECT_EQ(c.stateOn(1), kCallStateActive);
    }
    {
        SCOPED_TRACE("the calls of one conference stay active together, another call holds them");
        Container c;
        SessionDetails first = Call(61, 1, kCallStateActive);
        SessionDetails second = Call(62, 2, kCallStateActive);
        // The shared conference id is what keeps the first call from being held when the second
        // becomes active. Call 63 has no part in the conference, so it does hold the first one.
        first.conferenceId = second.conferenceId = 7;
        c.container->updateSession(first, nullptr, false, SOInfo());
        c.container->updateSession(second, nullptr, false, SOInfo());
        EXPECT_EQ(std::make_tuple(c.stateOn(0), c.stateOn(1)), std::make_tuple(kCallStateActive, kCallStateActive));
        EXPECT_EQ(c.panel(0)->faceState(), kCallStateActive);
        c.container->updateSession(Call(63, 3, kCallStateActive), nullptr, false, SOInfo());
        EXPECT_EQ(c.stateOn(0), kCallStateHeld);
    }
    {
        SCOPED_TRACE("a session without a line shows unbound");
        Container c;
        // Panels are bound by line id, so a session with line -1 is shown without taking the
        // panel: panel 0 still counts as free and may be given to the next call.
        c.container->updateSession(Call(51, -1, kCallStateRinging), nullptr, false, SOInfo());
        EXPECT_EQ(c.sessionOn(0), 51);
        EXPECT_EQ(c.container->getFreeCallPanel(), c.panel(0));
    }
}

TEST(CallPanelContainer, RemovingFreesThePanel)
{
    Container c;
    c.container->updateSession(Call(61, 3, kCallStateActive), nullptr, false, SOInfo());
    SessionDetails ended = Call(61, 3, kCallStateIdle);
    c.container->removeSession(ended);
    EXPECT_EQ(c.panel(0)->panelId(), -1);
    EXPECT_EQ(c.container->getCallPanelByLineId(3), nullptr);
    EXPECT_EQ(c.panel(0)->faceState(), kCallStateIdle);
    const size_t from = AppLogFolder::Text().size();
    c.container->removeSession(Call(62, 9, kCallStateIdle));
    EXPECT_NE(LogSince(from).find("Call panel is NULL, cannot remove UI for line id = 9"), std::string::npos);
}

QHash<QString, QVariant> RemoteUser(const HashMapData& record)
{
    // Qt's value() gives an empty variant for a missing key or index, so a record without users
    // yields an empty hash and failing comparisons, not a crash.
    return record.value("remoteUsers").toList().value(0).toHash();
}

// One row of the history table: a change to the basic session, whether it is an observed one, and
// the four texts expected in its record.
struct HistoryCase {
    const char* name;
    std::function<void(SessionDetails&)> shape;
    bool observing;
    const char* incoming;
    const char* farEnd;
    const char* remoteName;
    const char* workCodes;
};

TEST(CallPanelContainer, CallHistoryRecords)
{
    // Mode 1 keeps the telecommuter's filter out of the way, which the next test examines.
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kLoginModeId, 1), 0);
    // The far end is the address up to its "@", unless an outgoing call has a dialled number,
    // which is taken as it is. The longer of the two names wins and a tie goes to the second one:
    // "Lovelace Ada" and "Ada Lovelace" both have 12 characters. A KXZ name replaces the caller's
    // name for incoming calls only.
    const HistoryCase cases[] = {
        {"incoming", [](SessionDetails&) {}, false, "I", "5551234", "Ada Lovelace", ""},
        {"missed", [](SessionDetails& s) { s.missed = true; }, false, "M", "5551234", "Ada Lovelace", ""},
        {"outgoing with its dialled number",
         [](SessionDetails& s) {
             s.outgoing = true;
             s.initialNumber = "0049301234";
         },
         false, "O", "0049301234", "Ada Lovelace", ""},
        {"outgoing without a dialled number", [](SessionDetails& s) { s.outgoing = true; }, false, "O", "5551234",
         "Ada Lovelace", ""},
        {"through a KXZ", [](SessionDetails& s) { s.kxzName = "Sales"; }, false, "I", "5551234", "Sales", ""},
        {"outgoing ignores the KXZ",
         [](SessionDetails& s) {
             s.outgoing = true;
             s.kxzName = "Sales";
         },
         false, "O", "5551234", "Ada Lovelace", ""},
        {"the longer second name", [](SessionDetails& s) { s.initialRemoteName = "Ada King Lovelace"; }, false, "I",
         "5551234", "Ada King Lovelace", ""},
        {"the second name on a tie", [](SessionDetails& s) { s.initialRemoteName = "Lovelace Ada"; }, false, "I",
         "5551234", "Lovelace Ada", ""},
        {"the shorter second name", [](SessionDetails& s) { s.initialRemoteName = "Ada"; }, false, "I", "5551234",
         "Ada Lovelace", ""},
        {"work codes",
         [](SessionDetails& s) {
             // Each code is followed by a space, the last one too, so "a" and "b" give "a b " with
             // a trailing space.
             s.workCodes = {ToCString("a"), ToCString("b")};
         },
         false, "I", "5551234", "Ada Lovelace", "a b "},
        {"service observing", [](SessionDetails&) {}, true, "S", "5551234", "SO 4711: Ada Lovelace", ""},
    };
    for (const HistoryCase& row : cases) {
        SCOPED_TRACE(row.name);
        Container c;
        QSignalSpy saved(c.container.get(), &CallPanelContainer::raiseSaveHistory);
        // All rows get the same observing details, but just the row whose session is in the
        // observing state may show them in its record.
        SessionDetails session = Call(71, 1, row.observing ? kCallStateServiceObserving : kCallStateActive);
        row.shape(session);
        SOInfo so;
        so.state = 3;
        so.number = "4711";
        c.container->updateSession(session, nullptr, false, so);
        session.callState = kCallStateIdle;
        // The record is made on removal: the session is bound first, set to idle and then taken
        // away. Exactly one record may come of it.
        c.container->removeSession(session);
        ASSERT_EQ(saved.count(), 1);
        const HashMapData record = saved.at(0).at(0).value<HashMapData>();
        EXPECT_EQ(saved.at(0).at(1).value<ContactListMode>(), kContactListModeHistory);
        EXPECT_EQ(record.value("callHistoryId").toString(), "71");
        EXPECT_EQ(record.value("type").toString(), "voice");
        // This stays "N" even for the missed call, which is told apart by the "M" under
        // "incoming".
        EXPECT_EQ(record.value("missed").toString(), "N");
        EXPECT_EQ(record.value("duration").toString(), "0");
        EXPECT_EQ(record.value("startTime").toString(), QString::number(session.startTime));
        EXPECT_EQ(record.value("incoming").toString(), row.incoming);
        EXPECT_EQ(record.value("callWorkCodes").toString(), row.workCodes);
        const QHash<QString, QVariant> user = RemoteUser(record);
        EXPECT_EQ(user.value("farEndAddress").toString(), row.farEnd);
        EXPECT_EQ(user.value("name").toString(), row.remoteName);
    }
}

TEST(CallPanelContainer, CallsLeftOutOfTheHistory)
{
    struct FilterCase {
        const char* name;
        int loginMode;
        const char* telecommuteNumber;
        const char* remoteAddress;
        const char* displayName;
        bool recorded;
        const char* logLine;
    };
    // A call needs an address or a name to be recorded. The telecommuter's check call is left out
    // only when login mode is 3 and the address before the "@" equals the telecommute number:
    // 5559876 is skipped in mode 3 but recorded in mode 2.
    const FilterCase cases[] = {
        {"no address and no name", 1, "", "", "", false, "Do not save to call history displayName = "},
        {"an address only", 1, "", "5551234", "", true, nullptr},
        {"the telecommuter's check call", 3, "5559876", "5559876@example.com", "Phone", false,
         " Check TC Device. Do not save to call history displayName = Phone"},
        {"a telecommuter's other call", 3, "5559876", "5551234@example.com", "Ada", true, nullptr},
        {"a telecommuter without a number", 3, "", "5551234@example.com", "Ada", true, nullptr},
        {"another mode with the number", 2, "5559876", "5559876@example.com", "Phone", true, nullptr},
    };
    for (const FilterCase& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kLoginModeId, row.loginMode), 0);
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kTelecommuteNumberId, ToCString(row.telecommuteNumber)), 0);
        Container c;
        QSignalSpy saved(c.container.get(), &CallPanelContainer::raiseSaveHistory);
        SessionDetails session = Call(81, 1, kCallStateActive);
        session.remoteAddress = row.remoteAddress;
        session.displayName = row.displayName;
        c.container->updateSession(session, nullptr, false, SOInfo());
        const size_t from = AppLogFolder::Text().size();
        // Saving is called directly, so the count reflects the filter alone and not what a removal
        // does besides.
        c.container->SaveCallInHistory(session, c.panel(0));
        EXPECT_EQ(saved.count(), row.recorded ? 1 : 0);
        if (row.logLine != nullptr) {
            EXPECT_NE(LogSince(from).find(row.logLine), std::string::npos);
        }
    }
    // The settings outlive the test, so the login mode goes back to the one the other history
    // tests use.
    WEQConfigurationModule::SetSetting(kLoginModeId, 1);
    WEQConfigurationModule::SetSetting(kTelecommuteNumberId, ToCString(""));
    Container c;
    QSignalSpy saved(c.container.get(), &CallPanelContainer::raiseSaveHistory);
    const size_t from = AppLogFolder::Text().size();
    // Both ways of saving accept a null panel, write their own log line and send no record.
    c.container->SaveCallInHistory(Call(82, 1, kCallStateIdle), nullptr);
    c.container->SaveConferenceInHistory(Call(82, 1, kCallStateIdle), nullptr);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_NE(LogSince(from).find("Call panel is NULL, cannot save call in history"), std::string::npos);
    EXPECT_NE(LogSince(from).find("Call panel is NULL, cannot save conference in history"), std::string::npos);
}

TEST(CallPanelContainer, ConferenceRecords)
{
    WEQConfigurationModule::SetSetting(kLoginModeId, 1);
    {
        SCOPED_TRACE("a conference dropping back to a call");
        Container c;
        QSignalSpy saved(c.container.get(), &CallPanelContainer::raiseSaveHistory);
        SessionDetails conference = Call(91, 1, kCallStateActive);
        conference.conferenceName = "Weekly";
        conference.startTime = 1'700'000'100;
        c.container->updateSession(conference, nullptr, false, SOInfo());
        // The same line now carries a session without a conference name, which ends the conference
        // without a removal.
        SessionDetails call = Call(92, 1, kCallStateActive);
        call.startTime = 1'700'000'300;
        c.container->updateSession(call, nullptr, false, SOInfo());
        ASSERT_EQ(saved.count(), 1);
        // The record mixes both sessions: name and start time come from the conference, but the id
        // is 92, that of the call that replaced it. The panel's duration starts again at 0.
        const HashMapData record = saved.at(0).at(0).value<HashMapData>();
        EXPECT_EQ(record.value("incoming").toString(), "C");
        EXPECT_EQ(record.value("callHistoryId").toString(), "92");
        EXPECT_EQ(record.value("startTime").toString(), "1700000100");
        EXPECT_FALSE(record.contains("callWorkCodes"));
        EXPECT_EQ(RemoteUser(record).value("name").toString(), "Weekly");
        EXPECT_EQ(c.panel(0)->getCallDuration(), 0);
    }
    struct NameCase {
        const char* name;
        const char* sessionConference, *sessionName, *panelConference, *panelName;
        const char* expected;
    };
    // The rows take away one source at a time, in falling priority. A display name counts early
    // only if it is a CONFERENCE name: "CONFERENCE 3" comes before the panel's "Daily", while
    // "Ada" is used when nothing better is left.
    const NameCase names[] = {
        {"the session's conference name", "Weekly", "CONFERENCE 3", "Daily", "CONFERENCE 2", "Weekly"},
        {"the session's CONFERENCE name", "", "CONFERENCE 3", "Daily", "CONFERENCE 2", "CONFERENCE 3"},
        {"the panel's conference name", "", "Ada", "Daily", "CONFERENCE 2", "Daily"},
        {"the panel's CONFERENCE name", "", "Ada", "", "CONFERENCE 2", "CONFERENCE 2"},
        {"the session's name", "", "Ada", "", "Bob", "Ada"},
    };
    for (const NameCase& row : names) {
        SCOPED_TRACE(row.name);
        Container c;
        QSignalSpy saved(c.container.get(), &CallPanelContainer::raiseSaveHistory);
        SessionDetails onPanel = Call(93, 1, kCallStateActive);
        onPanel.conferenceName = row.panelConference;
        onPanel.displayName = row.panelName;
        // This puts the second set of names on the panel; the session passed to the saving call
        // below has the first set.
        c.container->updateSession(onPanel, nullptr, false, SOInfo());
        SessionDetails session = Call(94, 1, kCallStateIdle);
        session.conferenceName = row.sessionConference;
        session.displayName = row.sessionName;
        c.container->SaveConferenceInHistory(session, c.panel(0));
        ASSERT_EQ(saved.count(), 1);
        EXPECT_EQ(RemoteUser(saved.at(0).at(0).value<HashMapData>()).value("name").toString(), row.expected);
    }
}

TEST(CallPanelContainer, NewCallDialingPerLine)
{
    Container c;
    auto dialingEnabled = [&](int i) {
        return c.panel(i)->findChild<QToolButton*>("CallPanel_InitCallBtn")->isEnabled();
    };
    // The number is how many panels may dial, counted from the first: 2 leaves the third one
    // disabled, and -1 leaves none enabled.
    c.container->disableNewCallDialing(false, 2);
    EXPECT_TRUE(dialingEnabled(0));
    EXPECT_TRUE(dialingEnabled(1));
    EXPECT_FALSE(dialingEnabled(2));
    c.container->disableNewCallDialing(false, -1);
    EXPECT_FALSE(dialingEnabled(0) || dialingEnabled(1) || dialingEnabled(2));
    // All three are enabled first, so that the next call has something to switch off. Its true
    // outweighs the count of 3.
    c.container->disableNewCallDialing(false, 3);
    c.container->disableNewCallDialing(true, 3);
    EXPECT_FALSE(dialingEnabled(0) || dialingEnabled(1) || dialingEnabled(2));
}

TEST(CallPanelContainer, ServiceObserving)
{
    auto acceptTip = [](CallPanel* panel) {
        return panel->findChild<QToolButton*>("CallPanel_AcceptCallBtn")->toolTip();
    };
    {
        SCOPED_TRACE("pending without a free panel");
        Container c;
        // Ringing calls take all three panels, so the pending observing session finds no place.
        for (int line = 1; line <= 3; ++line)
            c.container->updateSession(Call(100 + line, line, kCallStateRinging), nullptr, false, SOInfo());
        const size_t from = AppLogFolder::Text().size();
        SOInfo pending;
        pending.state = 2;
        c.container->onSOInfoUpdated(pending);
        EXPECT_NE(LogSince(from).find("Call panel is NULL, cannot create UI pending so session"), std::string::npos);
        // Although no panel shows the observing session, the ringing call is still told why it
        // can't be answered.
        EXPECT_EQ(acceptTip(c.panel(0)), "To answer the call please close Service Observing session.");
    }
    {
        SCOPED_TRACE("pending, active, then ended");
        Container c;
        c.container->setServiceObservingAvailable(true);
        SOInfo so;
        so.state = 2;
        c.container->onSOInfoUpdated(so);
        // The pending session occupies panel 0 without a line. A search for line -1, the id of
        // unbound panels, must therefore pass over it and give panel 1.
        EXPECT_EQ(c.stateOn(0), kCallStateCoachingPending);
        EXPECT_EQ(c.container->getFreeCallPanel(), c.panel(1));
        EXPECT_EQ(c.container->getCallPanelByLineId(-1), c.panel(1));
        so.state = 3;
        c.container->onSOInfoUpdated(so);
        // No active call to switch and a panel pending: the pending panel
        // is given up, and the observing session takes a free panel.
        EXPECT_EQ(c.stateOn(0), kCallStateIdle);
        c.container->updateSession(Call(111, 2, kCallStateServiceObserving), nullptr, false, so);
        EXPECT_EQ(c.stateOn(0), kCallStateServiceObserving);
        so.state = 0;
        // Ending the observation does not end the call: it stays on its panel and goes on as a
        // plain active one.
        c.container->onSOInfoUpdated(so);
        EXPECT_EQ(c.stateOn(0), kCallStateActive);
        EXPECT_EQ(c.panel(0)->faceState(), kCallStateActive);
    }
    {
        SCOPED_TRACE("active while a panel observes already");
        Container c;
        c.container->setServiceObservingAvailable(true);
        SOInfo so;
        so.state = 3;
        so.number = "1";
        c.container->updateSession(Call(121, 1, kCallStateServiceObserving), nullptr, false, so);
        c.container->updateSession(Call(122, 2, kCallStateRinging), nullptr, false, so);
        so.number = "2";
        // A panel observes already, so the update goes to it: its number turns from "1" to "2",
        // and the ringing call on panel 1 is blocked from being answered.
        c.container->onSOInfoUpdated(so);
        EXPECT_EQ(c.panel(0)->getSOInfo().number, "2");
        EXPECT_EQ(acceptTip(c.panel(1)), "To answer the call please close Service Observing session.");
        // The early return leaves the idle panel's observing button as it was.
        EXPECT_TRUE(c.panel(2)->findChild<QToolButton*>("CallPanel_SOInitBtn")->isVisibleTo(c.panel(2)));
    }
}

TEST(CallPanelContainer, ShortcutsActOnTheFirstMatchingPanel)
{
    Container c;
    c.container->updateSession(Call(131, 1, kCallStateHeld), nullptr, false, SOInfo());
    c.container->updateSession(Call(132, 2, kCallStateActive), nullptr, false, SOInfo());
    // Ctrl+T is handed straight to the shared key handler, so no window or focus is needed. The
    // held call on panel 0 comes first but doesn't match; the active one on panel 1 opens its
    // transfer box.
    QKeyEvent transfer(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    KeyStrokes::instance()->keyEvent(&transfer);
    EXPECT_TRUE(c.panel(1)->findChild<QWidget*>("m_pTransferControlBox")->isVisibleTo(c.panel(1)));
    EXPECT_FALSE(c.panel(0)->findChild<QWidget*>("m_pTransferControlBox")->isVisibleTo(c.panel(0)));
}

// The work codes arrive before the agent opens the box of the active call
// and again while the agent types: the digits typed are the code sent, and a
// chosen entry sends its value.
TEST(CallPanelContainer, TypedWorkCodeIsSentAsTyped)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Adding it to the layout makes the window its parent and owner. The Container helper would
    // delete it a second time, so it isn't used here.
    auto* container = new CallPanelContainer(nullptr);
    layout->addWidget(container);
    container->setupUIWidgets();
    container->updateSession(Call(141, 1, kCallStateActive), nullptr, false, SOInfo());
    container->setCallWorkCodes({{"11 : Sale", "11"}, {"12 : Refund", "12"}});
    window.show();
    // Keys go to the widget with the focus, and there is none without an active window. The test
    // therefore waits for the window to become active before it types.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CallPanel* panel = nullptr;
    for (CallPanel* candidate : container->findChildren<CallPanel*>())
        if (candidate->getCallerDetails().callId == 141)
            panel = candidate;
    ASSERT_NE(panel, nullptr);
    auto* box = panel->findChild<CCallControlBox*>("m_pWorkCodeInputBox");
    QComboBox* combo = box->comboBox()->comboBox();
    QSignalSpy codes(container, &CallPanelContainer::raiseInvokeFeatureWorkCode);
    // An ASSERT leaves just this lambda and not the test around it, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE. Opening the box must put the focus into the combo box, as the keys
    // are meant to land there.
    const auto typed = [&](const char* digits) {
        panel->onWorkCodeClicked();
        ASSERT_EQ(QApplication::focusWidget(), combo);
        QTest::keyClicks(combo, digits);
    };

    // "1" is the beginning of both entries, so completing or matching it would send "11" or "12".
    // The digit itself has to be sent, along with the call's id.
    ASSERT_NO_FATAL_FAILURE(typed("1"));
    box->rightButton()->click();
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes.last().at(0).toString(), "1");
    EXPECT_EQ(codes.last().at(1).toInt(), 141);

    ASSERT_NO_FATAL_FAILURE(typed("30"));
    // The list is replaced while "30" stands in the box. The text must survive without an entry
    // being chosen, so that the "5" typed next is appended and "305" is sent.
    container->setCallWorkCodes({{"11 : Sale", "11"}, {"12 : Refund", "12"}, {"13 : Upgrade", "13"}});
    EXPECT_EQ(combo->currentText(), "30");
    EXPECT_EQ(combo->currentIndex(), -1) << "no entry is chosen";
    QTest::keyClicks(combo, "5");
    box->rightButton()->click();
    ASSERT_EQ(codes.count(), 2);
    EXPECT_EQ(codes.last().at(0).toString(), "305");

    panel->onWorkCodeClicked();
    // For a chosen entry the value "11" is sent and not the text "11 : Sale".
    combo->setCurrentIndex(combo->findText("11 : Sale"));
    box->rightButton()->click();
    ASSERT_EQ(codes.count(), 3);
    EXPECT_EQ(codes.last().at(0).toString(), "11");
}

// Ctrl+N in the main window: the first idle panel takes the focus and with
// it the dial pad's keys, which build the number in its number box; Dial
// calls it.
TEST(CallPanelContainer, MakeCallShortcutHandsTheDialPadToTheIdlePanel)
{
    QWidget window;
    window.setObjectName("MainWindow");
    auto* layout = new QVBoxLayout(&window);
    auto* container = new CallPanelContainer(nullptr);
    layout->addWidget(container);
    container->setupUIWidgets();
    container->disableNewCallDialing(false, 3);
    container->updateSession(Call(141, 1, kCallStateActive), nullptr, false, SOInfo());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The active call holds the first panel, so this is the second one, and the shortcut is
    // expected to pick the same.
    CallPanel* idle = container->getFreeCallPanel();
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(idle->getCallerDetails().callId, 141);

    // The owner's routing: the dial pad's keys go to the panel that grabbed them.
    DialPad dialPad;
    dialPad.disableNewCallDialing(false);
    QObject* grabbedBy = nullptr;
    QObject::connect(container, &CallPanelContainer::raiseGrabDialPadInput, [&](QObject* panel, bool grab) {
        // The earlier receivers are cut off first, so that at most one panel hears the keys and no
        // digit is entered twice. When a panel lets go, nothing is connected in its place.
        QObject::disconnect(&dialPad, &DialPad::buttonClickedOnDialpad, nullptr, nullptr);
        grabbedBy = grab ? panel : nullptr;
        if (auto* target = qobject_cast<CallPanel*>(grabbedBy))
            QObject::connect(&dialPad, &DialPad::buttonClickedOnDialpad, target, &CallPanel::handleDialpadClick);
    });
    QSignalSpy requests(container, &CallPanelContainer::raisePerformTelephonyAction);

    QKeyEvent makeCall(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    // The shortcut makes the panel ask for the dial pad, which runs the routing above before the
    // call returns. The buttons clicked next depend on that connection.
    KeyStrokes::instance()->keyEvent(&makeCall);
    ASSERT_EQ(grabbedBy, idle);
    for (const char* button : {"m_pBtn2", "m_pBtn0", "m_pBtn0", "m_pBtn0", "m_pBtnDial"})
        dialPad.findChild<QToolButton*>(button)->click();
    // The four digits only build the number; the Dial button alone makes a request, with "2000" as
    // its number.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.last().at(2).value<TelephonyAction>(), TA_MAKE_CALL);
    EXPECT_EQ(requests.last().at(3).toString(), "2000");
}

} // namespace
