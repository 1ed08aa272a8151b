#include "DockContainerWidget.h"

#include "DockAreaWidget.h"
#include "DockManager.h"
#include "DockOverlay.h"
#include "DockSplitter.h"
#include "DockWidget.h"
#include "DockWidgetTitleBar.h"
#include "FloatingDockContainer.h"

#include <QEvent>
#include <QGridLayout>

namespace {

int g_stackingCounter = 0;

// Puts `to` where `from` is in `layout` and drops the old layout item.
void replaceInLayout(QLayout* layout, QWidget* from, QWidget* to)
{
    const bool show = !to->isHidden() || !to->testAttribute(Qt::WA_WState_ExplicitShowHide);
    delete layout->replaceWidget(from, to);
    if (show && layout->parentWidget()->isVisible())
        to->show();
}

} // namespace

void replaceInSplitter(QSplitter* splitter, QWidget* from, QWidget* to)
{
    const int index = splitter->indexOf(from);
    from->setParent(nullptr);
    splitter->insertWidget(index, to);
}

CDockSplitter* CDockContainerWidget::newDockSplitter(Qt::Orientation orientation, QWidget* parent)
{
    return new CDockSplitter(orientation, parent);
}

CDockContainerWidget::CDockContainerWidget(CDockManager* manager, QWidget* parent)
    : QFrame(parent), m_manager(manager), m_layout(new QGridLayout),
      m_floating(qobject_cast<CFloatingDockContainer*>(parent) != nullptr)
{
    if (manager)
        manager->registerDockContainer(this);
    m_layout->setContentsMargins(0, 1, 0, 1);
    m_layout->setSpacing(0);
    setLayout(m_layout);
    m_root = newDockSplitter(Qt::Horizontal);
    m_layout->addWidget(m_root);
}

CDockContainerWidget::~CDockContainerWidget()
{
    if (!m_isManager && m_manager)
        m_manager->unregisterDockContainer(this);
}

CDockManager* CDockContainerWidget::dockManager() const
{
    return m_manager;
}

CFloatingDockContainer* CDockContainerWidget::floatingWidget() const
{
    return m_floating ? qobject_cast<CFloatingDockContainer*>(parentWidget()) : nullptr;
}

bool CDockContainerWidget::event(QEvent* e)
{
    const bool result = QFrame::event(e);
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && m_stackingIndex == 0))
        m_stackingIndex = ++g_stackingCounter;
    return result;
}

bool CDockContainerWidget::isAbove(const CDockContainerWidget* other) const
{
    return other->stackingIndex() < stackingIndex();
}

CDockAreaWidget* CDockContainerWidget::addDockWidget(DockWidgetArea side, CDockWidget* dockWidget,
                                                     CDockAreaWidget* target)
{
    dockWidget->setDockManager(m_manager);
    if (target && side == CenterArea) {
        target->addDockWidget(dockWidget);
        return target;
    }
    auto* area = new CDockAreaWidget(m_manager, this);
    area->addDockWidget(dockWidget);
    auto* splitter = target ? nearestAncestor<QSplitter>(target) : nullptr;
    if (!splitter) {
        area->setObjectName("DockContainerWidgetPrivate");
        insertDockArea(area, side);
        return area;
    }
    const AreaInsertion place = areaInsertion(side);
    const int i = splitter->indexOf(target);
    if (splitter->orientation() == place.orientation) {
        splitter->insertWidget(place.after ? i + 1 : i, area);
    } else {
        CDockSplitter* nested = newDockSplitter(place.orientation);
        nested->addWidget(place.after ? target : area);
        nested->addWidget(place.after ? area : target);
        splitter->insertWidget(i, nested);
    }
    m_areas.append(area);
    emit dockAreasAdded();
    return area;
}

void CDockContainerWidget::addDockArea(CDockAreaWidget* area, DockWidgetArea side)
{
    CDockContainerWidget* present = area->dockContainer();
    if (present && present != this)
        present->removeDockArea(area);
    insertDockArea(area, side);
}

void CDockContainerWidget::setRoot(CDockSplitter* splitter)
{
    replaceInLayout(m_layout, m_root, splitter);
    m_root = splitter;
}

void CDockContainerWidget::insertDockArea(CDockAreaWidget* area, DockWidgetArea side)
{
    const AreaInsertion place = areaInsertion(side);
    if (m_areas.size() <= 1)
        m_root->setOrientation(place.orientation);
    if (m_root->orientation() == place.orientation) {
        if (place.after)
            m_root->addWidget(area);
        else
            m_root->insertWidget(0, area);
    } else {
        CDockSplitter* old = m_root;
        CDockSplitter* splitter = newDockSplitter(place.orientation);
        setRoot(splitter);
        QWidget* first = place.after ? static_cast<QWidget*>(old) : area;
        QWidget* second = place.after ? static_cast<QWidget*>(area) : old;
        splitter->addWidget(first);
        splitter->addWidget(second);
    }
    m_areas.append(area);
    area->updateDockArea();
    emit dockAreasAdded();
}

void CDockContainerWidget::appendDockAreas(const QList<CDockAreaWidget*>& areas)
{
    m_areas.append(areas);
    emit dockAreasAdded();
}

void CDockContainerWidget::removeDockArea(CDockAreaWidget* area)
{
    m_areas.removeAll(area);
    auto* splitter = nearestAncestor<CDockSplitter>(area);
    area->setParent(nullptr);
    if (splitter) {
        splitter->setVisible(splitter->hasVisibleContent());
        if (splitter->count() < 2 && splitter == m_root) {
            if (splitter->count() == 0) {
                splitter->hide();
            } else if (auto* child = qobject_cast<CDockSplitter*>(splitter->widget(0))) {
                child->setParent(nullptr);
                setRoot(child);
                delete splitter;
            }
        } else if (splitter->count() < 2) {
            if (splitter->count() == 1) {
                QWidget* child = splitter->widget(0);
                child->setParent(this);
                if (auto* outer = nearestAncestor<QSplitter>(splitter))
                    replaceInSplitter(outer, splitter, child);
            }
            delete splitter;
        }
    }
    emit dockAreasRemoved();
}

CDockAreaWidget* CDockContainerWidget::dockAreaAt(const QPoint& globalPos) const
{
    for (CDockAreaWidget* area : m_areas) {
        if (area->isVisible() && area->rect().contains(area->mapFromGlobal(globalPos)))
            return area;
    }
    return nullptr;
}

CDockAreaWidget* CDockContainerWidget::dockArea(int index) const
{
    return index >= 0 && index < m_areas.size() ? m_areas[index] : nullptr;
}

QList<CDockAreaWidget*> CDockContainerWidget::visibleDockAreas() const
{
    QList<CDockAreaWidget*> result;
    for (CDockAreaWidget* area : m_areas) {
        if (!area->isHidden())
            result.append(area);
    }
    return result;
}

void CDockContainerWidget::dropFloatingWidget(CFloatingDockContainer* window, const QPoint& globalPos)
{
    CDockAreaWidget* area = dockAreaAt(globalPos);
    const DockWidgetArea containerSide = m_manager->containerOverlay()->dropAreaUnderCursor();
    if (area) {
        CDockOverlay* overlay = m_manager->dockAreaOverlay();
        overlay->setAllowedAreas(AllAreas);
        const DockWidgetArea areaSide = overlay->showOverlay(area);
        if (areaSide != NoArea && (containerSide == NoArea || containerSide == areaSide)) {
            dropIntoDockArea(window, area, areaSide);
            return;
        }
    }
    if (containerSide != NoArea)
        dropIntoContainer(window, containerSide);
}

void CDockContainerWidget::dropIntoContainer(CFloatingDockContainer* window, DockWidgetArea side)
{
    const AreaInsertion place = areaInsertion(side);
    CDockContainerWidget* from = window->dockContainer();
    const QList<CDockAreaWidget*> areas = from->findChildren<CDockAreaWidget*>();
    CDockWidget* toOpen = areas.isEmpty() ? from->findChild<CDockWidget*>() : areas.first()->currentDockWidget();

    CDockSplitter* splitter = m_root;
    if (m_areas.size() > 1 && splitter->orientation() != place.orientation) {
        CDockSplitter* outer = newDockSplitter(place.orientation);
        setRoot(outer);
        outer->addWidget(splitter);
        splitter = outer;
    } else {
        splitter->setOrientation(place.orientation);
    }
    int front = 0;
    auto put = [&](QWidget* w) {
        if (place.after)
            splitter->addWidget(w);
        else
            splitter->insertWidget(front++, w);
    };
    CDockSplitter* floatingRoot = from->rootSplitter();
    if (floatingRoot->count() == 1) {
        put(floatingRoot->widget(0));
    } else if (floatingRoot->orientation() == place.orientation) {
        while (floatingRoot->count() > 0)
            put(floatingRoot->widget(0));
    } else {
        put(floatingRoot);
    }
    splitter->show();
    m_root = splitter;
    appendDockAreas(areas);
    window->deleteLater();
    if (toOpen) {
        toOpen->toggleView(true);
        toOpen->titleBar()->setFloatingWidget(nullptr);
    }
}

void CDockContainerWidget::dropIntoDockArea(CFloatingDockContainer* window, CDockAreaWidget* target,
                                            DockWidgetArea side)
{
    CDockContainerWidget* from = window->dockContainer();
    const QList<CDockWidget*> dockWidgets = from->findChildren<CDockWidget*>();
    if (side == CenterArea) {
        for (CDockWidget* w : dockWidgets) {
            target->insertDockWidget(0, w, false);
            w->titleBar()->setFloatingWidget(nullptr);
        }
        target->setCurrentIndex(0);
        window->deleteLater();
        target->updateDockArea();
        return;
    }
    for (CDockWidget* w : dockWidgets)
        w->titleBar()->setFloatingWidget(nullptr);
    const AreaInsertion place = areaInsertion(side);
    const QList<CDockAreaWidget*> areas = from->findChildren<CDockAreaWidget*>();
    auto* targetSplitter = nearestAncestor<QSplitter>(target);
    if (!targetSplitter) {
        CDockSplitter* splitter = newDockSplitter(place.orientation);
        replaceInLayout(layout(), target, splitter);
        splitter->addWidget(target);
        targetSplitter = splitter;
    }
    const int i = targetSplitter->indexOf(target);
    CDockSplitter* floatingRoot = from->rootSplitter();
    if (targetSplitter->orientation() == place.orientation) {
        int at = place.after ? i + 1 : i;
        if (floatingRoot->orientation() == place.orientation || floatingRoot->count() < 2) {
            while (floatingRoot->count() > 0)
                targetSplitter->insertWidget(at++, floatingRoot->widget(0));
        } else {
            targetSplitter->insertWidget(at, floatingRoot);
        }
    } else {
        CDockSplitter* nested = newDockSplitter(place.orientation);
        if (floatingRoot->orientation() != place.orientation && floatingRoot->count() > 1) {
            nested->addWidget(floatingRoot);
        } else {
            while (floatingRoot->count() > 0)
                nested->addWidget(floatingRoot->widget(0));
        }
        if (place.after)
            nested->insertWidget(0, target);
        else
            nested->addWidget(target);
        targetSplitter->insertWidget(i, nested);
    }
    window->deleteLater();
    appendDockAreas(areas);
}
