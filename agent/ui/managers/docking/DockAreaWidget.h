// A group of dock widgets shown as tabs: a title area with the scrolling
// tab strip, the tabs menu and close buttons, and the stacked contents.
#pragma once

#include <QFrame>
#include <QList>

class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;
class QStackedLayout;
class QXmlStreamWriter;
class CDockContainerWidget;
class CDockManager;
class CDockWidget;
class CDockWidgetTitleBar;
class CTabsScrollArea;

class CDockAreaWidget : public QFrame {
    Q_OBJECT
public:
    CDockAreaWidget(CDockManager* manager, QWidget* parent);
    ~CDockAreaWidget() override;

    void addDockWidget(CDockWidget* dockWidget);
    void insertDockWidget(int index, CDockWidget* dockWidget, bool activate = true);
    void addTabsMenuEntry(CDockWidget* dockWidget, int index, QMenu* menu = nullptr);
    int count() const;
    CDockWidget* dockWidget(int index) const;
    CDockWidget* currentDockWidget() const;
    int currentIndex() const;
    int indexOf(CDockWidget* dockWidget) const;
    void setCurrentDockWidget(CDockWidget* dockWidget);
    QList<CDockWidget*> openDockWidgets() const;
    QList<CDockWidget*> dockWidgets() const;
    QRect titleAreaGeometry() const;
    // The tab whose title bar holds `pos` (area coordinates), skipping `skip`.
    int tabIndexAt(const QPoint& pos, const CDockWidgetTitleBar* skip) const;
    void moveTab(int from, int to);
    CDockManager* dockManager() const { return m_manager; }
    CDockContainerWidget* dockContainer() const;
    CTabsScrollArea* tabStrip() const { return m_tabStrip; }
    QMenu* tabsMenu() const { return m_tabsMenu; }
    QPushButton* closeButton() const { return m_closeButton; }
    void saveState(QXmlStreamWriter& stream) const;

signals:
    void tabBarClicked(int index);
    void currentChanged(int index);

public slots:
    void setCurrentIndex(int index);
    void updateDockArea();

private slots:
    void onDockWidgetTitleClicked();
    void onTabsMenuActionTriggered(QAction* Action);
    void onCloseButtonClicked();
    void onNextTab();
    void onPreviousTab();
    void onShowActiveTabMenu();

private:
    void createTitleArea();
    CDockWidgetTitleBar* titleBarAt(int index) const;
    bool tabAvailable(int index, int current) const;

    CDockManager* m_manager;
    QBoxLayout* m_layout;
    QFrame* m_titleArea = nullptr;
    CTabsScrollArea* m_tabStrip = nullptr;
    QWidget* m_tabsContainer = nullptr;
    QBoxLayout* m_tabsLayout = nullptr;
    QPushButton* m_tabsMenuButton = nullptr;
    QMenu* m_tabsMenu = nullptr;
    QPushButton* m_closeButton = nullptr;
    QStackedLayout* m_contents;
};
