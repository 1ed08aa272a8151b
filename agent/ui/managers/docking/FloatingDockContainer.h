// A top-level window holding one dock container; dragged over a container,
// it shows the drop overlays and is dropped into it on release.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QXmlStreamReader;
class CDockAreaWidget;
class CDockContainerWidget;
class CDockManager;
class CDockWidget;

class CFloatingDockContainer : public QWidget {
    Q_OBJECT
public:
    explicit CFloatingDockContainer(CDockManager* manager);
    // Takes over the whole area with all its dock widgets; the area must have a manager.
    explicit CFloatingDockContainer(CDockAreaWidget* area);
    explicit CFloatingDockContainer(CDockWidget* dockWidget);
    ~CFloatingDockContainer() override;

    CDockContainerWidget* dockContainer() const { return m_container; }
    bool isDraggingActive() const { return m_draggingActive; }
    bool isMainWindowGrown() const { return m_mainWindowGrown; }
    CDockContainerWidget* dropContainer() const { return m_dropContainer; }

    void beginFloating(const QPoint& dragStartPos, const QSize& size);
    void moveWithCursor();
    // Does nothing while the window is hidden or the manager is gone.
    void trackDropTarget(const QPoint& globalPos);
    void finishDrag();
    bool restoreFloatingState(QXmlStreamReader& stream, bool testing);
    // Has an effect only with exactly one area that holds exactly one dock widget.
    void fitToSingleDockWidget();

signals:
    void startFloating();
    // Carries the content of the only dock widget, which is null if none was set.
    void updateWidgetSize(QWidget* widget);

public slots:
    void onDockAreasAddedOrRemoved();
    void onDockAreaCurrentChanged(int index);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void stopDragging();
    void updateTitle();

    CDockContainerWidget* m_container;
    QPointer<CDockManager> m_manager;
    bool m_draggingActive = false;
    // Set by presses on the frame or a tied tab, not by beginFloating(); it lets a resize cancel
    // the drag.
    bool m_frameDragActive = false;
    bool m_mainWindowGrown = false;
    // The grabbed point without the frame, which moveWithCursor() subtracts separately.
    QPoint m_dragStart;
    QPointer<CDockContainerWidget> m_dropContainer;
    // Null unless the container holds exactly one area; updated by onDockAreasAddedOrRemoved().
    QPointer<CDockAreaWidget> m_singleDockArea;
};
