#include "DockAreaWidget.h"

#include "DockContainerWidget.h"
#include "DockManager.h"
#include "DockWidget.h"
#include "DockWidgetTitleBar.h"
#include "TabsScrollArea.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QXmlStreamWriter>

CDockAreaWidget::CDockAreaWidget(CDockManager* manager, QWidget* parent)
    : QFrame(parent), m_manager(manager), m_layout(new QBoxLayout(QBoxLayout::TopToBottom)),
      m_contents(new QStackedLayout)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setLayout(m_layout);
    createTitleArea();
    m_contents->setContentsMargins(0, 0, 0, 0);
    m_contents->setSpacing(0);
    m_layout->addLayout(m_contents, 1);
    setFocusProxy(m_tabStrip);
    connect(m_tabStrip, &CTabsScrollArea::nextTab, this, &CDockAreaWidget::onNextTab);
    connect(m_tabStrip, &CTabsScrollArea::previousTab, this, &CDockAreaWidget::onPreviousTab);
    connect(m_tabStrip, &CTabsScrollArea::showTabMenu, this, &CDockAreaWidget::onShowActiveTabMenu);
}

CDockAreaWidget::~CDockAreaWidget() = default;

void CDockAreaWidget::createTitleArea()
{
    m_titleArea = new QFrame(this);
    m_titleArea->setObjectName("dockAreaTitleBar");
    m_titleArea->setProperty("name", "CDockAreaTitleBar");
    m_titleArea->setMinimumHeight(32);
    auto* titleLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_titleArea);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    m_layout->addWidget(m_titleArea);

    m_tabStrip = new CTabsScrollArea(this);
    m_tabsContainer = new QWidget;
    m_tabsContainer->setObjectName("tabsContainerWidget");
    m_tabsContainer->setProperty("name", "CDockAreaTabBar");
    m_tabsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_tabsContainer);
    m_tabsLayout->setContentsMargins(0, 0, 0, 0);
    m_tabsLayout->setSpacing(0);
    m_tabsLayout->addStretch(1);
    m_tabStrip->setWidget(m_tabsContainer);
    titleLayout->addWidget(m_tabStrip, 1);

    m_tabsMenuButton = new QPushButton(m_titleArea);
    m_tabsMenuButton->setObjectName("tabsMenuButton");
    m_tabsMenuButton->setFlat(true);
    m_tabsMenuButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    m_tabsMenu = new QMenu(m_tabsMenuButton);
    m_tabsMenuButton->setMenu(m_tabsMenu);
    m_tabsMenuButton->hide();
    connect(m_tabsMenu, &QMenu::triggered, this, &CDockAreaWidget::onTabsMenuActionTriggered);
    titleLayout->addWidget(m_tabsMenuButton);

    m_closeButton = new QPushButton(m_titleArea);
    m_closeButton->setObjectName("closeButton");
    m_closeButton->setFlat(true);
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &CDockAreaWidget::onCloseButtonClicked);
    titleLayout->addWidget(m_closeButton);
}

void CDockAreaWidget::addDockWidget(CDockWidget* dockWidget)
{
    insertDockWidget(count(), dockWidget);
}

void CDockAreaWidget::insertDockWidget(int index, CDockWidget* dockWidget, bool activate)
{
    m_contents->insertWidget(index, dockWidget);
    CDockWidgetTitleBar* titleBar = dockWidget->titleBar();
    if (CDockAreaWidget* previous = titleBar->dockArea())
        disconnect(titleBar, &CDockWidgetTitleBar::clicked, previous, &CDockAreaWidget::onDockWidgetTitleClicked);
    titleBar->setDockArea(this);
    m_tabsLayout->insertWidget(index, titleBar);
    titleBar->show();
    connect(titleBar, &CDockWidgetTitleBar::clicked, this, &CDockAreaWidget::onDockWidgetTitleClicked);
    dockWidget->setProperty("index", index);
    if (activate)
        setCurrentIndex(index);
    addTabsMenuEntry(dockWidget, index);
    dockWidget->setDockArea(this);
}

void CDockAreaWidget::addTabsMenuEntry(CDockWidget* dockWidget, int index, QMenu* menu)
{
    if (!menu)
        menu = m_tabsMenu;
    const QList<QAction*> actions = menu->actions();
    auto* action = new QAction(dockWidget->windowTitle(), menu);
    if (index >= 0 && index < actions.size())
        menu->insertAction(actions[index], action);
    else
        menu->addAction(action);
    dockWidget->setProperty("action", QVariant::fromValue(action));
}

int CDockAreaWidget::count() const
{
    return m_contents->count();
}

CDockWidget* CDockAreaWidget::dockWidget(int index) const
{
    return qobject_cast<CDockWidget*>(m_contents->widget(index));
}

CDockWidget* CDockAreaWidget::currentDockWidget() const
{
    return qobject_cast<CDockWidget*>(m_contents->currentWidget());
}

int CDockAreaWidget::currentIndex() const
{
    return m_contents->currentIndex();
}

int CDockAreaWidget::indexOf(CDockWidget* dockWidget) const
{
    return m_contents->indexOf(dockWidget);
}

void CDockAreaWidget::setCurrentDockWidget(CDockWidget* dockWidget)
{
    const int index = indexOf(dockWidget);
    if (index >= 0)
        setCurrentIndex(index);
}

QList<CDockWidget*> CDockAreaWidget::dockWidgets() const
{
    QList<CDockWidget*> result;
    for (int i = 0; i < count(); ++i)
        result.append(dockWidget(i));
    return result;
}

QList<CDockWidget*> CDockAreaWidget::openDockWidgets() const
{
    QList<CDockWidget*> result;
    for (CDockWidget* w : dockWidgets()) {
        if (!w->isClosed())
            result.append(w);
    }
    return result;
}

QRect CDockAreaWidget::titleAreaGeometry() const
{
    return m_titleArea->geometry();
}

CDockWidgetTitleBar* CDockAreaWidget::titleBarAt(int index) const
{
    QLayoutItem* item = m_tabsLayout->itemAt(index);
    return item ? qobject_cast<CDockWidgetTitleBar*>(item->widget()) : nullptr;
}

int CDockAreaWidget::tabIndexAt(const QPoint& pos, const CDockWidgetTitleBar* skip) const
{
    const QPoint inTabs = m_tabsContainer->mapFrom(this, pos);
    for (int i = 0; i < count(); ++i) {
        CDockWidgetTitleBar* titleBar = titleBarAt(i);
        if (titleBar && titleBar != skip && titleBar->geometry().contains(inTabs))
            return i;
    }
    return -1;
}

void CDockAreaWidget::moveTab(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) {
        m_tabsLayout->update();
        return;
    }
    CDockWidget* moved = dockWidget(from);
    auto* action = moved->property("action").value<QAction*>();
    if (action) {
        m_tabsMenu->removeAction(action);
        const QList<QAction*> actions = m_tabsMenu->actions();
        if (to < actions.size())
            m_tabsMenu->insertAction(actions[to], action);
        else
            m_tabsMenu->addAction(action);
    }
    QLayoutItem* item = m_tabsLayout->takeAt(from);
    m_tabsLayout->insertWidget(to, item->widget());
    delete item;
    m_contents->removeWidget(moved);
    m_contents->insertWidget(to, moved);
}

CDockContainerWidget* CDockAreaWidget::dockContainer() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* container = qobject_cast<CDockContainerWidget*>(w))
            return container;
    }
    return nullptr;
}

void CDockAreaWidget::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    for (int i = 0; i < count(); ++i) {
        CDockWidgetTitleBar* titleBar = titleBarAt(i);
        if (!titleBar)
            continue;
        if (i == index) {
            titleBar->show();
            titleBar->setActiveTab(true);
            m_tabStrip->ensureWidgetVisible(titleBar, 50, 50);
        } else {
            titleBar->setActiveTab(false);
        }
    }
    m_contents->setCurrentIndex(index);
    CDockWidget* current = currentDockWidget();
    current->show();
    if (current->widget())
        current->widget()->show();
    emit currentChanged(index);
}

void CDockAreaWidget::updateDockArea() {}

void CDockAreaWidget::onDockWidgetTitleClicked()
{
    auto* titleBar = qobject_cast<CDockWidgetTitleBar*>(sender());
    if (titleBar)
        setCurrentIndex(m_tabsLayout->indexOf(titleBar));
}

void CDockAreaWidget::onTabsMenuActionTriggered(QAction* Action)
{
    setCurrentIndex(m_tabsMenu->actions().indexOf(Action));
}

void CDockAreaWidget::onCloseButtonClicked()
{
    if (CDockWidget* current = currentDockWidget())
        current->toggleView(false);
}

bool CDockAreaWidget::tabAvailable(int index, int current) const
{
    CDockWidgetTitleBar* titleBar = titleBarAt(index);
    return index != current && titleBar && !titleBar->isHidden();
}

void CDockAreaWidget::onNextTab()
{
    const int c = currentIndex();
    for (int i = c; i < count(); ++i) {
        if (tabAvailable(i, c)) {
            setCurrentIndex(i);
            return;
        }
    }
    for (int i = 0; i < c; ++i) {
        if (tabAvailable(i, c)) {
            setCurrentIndex(i);
            return;
        }
    }
}

void CDockAreaWidget::onPreviousTab()
{
    const int c = currentIndex();
    for (int i = c; i >= 0; --i) {
        if (tabAvailable(i, c)) {
            setCurrentIndex(i);
            return;
        }
    }
    for (int i = count() - 1; i > c; --i) {
        if (tabAvailable(i, c)) {
            setCurrentIndex(i);
            return;
        }
    }
}

void CDockAreaWidget::onShowActiveTabMenu()
{
    if (CDockWidget* current = currentDockWidget())
        current->showTitleMenu();
}

void CDockAreaWidget::saveState(QXmlStreamWriter& stream) const
{
    stream.writeStartElement("DockAreaWidget");
    stream.writeAttribute("Tabs", QString::number(count()));
    stream.writeAttribute("CurrentIndex", QString::number(m_manager->allDockWidgetsClosed() ? -1 : currentIndex()));
    for (CDockWidget* w : dockWidgets())
        w->saveWidgetState(stream);
    stream.writeEndElement();
}
