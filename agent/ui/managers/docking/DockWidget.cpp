/*
 * Builds a dock widget around one content widget, its tab and two actions, and opens, closes,
 * floats and saves it. Both actions end in toggleView(), which shows or hides the area, splitters
 * and window, then records the closed flag, syncs the check mark and emits the signals. The area
 * pointer set by setDockArea() decides whether opening reuses an area or creates a floating
 * window, while the look-ups of area and container follow the widget tree instead.
 */
#include "DockWidget.h"

#include "DockAreaWidget.h"
#include "DockContainerWidget.h"
#include "DockManager.h"
#include "DockSplitter.h"
#include "DockWidgetTitleBar.h"
#include "FloatingDockContainer.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamWriter>

CDockWidget::CDockWidget(const QString& title, QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    setLayout(m_layout);
    setWindowTitle(title);
    m_titleBar = new CDockWidgetTitleBar(this);

    // Both actions are created without a parent, so the destructor has to delete them.
    m_toggleViewAction = new QAction(title, nullptr);
    m_toggleViewAction->setCheckable(true);
    connect(m_toggleViewAction, &QAction::triggered, this, &CDockWidget::toggleView);

    m_closeAction = new QAction(tr("Close Widget"), nullptr);
    m_closeAction->setObjectName("Close Widget");
    auto* menu = new QMenu(m_titleBar);
    menu->addAction(m_closeAction);
    m_titleBar->menuButton()->setMenu(menu);
    connect(m_closeAction, &QAction::triggered, this, &CDockWidget::onCloseActionTriggered);
}

CDockWidget::~CDockWidget()
{
    // The tab lives in an area's strip or without parent: it goes with us.
    delete m_titleBar.data();
    delete m_toggleViewAction;
    delete m_closeAction;
}

CDockWidgetTitleBar* CDockWidget::titleBar() const
{
    return m_titleBar;
}
CDockManager* CDockWidget::dockManager() const
{
    return m_manager;
}
void CDockWidget::setDockManager(CDockManager* manager)
{
    m_manager = manager;
}

void CDockWidget::setWidget(QWidget* widget)
{
    // replaceWidget() hands back the layout item of the old widget, and that item is what gets
    // deleted here; the old widget itself stays alive.
    if (m_widget)
        delete m_layout->replaceWidget(m_widget, widget);
    else
        m_layout->addWidget(widget);
    m_widget = widget;
}

void CDockWidget::setFeatures(DockWidgetFeatures features)
{
    m_features = features;
    m_closeAction->setEnabled(features.testFlag(Closable));
}

void CDockWidget::setDockArea(CDockAreaWidget* area)
{
    m_area = area;
    // setChecked() emits toggled() but not triggered(), so this does not run toggleView().
    m_toggleViewAction->setChecked(area != nullptr);
}

CDockAreaWidget* CDockWidget::dockAreaWidget() const
{
    return nearestAncestor<CDockAreaWidget>(this);
}

CDockContainerWidget* CDockWidget::dockContainer() const
{
    return nearestAncestor<CDockContainerWidget>(this);
}

bool CDockWidget::isInFloatingContainer() const
{
    CDockContainerWidget* container = dockContainer();
    return container && container->isFloating();
}

void CDockWidget::setToggleViewChecked(bool checked)
{
    // The earlier blocking state is put back rather than a plain false, so an action that a caller
    // had already blocked stays blocked.
    const bool blocked = m_toggleViewAction->blockSignals(true);
    m_toggleViewAction->setChecked(checked);
    m_toggleViewAction->blockSignals(blocked);
}

void CDockWidget::setFloatingWidget(CFloatingDockContainer* window)
{
    m_titleBar->setFloatingWidget(window);
}

void CDockWidget::showTitleMenu()
{
    m_titleBar->menuButton()->showMenu();
}

void CDockWidget::toggleView(bool open)
{
    if (open) {
        revealDockWidget();
    } else {
        m_titleBar->hide();
        concealDockWidget();
        // Goes from the innermost splitter outwards, because hiding one may leave its parent
        // without visible content too. The walk ends at the first splitter that is already
        // invisible.
        for (auto* splitter = nearestAncestor<CDockSplitter>(this); splitter && splitter->isVisible();
             splitter = nearestAncestor<CDockSplitter>(splitter)) {
            if (!splitter->hasVisibleContent())
                splitter->hide();
        }
        CDockContainerWidget* container = dockContainer();
        if (container && container->isFloating() && container->visibleDockAreaCount() == 0) {
            if (QWidget* window = container->floatingWidget())
                window->hide();
        }
    }
    // Changed only after the hiding, so isClosed() still gives the old state while
    // concealDockWidget() picks a neighbour.
    m_closed = !open;
    setToggleViewChecked(open);
    if (!open)
        emit closed();
    emit viewToggled(open);
}

void CDockWidget::onCloseActionTriggered()
{
    toggleView(false);
}

void CDockWidget::revealDockWidget()
{
    if (!m_area) {
        auto* window = new CFloatingDockContainer(this);
        window->resize(size());
        window->show();
        return;
    }
    m_area->show();
    m_area->setCurrentIndex(m_area->indexOf(this));
    // The reverse of the walk in toggleView(). isHidden() is true only for a widget hidden itself,
    // not for one that is invisible because of an ancestor, so the walk stops at the first
    // splitter that needs no show().
    for (auto* splitter = nearestAncestor<QSplitter>(this); splitter && splitter->isHidden();
         splitter = nearestAncestor<QSplitter>(splitter)) {
        splitter->show();
    }
    CDockContainerWidget* container = dockContainer();
    if (container && container->isFloating()) {
        if (QWidget* window = container->floatingWidget())
            window->show();
    }
}

void CDockWidget::concealDockWidget()
{
    if (!isVisible() || !m_area)
        return;
    const QList<CDockWidget*> open = m_area->openDockWidgets();
    if (open.size() < 2) {
        m_area->hide();
        return;
    }
    const int i = open.indexOf(this);
    if (i < 0)
        return;
    // With A, B and C open, concealing B makes C current and concealing C makes B current. The
    // size check above guarantees that one neighbour exists.
    m_area->setCurrentDockWidget(i + 1 < open.size() ? open[i + 1] : open[i - 1]);
}

void CDockWidget::detachDockWidget()
{
    // Moving to the manager takes this out of the area's widget tree. Clearing m_area sends the
    // next revealDockWidget() down its floating branch, and the tab is parented here so that it
    // leaves the strip as well.
    setParent(m_manager);
    m_area = nullptr;
    m_toggleViewAction->setChecked(false);
    m_titleBar->setParent(this);
    m_titleBar->hide();
}

void CDockWidget::fitToContent()
{
    if (m_widget)
        resize(m_widget->size());
    // Comes after the resize above, since the window derives its own size from this dock widget's
    // size.
    if (CFloatingDockContainer* window = nearestAncestor<CFloatingDockContainer>(this))
        window->fitToSingleDockWidget();
}

void CDockWidget::saveWidgetState(QXmlStreamWriter& stream) const
{
    stream.writeStartElement("DockWidget");
    stream.writeAttribute("ObjectName", objectName());
    stream.writeAttribute("Closed", QString::number(m_closed ? 1 : 0));
    stream.writeEndElement();
}

bool CDockWidget::event(QEvent* e)
{
    if (e->type() == QEvent::WindowTitleChange)
        emit titleChanged(windowTitle());
    return QFrame::event(e);
}
