// The main window's place on the screens and its size states: collapsed
// mode, the dock panel, maximised and back.
#include "agent/ui/base/LockManager.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/ui/managers/mainwindow/WindowPlacement.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/SizeGrip.h"
#include "agent/widgets/TitleBar.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace {

QList<QRect> ScreenAreas(bool available)
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << (available ? screen->availableGeometry() : screen->geometry());
    return areas;
}

} // namespace

void CWEQMainWindow::watchScreens()
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this,
            [this] { onScreenCountChanged(QGuiApplication::screens().size()); });
    // The list may still hold the screen going away.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* removed) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        onScreenCountChanged(screens.size() - (screens.contains(removed) ? 1 : 0));
    });
}

// The stored position is the window's own, without the window manager's
// frame: the geometry set before the window is first shown places the
// window itself there (the frame comes later, around it), whereas a move()
// then places the frame's corner there, so restoring that way would creep
// by the frame's title and border at each start.
void CWEQMainWindow::moveToLastPosition()
{
    const int x = MainWindowSettings::ReadInt(MainWindowSettings::kWindowX, 0);
    const int y = MainWindowSettings::ReadInt(MainWindowSettings::kWindowY, 0);
    setGeometry(QRect(WindowPlacement::StartPosition(x, y, ScreenAreas(true), size()), size()));
    onScreenCountChanged(QGuiApplication::screens().size());
    keepInsideScreen();
}

void CWEQMainWindow::saveLastPosition() const
{
    MainWindowSettings::WriteInt(MainWindowSettings::kWindowX, geometry().x());
    MainWindowSettings::WriteInt(MainWindowSettings::kWindowY, geometry().y());
}

void CWEQMainWindow::keepInsideScreen()
{
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect frame = frameGeometry();
    const QRect inside = WindowPlacement::InsideArea(frame, screen->availableGeometry());
    if (inside.height() != frame.height())
        resize(width(), height() - (frame.height() - inside.height()));
    if (inside.topLeft() != frame.topLeft())
        move(inside.topLeft());
}

void CWEQMainWindow::fitDockedViewsToScreen()
{
    CDockManager* docks = ui->m_pDockManager;
    const int needed = docks->hasVisibleDockedWidget() ? docks->minimumSizeHint().height() : 0;
    const bool viewOpened = needed > m_dockedViewsNeeded;
    m_dockedViewsNeeded = needed;
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = this->screen();
    if (needed == 0 || !screen || isMaximized() || isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    if (viewOpened) {
        const QRect inside = WindowPlacement::InsideArea(frame, available);
        if (inside.topLeft() != frame.topLeft()) {
            move(inside.topLeft());
            frame.moveTopLeft(inside.topLeft());
        }
    }
    const int overflow = frame.bottom() - available.bottom();
    const int givenUp = docks->heightGivenUp();
    docks->setHeightGivenUp(givenUp + overflow);
    if (docks->heightGivenUp() == givenUp)
        return;
    layout()->activate();
    if (overflow > 0)
        resize(width(), std::max(minimumHeight(), height() - overflow));
}

void CWEQMainWindow::fitFoldedHeight()
{
    if (ui->m_pDockManager->isVisibleTo(this) || isMaximized() || isFullScreen())
        return;
    layout()->activate();
    if (height() > minimumHeight())
        resize(width(), minimumHeight());
}

void CWEQMainWindow::onScreenCountChanged(int count)
{
    if (!WindowPlacement::ShownOnAScreen(geometry(), ScreenAreas(false), count))
        onResetWindow();
}

void CWEQMainWindow::onResetWindow()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QRect screen = primary->geometry();
    if (screen.width() < width())
        resize(screen.width(), height());
    move(screen.center() - rect().center());
}

void CWEQMainWindow::onCollapse(bool collapse)
{
    if (ui->m_pActHideInterface->isChecked()) {
        const QSignalBlocker blocker(ui->m_pActHideInterface);
        ui->m_pActHideInterface->setChecked(false);
    }
    if (collapse) {
        m_alwaysOnTopBeforeCollapse = ui->m_pActAlwaysOnTop->isChecked();
        ui->m_pActAlwaysOnTop->setChecked(true);
        ui->m_pActAlwaysOnTop->setEnabled(false);
        ui->m_pActHideInterface->setEnabled(false);
    } else {
        ui->m_pActHideInterface->setEnabled(true);
        ui->m_pActAlwaysOnTop->setEnabled(true);
        ui->m_pActAlwaysOnTop->setChecked(m_alwaysOnTopBeforeCollapse);
    }
    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(ui->m_pAgentStateButtonMenu);
    m_pToolBar->move(pos());
    m_pToolBar->setVisible(collapse);
    setVisible(!collapse);
}

void CWEQMainWindow::setDockVisible(bool visible)
{
    ui->m_pDockManager->setVisible(visible);
    ui->m_pDockManager->setDockPanelVisible(visible);
    if (anyViewButtonEnabled())
        ui->m_pBottomBar->setVisible(visible);
    const QString accessible =
        tr("Open additional tools") + ", " + (visible ? tr("panel expanded") : tr("panel collapsed"));
    if (!visible) {
        layout()->activate();
        resize(width(), minimumHeight());
    }
    const QSignalBlocker blocker(ui->m_pChkHideDock);
    ui->m_pChkHideDock->setChecked(visible);
    ui->m_pChkHideDock->setAccessibleName(accessible);
}

void CWEQMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (isMaximized()) {
            m_wasMaximized = true;
        } else if (!isMinimized() && m_wasMaximized) {
            m_wasMaximized = false;
            ui->m_pDockManager->fitMainWindowToDocks();
        }
    }
    CCustomFrame::changeEvent(event);
    event->accept();
}

bool CWEQMainWindow::event(QEvent* event)
{
    // The window's layout has taken the request before the window sees it.
    const bool handled = CCustomFrame::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitFoldedHeight();
    return handled;
}

void CWEQMainWindow::resizeEvent(QResizeEvent* event)
{
    if (m_pRightSizeGrip)
        m_pRightSizeGrip->updatePosition(event->size());
    CCustomFrame::resizeEvent(event);
    updateAuxStateText();
    // A window growing and shrinking with its call panels keeps its corner
    // where the agent has it; with views docked it also stays on its screen
    // (after the layout pass that changed its height).
    if (m_initialized && isVisible() && event->size().height() != event->oldSize().height())
        QMetaObject::invokeMethod(this, &CWEQMainWindow::fitDockedViewsToScreen, Qt::QueuedConnection);
}
