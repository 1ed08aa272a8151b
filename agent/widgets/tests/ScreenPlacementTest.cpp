// Frames moved inside the screen's available geometry.
#include "agent/widgets/ScreenPlacement.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ScreenPlacementTest, AFrameIsMovedInsideTheAvailableGeometryAndKeepsItsTitleBarOnScreen)
{
    // A screen of 1280 x 800 with a 30 px panel at the top.
    const QRect available(0, 30, 1280, 770);
    // The foot of the area is at 30 + 770 = 800, so a frame 300 high goes up to 500; at the right,
    // 1280 - 400 gives 880. When a frame is too large, the top and left edges win: a height of 900
    // would give 800 - 900 = -100, which is raised to 30.
    struct Case {
        const char* what;
        QRect frame;
        QPoint expected;
    } cases[] = {
        {"inside", {100, 100, 400, 300}, {100, 100}},
        {"title bar above the panel", {100, -20, 400, 300}, {100, 30}},
        {"off the foot", {100, 600, 400, 300}, {100, 500}},
        {"off the right", {1000, 100, 400, 300}, {880, 100}},
        {"off the left", {-50, 100, 400, 300}, {0, 100}},
        {"taller than the screen", {100, 200, 400, 900}, {100, 30}},
        {"wider than the screen", {300, 100, 1400, 300}, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect inside = QeltoWidgets::FrameInside(c.frame, available);
        EXPECT_EQ(inside.topLeft(), c.expected);
        EXPECT_EQ(inside.size(), c.frame.size());
    }
    // With an empty available geometry the frame comes back unchanged.
    EXPECT_EQ(QeltoWidgets::FrameInside(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
}

TEST(ScreenPlacementTest, AWindowIsWatchedOnce)
{
    QWidget window;
    QeltoWidgets::KeepOnScreen(window);
    QeltoWidgets::KeepOnScreen(window);
    // The watcher is a child of the window and so goes with it; the second call adds none.
    EXPECT_EQ(window.findChildren<QObject*>().size(), 1);
}

} // namespace
