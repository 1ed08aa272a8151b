#pragma once
// The visible X windows of another process by title (xdotool), for tests
// that drive a real program under Xvfb: a process may show several windows
// with one title, so a box that opens is found as the window that was not
// there before.
#include "testing/qt/WindowManager.h"

#include <QStringList>
#include <QTest>

#include <csignal>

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

// Bounded wait until the window is the active one: asked again while the
// window manager has not taken the request (a window it does not manage
// yet) or another window of the program took the focus back. Not
// "windowactivate --sync": that waits with no bound for a request the
// window manager dropped.
inline bool ActivateWindow(const QString& window, int ms = 30000)
{
    const auto active = [&] { return RunTool("xdotool", {"getactivewindow"}).trimmed() == window; };
    return QTest::qWaitFor(
        [&] {
            RunTool("xdotool", {"windowactivate", window});
            return QTest::qWaitFor(active, 2000);
        },
        ms);
}

// Asks the program to stop (SIGTERM) and answers the question it opens
// (its box titled "Qelto Agent") with Return; false when no box came or it
// could not be activated.
inline bool ConfirmStopRequest(qint64 pid)
{
    const QString title = "^Qelto Agent$";
    const QStringList before = VisibleWindows(pid, title);
    if (kill(pid_t(pid), SIGTERM) != 0)
        return false;
    const QString box = WaitForNewWindow(pid, title, before);
    if (box.isEmpty() || !ActivateWindow(box))
        return false;
    RunTool("xdotool", {"key", "Return"});
    return true;
}

} // namespace QeltoTest
