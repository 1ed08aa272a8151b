// A surface on which dock areas are arranged in nested splitters: the dock
// manager is one, and every floating window holds one.
#pragma once

#include "DockTypes.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QGridLayout;
class QSplitter;
class QXmlStreamReader;
class QXmlStreamWriter;
class CDockAreaWidget;
class CDockManager;
class CDockSplitter;
class CDockWidget;
class CFloatingDockContainer;

class CDockContainerWidget : public QFrame {
    Q_OBJECT
public:
    CDockContainerWidget(CDockManager* manager, QWidget* parent);
    ~CDockContainerWidget() override;

    virtual int stackingIndex() const { return m_stackingIndex; }
    bool isAbove(const CDockContainerWidget* other) const;

    CDockAreaWidget* addDockWidget(DockWidgetArea side, CDockWidget* dockWidget, CDockAreaWidget* target = nullptr);
    void addDockArea(CDockAreaWidget* area, DockWidgetArea side = CenterArea);
    void insertDockArea(CDockAreaWidget* area, DockWidgetArea side);
    void appendDockAreas(const QList<CDockAreaWidget*>& areas);
    void removeDockArea(CDockAreaWidget* area);
    CDockAreaWidget* dockAreaAt(const QPoint& globalPos) const;
    CDockAreaWidget* dockArea(int index) const;
    int dockAreaCount() const { return m_areas.size(); }
    QList<CDockAreaWidget*> dockAreas() const { return m_areas; }
    // Areas not hidden on their own (a hidden window still counts them).
    QList<CDockAreaWidget*> visibleDockAreas() const;
    int visibleDockAreaCount() const { return visibleDockAreas().size(); }
    bool isFloating() const { return m_floating; }
    CDockSplitter* rootSplitter() const { return m_root; }
    CFloatingDockContainer* floatingWidget() const;
    CDockManager* dockManager() const;

    // Drops a dragged floating window at the side shown by the overlays.
    void dropFloatingWidget(CFloatingDockContainer* window, const QPoint& globalPos);

    void saveState(QXmlStreamWriter& stream) const;
    // Reads one "DockContainerWidget" element; with `testing` only checks it.
    bool restoreState(QXmlStreamReader& stream, bool testing);

    static CDockSplitter* newDockSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void dockAreasAdded();
    void dockAreasRemoved();

protected:
    bool event(QEvent* e) override;
    // For the manager, which is its own manager.
    void setOwnManager(CDockManager* manager)
    {
        m_manager = manager;
        m_isManager = true;
    }

private:
    void setRoot(CDockSplitter* splitter);
    void dropIntoContainer(CFloatingDockContainer* window, DockWidgetArea side);
    void dropIntoDockArea(CFloatingDockContainer* window, CDockAreaWidget* target, DockWidgetArea side);
    void saveNode(QXmlStreamWriter& stream, QWidget* widget) const;
    bool restoreSplitter(QXmlStreamReader& stream, QWidget*& node, bool testing);
    bool restoreDockArea(QXmlStreamReader& stream, QWidget*& node, bool testing);

    QPointer<CDockManager> m_manager;
    int m_stackingIndex = 0;
    QList<CDockAreaWidget*> m_areas;
    QGridLayout* m_layout;
    CDockSplitter* m_root;
    bool m_floating;
    bool m_isManager = false;
};

// Takes `from` out of `splitter` and puts `to` at its index.
void replaceInSplitter(QSplitter* splitter, QWidget* from, QWidget* to);
