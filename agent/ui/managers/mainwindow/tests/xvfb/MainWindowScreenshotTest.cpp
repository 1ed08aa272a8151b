// The main window as a desktop with a window manager shows it, saved as
// "main-window.png" in the test's build folder (screenshots/), with its
// drawn icon buttons, and in the agent states Ready, Auxiliary and station
// recovery; and its place saved and restored across starts.
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(MainWindowScreenshot, TheWindowWithItsTitleUnderAWindowManager)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    QeltoWidgets::InitResources();
    {
        CLockManager locks;
        CWEQMainWindow window(&locks);
        window.Initialize();
        const QImage shot = QeltoTest::TakeScreenshot(window, "main-window");
        // 595 px wide; the style sheet's bars make it at least 57 px high.
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(595, 57), true), QString());
        EXPECT_EQ(shot.width(), 595);
        EXPECT_EQ(window.windowTitle(), "Qelto Wendal");
        EXPECT_NE(QeltoTest::FindWidgetWithText(window, "Qelto Wendal"), nullptr);
        EXPECT_TRUE(QeltoTest::RunTool("xwininfo", {"-root", "-tree"}).contains("Qelto Wendal"))
            << "the window manager shows the title";
        EXPECT_EQ(QeltoTest::WidgetsWithoutImage(window, QeltoWidgets::StyleSheet()), "");
        // The contacts button as the screen shows it: its drawn glyph, not one colour.
        auto* contacts = window.findChild<QToolButton*>("MainWindow_BtnContacts");
        ASSERT_NE(contacts, nullptr);
        // The 16 px square in its middle, inside the frame: one colour when the button is empty.
        const QPoint centre = contacts->mapTo(&window, contacts->rect().center());
        const QImage glyph = shot.copy(QRect(centre - QPoint(8, 8), QSize(16, 16)));
        EXPECT_EQ(QeltoTest::CheckScreenshot(glyph, QSize(16, 16)), QString());
    }
    KeyStrokes::destroyInstance();
}

TEST(MainWindowScreenshot, AgentStatesInTheHeader)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    QeltoWidgets::InitResources();
    {
        CLockManager locks;
        CWEQMainWindow window(&locks);
        window.Initialize();
        window.setAgentStationNumbers("2001", "4711");
        window.setStationState(kUIStationIdle, false, false);

        window.setAgentStateChange(kAgentStateReady);
        window.updateAgentState();
        QImage shot = QeltoTest::TakeScreenshot(window, "main-window-ready");
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(595, 57), true), QString());
        EXPECT_NE(QeltoTest::FindWidgetWithText(window, "Ready"), nullptr);

        window.setReasonCodes({{{"value", "0"}, {"description", "Default"}}, {{"value", "5"}, {"description", "Lunch"}}},
                              {}, "-1");
        emit window.findChild<QMenu*>("m_pAgentStateButtonMenu")->aboutToShow();
        auto* lunch = window.findChild<QAction*>("MainWindow_MenuAUX_ActReasonCode_5");
        ASSERT_NE(lunch, nullptr);
        lunch->trigger();
        window.setAgentStateChange(kAgentStateAux);
        window.updateAgentState();
        window.changeAuxReasonCodeText();
        shot = QeltoTest::TakeScreenshot(window, "main-window-aux");
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(595, 57), true), QString());
        EXPECT_NE(QeltoTest::FindWidgetWithText(window, "Auxiliary: 5 - Lunch"), nullptr);

        window.setAgentStateChange(kAgentStateOffline);
        window.updateAgentState();
        window.setStationState(kUIStationRecovery, false, false);
        shot = QeltoTest::TakeScreenshot(window, "main-window-recovery");
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(595, 57), true), QString());
        EXPECT_NE(QeltoTest::FindWidgetWithText(window, "Agent Offline"), nullptr);
        EXPECT_FALSE(window.findChild<QWidget*>("m_pBtnError")->isHidden()) << "the alert shows";
    }
    KeyStrokes::destroyInstance();
}

// The window's place saved as the UI manager saves it when the program
// ends, and the window of each next start (three in a row) framed by the
// window manager exactly where the first one was.
TEST(MainWindowScreenshot, ItsSavedPlaceIsWhereTheNextStartsShowIt)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    QeltoWidgets::InitResources();
    MainWindowSettings::WriteInt(MainWindowSettings::kWindowX, 300);
    MainWindowSettings::WriteInt(MainWindowSettings::kWindowY, 200);
    QRect firstGeometry;
    QRect firstFrame;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        CLockManager locks;
        CWEQMainWindow window(&locks);
        window.Initialize();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QeltoTest::FrameOnScreen(window).height() > window.geometry().height(); }, 5000))
            << "no frame from the window manager";
        if (start == 1) {
            firstGeometry = window.geometry();
            firstFrame = QeltoTest::FrameOnScreen(window);
            EXPECT_EQ(firstGeometry.topLeft(), QPoint(300, 200));
        } else {
            EXPECT_EQ(window.geometry(), firstGeometry);
            EXPECT_EQ(QeltoTest::FrameOnScreen(window), firstFrame);
        }
        window.saveLastPosition();
    }
    KeyStrokes::destroyInstance();
}

} // namespace
