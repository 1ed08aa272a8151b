/*
 * Hosts one dock container in a top-level window and runs the drag that docks it elsewhere. A drag
 * starts in beginFloating(), on a press in the native frame or on a press on a tab tied to this
 * window. Each move then reaches trackDropTarget(), which remembers the container under the cursor
 * and updates two overlays obtained from the manager. The release, seen by event() or the
 * application-wide filter, calls finishDrag(), which drops the window into the remembered
 * container. A pointer to the only area, kept up to date by the container's signals, supplies the
 * window title.
 */
#include "FloatingDockContainer.h"

#include "DockAreaWidget.h"
#include "DockContainerWidget.h"
#include "DockManager.h"
#include "DockOverlay.h"
#include "DockWidget.h"
#include "DockWidgetTitleBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QMouseEvent>

// The other two constructors delegate here, so the connections and the registration exist before
// the first area is added and its signal can set the title. The manager must not be null, as it is
// dereferenced.
CFloatingDockContainer::CFloatingDockContainer(CDockManager* manager) : QWidget(manager, Qt::Window), m_manager(manager)
{
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_container = new CDockContainerWidget(manager, this);
    m_container->setObjectName("FloatingDockContainer");
    layout->addWidget(m_container);
    connect(m_container, &CDockContainerWidget::dockAreasAdded, this,
            &CFloatingDockContainer::onDockAreasAddedOrRemoved);
    connect(m_container, &CDockContainerWidget::dockAreasRemoved, this,
            &CFloatingDockContainer::onDockAreasAddedOrRemoved);
    manager->registerFloatingWidget(this);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::CustomizeWindowHint, true);
    // Application wide, so that a release anywhere ends the drag; this
    // window's own events pass through it as well.
    qApp->installEventFilter(this);
}

CFloatingDockContainer::CFloatingDockContainer(CDockAreaWidget* area) : CFloatingDockContainer(area->dockManager())
{
    m_container->addDockArea(area, CenterArea);
}

CFloatingDockContainer::CFloatingDockContainer(CDockWidget* dockWidget)
    : CFloatingDockContainer(dockWidget->dockManager())
{
    m_container->addDockWidget(CenterArea, dockWidget);
    // Ties the tab to this window; eventFilter() ignores tabs whose floatingWidget() is another
    // window or none.
    dockWidget->titleBar()->setFloatingWidget(this);
}

CFloatingDockContainer::~CFloatingDockContainer()
{
    qApp->removeEventFilter(this);
    // The manager is held weakly because it may be gone before this window is.
    if (m_manager)
        m_manager->unregisterFloatingWidget(this);
}

void CFloatingDockContainer::stopDragging()
{
    m_draggingActive = false;
    m_frameDragActive = false;
}

void CFloatingDockContainer::beginFloating(const QPoint& dragStartPos, const QSize& size)
{
    resize(size);
    // Switched on before move(), because moveEvent() disregards moves outside a drag.
    m_draggingActive = true;
    move(QCursor::pos() - dragStartPos);
    m_dragStart = dragStartPos;
    emit startFloating();
    if (m_singleDockArea && m_singleDockArea->count() == 1)
        emit updateWidgetSize(m_singleDockArea->dockWidget(0)->widget());
    show();
}

void CFloatingDockContainer::moveWithCursor()
{
    // Keeps the grabbed point under the cursor, taking side and bottom borders as equal. A frame
    // of 816x639 around 800x600 gives a border of 8 and a title height of 31; with the cursor at
    // (500, 300) and the start at (100, 10), the window goes to (392, 259).
    const QRect frame = frameGeometry();
    const int border = (frame.width() - width()) / 2;
    const int titleHeight = frame.height() - border - height();
    move(QCursor::pos() - m_dragStart - QPoint(border, titleHeight));
}

void CFloatingDockContainer::trackDropTarget(const QPoint& globalPos)
{
    if (!isVisible() || !m_manager)
        return;
    CDockContainerWidget* top = nullptr;
    for (CDockContainerWidget* container : m_manager->dockContainers()) {
        // The window's own container moves along with the cursor and must not become its own
        // target.
        if (!container->isVisible() || container == m_container)
            continue;
        if (!container->rect().contains(container->mapFromGlobal(globalPos)))
            continue;
        // Where containers overlap, the one in front wins.
        if (!top || container->isAbove(top))
            top = container;
    }
    // Stored even when null, so moving off a container cancels it as the target for finishDrag().
    m_dropContainer = top;
    CDockOverlay* containerOverlay = m_manager->containerOverlay();
    CDockOverlay* areaOverlay = m_manager->dockAreaOverlay();
    if (!top) {
        if (m_mainWindowGrown) {
            m_manager->adjustMainWindowHeight(false);
            m_mainWindowGrown = false;
        }
        containerOverlay->hideOverlay();
        areaOverlay->hideOverlay();
        return;
    }
    // The flag limits the growth to one call, as this runs on each move of the window. It is
    // cleared once no container lies under the cursor.
    if (!m_mainWindowGrown && top->objectName() == QLatin1String("m_pDockManager")) {
        m_manager->adjustMainWindowHeight(true);
        m_mainWindowGrown = true;
    }
    const int n = top->visibleDockAreaCount();
    // With one visible area, the container overlay offers all five sides and the area overlay
    // none. With two or more, the container keeps the four outer sides and the area under the
    // cursor offers all five. With none, only the container overlay is used.
    containerOverlay->setAllowedAreas(n > 1 ? OuterAreas : AllAreas);
    const DockWidgetArea containerSide = containerOverlay->showOverlay(top);
    CDockAreaWidget* area = top->dockAreaAt(globalPos);
    if (area && area->isVisible() && n > 0) {
        areaOverlay->setDropPreviewEnabled(true);
        areaOverlay->setAllowedAreas(n == 1 ? NoArea : AllAreas);
        const DockWidgetArea areaSide = areaOverlay->showOverlay(area);
        // Both overlays can report a side at once. The container's side wins over the area's
        // centre, while another area side wins over the container, so one preview at a time shows
        // where the drop goes.
        if (areaSide == CenterArea && containerSide != NoArea) {
            areaOverlay->setDropPreviewEnabled(false);
            containerOverlay->setDropPreviewEnabled(true);
        } else {
            containerOverlay->setDropPreviewEnabled(areaSide == NoArea);
        }
    } else {
        areaOverlay->hideOverlay();
    }
}

void CFloatingDockContainer::finishDrag()
{
    // Done first, so that the resize and the drop below are not tracked as part of the drag and a
    // second release does not drop again.
    stopDragging();
    CDockContainerWidget* target = m_dropContainer;
    m_dropContainer = nullptr;
    if (!target || !m_manager)
        return;
    CDockOverlay* containerOverlay = m_manager->containerOverlay();
    CDockOverlay* areaOverlay = m_manager->dockAreaOverlay();
    // The side under the cursor and the preview rectangle are read while the overlays are still
    // showing, so hiding them has to come last.
    if (areaOverlay->dropAreaUnderCursor() != NoArea || containerOverlay->dropAreaUnderCursor() != NoArea) {
        QRect rect = containerOverlay->dropPreviewRect();
        if (!rect.isValid())
            rect = areaOverlay->rect();
        // Takes the size of the previewed place before the drop; without a valid container
        // preview, the area overlay's size is used.
        if (rect.isValid())
            resize(rect.size());
        target->dropFloatingWidget(this, QCursor::pos());
    }
    containerOverlay->hideOverlay();
    areaOverlay->hideOverlay();
}

bool CFloatingDockContainer::restoreFloatingState(QXmlStreamReader& stream, bool testing)
{
    if (!m_container->restoreState(stream, testing))
        return false;
    onDockAreasAddedOrRemoved();
    return true;
}

void CFloatingDockContainer::fitToSingleDockWidget()
{
    if (m_singleDockArea && m_singleDockArea->count() == 1) {
        const QSize size = m_singleDockArea->dockWidget(0)->size();
        // The window must also fit the title area: a dock widget of 400x300 under a title area 32
        // high needs 400x332.
        resize(size.width(), size.height() + m_singleDockArea->titleAreaGeometry().height());
    }
}

void CFloatingDockContainer::updateTitle()
{
    CDockWidget* current = m_singleDockArea ? m_singleDockArea->currentDockWidget() : nullptr;
    // With several areas, or none, no single dock widget can name the window, so the application's
    // name is used.
    setWindowTitle(current ? current->windowTitle() : QApplication::applicationDisplayName());
}

void CFloatingDockContainer::onDockAreasAddedOrRemoved()
{
    if (m_container->dockAreaCount() == 1) {
        CDockAreaWidget* area = m_container->dockArea(0);
        // Connecting the same area again would run the slot twice for each tab change, so only a
        // new area is connected, after the former one is released.
        if (area != m_singleDockArea) {
            if (m_singleDockArea)
                disconnect(m_singleDockArea, &CDockAreaWidget::currentChanged, this,
                           &CFloatingDockContainer::onDockAreaCurrentChanged);
            m_singleDockArea = area;
            connect(area, &CDockAreaWidget::currentChanged, this, &CFloatingDockContainer::onDockAreaCurrentChanged);
        }
    } else {
        if (m_singleDockArea)
            disconnect(m_singleDockArea, &CDockAreaWidget::currentChanged, this,
                       &CFloatingDockContainer::onDockAreaCurrentChanged);
        m_singleDockArea = nullptr;
    }
    updateTitle();
}

void CFloatingDockContainer::onDockAreaCurrentChanged(int)
{
    updateTitle();
}

bool CFloatingDockContainer::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::NonClientAreaMouseButtonPress:
        if (QApplication::mouseButtons() == Qt::LeftButton) {
            m_draggingActive = true;
            m_frameDragActive = true;
        }
        break;
    case QEvent::NonClientAreaMouseButtonDblClick:
        stopDragging();
        break;
    case QEvent::Resize:
        // A resize after a press on the frame means that an edge is being pulled, not that the
        // window is being moved. Resizes made in beginFloating() do not end the drag, as that
        // leaves m_frameDragActive unset.
        if (m_frameDragActive)
            stopDragging();
        break;
    case QEvent::NonClientAreaMouseButtonRelease:
        if (m_draggingActive) {
            if (m_manager)
                m_manager->adjustMainWindowHeight(false);
            finishDrag();
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool CFloatingDockContainer::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && m_draggingActive) {
        finishDrag();
        // The release is passed on, because the tab or strip that receives it still has to reset
        // its own drag state.
        return false;
    }
    auto* titleBar = qobject_cast<CDockWidgetTitleBar*>(watched);
    if (!titleBar || titleBar->floatingWidget() != this)
        return false;
    if (e->type() == QEvent::MouseButtonPress) {
        m_draggingActive = true;
        m_frameDragActive = true;
        m_dragStart = static_cast<QMouseEvent*>(e)->pos();
    } else if (e->type() == QEvent::MouseMove && m_draggingActive && titleBar->dockArea() &&
               titleBar->dockArea()->count() == 1) {
        moveWithCursor();
    }
    return false;
}

void CFloatingDockContainer::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (!m_draggingActive)
        return;
    // A move without the left button comes from code or follows a missed release, so it ends the
    // drag instead of showing overlays.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        trackDropTarget(QCursor::pos());
    else
        stopDragging();
}

void CFloatingDockContainer::closeEvent(QCloseEvent* e)
{
    stopDragging();
    QWidget::closeEvent(e);
}

void CFloatingDockContainer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    for (CDockAreaWidget* area : m_container->dockAreas()) {
        // Sets just the check marks, without signals; the closed flags are left alone.
        for (CDockWidget* w : area->openDockWidgets())
            w->setToggleViewChecked(true);
    }
}

void CFloatingDockContainer::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Hiding the window, by its close button too, closes the open dock widgets in it, so their
    // flags and check marks follow and viewToggled() is emitted.
    for (CDockAreaWidget* area : m_container->visibleDockAreas()) {
        for (CDockWidget* w : area->openDockWidgets())
            w->toggleView(false);
    }
}
