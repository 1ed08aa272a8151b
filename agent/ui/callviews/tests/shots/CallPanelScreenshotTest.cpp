// The call panel's faces side by side and the dial pad, with the
// application's style sheet on a real display: "call-panel-faces.png" and
// "dial-pad.png" in the test's build folder (screenshots/). (The
// program's settings environment: CallViewsShotsEnvironment.cpp.)
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Builds sessions that differ mainly in call state and draws a call panel for each on one board,
// then draws the dial pad alone. ShotSession supplies the common caller, and the test adds what a
// special face needs, such as a conference or a pending transfer. The style sheet is set on the
// whole application, so each test clears it again at its end. The panel colours are read back from
// the finished image at a point worked out from the panel's place on the board.
SessionDetails ShotSession(int state)
{
    SessionDetails details(30 + state, 1);
    details.callState = state;
    details.displayName = "Ada Lovelace";
    details.remoteAddress = "5551234@example.com";
    return details;
}

TEST(CallPanelScreenshots, CallPanelFaces)
{
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    QWidget board;
    auto* grid = new QGridLayout(&board);
    grid->setSpacing(4);
    SessionDetails kxz = ShotSession(kCallStateRinging);
    kxz.kxzName = "Sales";
    SessionDetails conference = ShotSession(kCallStateActive);
    conference.conferenceId = 5;
    conference.conferenceName = "Weekly review";
    SessionDetails pending = ShotSession(kCallStateHeld);
    pending.sessionOperation = kSessionOperationTransfer;
    SessionDetails waiting = ShotSession(kCallStateWaitConsult);
    waiting.consultState = 1;
    // The order matters: the colour checks below pick panels by index, 1 for the ringing session
    // and 5 for the plain held one.
    const QList<SessionDetails> faces = {ShotSession(kCallStateIdle),    kxz,
                                         ShotSession(kCallStateInitiated), ShotSession(kCallStateActive),
                                         conference,                     ShotSession(kCallStateHeld),
                                         pending,                        waiting,
                                         ShotSession(kCallStateServiceObserving)};
    // The same id as the conference session's conferenceId above.
    ConferenceSessionDetails conferenceDetails(5);
    QList<CallPanel*> panels;
    for (int i = 0; i < faces.size(); ++i) {
        auto* panel = new CallPanel(i + 1, nullptr, &board);
        panel->setFixedSize(400, 150);
        panel->disableNewCallDialing(false);
        // An id of -1 means no conference, so only the fifth face gets the details, and it gets
        // them before its caller details and face are set.
        if (faces[i].conferenceId != -1)
            panel->setConferenceDetails(&conferenceDetails);
        panel->setCallerDetails(faces[i]);
        panel->switchFace(static_cast<CallState>(faces[i].callState), faces[i].outgoing, faces[i].startTime);
        // Three panels to a row: index 5 goes to row 1, column 2.
        grid->addWidget(panel, i / 3, i % 3);
        panels << panel;
    }
    board.adjustSize();
    const QImage shot = QeltoTest::TakeScreenshot(board, "call-panel-faces");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, board.size()), QString());
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(board, QeltoWidgets::StyleSheet()), "");
    EXPECT_EQ(shot.size(), board.size());
    EXPECT_NE(QeltoTest::FindWidgetWithText(board, "Incoming Call"), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(board, "Waiting for Transfer"), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(board, "Participants"), nullptr);
    // The faces draw their colours: the ringing panel is green at its right
    // edge below the title, the held one orange.
    const auto faceColour = [&](CallPanel* panel) {
        // mapTo gives widget coordinates while pixelColor wants image pixels, hence the device
        // pixel ratio. For a panel 400 wide the point is (394, 60) inside the panel, times the
        // ratio once moved to the board.
        return shot.pixelColor(panel->mapTo(&board, QPoint(panel->width() - 6, 60)) * shot.devicePixelRatio());
    };
    EXPECT_EQ(faceColour(panels[1]), QColor("#40b590"));
    EXPECT_EQ(faceColour(panels[5]), QColor("#a85400"));
    qApp->setStyleSheet(QString());
}

TEST(CallPanelScreenshots, DialPad)
{
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    {
        // The inner block destroys the pad before the style sheet is cleared and the KeyStrokes
        // instance is destroyed.
        DialPad pad;
        pad.disableNewCallDialing(false);
        pad.adjustWindowSize();
        const QImage shot = QeltoTest::TakeScreenshot(pad, "dial-pad");
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, pad.size()), QString());
        EXPECT_EQ(QeltoTest::WidgetsWithoutImage(pad, QeltoWidgets::StyleSheet()), "");
        EXPECT_NE(QeltoTest::FindWidgetWithText(pad, "Redial"), nullptr);
    }
    qApp->setStyleSheet(QString());
    KeyStrokes::destroyInstance();
}

} // namespace
