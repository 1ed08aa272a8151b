/*
 * Turns mouse events on a tab into selection, reordering or floating out. A press stores the start
 * point and enters DragPressed; moves lead to DragTab past the drag distance, or to DragFloating
 * once the cursor leaves the title area; a release places the tab, emits clicked() and returns to
 * DragIdle. The area and the floating window are held weakly, as both can vanish while the tab
 * lives on.
 */
#include "DockWidgetTitleBar.h"

#include "DockAreaWidget.h"
#include "DockContainerWidget.h"
#include "DockManager.h"
#include "DockOverlay.h"
#include "DockWidget.h"
#include "FloatingDockContainer.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

CDockWidgetTitleBar::CDockWidgetTitleBar(CDockWidget* dockWidget, QWidget* parent)
    : QFrame(parent), m_dockWidget(dockWidget), m_iconLabel(new QLabel), m_menuButton(new QToolButton),
      m_titleLabel(new QLabel(dockWidget->windowTitle()))
{
    m_iconLabel->setAlignment(Qt::AlignVCenter);
    m_iconLabel->setObjectName("DockWidgetTitleBarPrivate_IconLabel");
    m_iconLabel->hide();
    m_menuButton->setText(QString());
    m_menuButton->setProperty("name", "DockWidgetMenuBtn");
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setObjectName("DockWidgetTitleBarPrivate_MenuButton");
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setObjectName("DockWidgetTitleBarPrivate_TitleLabel");

    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->addWidget(m_iconLabel, 128);
    layout->addWidget(m_menuButton, 128);
    layout->addWidget(m_titleLabel, 1);
    setFocusPolicy(Qt::NoFocus);
    // A mouse event that the tab ignores ends here instead of reaching its parents, which have
    // drag handling of their own.
    setAttribute(Qt::WA_NoMousePropagation);
}

CDockWidgetTitleBar::~CDockWidgetTitleBar() = default;

void CDockWidgetTitleBar::setDockArea(CDockAreaWidget* area)
{
    m_area = area;
}
CDockAreaWidget* CDockWidgetTitleBar::dockArea() const
{
    return m_area;
}
CFloatingDockContainer* CDockWidgetTitleBar::floatingWidget() const
{
    return qobject_cast<CFloatingDockContainer*>(m_floating.data());
}
void CDockWidgetTitleBar::setFloatingWidget(CFloatingDockContainer* window)
{
    m_floating = window;
}

void CDockWidgetTitleBar::setActiveTab(bool active)
{
    m_activeTab = active;
    // Style rules that depend on the activeTab property are evaluated again only when the widget
    // is polished anew.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_titleLabel)}) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    update();
    emit activeTabChanged();
}

bool CDockWidgetTitleBar::floatOut()
{
    CDockContainerWidget* container = m_dockWidget->dockContainer();
    // A floating window that shows just this one tab is already the result wanted, so no second
    // window is made.
    if (container && container->isFloating() && container->visibleDockAreaCount() == 1 &&
        container->visibleDockAreas().first()->count() == 1) {
        return false;
    }
    CDockAreaWidget* area = m_dockWidget->dockAreaWidget();
    if (!area)
        return false;
    const QList<CDockWidget*> open = area->openDockWidgets();
    const int notClosed = open.size();
    m_dragState = DragFloating;
    // Read before a window constructor takes over the area or the dock widget, which can change
    // the layout.
    const QSize areaSize = area->size();
    CFloatingDockContainer* window;
    // With three tabs of which one is open, the whole area moves and takes the closed ones along.
    // With two or more open, only this dock widget leaves.
    if (area->count() < 2 || notClosed < 2) {
        window = new CFloatingDockContainer(area);
    } else {
        const int i = open.indexOf(m_dockWidget);
        window = new CFloatingDockContainer(m_dockWidget);
        // Uses the list taken before the dock widget left: dragging out open tab 2 selects open
        // tab 1. For the first open tab no selection is made here.
        if (i > 0)
            area->setCurrentDockWidget(open[i - 1]);
    }
    window->beginFloating(m_dragStart, areaSize);
    window->setObjectName("DockWidgetTitleBarPrivate");
    if (CDockManager* manager = m_dockWidget->dockManager())
        manager->containerOverlay()->setAllowedAreas(OuterAreas);
    m_floating = window;
    return true;
}

void CDockWidgetTitleBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(e);
        return;
    }
    if (!m_dockWidget->features().testFlag(CDockWidget::Movable)) {
        e->ignore();
        return;
    }
    // The window's application-wide event filter has already seen this press and stored its own
    // drag start, so the tab starts no drag.
    if (m_floating) {
        QFrame::mousePressEvent(e);
        return;
    }
    e->accept();
    m_dragStart = e->pos();
    m_dragState = DragPressed;
}

void CDockWidgetTitleBar::mouseMoveEvent(QMouseEvent* e)
{
    // Also clears a state left over from a release that never arrived here.
    if (!(e->buttons() & Qt::LeftButton) || m_dragState == DragIdle) {
        m_dragState = DragIdle;
        QFrame::mouseMoveEvent(e);
        return;
    }
    if (m_dragState == DragFloating) {
        if (CFloatingDockContainer* window = floatingWidget())
            window->moveWithCursor();
        QFrame::mouseMoveEvent(e);
        return;
    }
    // Where the cursor is, taken before the tab follows it.
    const QPoint inArea = m_area ? mapTo(m_area, e->pos()) : QPoint();
    if (m_dragState == DragTab) {
        e->accept();
        // The tab follows the cursor horizontally only. Grabbed at x 30 with the cursor now at x
        // 150 in the parent, its left edge goes to 120.
        move(mapToParent(e->pos()).x() - m_dragStart.x(), 0);
        raise();
    }
    // Tested before the drag distance, so leaving the title area floats the tab even straight from
    // DragPressed. After a successful floatOut() the state is DragFloating and later moves shift
    // the window.
    if (m_area && !m_area->titleAreaGeometry().contains(inArea)) {
        floatOut();
        return;
    }
    if (m_area && m_area->count() > 1 &&
        (e->pos() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragState = DragTab;
        return;
    }
    if (m_floating) {
        QApplication::sendEvent(m_floating, e);
        return;
    }
    QFrame::mouseMoveEvent(e);
}

void CDockWidgetTitleBar::mouseReleaseEvent(QMouseEvent* e)
{
    CDockManager* manager = m_dockWidget->dockManager();
    if (manager && manager->rect().contains(manager->mapFromGlobal(e->globalPos())))
        manager->adjustMainWindowHeight(false);
    if (m_dragState == DragTab && m_area) {
        const int from = m_area->indexOf(m_dockWidget);
        int to = m_area->tabIndexAt(mapTo(m_area, e->pos()), this);
        // No tab at the release point means the last place: with four tabs, index 3.
        if (to < 0)
            to = m_area->count() - 1;
        m_area->moveTab(from, to);
    }
    // Emitted on each release, whether or not a drag took place, and after moveTab() so that
    // receivers meet the final tab order.
    emit clicked();
    m_dragStart = QPoint();
    m_dragState = DragIdle;
    QFrame::mouseReleaseEvent(e);
}
