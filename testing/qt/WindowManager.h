// A window manager (openbox) on the test's X display, for tests of real
// windows that need frames, stacking and placement as a desktop gives them.
#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace QeltoTest {

// The standard output of a short helper program (xprop, xwininfo ...);
// empty when it does not end within 10 s.
QString RunTool(const QString& program, const QStringList& arguments);

// What the window manager reports on the root window: the active window
// (_NET_ACTIVE_WINDOW; 0 when none) and the managed windows from bottom to
// top (_NET_CLIENT_LIST_STACKING), by their X window ids.
unsigned long ActiveWindow();
QList<unsigned long> StackingOrder();

// The work area the window manager reports (_NET_WORKAREA of the first
// desktop): the screen less its panels; empty when it reports none.
QRect WorkArea();

// A window's frame as the display shows it, by its X window id: where the
// window stands on the root window (xwininfo) grown by the extents of the
// frame the window manager drew around it (_NET_FRAME_EXTENTS); empty while
// the window manager has not framed and mapped it.
QRect DisplayedFrame(unsigned long window);

class WindowManager {
public:
    WindowManager() = default;
    // Stops it.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts openbox and waits (at most 15 s) until it has started and
    // manages the windows shown from then on.
    bool Start();
    // Starts it as Start does, with a placement rule of its own for the
    // windows whose title matches `title` (shell wildcards): it frames each
    // of them with its frame's corner at `corner`, whatever place the
    // program asked for; later requests to move are taken as usual.
    bool StartPlacing(const QString& title, const QPoint& corner);
    // Stops it for a while (SIGSTOP) and lets it go on (SIGCONT): meanwhile
    // a window's requests wait for it, and the display keeps the window at
    // its size and place with the frame drawn for them. True when the
    // signal was sent.
    bool Pause();
    bool Resume();

private:
    bool Launch(const QStringList& arguments);

    QTemporaryDir m_config;
    QProcess m_process;
};

} // namespace QeltoTest
