// The call panel of a conference with its participants menu open, on a real
// display, over the program's own control layer, controllers and bridge on
// a core of the test's own: three calls moved into the conference and the
// conference's roster from the catalogue's events, one party muted;
// "conference-panel-participants.png" in the test's build folder
// (screenshots/).
#include "agent/bridge/application/tests/CallEventsTesting.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLogFolder.h"
#include "testing/qt/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace AdaptorTesting;

testing::Environment* const g_conferenceShotsLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

using ConferencePanelShotTest = CallEventsTest;

TEST_F(ConferencePanelShotTest, TheConferencesPanelListsItsPartiesWithTheMutedOne)
{
    ThreeInConference();
    EnterRoster(30, {RosterEntry(L"alice", L"Alice", false, true), RosterEntry(L"3002", L"", true),
                     RosterEntry(L"3005", L"Gus", false)});
    auto record = CWEQAdaptor::Instance()->GetConferenceSessionDetails(30);
    ASSERT_TRUE(record);

    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    {
        CallPanel panel(1, nullptr);
        panel.setFixedSize(400, 150);
        panel.disableNewCallDialing(false);
        SessionDetails call = CWEQAdaptor::Instance()->GetSessionDetails(21);
        call.conferenceId = 30;
        call.conferenceName = "Weekly review";
        call.callState = kCallStateActive;
        panel.setConferenceDetails(record.get());
        panel.setCallerDetails(call);
        panel.switchFace(kCallStateActive, call.outgoing, call.startTime);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

        auto* button = panel.findChild<CConferenceParticipantsButton*>("m_pConferenceParticipantsBtn");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        button->aboutToShow();
        QMenu* menu = button->participantsMenu();
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << action->text();
        EXPECT_EQ(texts, QStringList({"Carol 3001", "Dave 3002 (muted)", "Erin 3003", "Gus 3005", "",
                                      "Drop Last Participant"}));
        const QImage shot = QeltoTest::TakeScreenshotWithPopup(panel, *menu, "conference-panel-participants");
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, panel.size(), true), QString());
        EXPECT_NE(QeltoTest::FindWidgetWithText(panel, "Participants"), nullptr);
        menu->hide();
    }
    qApp->setStyleSheet(QString());
    KeyStrokes::destroyInstance();
}

} // namespace
