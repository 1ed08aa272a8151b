// The main window's drawn images: every button and label the style sheet
// gives an image, in each look the window's states give it, draws one, and
// no icon button is an empty square; the tray icons of the agent states,
// ringing or not, and the spinner's frames draw too.
#include "MainWindowTesting.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "testing/qt/ImageCheck.h"

namespace {

using SkinImagesTest = ::MainWindowTest::MainWindowFixture;

TEST_F(SkinImagesTest, EveryButtonAndStateDrawsItsImage)
{
    CWEQMainWindow& w = Make();
    const QString sheet = QeltoWidgets::StyleSheet();
    ASSERT_FALSE(sheet.isEmpty());
    const auto check = [&](const char* step) {
        for (QWidget* root : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.toolBar())})
            EXPECT_EQ(QeltoTest::WidgetsWithoutImage(*root, sheet), "") << step;
    };
    check("at start");
    w.updateControlsForLoginMode(2, true, 2);
    w.setExtendedMicrophone(true);
    w.showMWI(true);
    w.updateMWI(true);
    w.setQualityIcon(0);
    w.changeVolume(40);
    check("desk phone, extended microphone, a message, quality 0, low volume");
    w.setExtendedMicrophone(false);
    w.setInputDeviceAvailable(false);
    for (int quality = 1; quality <= 4; ++quality)
        w.setQualityIcon(quality);
    w.changeVolume(0);
    check("no microphone, quality 4, muted");
    for (int state : {kAgentStateReady, kAgentStateBusy, kAgentStateAux, kAgentStateAcw, kAgentStateDoNotDisturb,
                      kAgentStateOffline}) {
        w.setAgentStateChange(state);
        w.updateAgentState();
        check(qPrintable(QString("agent state %1").arg(state)));
    }
}

TEST_F(SkinImagesTest, TrayIconsOfEveryAgentStateAndTheSpinnerDraw)
{
    CWEQMainWindow& w = Make();
    // Offline, ready, busy (the call) and aux (also after-call work).
    for (int agentState : {kAgentStateOffline, kAgentStateReady, kAgentStateBusy, kAgentStateAux, kAgentStateAcw}) {
        w.setAgentStateChange(agentState);
        w.updateAgentState();
        for (int state : {0, 2}) {
            w.setTrayState(state);
            EXPECT_TRUE(QeltoTest::ImageDrawsSomething(w.trayIconShown(), QSize(22, 22)))
                << w.trayIconShown().toStdString();
        }
    }
    for (int frame = 0; frame < 8; ++frame) {
        w.onTrayFrameChanged(frame);
        EXPECT_TRUE(QeltoTest::ImageDrawsSomething(w.trayIconShown(), QSize(22, 22))) << frame;
    }
    w.setTrayState(0);
}

} // namespace
