// The call widgets over the program's own control layer, controllers and
// bridge, on a core of the test's own: the contacts come from the settings
// database, the calls and a conference's roster from the catalogue's events
// on the bus. The call-panel widgets are shown together on the display and
// saved as "call-widgets.png", the participants menu as
// "conference-participants.png".
#include "agent/bridge/application/tests/CallEventsTesting.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/DynamicEditableComboBox.h"
#include "agent/widgets/StyledComboBoxes.h"
#include "agent/widgets/WidgetResources.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"
#include "testing/WaitUntil.h"
#include "testing/qt/Screenshot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace AdaptorTesting;

const QString kDash = QString::fromUtf8(" \u2014 ");

MappedRecord Contact(const QString& first, const QString& last, const QString& work, bool workDial,
                     const QString& mobile, bool mobileDial)
{
    return {{"firstName", first}, {"lastName", last},     {"PRVId", ""},
            {"work", work},       {"mobile", mobile},     {"speedDial_w", workDial},
            {"speedDial_m", mobileDial}, {"favorite_w", false}, {"favorite_m", false}};
}

QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

class CallWidgetsControlTest : public CallEventsTest {
protected:
    // Written to the settings database, then read back from it.
    void BeforeBridge() override
    {
        for (MappedRecord contact : {Contact("Ann", "Lee", "2001", true, "07700 900001", true),
                                     Contact("", "Reception", "2000", true, "", true),
                                     Contact("Bob", "", "2002", false, "07700 900002", false)})
            control->addContactListItem(contact, 0);
        control->loadContactList();
    }
    // Three calls as the core reports them: Carol's on line 1 held, Dave's
    // on line 2 active, Erin's on line 3 ringing.
    void ThreeCalls()
    {
        Lines();
        Connect(kCarol, 1, L"3001@127.0.0.2", L"Carol");
        Msg::CHeldEvent held;
        held.connectionId = kCarol;
        Deliver({&held});
        Connect(kDave, 2, L"3002@127.0.0.2", L"Dave");
        Msg::CIncomingSessionEvent incoming;
        incoming.connectionId = kErin;
        incoming.lineAppearance.Set(CallEventsLine(3, 5));
        incoming.remoteAddress = L"3003@127.0.0.2";
        incoming.remoteUserName = L"Erin";
        Deliver({&incoming});
    }

    static constexpr int kCarol = 11;
    static constexpr int kDave = 12;
    static constexpr int kErin = 13;
};

TEST_F(CallWidgetsControlTest, TheTargetListHoldsTheSpeedDialContacts)
{
    CDynamicControlBox box;
    QComboBox* combo = box.comboBox()->comboBox();
    combo->showPopup();
    EXPECT_EQ(Items(*combo), QStringList({"Ann Lee" + kDash + "2001", "Ann Lee" + kDash + "07700 900001",
                                          "Reception" + kDash + "2000"}));
    combo->hidePopup();
    combo->setCurrentIndex(1);
    EXPECT_EQ(box.currentValue(), "07700 900001");
    EXPECT_EQ(box.currentLineId(), -1);
    combo->setEditText("2003");
    EXPECT_EQ(box.currentValue(), "2003");
    EXPECT_EQ(box.currentLineId(), -1);
}

TEST_F(CallWidgetsControlTest, TheTargetListOffersOnlyTheHeldCallsLineAfterTheContacts)
{
    ThreeCalls();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    ASSERT_EQ(bridge->GetSessionDetailsList().size(), 3);
    ASSERT_EQ(bridge->GetActiveCallId(), kDave);

    CDynamicControlBox box;
    QComboBox* combo = box.comboBox()->comboBox();
    box.setRightButtonEnabled(false, true);
    QTest::keyClicks(combo, "3004");
    QSignalSpy edited(box.comboBox(), &CDynamicEditableComboBox::comboBoxTextChanged);
    combo->showPopup();
    // The refilled list leaves the typed target alone.
    EXPECT_EQ(combo->currentText(), "3004");
    EXPECT_EQ(box.currentValue(), "3004");
    EXPECT_TRUE(box.isRightButtonEnabled());
    EXPECT_EQ(edited.count(), 0);
    const QStringList items = Items(*combo);
    ASSERT_EQ(items.size(), 4) << items.join(" | ").toStdString();
    EXPECT_EQ(items.mid(0, 3), QStringList({"Ann Lee" + kDash + "2001", "Ann Lee" + kDash + "07700 900001",
                                            "Reception" + kDash + "2000"}));
    EXPECT_EQ(items.at(3), "Line 1: Carol");
    EXPECT_EQ(combo->itemData(3).toString(), "3001@127.0.0.2");
    combo->hidePopup();

    combo->setCurrentIndex(3);
    EXPECT_EQ(box.currentLineId(), kCarol);
    combo->setEditText("3002");
    EXPECT_EQ(box.currentLineId(), -1);
}

// A conference built by the core's reports from connected calls.
QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QString("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return texts;
}

TEST_F(CallWidgetsControlTest, AConferenceOfOneOrAnUnknownOneOffersNoDrop)
{
    ThreeInConference();
    Connect(24, 4, L"3004@127.0.0.2", L"Fay");
    Conference(40, {24});
    const auto single = CWEQAdaptor::Instance()->GetConferenceSessionDetails(40);
    ASSERT_TRUE(single);
    ASSERT_EQ(single->participants.size(), 1);
    // The core counts fewer parties than were known: the list is no longer
    // trusted.
    Msg::CSessionUpdatedEvent fewer;
    fewer.connectionId = 21;
    fewer.conferenceId.Set(30);
    fewer.remoteUserName.Set(L"CONFERENCE 1");
    Deliver({&fewer});
    const auto unknown = CWEQAdaptor::Instance()->GetConferenceSessionDetails(30);
    ASSERT_TRUE(unknown);
    ASSERT_FALSE(unknown->participantsKnown);
    QWidget window;
    auto* button = new CConferenceParticipantsButton(&window);
    button->setObjectName("Participants");
    window.show();
    QSignalSpy dropped(button, &CConferenceParticipantsButton::dropParticipantClicked);
    for (int conference : {40, 30, 31, -1}) {
        button->setConferenceId(conference);
        button->aboutToShow();
        EXPECT_TRUE(button->participantsMenu()->actions().isEmpty()) << conference;
        EXPECT_TRUE(button->participantsMenu()->isVisible());
        QMetaObject::invokeMethod(button, "onDropParticipantTriggered");
        button->participantsMenu()->hide();
    }
    EXPECT_EQ(dropped.count(), 0);
}

TEST_F(CallWidgetsControlTest, DropLastParticipantNamesTheLastOneWhileTheConferenceAllowsIt)
{
    ThreeInConference();
    const auto record = CWEQAdaptor::Instance()->GetConferenceSessionDetails(30);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->participants.size(), 3);
    QStringList expected;
    for (const SessionDetails& participant : record->participants)
        expected << participant.displayName + " " + participant.getRemotePartyNumber() + " (off)";

    QWidget window;
    auto* button = new CConferenceParticipantsButton(&window);
    button->setObjectName("Participants");
    window.show();
    QSignalSpy dropped(button, &CConferenceParticipantsButton::dropParticipantClicked);
    button->setConferenceId(30);
    button->aboutToShow();
    QMenu* menu = button->participantsMenu();
    EXPECT_EQ(MenuTexts(*menu), expected + QStringList({"-", "Drop Last Participant"}));
    QAction* drop = menu->findChild<QAction*>("Participants_ActDropConf");
    ASSERT_NE(drop, nullptr);
    drop->trigger();
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), record->participants.last().getSessionId());
    menu->hide();

    // The core dropped the last one: the others stay listed, without drop.
    Msg::CDropParticipantResponse done;
    done.requestId = 41;
    done.conferenceId = 30;
    done.connectionId = -1;
    Deliver({&done});
    button->aboutToShow();
    EXPECT_EQ(MenuTexts(*menu), expected.mid(0, 2));
    menu->hide();
}

TEST_F(CallWidgetsControlTest, AConferenceEndingWhileItsMenuIsOpenIsReadSafely)
{
    ThreeInConference();
    const auto record = CWEQAdaptor::Instance()->GetConferenceSessionDetails(30);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->participants.size(), 3);
    const int last = record->participants.last().getSessionId();
    QWidget window;
    auto* button = new CConferenceParticipantsButton(&window);
    window.show();
    QSignalSpy dropped(button, &CConferenceParticipantsButton::dropParticipantClicked);
    button->setConferenceId(30);
    button->aboutToShow();
    Msg::CConferenceEndedEvent ended;
    ended.conferenceId = 30;
    Deliver({&ended});
    EXPECT_FALSE(CWEQAdaptor::Instance()->GetConferenceSessionDetails(30));
    QMenu* menu = button->participantsMenu();
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_FALSE(menu->actions().first()->text().isEmpty());
    menu->actions().last()->trigger();
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), last);
    menu->hide();
    // Opened again, it lists nothing.
    button->aboutToShow();
    EXPECT_TRUE(menu->actions().isEmpty());
    menu->hide();
}

// The server conference's roster: its parties are listed as the roster
// events tell, the station's own user never, a muted party marked so; the
// open menu is saved as "conference-participants.png".
TEST_F(CallWidgetsControlTest, TheParticipantsMenuFollowsTheConferencesRoster)
{
    ThreeInConference();
    EnterRoster(30, {RosterEntry(L"alice", L"Alice", false, true), RosterEntry(L"3001", L"", false),
                     RosterEntry(L"3005", L"Gus", false)});
    Msg::CConferenceParticipantUpdatedEvent muted;
    muted.conferenceId = 30;
    muted.participant.Set(RosterEntry(L"3005", L"Gus", true));
    Deliver({&muted});

    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    QWidget window;
    auto* button = new CConferenceParticipantsButton(&window);
    button->setObjectName("Participants");
    button->setText("Participants");
    window.resize(320, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button->setConferenceId(30);
    button->aboutToShow();
    QMenu* menu = button->participantsMenu();
    EXPECT_EQ(MenuTexts(*menu), QStringList({"Carol 3001 (off)", "Dave 3002 (off)", "Erin 3003 (off)",
                                             "Gus 3005 (muted) (off)", "-", "Drop Last Participant"}));
    const QImage image = QeltoTest::TakeScreenshotWithPopup(window, *menu, "conference-participants");
    EXPECT_EQ(QeltoTest::CheckScreenshot(image, window.size(), true), QString());
    menu->hide();
    qApp->setStyleSheet(QString());

    // The party left, and so did a call's party: neither is listed, and no
    // drop is offered.
    Msg::CConferenceParticipantExitedEvent exited;
    exited.conferenceId = 30;
    exited.participantIds.Add(L"3005");
    exited.participantIds.Add(L"3002");
    Deliver({&exited});
    button->aboutToShow();
    EXPECT_EQ(MenuTexts(*menu), QStringList({"Carol 3001 (off)", "Erin 3003 (off)"}));
    menu->hide();
}

// The call panel's widgets together, with the target list open.
TEST_F(CallWidgetsControlTest, TheCallWidgetsOnTheDisplay)
{
    ThreeCalls();
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    QWidget panel;
    panel.setObjectName("CallPanel");
    auto* layout = new QVBoxLayout(&panel);
    auto* info = new QLabel("<html><head/><body><p style=\"color:#333333;\">additional info</p>"
                            "<p style=\"color:#333333;\">+1-555-013-7700</p>"
                            "<p style=\"color:#333333;\"><b>John Doe</b></p></body></html>",
                            &panel);
    CCallInfoDisplayController display(info);
    SessionDetails caller(1, 0);
    caller.displayName = "Ann Lee";
    caller.remoteAddress = "2001@127.0.0.2";
    caller.kxzName = "Support";
    display.showAll(true);
    display.update(caller, kCallStateActive);
    auto* dtmf = new CDTMFInputBox(&panel);
    dtmf->setPlaceholderText("DTMF Tones");
    dtmf->setLeftButtonName("CancelDTMF");
    auto* workCode = new CCallControlBox(&panel);
    workCode->setPlaceholderText("Call Work Codes");
    workCode->setLeftButtonName("CancelCWC");
    workCode->setRightButtonName("CompleteWorkCode");
    auto* transfer = new CDynamicControlBox(&panel);
    transfer->setPlaceholderText("Transfer to");
    transfer->setLeftButtonName("CancelTransfer");
    transfer->setRightButtonName("Transfer", true);
    auto* participants = new CConferenceParticipantsButton(&panel);
    participants->setText("Participants");
    for (QWidget* widget : std::initializer_list<QWidget*>{info, participants, dtmf, workCode, transfer})
        layout->addWidget(widget);
    panel.resize(320, 400);

    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QComboBox* combo = transfer->comboBox()->comboBox();
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    const QImage image = QeltoTest::TakeScreenshotWithPopup(panel, *popup, "call-widgets");
    EXPECT_EQ(QeltoTest::CheckScreenshot(image, panel.size(), true), QString());
    EXPECT_EQ(QeltoTest::FindWidgetWithText(panel, "Ann Lee"), info);
    combo->hidePopup();
    qApp->setStyleSheet(QString());
}

} // namespace
