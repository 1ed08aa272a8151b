#include "ScreenPlacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace QeltoWidgets {

namespace {

QScreen* ScreenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The frame as the window manager draws it. QWidget keeps the frame
// margins of the last move or resize the display reported, and a window
// placed by the program is framed where it stands, without a move: its
// platform window takes the margins again at each configure event.
QRect FrameOnScreen(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle && handle->handle() ? handle->frameGeometry() : window.frameGeometry();
}

void MoveInside(QWidget& window)
{
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect frame = FrameOnScreen(window);
    const QRect inside = FrameInside(frame, screen->availableGeometry());
    // Moved by the difference: move() places QWidget's frame, whose margins
    // may be the old ones.
    if (inside != frame)
        window.move(window.pos() + inside.topLeft() - frame.topLeft());
}

// Watches one window. For a while after a show or a resize the window is
// settling: the window manager frames it, places it and answers resizes in
// its own time, and not every step of that reaches the window as an event,
// so the frame is checked every 100 ms until the window has settled; later
// moves (the agent dragging it) are left alone.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("ScreenKeeper"));
        m_ticks.setInterval(kTickMs);
        connect(&m_ticks, &QTimer::timeout, this, [this] {
            if (!m_window.isVisible() || m_settling.elapsed() > kSettlingMs)
                m_ticks.stop();
            else
                MoveInside(m_window);
        });
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window &&
            (event->type() == QEvent::Show || (event->type() == QEvent::Resize && m_window.isVisible()))) {
            m_settling.start();
            m_ticks.start();
            MoveInside(m_window);
        }
        return false;
    }

private:
    // How long the window manager's answers to a show or resize may take,
    // on a loaded machine too, and how often the frame is checked meanwhile.
    static constexpr qint64 kSettlingMs = 3000;
    static constexpr int kTickMs = 100;

    QWidget& m_window;
    QElapsedTimer m_settling;
    QTimer m_ticks;
};

} // namespace

QRect FrameInside(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    QRect inside = frame;
    if (inside.right() > available.right())
        inside.moveRight(available.right());
    if (inside.bottom() > available.bottom())
        inside.moveBottom(available.bottom());
    if (inside.left() < available.left())
        inside.moveLeft(available.left());
    if (inside.top() < available.top())
        inside.moveTop(available.top());
    return inside;
}

void KeepOnScreen(QWidget& window)
{
    if (!window.findChild<QObject*>(QStringLiteral("ScreenKeeper"), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window);
}

void CentreOnPrimaryScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window.move(FrameInside(frame, screen->availableGeometry()).topLeft());
}

} // namespace QeltoWidgets
