#include "HiddenPlace.h"

#include <QEvent>
#include <QRect>
#include <QWidget>

#include <optional>

namespace QeltoWidgets {

namespace {

class PlaceKeeper : public QObject {
public:
    explicit PlaceKeeper(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("PlaceKeeper"));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            if (!event->spontaneous()) {
                m_place = m_window.geometry().topLeft();
                m_displacedTo.reset();
            }
            break;
        case QEvent::Move:
            if (event->spontaneous() && m_window.isHidden() && m_place)
                m_displacedTo = m_window.geometry().topLeft();
            break;
        case QEvent::Show:
            // Sent before the window is mapped: the window manager frames
            // it at the place given here.
            if (m_displacedTo && m_window.geometry().topLeft() == *m_displacedTo)
                m_window.setGeometry(QRect(*m_place, m_window.size()));
            // Either way it stays where it now stands: a dialog the program
            // never placed would centre itself again (its own show event
            // comes after this filter), by whatever frame it knows by then.
            if (m_place)
                m_window.setAttribute(Qt::WA_Moved);
            m_place.reset();
            m_displacedTo.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget& m_window;
    // The window's own corner when the program hid it, and where the window
    // system put it since.
    std::optional<QPoint> m_place;
    std::optional<QPoint> m_displacedTo;
};

} // namespace

void KeepPlaceWhenHidden(QWidget& window)
{
    if (!window.findChild<QObject*>(QStringLiteral("PlaceKeeper"), Qt::FindDirectChildrenOnly))
        new PlaceKeeper(window);
}

} // namespace QeltoWidgets
