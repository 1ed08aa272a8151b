/*
 * Scrolls an area's tab strip and lets the user drag or double-click the strip to float the whole
 * area. A press stores the start point, a move creates the window through floatArea() and later
 * moves shift it, and the release forgets it. Keys are only turned into signals, and focus changes
 * switch the "name" property used for styling.
 */
#include "TabsScrollArea.h"

#include "DockAreaWidget.h"
#include "DockContainerWidget.h"
#include "DockManager.h"
#include "DockOverlay.h"
#include "DockWidget.h"
#include "FloatingDockContainer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

CTabsScrollArea::CTabsScrollArea(CDockAreaWidget* area) : QScrollArea(area), m_area(area)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    setFrameStyle(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setEnabled(false);
    setProperty("name", "common");
    setObjectName("TabsScrollArea");
    setFixedHeight(32);
}

CTabsScrollArea::~CTabsScrollArea() = default;

void CTabsScrollArea::setName(const char* name)
{
    setProperty("name", name);
    // Polishing anew makes style rules that depend on the "name" property take effect.
    style()->unpolish(this);
    style()->polish(this);
}

void CTabsScrollArea::floatArea(const QPoint& dragStart)
{
    auto* window = new CFloatingDockContainer(m_area);
    window->beginFloating(dragStart, m_area->size());
    m_floating = window;
}

void CTabsScrollArea::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QScrollArea::mousePressEvent(e);
        return;
    }
    e->accept();
    m_dragStart = e->pos();
}

void CTabsScrollArea::mouseMoveEvent(QMouseEvent* e)
{
    QScrollArea::mouseMoveEvent(e);
    // An exact comparison: holding a second button as well stops the drag handling.
    if (e->buttons() != Qt::LeftButton)
        return;
    // One open tab that is not movable pins the whole area, since dragging the strip would take it
    // along.
    for (CDockWidget* w : m_area->openDockWidgets()) {
        if (!w->features().testFlag(CDockWidget::Movable)) {
            e->ignore();
            return;
        }
    }
    if (m_floating) {
        m_floating->moveWithCursor();
        return;
    }
    CDockContainerWidget* container = m_area->dockContainer();
    // The only visible area of a floating window already floats, and the window is moved by other
    // means.
    if (container && container->isFloating() && container->visibleDockAreaCount() == 1)
        return;
    if (geometry().contains(e->pos()))
        return;
    floatArea(m_dragStart);
    m_area->dockManager()->containerOverlay()->setAllowedAreas(OuterAreas);
}

void CTabsScrollArea::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QScrollArea::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    // Only the reference is dropped. The window lives on, and its own event filter finishes the
    // drag on the same release.
    m_floating = nullptr;
    m_dragStart = QPoint();
}

void CTabsScrollArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    CDockContainerWidget* container = m_area->dockContainer();
    // Counts hidden areas too, unlike the drag above: a floating window with one visible and one
    // hidden area can still be split by a double click.
    if (container && container->isFloating() && container->dockAreaCount() == 1)
        return;
    floatArea(e->pos());
}

void CTabsScrollArea::wheelEvent(QWheelEvent* e)
{
    e->accept();
    QScrollBar* bar = horizontalScrollBar();
    // Turning the wheel down moves 20 to the right, turning it up 20 to the left; setValue()
    // clamps at both ends.
    bar->setValue(bar->value() + (e->angleDelta().y() < 0 ? 20 : -20));
}

void CTabsScrollArea::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
        emit previousTab();
        break;
    case Qt::Key_Right:
        emit nextTab();
        break;
    case Qt::Key_Menu:
    case Qt::Key_Space:
        emit showTabMenu();
        break;
    default:
        break;
    }
}

void CTabsScrollArea::focusInEvent(QFocusEvent* e)
{
    QScrollArea::focusInEvent(e);
    setName("focused");
    m_area->setCurrentIndex(m_area->indexOf(m_area->currentDockWidget()));
}

void CTabsScrollArea::focusOutEvent(QFocusEvent* e)
{
    QScrollArea::focusOutEvent(e);
    setName("common");
}
