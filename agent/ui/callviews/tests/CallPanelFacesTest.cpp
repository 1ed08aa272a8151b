// The call panel's faces: for each call state the shown buttons, the
// panel's "name", the status text and icon, the running timers and the
// accessible name.
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/ui/callviews/tests/CallPanelTesting.h"

#include <QComboBox>
#include <QEvent>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

using PanelTest::Panel;
using PanelTest::Session;

struct FaceCase {
    const char* label;
    std::function<SessionDetails()> session;
    int before;       // a face shown first (0: none)
    bool dialingOpen; // disableNewCallDialing(false) first
    QStringList buttons;
    const char* name;
    const char* status;
    const char* icon;
    QStringList timers;
    const char* accessibleName;
};

SessionDetails With(int state, const std::function<void(SessionDetails&)>& change)
{
    SessionDetails details = Session(state);
    change(details);
    return details;
}

const QString kDrop = "CallPanel_RejectCallBtn";
const QString kHold = "CallPanel_HoldCallBtn";
const QString kDtmf = "CallPanel_EnableDTMFBtn";
const QString kTransfer = "CallPanel_TransferBtn";
const QString kConference = "CallPanel_ConferenceBtn";
const QString kResume = "CallPanel_RetrieveCallBtn";
const QStringList kPendingButtons = {"CallPanel_CompletePendingOperationBtn", "CallPanel_CancelPendingOperationBtn"};
const QStringList kHeldButtons = {kTransfer, kConference, kDtmf, kResume, kDrop};
const QStringList kActiveButtons = {kTransfer, kConference, kDtmf, kHold, kDrop};

TEST(CallPanelFaces, EveryStateShowsItsFace)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(738, 0), 0);
    const FaceCase cases[] = {
        {"idle grey", [] { return Session(7); }, 0, false, {"CallPanel_InitCallBtn"}, "Grey", "Idle", "", {},
         "Line 1, Idle "},
        {"idle white", [] { return Session(7); }, 0, true, {"CallPanel_InitCallBtn"}, "White", "Idle", "", {},
         "Line 1, Idle "},
        {"ringing", [] { return Session(2); }, 0, false, {"CallPanel_AcceptCallBtn"}, "GreenIncoming",
         "Incoming Call", "InitInCall", {"m_pRingingTimer"}, "Line 1, Incoming Call 00:00"},
        {"ringing through a KXZ", [] { return With(2, [](SessionDetails& d) { d.kxzName = "Sales"; }); }, 0, false,
         {"CallPanel_AcceptCallBtn"}, "GreenIncoming", "Incoming Call", "InitKXZCall", {"m_pRingingTimer"},
         "Line 1, Incoming Call 00:00"},
        {"alerting", [] { return Session(1); }, 0, false, {kDrop}, "BlueOutgoing", "Outgoing Call", "InitOutCall",
         {"m_pDialingTimer"}, "Line 1, Outgoing Call 00:00"},
        {"initiated", [] { return Session(3); }, 0, false, {kDrop}, "BlueOutgoing", "Outgoing Call", "InitOutCall",
         {"m_pDialingTimer"}, "Line 1, Outgoing Call 00:00"},
        {"delivered keeps the status", [] { return Session(5); }, 3, false, {kDrop}, "BlueOutgoing",
         "Outgoing Call", "InitOutCall", {"m_pRingingTimer"}, "Line 1, Outgoing Call 00:00"},
        {"bridged", [] { return Session(8); }, 0, false, {"CallPanel_JoinCallBtn"}, "BlueActive", "Bridged Call",
         "InitInCall", {"m_pRingingTimer"}, "Line 1, Bridged Call 00:00"},
        {"held", [] { return Session(6); }, 0, false, kHeldButtons, "Orange", "Held Call", "HeldInCall",
         {"m_pHeldTimer"}, "Line 1, Held Call 00:00"},
        {"held with a pending transfer",
         [] { return With(6, [](SessionDetails& d) { d.sessionOperation = kSessionOperationTransfer; }); }, 0, false,
         kPendingButtons, "Orange", "Waiting for Complete", "HeldInCall", {"m_pHeldTimer"},
         "Line 1, Waiting for Complete 00:00"},
        {"active conference",
         [] {
             return With(4, [](SessionDetails& d) {
                 d.conferenceId = 5;
                 d.conferenceName = "Weekly";
             });
         },
         0, false, kActiveButtons, "BlueActive", "Conference Call", "ActiveConfCall",
         {"m_pCallTimer", "m_pConferenceTimer"}, "Line 1, Conference Call 00:00"},
        {"active through a KXZ", [] { return With(4, [](SessionDetails& d) { d.kxzName = "Sales"; }); }, 0, false,
         kActiveButtons, "BlueActive", "Active Call", "ActiveKXZCall", {"m_pCallTimer"},
         "Line 1, Active Call 00:00"},
        {"active outgoing", [] { return With(4, [](SessionDetails& d) { d.outgoing = true; }); }, 0, false,
         kActiveButtons, "BlueActive", "Active Call", "ActiveOutCall", {"m_pCallTimer"},
         "Line 1, Active Call 00:00"},
        {"active incoming", [] { return Session(4); }, 0, false, kActiveButtons, "BlueActive", "Active Call",
         "ActiveInCall", {"m_pCallTimer"}, "Line 1, Active Call 00:00"},
        {"active with a pending conference",
         [] { return With(4, [](SessionDetails& d) { d.sessionOperation = kSessionOperationConference; }); }, 0,
         false, kPendingButtons, "BlueActive", "Waiting for Complete", "ActiveInCall", {},
         "Line 1, Waiting for Complete 00:00"},
        {"observing", [] { return Session(14); }, 0, false, {kDrop}, "Purple", "Active Observing", "ActiveSOCall",
         {"m_pCallTimer"}, "Line 1, Active Observing 00:00"},
        {"coaching pending", [] { return Session(15); }, 0, false, {"CallPanel_SODropBtn"}, "Purple",
         "Waiting for Observing", "InitSOCall", {"m_pCallTimer"}, "Line 1, Waiting for Observing 00:00"},
        {"consult transfer", [] { return Session(11); }, 0, false,
         {"CallPanel_CompletTransferBtn", kDtmf, kHold, kDrop}, "BlueActive", "Transfering Call", "ActiveOutCall",
         {}, "Line 1, Transfering Call 00:00"},
        {"consult conference", [] { return Session(12); }, 0, false,
         {kDtmf, "CallPanel_CompleteConferenceBtn", kHold, kDrop}, "BlueActive", "Conferencing Call",
         "ActiveOutCall", {}, "Line 1, Conferencing Call 00:00"},
        {"waiting for a transfer", [] { return With(13, [](SessionDetails& d) { d.consultState = 1; }); }, 0, false,
         kHeldButtons, "Orange", "Waiting for Transfer", "HeldInCall", {"m_pHeldTimer"},
         "Line 1, Waiting for Transfer "},
        {"waiting for a conference", [] { return With(13, [](SessionDetails& d) { d.consultState = 2; }); }, 0,
         false, kHeldButtons, "Orange", "Waiting for Conference", "HeldInCall", {"m_pHeldTimer"},
         "Line 1, Waiting for Conference "},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        Panel p;
        if (c.dialingOpen)
            p.panel->disableNewCallDialing(false);
        if (c.before != 0)
            p.show(Session(c.before));
        p.show(c.session());
        QStringList expected = c.buttons;
        QStringList shown = p.shownButtons();
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(p.name(), c.name);
        EXPECT_EQ(p.status(), c.status);
        if (*c.icon != '\0') {
            EXPECT_EQ(p.statusIcon(), c.icon);
        }
        EXPECT_EQ(p.runningTimers(), c.timers);
        EXPECT_EQ(p.panel->accessibleName(), c.accessibleName);
    }
}

TEST(CallPanelFaces, NewPanelIsGreyAndIdle)
{
    Panel p;
    EXPECT_EQ(p.label("m_pLineIDLabel")->text(), "Line 1");
    EXPECT_EQ(p.panel->accessibleName(), "Line 1, Idle ");
    EXPECT_EQ(p.name(), "Grey");
    EXPECT_EQ(p.timerText(), "00:00");
    EXPECT_FALSE(p.button("CallPanel_InitCallBtn")->isEnabled());
    p.panel->disableNewCallDialing(false);
    EXPECT_EQ(p.name(), "White");
    EXPECT_TRUE(p.button("CallPanel_InitCallBtn")->isEnabled());
}

// Counts the style changes a widget is told of.
class StyleChanges : public QObject {
public:
    explicit StyleChanges(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

TEST(CallPanelFaces, AnUnchangedDialingRuleMakesTheIdleFaceOnlyOnce)
{
    Panel p;
    p.panel->show();
    StyleChanges changes(p.label("m_pLineIDLabel"));
    p.panel->disableNewCallDialing(false);
    EXPECT_EQ(p.name(), "White");
    const int afterChange = changes.count;
    EXPECT_GT(afterChange, 0);
    // The station's next states repeat the rule.
    p.panel->disableNewCallDialing(false);
    p.panel->disableNewCallDialing(false);
    EXPECT_EQ(changes.count, afterChange);
    p.panel->disableNewCallDialing(true);
    EXPECT_EQ(p.name(), "Grey");
    EXPECT_GT(changes.count, afterChange);
}

TEST(CallPanelFaces, HeldAndWaitingFacesKeepResumeToItsRule)
{
    Panel p;
    p.show(Session(6));
    EXPECT_TRUE(p.button(kResume)->isEnabled());
    EXPECT_FALSE(p.button(kTransfer)->isEnabled());
    p.show(With(13, [](SessionDetails& d) { d.consultState = 1; }));
    EXPECT_FALSE(p.button(kResume)->isEnabled());
    p.panel->setRetrieveAllowed(true, false);
    p.show(With(13, [](SessionDetails& d) { d.consultState = 1; }));
    EXPECT_TRUE(p.button(kResume)->isEnabled());
    // The waiting face keeps its timer hidden even when the mouse leaves.
    p.panel->onLeave();
    EXPECT_TRUE(p.label("m_pTimerLabel")->isHidden());
}

TEST(CallPanelFaces, CallerDetailsPerFace)
{
    Panel p;
    QLabel* info = p.label("m_pCallInfoDisplay");
    p.show(With(2, [](SessionDetails& d) { d.kxzName = "Sales"; }));
    EXPECT_TRUE(info->text().contains("Sales"));
    EXPECT_TRUE(info->text().contains("5551234"));
    EXPECT_TRUE(info->text().contains("Ada Lovelace"));
    p.show(With(4, [](SessionDetails& d) {
        d.conferenceId = 5;
        d.conferenceName = "Weekly";
    }));
    EXPECT_TRUE(info->text().contains("Weekly"));
    EXPECT_FALSE(info->text().contains("5551234"));
    // Held: the caller's lines white on the orange face.
    p.show(Session(6));
    EXPECT_TRUE(info->text().contains("#ffffff"));
}

TEST(CallPanelFaces, PresenceIcon)
{
    Panel p;
    PresenceInfo presence;
    presence.availability = 0;
    presence.note = "Available";
    p.panel->setPresenceInfo(presence);
    auto* icon = p.label("m_pPresenceIcon");
    EXPECT_EQ(icon->property("name").toString(), "Presence-Green");
    EXPECT_EQ(icon->toolTip(), "Available");
    EXPECT_FALSE(icon->isHidden());
    presence.availability = 12;
    p.panel->setPresenceInfo(presence);
    EXPECT_EQ(icon->property("name").toString(), "Presence-Red");
    presence.availability = 10;
    p.panel->setPresenceInfo(presence);
    EXPECT_EQ(icon->property("name").toString(), "Presence-Grey");
    EXPECT_TRUE(icon->isHidden());
}

} // namespace

namespace {

// A control the administrator locked stays off whatever the face shows.
TEST(CallPanelFaces, LockedControlsStayLockedAcrossFaces)
{
    CLockManager locks;
    locks.onPRVDisabledContolAdded({"CallPanel_HoldCallBtn"});
    CallPanel panel(2, &locks);
    SessionDetails active = Session(4);
    panel.setCallerDetails(active);
    panel.switchFace(kCallStateActive, false, 0);
    auto* hold = panel.findChild<QToolButton*>("CallPanel_HoldCallBtn");
    EXPECT_FALSE(hold->isEnabled());
    EXPECT_TRUE(panel.findChild<QToolButton*>("CallPanel_RejectCallBtn")->isEnabled());
    panel.setCallButtonsEnabled(true);
    EXPECT_FALSE(hold->isEnabled());
}

} // namespace

namespace {

TEST(CallPanelFaces, ParticipantsButtonOnlyWithTheConferenceDetails)
{
    Panel p;
    SessionDetails conference = Session(4, 21);
    conference.conferenceId = 5;
    conference.conferenceName = "Weekly";
    auto* participants = p.child<CConferenceParticipantsButton>("m_pConferenceParticipantsBtn");
    ASSERT_NE(participants, nullptr);
    p.show(conference);
    EXPECT_TRUE(participants->isHidden());
    ConferenceSessionDetails details(5);
    p.panel->setConferenceDetails(&details);
    p.show(conference);
    EXPECT_FALSE(participants->isHidden());
    EXPECT_EQ(participants->conferenceId(), 5);
    // Dropping a participant from its menu asks for that party's drop.
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyAction);
    emit participants->dropParticipantClicked(23);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.last().at(0).toInt(), 23);
    EXPECT_EQ(requests.last().at(1).toInt(), 5);
    p.show(Session(6));
    EXPECT_TRUE(participants->isHidden());
}

} // namespace
