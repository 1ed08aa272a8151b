// The main window as a desktop with a window manager shows it, saved as
// "main-window.png" in the test's build folder (screenshots/).
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QTest>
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
    }
    KeyStrokes::destroyInstance();
}

} // namespace
