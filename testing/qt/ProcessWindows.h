#pragma once
// The visible X windows of another process by title (xdotool), for tests
// that drive a real program under Xvfb: a process may show several windows
// with one title, so a box that opens is found as the window that was not
// there before.
#include "testing/qt/WindowManager.h"

#include <QStringList>
#include <QTest>

namespace QeltoTest {

// The ids of the process's visible windows whose title matches the pattern
// ("--all": xdotool otherwise takes a window of the process whatever its
// title, or of another process with the title).
inline QStringList VisibleWindows(qint64 pid, const QString& titlePattern)
{
    return RunTool("xdotool",
                   {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", titlePattern})
        .split('\n', Qt::SkipEmptyParts);
}

// Bounded wait for a visible window of the process with the title pattern
// that is not among `before`; its id, or empty when none came.
inline QString WaitForNewWindow(qint64 pid, const QString& titlePattern, const QStringList& before, int ms = 30000)
{
    QString found;
    const bool came = QTest::qWaitFor(
        [&] {
            for (const QString& window : VisibleWindows(pid, titlePattern)) {
                if (!before.contains(window.trimmed())) {
                    found = window.trimmed();
                    return true;
                }
            }
            return false;
        },
        ms);
    return came ? found : QString();
}

// Bounded wait until the window is the active one (activated again while
// another window of the program takes the focus back); true once it is.
inline bool ActivateWindow(const QString& window, int ms = 10000)
{
    return QTest::qWaitFor(
        [&] {
            RunTool("xdotool", {"windowactivate", "--sync", window});
            return RunTool("xdotool", {"getactivewindow"}).trimmed() == window;
        },
        ms);
}

} // namespace QeltoTest
