#include "ScreenPlacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace QeltoWidgets {

namespace {

QScreen* ScreenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

void MoveInside(QWidget& window)
{
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QRect inside = FrameInside(frame, screen->availableGeometry());
    if (inside != frame)
        window.move(inside.topLeft());
}

// Watches one window. For a while after a show or a resize the window is
// settling: the window manager frames it, places it or answers the resize
// with a position of its own, each in its own time, so each move is
// checked too; later moves (the agent dragging it) are left alone.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("ScreenKeeper"));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_settling.start();
            MoveInside(m_window);
            break;
        case QEvent::Resize:
            if (m_window.isVisible()) {
                m_settling.start();
                MoveInside(m_window);
            }
            break;
        case QEvent::Move:
            if (m_settling.isValid() && m_settling.elapsed() < kSettlingMs)
                MoveInside(m_window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // How long the window manager's answers to a show or resize may take,
    // on a loaded machine too.
    static constexpr qint64 kSettlingMs = 3000;

    QWidget& m_window;
    QElapsedTimer m_settling;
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
