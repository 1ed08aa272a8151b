#include "testing/qt/WindowEvents.h"
#include "testing/qt/WindowManager.h"

#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {

using QeltoTest::WindowEvents;

// This process's windows as the display saw them, once `done` holds them
// (bounded).
QList<WindowEvents::Window> AwaitWindows(WindowEvents& events,
                                         const std::function<bool(const QList<WindowEvents::Window>&)>& done)
{
    QList<WindowEvents::Window> windows;
    const bool came = QTest::qWaitFor(
        [&] {
            windows = events.MappedWindows(getpid());
            return done(windows);
        },
        10000);
    Q_UNUSED(came); // the caller's checks say what is missing
    return windows;
}

// A framed window shown, made larger, hidden and shown again, a second one
// beside it and a popup: each by its title, its maps and unmaps and the
// frame's sizes while shown, in the order they first showed.
TEST(WindowEvents, RecordsMapsUnmapsAndSizesOfEachWindow)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    WindowEvents events;
    ASSERT_TRUE(events.Connected());

    QWidget first;
    first.setWindowTitle("Events first");
    first.resize(300, 100);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    QList<WindowEvents::Window> windows =
        AwaitWindows(events, [](const auto& shown) { return shown.size() == 1 && shown[0].title == "Events first"; });
    ASSERT_EQ(windows.size(), 1) << WindowEvents::Describe(windows).toStdString();
    const QSize framed = windows[0].geometries.value(0).size();
    EXPECT_TRUE(windows[0].managed);
    EXPECT_GE(framed.width(), 300);
    EXPECT_GE(framed.height(), 100);

    first.resize(400, 150);
    windows = AwaitWindows(events, [](const auto& shown) { return shown.value(0).geometries.size() == 2; });
    ASSERT_EQ(windows.value(0).geometries.size(), 2) << WindowEvents::Describe(windows).toStdString();
    EXPECT_EQ(windows[0].geometries[1].size(), framed + QSize(100, 50));

    first.hide();
    windows = AwaitWindows(events, [](const auto& shown) { return shown.value(0).unmaps == 1; });
    EXPECT_EQ(windows.value(0).unmaps, 1) << WindowEvents::Describe(windows).toStdString();
    first.show();
    QWidget second;
    second.setWindowTitle("Events second");
    second.show();
    QMenu popup;
    popup.addAction("Entry");
    popup.popup(QPoint(10, 10));
    windows = AwaitWindows(events, [](const auto& shown) { return shown.size() == 3 && shown[0].maps == 2; });
    ASSERT_EQ(windows.size(), 3) << WindowEvents::Describe(windows).toStdString();
    EXPECT_EQ(windows[0].maps, 2);
    // The popup maps at once, the framed window once the window manager
    // has framed it: either may come first.
    const auto secondAt = std::find_if(windows.begin() + 1, windows.end(),
                                       [](const WindowEvents::Window& shown) { return shown.managed; });
    ASSERT_NE(secondAt, windows.end()) << WindowEvents::Describe(windows).toStdString();
    EXPECT_EQ(secondAt->title, "Events second");
    EXPECT_EQ(secondAt->maps, 1);
    EXPECT_EQ(secondAt->unmaps, 0);
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(), [](const auto& shown) { return !shown.managed; }), 1)
        << "a popup has no frame";
    EXPECT_TRUE(events.MappedWindows(getpid() + 1).isEmpty()) << "another process has none";
    // Only the second window and the popup came up once and stayed.
    const QString notOnce = WindowEvents::NotShownOnce(windows);
    EXPECT_EQ(notOnce.count('\n'), 0) << notOnce.toStdString();
    EXPECT_TRUE(notOnce.startsWith("\"Events first\": mapped 2, unmapped 1, at ")) << notOnce.toStdString();
}

} // namespace
