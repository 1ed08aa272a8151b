#include "ScreenPlacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

namespace QeltoWidgets {

namespace {

QScreen* ScreenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The margins of the frame the window manager drew around the window;
// none while it has not framed it, and none while it is still building the
// frame: until it announces the frame's extents, the platform measures the
// frame by the window's parent, which is for a moment smaller than the
// window (openbox first reparents it into a frame of 1 x 1), and a frame
// with margins of a negative width is no frame to place a window by.
std::optional<QMargins> FrameMarginsOf(const QWindow* handle)
{
    if (!handle || !handle->handle())
        return std::nullopt;
    const QMargins margins = handle->frameMargins();
    if (margins.isNull() || margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return std::nullopt;
    return margins;
}

// The frame as the window manager draws it. QWidget keeps the frame
// margins of the last move or resize the display reported, and a window
// placed by the program is framed where it stands, without a move: its
// platform window takes the margins again at each configure event.
QRect FrameOnScreen(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->handle())
        return window.frameGeometry();
    const std::optional<QMargins> margins = FrameMarginsOf(handle);
    return margins ? handle->geometry().marginsAdded(*margins) : handle->geometry();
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
    if (Frameless(window))
        return QMargins();
    if (const std::optional<QMargins> own = FrameMarginsOf(window.windowHandle()))
        return *own;
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other == window.windowHandle() || !other->isVisible() ||
            (other->type() != Qt::Window && other->type() != Qt::Dialog))
            continue;
        if (const std::optional<QMargins> margins = FrameMarginsOf(other))
            return *margins;
    }
    return QMargins();
}

// Centres one window by its frame, and keeps it centred while it settles
// (the three seconds after its show, again after each resize meanwhile):
// by its own frame as the window manager frames it, by its new size when
// it is resized, and at the corner it was last asked to take when the
// window manager answers an earlier placement late (after the later one).
// A move or resize by the window system once the window is on the display
// (to a place the program never asked for) is the person's: the window is
// then left where it is, as it is once it has settled. Placed elsewhere by
// the window manager before that, as it frames it (by a placement rule of
// its own), the window is asked again for where it was placed. Also centres a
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
        // Corners asked by an earlier centring the window still settles from
        // stay known: the window manager may yet answer them.
        m_keeping = true;
        Place(ExpectedFrameMargins(m_window));
        if (m_window.isVisible())
            StartWatch();
    }

    void CentreWhenShownUnplaced() { m_centreUnplaced = true; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || m_placing)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped, and before a dialog's own
            // show event centres it over its parent unless it was moved.
            if (m_centreUnplaced && !event->spontaneous() && !m_window.testAttribute(Qt::WA_Moved)) {
                Centre();
            } else if (m_keeping) {
                // Centred while hidden: by the size it shows with.
                StartWatch();
                Check(false);
            }
            break;
        case QEvent::Hide:
            Stop();
            break;
        case QEvent::Move:
            if (event->spontaneous())
                Check(true);
            else if (m_keeping && !m_asked.empty() && m_window.geometry().topLeft() != m_asked.back())
                Stop(); // placed elsewhere by the program
            break;
        case QEvent::Resize:
            // Resized by the window system once on the display: by the person.
            if (event->spontaneous() && OnTheDisplay())
                Stop();
            else
                Check(false);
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
        connect(&m_ticks, &QTimer::timeout, this, [this] { Check(false); });
        window.installEventFilter(this);
    }

    // The window placed for a frame with these margins and its size now:
    // its own corner set (not the frame's, which the platform places by the
    // margins it knows) where that frame's corner leaves it.
    void Place(const QMargins& margins)
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect frame = QRect(QPoint(), m_window.size()).marginsAdded(margins);
        frame.moveCenter(screen->geometry().center());
        const QPoint corner = FrameInside(frame, screen->availableGeometry()).topLeft();
        m_placedBy = margins;
        m_placedSize = m_window.size();
        Ask(corner + QPoint(margins.left(), margins.top()));
    }

    // The window asked to stand with its own corner there.
    void Ask(const QPoint& corner)
    {
        m_asked.erase(std::remove(m_asked.begin(), m_asked.end(), corner), m_asked.end());
        m_asked.push_back(corner);
        // A window never resized still takes its size hint when it is shown.
        const bool resized = m_window.testAttribute(Qt::WA_Resized);
        m_placing = true;
        m_window.setGeometry(QRect(corner, m_window.size()));
        m_placing = false;
        m_window.setAttribute(Qt::WA_Resized, resized);
    }

    // Where the window stands after the window manager took an earlier
    // placement: at the corner asked, or with its frame there (a window
    // manager takes a corner asked before the window was framed for its
    // frame's).
    bool AskedBefore(const QPoint& at, const QMargins& margins) const
    {
        const QPoint framed(margins.left(), margins.top());
        return std::any_of(m_asked.begin(), m_asked.end(),
                           [&](const QPoint& asked) { return at == asked || at == asked + framed; });
    }

    // Shown on the display, where the person may move or resize it: the
    // window manager's moves and sizes before it maps the window are its
    // own, as it frames it.
    bool OnTheDisplay() const { return m_window.windowHandle() && m_window.windowHandle()->isExposed(); }

    void StartWatch()
    {
        m_settling.start();
        m_ticks.start();
    }

    void Stop()
    {
        m_keeping = false;
        m_asked.clear();
        m_settling.invalidate();
        m_ticks.stop();
    }

    // `moved`: the window system moved the window.
    void Check(bool moved)
    {
        if (!m_keeping || !m_settling.isValid() || m_asked.empty())
            return;
        if (m_settling.elapsed() > kSettlingMs) {
            Stop();
            return;
        }
        const QMargins margins = ExpectedFrameMargins(m_window);
        if (m_window.size() != m_placedSize) {
            // Resized: the window manager answers the new size in its time.
            m_settling.start();
            Place(margins);
        } else if (margins != m_placedBy) {
            Place(margins);
        } else if (moved && m_window.geometry().topLeft() != m_asked.back()) {
            // Moved once on the display to a place never asked: by the person.
            // Before that the window manager placed it as it framed it, late
            // or by a placement rule of its own: asked again.
            if (AskedBefore(m_window.geometry().topLeft(), margins) || !OnTheDisplay())
                Ask(m_asked.back());
            else
                Stop();
        }
    }

    // How long a shown window settles in its frame, and how often the frame
    // is looked at meanwhile.
    static constexpr qint64 kSettlingMs = 3000;
    static constexpr int kTickMs = 50;

    QWidget& m_window;
    bool m_centreUnplaced = false;
    // Centred, and since then neither moved by the person nor placed
    // elsewhere by the program, nor hidden.
    bool m_keeping = false;
    // Set while the window is placed here.
    bool m_placing = false;
    // The frame's margins and the window's size it was last centred by, and
    // the corners it was asked to take since it was centred, the last one
    // last.
    QMargins m_placedBy;
    QSize m_placedSize;
    std::vector<QPoint> m_asked;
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
