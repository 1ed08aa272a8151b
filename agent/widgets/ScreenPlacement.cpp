#include "ScreenPlacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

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

// The margins of the frame the window manager drew around the window;
// none while it has not framed it.
QMargins FrameMarginsOf(const QWindow* handle)
{
    return handle && handle->handle() ? handle->frameMargins() : QMargins();
}

// Whether the window manager draws no frame around the window.
bool Frameless(const QWidget& window)
{
    return window.windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
}

// The window's own frame margins once it is framed, else those of another
// framed window of the program; none when no window is framed, or for a
// window without a frame.
QMargins ExpectedFrameMargins(const QWidget& window)
{
    const QMargins own = FrameMarginsOf(window.windowHandle());
    if (!own.isNull() || Frameless(window))
        return own;
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other == window.windowHandle() || !other->isVisible() ||
            (other->type() != Qt::Window && other->type() != Qt::Dialog))
            continue;
        const QMargins margins = FrameMarginsOf(other);
        if (!margins.isNull())
            return margins;
    }
    return QMargins();
}

// Centres one window by its frame; a window centred before the window
// manager framed it is centred again by its own frame as it comes, and
// again whenever that frame's margins change while the window settles (the
// window manager may first hold the window in its frame at a corner of its
// own, before it puts it in place under the title bar); and centres a
// window at a show that nothing placed it for, when asked to.
class Centring : public QObject {
public:
    static Centring& Of(QWidget& window)
    {
        auto* centring = window.findChild<Centring*>(QStringLiteral("Centring"), Qt::FindDirectChildrenOnly);
        return centring ? *centring : *new Centring(window);
    }

    void Centre()
    {
        const QMargins margins = ExpectedFrameMargins(m_window);
        Place(margins);
        // A window not framed yet: its own frame is looked for (every 50 ms
        // while it settles).
        m_placedBy.reset();
        if (!Frameless(m_window) && FrameMarginsOf(m_window.windowHandle()).isNull()) {
            m_placedBy = margins;
            if (m_window.isVisible())
                StartWatch();
        }
    }

    void CentreWhenShownUnplaced() { m_centreUnplaced = true; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped, and before a dialog's own
            // show event centres it over its parent unless it was moved.
            if (m_centreUnplaced && !event->spontaneous() && !m_window.testAttribute(Qt::WA_Moved))
                Centre();
            if (m_placedBy)
                StartWatch();
            break;
        case QEvent::Hide:
            m_placedBy.reset();
            m_ticks.stop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            CheckOwnFrame();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit Centring(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("Centring"));
        m_ticks.setInterval(kTickMs);
        connect(&m_ticks, &QTimer::timeout, this, &Centring::CheckOwnFrame);
        window.installEventFilter(this);
    }

    // The window placed for a frame with these margins: its own corner set
    // (not the frame's, which the platform places by the margins it knows)
    // where that frame's corner leaves it.
    void Place(const QMargins& margins)
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect frame = QRect(QPoint(), m_window.size()).marginsAdded(margins);
        frame.moveCenter(screen->geometry().center());
        const QPoint corner = FrameInside(frame, screen->availableGeometry()).topLeft();
        // A window never resized still takes its size hint when it is shown.
        const bool resized = m_window.testAttribute(Qt::WA_Resized);
        m_window.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), m_window.size()));
        m_window.setAttribute(Qt::WA_Resized, resized);
    }

    void StartWatch()
    {
        m_settling.start();
        m_ticks.start();
    }

    void CheckOwnFrame()
    {
        if (!m_placedBy || !m_settling.isValid())
            return;
        if (m_settling.elapsed() > kSettlingMs) {
            m_placedBy.reset();
            m_ticks.stop();
            return;
        }
        const QMargins own = FrameMarginsOf(m_window.windowHandle());
        if (own.isNull() || own == *m_placedBy)
            return;
        m_placedBy = own;
        Place(own);
    }

    // How long a shown window settles in its frame, and how often the frame
    // is looked at meanwhile.
    static constexpr qint64 kSettlingMs = 3000;
    static constexpr int kTickMs = 50;

    QWidget& m_window;
    bool m_centreUnplaced = false;
    // The margins of the frame the window was last centred by, while it
    // settles in the frame the window manager gives it.
    std::optional<QMargins> m_placedBy;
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
    Centring::Of(window).Centre();
}

void CentreWhenShownUnplaced(QWidget& window)
{
    Centring::Of(window).CentreWhenShownUnplaced();
}

} // namespace QeltoWidgets
