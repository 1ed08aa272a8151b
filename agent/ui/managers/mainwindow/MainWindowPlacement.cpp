// The main window's place on the screens and its size states: collapsed
// mode, the dock panel, maximised and back.
#include "agent/ui/base/LockManager.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/DockPanelRow.h"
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
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

QList<QRect> ScreenAreas(bool available)
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << (available ? screen->availableGeometry() : screen->geometry());
    return areas;
}

// The screen the window's placement goes by: the one under its centre.
const QScreen* PlacementScreen(const QWidget& window)
{
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    return screen ? screen : window.screen();
}

// The frame around the window (title bar, borders) as the platform
// measures it now; a part it measures below 0 (the window not framed yet,
// or asked for a size the window manager has yet to take) as 0.
QMargins FrameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    return QMargins(std::max(0, margins.left()), std::max(0, margins.top()), std::max(0, margins.right()),
                    std::max(0, margins.bottom()));
}

} // namespace

void CWEQMainWindow::watchScreens()
{
    const auto watchArea = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &CWEQMainWindow::roomChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchArea(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watchArea](QScreen* screen) {
        watchArea(screen);
        onScreenCountChanged(QGuiApplication::screens().size());
    });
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
    const QScreen* screen = PlacementScreen(*this);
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
    const int needed = dockedViewsNeed();
    const bool viewOpened = needed > m_dockedViewsNeeded;
    m_dockedViewsNeeded = needed;
    const QScreen* screen = PlacementScreen(*this);
    if (needed == 0 || !screen || isMaximized() || isFullScreen())
        return;
    if (viewOpened) {
        // As high as its rows with all the views need.
        const QMargins outer = contentsMargins() + layout()->contentsMargins();
        const int rows = outer.top() + ui->m_pDockRow->otherRowsHeight() + needed + outer.bottom();
        const QRect frame =
            QRect(geometry().topLeft(), QSize(width(), std::max(height(), rows))).marginsAdded(FrameMargins(*this));
        const QRect inside = WindowPlacement::InsideArea(frame, screen->availableGeometry());
        if (inside.topLeft() != frame.topLeft())
            move(inside.topLeft());
    }
    const int room = heightToScreenFoot();
    if (height() > room && height() > minimumHeight())
        resize(width(), std::max(minimumHeight(), room));
}

int CWEQMainWindow::dockedViewsNeed() const
{
    return ui->m_pDockManager->hasVisibleDockedWidget() ? ui->m_pDockRow->neededHeight() : 0;
}

int CWEQMainWindow::heightToScreenFoot() const
{
    const QScreen* screen = PlacementScreen(*this);
    if (!m_initialized || !isVisible() || !screen || isMinimized() || isMaximized() || isFullScreen())
        return QWIDGETSIZE_MAX;
    const int foot = screen->availableGeometry().bottom() - FrameMargins(*this).bottom();
    return foot - geometry().top() + 1;
}

void CWEQMainWindow::roomChanged()
{
    if (ui->m_pDockManager->hasVisibleDockedWidget())
        layout()->invalidate();
}

int CWEQMainWindow::dockedViewsHeightGivenUp() const
{
    return ui->m_pDockRow->heightGivenUp();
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
        roomChanged();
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
    switch (event->type()) {
    case QEvent::LayoutRequest:
        fitFoldedHeight();
        if (m_initialized && isVisible() && dockedViewsNeed() != m_dockedViewsNeeded)
            QMetaObject::invokeMethod(this, &CWEQMainWindow::fitDockedViewsToScreen, Qt::QueuedConnection);
        break;
    case QEvent::Show:
        roomChanged();
        break;
    default:
        break;
    }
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

void CWEQMainWindow::moveEvent(QMoveEvent* event)
{
    CCustomFrame::moveEvent(event);
    roomChanged();
}
