// The tab of a dock widget in its area's tab strip: title, menu button
// ("Close Widget"), the active mark, reordering and dragging out.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

class QLabel;
class QToolButton;
class CDockAreaWidget;
class CDockWidget;
class CFloatingDockContainer;

class CDockWidgetTitleBar : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool activeTab READ isActiveTab WRITE setActiveTab NOTIFY activeTabChanged)
public:
    enum eDragState { DragIdle = 0, DragPressed = 1, DragTab = 2, DragFloating = 3 };

    explicit CDockWidgetTitleBar(CDockWidget* dockWidget, QWidget* parent = nullptr);
    ~CDockWidgetTitleBar() override;

    bool isActiveTab() const { return m_activeTab; }
    void setActiveTab(bool active);
    void setDockArea(CDockAreaWidget* area);
    CDockAreaWidget* dockArea() const;
    CFloatingDockContainer* floatingWidget() const;
    void setFloatingWidget(CFloatingDockContainer* window);
    eDragState dragState() const { return m_dragState; }
    QToolButton* menuButton() const { return m_menuButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    CDockWidget* dockWidget() const { return m_dockWidget; }

    // Floats this dock widget (or its whole area) in a new window that
    // follows the cursor; false when the window it lies in already is that.
    bool floatOut();

signals:
    void activeTabChanged();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    CDockWidget* m_dockWidget;
    QLabel* m_iconLabel;
    QToolButton* m_menuButton;
    QLabel* m_titleLabel;
    QPoint m_dragStart;
    bool m_activeTab = false;
    QPointer<CDockAreaWidget> m_area;
    eDragState m_dragState = DragIdle;
    // Held as a widget: a window being destroyed reads as none.
    QPointer<QWidget> m_floating;
};
