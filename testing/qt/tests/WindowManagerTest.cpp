// The window manager the screenshot tests start: once Start returns, a
// window shown at once is put on the screen in a frame of its own.
#include "testing/qt/WindowManager.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(WindowManager, AWindowShownAsSoonAsItStartedIsMappedInAFrame)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    QWidget window;
    window.setWindowTitle("Shown at once");
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000)) << "never mapped";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().height() > window.height(); }, 5000)) << "no frame";
}

} // namespace
