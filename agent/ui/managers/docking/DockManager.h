// The root of the docking framework: the dock container of the main
// window's dock panel and the registry of dock widgets (by object name),
// containers, floating windows and the two drop overlays. It writes the
// whole layout as XML and reads it back.
#pragma once

#include "DockContainerWidget.h"

#include <QByteArray>
#include <QMap>

class CDockOverlay;

class CDockManager : public CDockContainerWidget {
    Q_OBJECT
public:
    explicit CDockManager(QWidget* parent = nullptr);
    ~CDockManager() override;

    int stackingIndex() const override { return 0; }

    CDockAreaWidget* addDockWidget(DockWidgetArea side, CDockWidget* dockWidget, CDockAreaWidget* target = nullptr);
    CDockWidget* findDockWidget(const QString& name) const;
    void showDockWidgetByName(const QString& name);
    void hideDockWidgetByName(const QString& name);

    QByteArray saveDockState(int version = 0) const;
    // Checks the whole state first: a state that fails changes nothing.
    bool restoreDockState(const QByteArray& state, int version = 0);

    QList<CDockContainerWidget*> dockContainers() const { return m_containers; }
    QList<CFloatingDockContainer*> floatingWidgets() const { return m_floatingWidgets; }
    CDockOverlay* containerOverlay() const { return m_containerOverlay; }
    CDockOverlay* dockAreaOverlay() const { return m_dockAreaOverlay; }
    void registerDockContainer(CDockContainerWidget* container);
    void unregisterDockContainer(CDockContainerWidget* container);
    void registerFloatingWidget(CFloatingDockContainer* window);
    void unregisterFloatingWidget(CFloatingDockContainer* window);

    void setDockWidgetsMovable(bool movable);
    void setDockWidgetsOnTop(bool onTop);
    void setFloatingWidgetsVisible(bool visible);
    void setDockPanelVisible(bool visible) { m_dockPanelVisible = visible; }
    void fitMainWindowToDocks();
    // Grows or shrinks the main window by one tab strip (30 px) while no
    // docked dock widget is visible.
    void adjustMainWindowHeight(bool grow);
    bool hasVisibleDockedWidget() const;
    bool allDockWidgetsClosed() const;

signals:
    void dockState(bool anyOpen);
    void updateWidgetSize(QWidget* widget);

private slots:
    void onWidgetStateChanged();

private:
    bool readDockState(const QByteArray& state, int version, bool testing);

    QList<CFloatingDockContainer*> m_floatingWidgets;
    QList<CDockContainerWidget*> m_containers;
    CDockOverlay* m_containerOverlay;
    CDockOverlay* m_dockAreaOverlay;
    QMap<QString, CDockWidget*> m_dockWidgetsByName;
    bool m_dockPanelVisible = false;
};
