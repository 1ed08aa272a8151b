// One view of the application, docked as a tab in a dock area, floated in a
// window of its own, opened and closed. Its object name is its key in the
// dock manager and in the saved dock state.
#pragma once

#include <QFrame>
#include <QPointer>

class QAction;
class QVBoxLayout;
class QXmlStreamWriter;
class CDockAreaWidget;
class CDockContainerWidget;
class CDockManager;
class CDockWidgetTitleBar;
class CFloatingDockContainer;

class CDockWidget : public QFrame {
    Q_OBJECT
public:
    enum DockWidgetFeature { Closable = 1, Movable = 2, Floatable = 4, AllDockWidgetFeatures = 7 };
    Q_DECLARE_FLAGS(DockWidgetFeatures, DockWidgetFeature)

    explicit CDockWidget(const QString& title, QWidget* parent = nullptr);
    ~CDockWidget() override;

    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }
    CDockWidgetTitleBar* titleBar() const;
    DockWidgetFeatures features() const { return m_features; }
    void setFeatures(DockWidgetFeatures features);
    CDockManager* dockManager() const;
    void setDockManager(CDockManager* manager);
    // The toggle view action is checked exactly while an area holds this.
    void setDockArea(CDockAreaWidget* area);
    CDockAreaWidget* dockAreaWidget() const;
    CDockContainerWidget* dockContainer() const;
    bool isInFloatingContainer() const;
    bool isClosed() const { return m_closed; }
    QAction* toggleViewAction() const { return m_toggleViewAction; }
    QAction* closeAction() const { return m_closeAction; }
    void setToggleViewChecked(bool checked);
    void setFloatingWidget(CFloatingDockContainer* window);
    void showTitleMenu();

    // Shows this in its area (current tab, hidden splitters above shown) or,
    // without an area, in a new floating window of its own size.
    void revealDockWidget();
    // Hides the area when this is its last open dock widget, else makes the
    // next (or, for the last, the previous) open tab current.
    void concealDockWidget();
    // Leaves every area; the next opening floats it in a new window.
    void detachDockWidget();
    void fitToContent();
    void saveWidgetState(QXmlStreamWriter& stream) const;

public slots:
    void toggleView(bool open = true);
    void onCloseActionTriggered();

signals:
    void viewToggled(bool open);
    void closed();
    void titleChanged(const QString& Title);

protected:
    bool event(QEvent* e) override;

private:
    QVBoxLayout* m_layout;
    QWidget* m_widget = nullptr;
    QPointer<CDockWidgetTitleBar> m_titleBar;
    DockWidgetFeatures m_features = AllDockWidgetFeatures;
    QPointer<CDockManager> m_manager;
    QPointer<CDockAreaWidget> m_area;
    QAction* m_toggleViewAction;
    QAction* m_closeAction;
    bool m_closed = false;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(CDockWidget::DockWidgetFeatures)
