#include "DockManager.h"

#include "DockAreaWidget.h"
#include "DockOverlay.h"
#include "DockWidget.h"
#include "DockWidgetTitleBar.h"
#include "FloatingDockContainer.h"

#include <QLayout>
#include <QMainWindow>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

CDockManager::CDockManager(QWidget* parent) : CDockContainerWidget(nullptr, parent)
{
    setOwnManager(this);
    if (auto* mainWindow = qobject_cast<QMainWindow*>(parent))
        mainWindow->setCentralWidget(this);
    m_containerOverlay = new CDockOverlay(this, CDockOverlay::ContainerOverlay);
    m_dockAreaOverlay = new CDockOverlay(this, CDockOverlay::AreaOverlay);
    m_containers.prepend(this);
}

CDockManager::~CDockManager()
{
    for (CDockWidget* dockWidget : m_dockWidgetsByName)
        disconnect(dockWidget, nullptr, this, nullptr);
    // Also the windows a restore has let go and not yet deleted.
    qDeleteAll(findChildren<CFloatingDockContainer*>(QString(), Qt::FindDirectChildrenOnly));
}

CDockAreaWidget* CDockManager::addDockWidget(DockWidgetArea side, CDockWidget* dockWidget, CDockAreaWidget* target)
{
    const QString name = dockWidget->objectName();
    m_dockWidgetsByName.insert(name, dockWidget);
    connect(dockWidget, &QObject::destroyed, this, [this, name, dockWidget] {
        if (m_dockWidgetsByName.value(name) == dockWidget)
            m_dockWidgetsByName.remove(name);
    });
    connect(dockWidget, &CDockWidget::closed, this, &CDockManager::onWidgetStateChanged);
    return CDockContainerWidget::addDockWidget(side, dockWidget, target);
}

CDockWidget* CDockManager::findDockWidget(const QString& name) const
{
    return m_dockWidgetsByName.value(name);
}

void CDockManager::showDockWidgetByName(const QString& name)
{
    if (isHidden())
        show();
    if (CDockWidget* dockWidget = findDockWidget(name)) {
        dockWidget->titleBar()->setObjectName(name);
        dockWidget->toggleView(true);
    }
    emit dockState(true);
}

void CDockManager::hideDockWidgetByName(const QString& name)
{
    if (CDockWidget* dockWidget = findDockWidget(name))
        dockWidget->toggleView(false);
}

QByteArray CDockManager::saveDockState(int version) const
{
    QByteArray state;
    QXmlStreamWriter stream(&state);
    stream.setAutoFormatting(true);
    stream.writeStartDocument();
    stream.writeStartElement("QtAdvancedDockingSystem");
    stream.writeAttribute("Version", QString::number(version));
    stream.writeAttribute("DockContainers", QString::number(m_containers.size()));
    for (CDockContainerWidget* container : m_containers)
        container->saveState(stream);
    stream.writeEndElement();
    stream.writeEndDocument();
    return state;
}

bool CDockManager::readDockState(const QByteArray& state, int version, bool testing)
{
    if (state.isEmpty())
        return false;
    QXmlStreamReader stream(state);
    if (!stream.readNextStartElement() || stream.name() != QLatin1String("QtAdvancedDockingSystem"))
        return false;
    bool ok = false;
    if (stream.attributes().value("Version").toInt(&ok) != version || !ok)
        return false;
    bool result = true;
    int read = 0;
    while (stream.readNextStartElement()) {
        if (stream.name() != QLatin1String("DockContainerWidget")) {
            stream.skipCurrentElement();
            continue;
        }
        const int index = testing ? 0 : read;
        if (index < m_containers.size()) {
            result = m_containers[index]->restoreState(stream, testing);
        } else {
            auto* window = new CFloatingDockContainer(this);
            result = window->restoreFloatingState(stream, testing);
        }
        if (!result)
            break;
        ++read;
    }
    result = result && !stream.hasError();
    if (!testing) {
        const QList<CFloatingDockContainer*> windows = m_floatingWidgets;
        for (int i = qMax(read - 1, 0); i < windows.size(); ++i) {
            // Out of the registries at once, so that no later save or restore
            // meets a window that is about to go.
            unregisterFloatingWidget(windows[i]);
            unregisterDockContainer(windows[i]->dockContainer());
            windows[i]->hide();
            windows[i]->deleteLater();
        }
    }
    return result;
}

bool CDockManager::restoreDockState(const QByteArray& state, int version)
{
    if (!readDockState(state, version, true))
        return false;
    for (CDockWidget* dockWidget : m_dockWidgetsByName)
        dockWidget->setProperty("dirty", true);
    if (!readDockState(state, version, false))
        return false;
    for (CDockWidget* dockWidget : m_dockWidgetsByName) {
        if (dockWidget->property("dirty").toBool())
            dockWidget->detachDockWidget();
        else
            dockWidget->toggleView(!dockWidget->property("closed").toBool());
    }
    for (CDockContainerWidget* container : m_containers) {
        for (CDockAreaWidget* area : container->dockAreas()) {
            bool ok = false;
            const int index = area->property("currentIndex").toInt(&ok);
            if (ok && index >= 0 && index < area->count() && area->count() > 1)
                area->setCurrentIndex(index);
        }
    }
    return true;
}

void CDockManager::registerDockContainer(CDockContainerWidget* container)
{
    m_containers.append(container);
}

void CDockManager::unregisterDockContainer(CDockContainerWidget* container)
{
    if (container != this)
        m_containers.removeAll(container);
}

void CDockManager::registerFloatingWidget(CFloatingDockContainer* window)
{
    m_floatingWidgets.append(window);
    connect(window, &CFloatingDockContainer::startFloating, this, &CDockManager::onWidgetStateChanged);
    connect(window, &CFloatingDockContainer::updateWidgetSize, this, &CDockManager::updateWidgetSize);
}

void CDockManager::unregisterFloatingWidget(CFloatingDockContainer* window)
{
    m_floatingWidgets.removeAll(window);
    disconnect(window, &CFloatingDockContainer::startFloating, this, &CDockManager::onWidgetStateChanged);
}

void CDockManager::setDockWidgetsMovable(bool movable)
{
    for (CDockWidget* dockWidget : m_dockWidgetsByName) {
        CDockWidget::DockWidgetFeatures features = dockWidget->features();
        features.setFlag(CDockWidget::Movable, movable);
        dockWidget->setFeatures(features);
    }
}

void CDockManager::setDockWidgetsOnTop(bool onTop)
{
    for (CDockWidget* dockWidget : m_dockWidgetsByName)
        dockWidget->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    for (CFloatingDockContainer* window : m_floatingWidgets)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void CDockManager::setFloatingWidgetsVisible(bool visible)
{
    for (CDockWidget* dockWidget : m_dockWidgetsByName) {
        if (!dockWidget->isInFloatingContainer())
            continue;
        dockWidget->setVisible(visible);
        if (dockWidget->widget())
            dockWidget->widget()->setVisible(visible);
        if (visible)
            dockWidget->revealDockWidget();
    }
    if (!visible) {
        for (CFloatingDockContainer* window : m_floatingWidgets)
            window->hide();
    }
}

void CDockManager::fitMainWindowToDocks()
{
    QWidget* mainWindow = mainWindowOf(this);
    if (!mainWindow || mainWindow->isMaximized())
        return;
    const int height = hasVisibleDockedWidget() ? minimumHeight() : 0;
    resize(0, height);
    if (mainWindow->layout())
        mainWindow->layout()->activate();
    mainWindow->resize(mainWindow->minimumWidth(), mainWindow->minimumHeight() + height);
}

void CDockManager::adjustMainWindowHeight(bool grow)
{
    if (hasVisibleDockedWidget())
        return;
    if (QWidget* mainWindow = mainWindowOf(this))
        mainWindow->resize(mainWindow->width(), mainWindow->height() + (grow ? 30 : -30));
}

bool CDockManager::hasVisibleDockedWidget() const
{
    for (CDockWidget* dockWidget : m_dockWidgetsByName) {
        if (!dockWidget->isInFloatingContainer() && dockWidget->isVisible())
            return true;
    }
    return false;
}

bool CDockManager::allDockWidgetsClosed() const
{
    for (CDockWidget* dockWidget : m_dockWidgetsByName) {
        if (!dockWidget->isClosed())
            return false;
    }
    return true;
}

void CDockManager::onWidgetStateChanged()
{
    fitMainWindowToDocks();
    if (m_dockPanelVisible)
        return;
    emit dockState(!allDockWidgetsClosed());
}
