// The main menu's placement, its enabling rules and the workspace
// sub-menus.
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/Workspaces.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"
#include "agent/ui/managers/mainwindow/MenuPlacement.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

namespace {

// Menus open on the screen the pointer is on. Where the pointer is on no screen the primary one
// counts, and with no screen at all the area is an empty rectangle.
QRect AvailableAreaUnderCursor()
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The parent menu's name comes first, so one workspace gets a different object name under each
// menu: menu "M" and workspace "W" give "M_ActMenu_W". Both parts go in with one arg() call, so a
// "%1" inside a workspace name stays as typed.
QString EntryName(const QMenu* menu, const QString& workspace)
{
    return QString("%1_%2").arg(menu->objectName(), "ActMenu_" + workspace);
}

} // namespace

// Locks are looked up by object name, so a control needs its name before it is asked about.
// Without a lock manager nothing counts as locked.
bool CWEQMainWindow::isLocked(const QObject* control) const
{
    return m_pLockManager && m_pLockManager->isControlLocked(control->objectName());
}

void CWEQMainWindow::correctMainMenuPosition(QToolButton* button)
{
    if (!button) {
        WEQ_TRACE() << "Main Menu Btn is nullptr";
        return;
    }
    QMenu* menu = button->menu();
    if (!menu) {
        WEQ_TRACE() << "Main Menu is nullptr";
        return;
    }
    // The menu is a window of its own and moves in global coordinates, hence the mapping. Its size
    // hint is used because the hint holds before the menu has been laid out, when size() does not
    // yet.
    const QPoint topLeft = button->mapToGlobal(button->rect().topLeft());
    menu->move(MenuPlacement::NextToButton(AvailableAreaUnderCursor(), menu->sizeHint(), topLeft, button->size()));
}

// Watches the main menu only while the window is collapsed and the tool bar stands in for it.
// Resize counts as well as Show, since the menu's place depends on its size. The event is not
// consumed: it goes on to the base class in every case.
bool CWEQMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_pAgentStateButtonMenu && ui->m_pActCollapsed->isChecked() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        m_pToolBar->emitMainMenuShown();
    return CCustomFrame::eventFilter(watched, event);
}

void CWEQMainWindow::onHandleSystemTrayClick(QSystemTrayIcon::ActivationReason reason)
{
    WEQ_TRACE() << "Enter, reason = " << static_cast<int>(reason);
    QMenu* menu = ui->m_pAgentStateButtonMenu;
    if (reason == QSystemTrayIcon::Context) {
        // Only places the menu; nothing here opens it.
        menu->move(MenuPlacement::AtCursor(AvailableAreaUnderCursor(), menu->sizeHint(), QCursor::pos()));
    } else if (reason == QSystemTrayIcon::DoubleClick && !ui->m_pActCollapsed->isChecked()) {
        // A double click brings a minimised window back, and otherwise goes through the hide
        // action, so that the action's checked state and the window change together. In collapsed
        // mode it is ignored, as the window is hidden then and the tool bar shown.
        if (isMinimized()) {
            showNormal();
            activateWindow();
        } else {
            ui->m_pActHideInterface->trigger();
        }
    }
}

void CWEQMainWindow::onOpenSystemTrayIconMenu()
{
    ui->m_pAgentStateButtonMenu->popup(m_pTrayIcon->geometry().center());
}

// Each pair is one command in two forms: a plain action while its menu is empty, the sub-menu's
// own action once it has entries. Only the form in use is switched, so this has to run again after
// the menu is filled or emptied. A lock on either form disables the command: with the plain action
// locked and the menu filled, the sub-menu is disabled too.
void CWEQMainWindow::setSubMenuEnabling(bool enable)
{
    for (const auto& pair : {std::make_pair(ui->m_pMenuAUX, ui->m_pActAgntAUX),
                             std::make_pair(ui->m_pMenuLogout, ui->m_pActAgntLogout)}) {
        const bool on = enable && !isLocked(pair.first) && !isLocked(pair.second);
        if (pair.first->isEmpty())
            pair.second->setEnabled(on);
        else
            pair.first->menuAction()->setEnabled(on);
    }
}

void CWEQMainWindow::setSubMenuVisibility(bool)
{
    for (const auto& pair : {std::make_pair(ui->m_pMenuAUX, ui->m_pActAgntAUX),
                             std::make_pair(ui->m_pMenuLogout, ui->m_pActAgntLogout)}) {
        // The two conditions exclude each other, so at most one form of a command shows. Unlike
        // the enabling above, each form heeds only its own lock here.
        const bool plain = pair.first->isEmpty();
        pair.second->setVisible(plain && !isLocked(pair.second));
        pair.first->menuAction()->setVisible(!plain && !isLocked(pair.first));
    }
}

// Builds the entries anew from the current workspace lists on each call, so a workspace added,
// renamed or removed since the last one shows up correctly.
void CWEQMainWindow::onWorkspaceButtonMenuShow()
{
    const QStringList saved = WEQConfigurationModule::GetWorkspaceList();
    // The workspace's name travels in the action's data, because the text may be something else,
    // such as "Rename". The slots read it back through sender().
    const auto addEntry = [this](QMenu* menu, const QString& text, const QString& name, void (CWEQMainWindow::*slot)()) {
        QAction* action = menu->addAction(text);
        action->setData(name);
        action->setObjectName(EntryName(menu, name));
        connect(action, &QAction::triggered, this, slot);
    };

    QMenu* load = ui->m_pLoadWorkspaceMenu;
    load->clear();
    for (const QString& name : saved)
        addEntry(load, name, name, &CWEQMainWindow::onActLoadWorkspaceClicked);
    // Saved workspaces stand above the line and built-in ones below it. The built-in ones are
    // offered for loading only: the save and manage menus list just the saved ones. With nothing
    // saved, QMenu hides the leading separator by default.
    load->addSeparator();
    for (const QString& name : WEQConfigurationModule::GetBuiltInWorkspaces())
        addEntry(load, name, name, &CWEQMainWindow::onActLoadWorkspaceClicked);

    QMenu* save = ui->m_pSaveWorkspaceMenu;
    save->clear();
    for (const QString& name : saved)
        addEntry(save, name, name, &CWEQMainWindow::onActSaveWorkspaceClicked);
    save->addSeparator();
    // Carries no data, as there is no workspace to name yet; its slot emits a signal without a
    // name.
    QAction* add = save->addAction(tr("Save Workspace As New"));
    add->setObjectName(save->objectName() + "_ActAdd");
    connect(add, &QAction::triggered, this, &CWEQMainWindow::onActAddWorkspaceClicked);

    QMenu* manage = ui->m_pManageWorkspaceMenu;
    manage->clear();
    QList<QMenu*> manageMenus;
    for (const QString& name : saved) {
        QMenu* sub = manage->addMenu(name);
        sub->setObjectName(EntryName(manage, name));
        addEntry(sub, tr("Rename"), name, &CWEQMainWindow::onActRenameWorkspaceClicked);
        addEntry(sub, tr("Remove"), name, &CWEQMainWindow::onActRemoveWorkspaceClicked);
        manageMenus.append(sub);
    }
    // Comes last because the actions made above start enabled and visible, so locks applied
    // earlier would not cover them.
    if (!m_pLockManager)
        return;
    m_pLockManager->applyToWidgetTree(load);
    m_pLockManager->applyToWidgetTree(save);
    for (QMenu* sub : manageMenus)
        m_pLockManager->applyToWidgetTree(sub);
}

// sender() is set only while a signal is being delivered. Called directly, this slot and the ones
// like it below emit nothing.
void CWEQMainWindow::onActLoadWorkspaceClicked()
{
    if (const auto* action = qobject_cast<QAction*>(sender()))
        emit actLoadWorkspaceClicked(action->data().toString());
}

void CWEQMainWindow::onActSaveWorkspaceClicked()
{
    if (const auto* action = qobject_cast<QAction*>(sender()))
        emit actSaveWorkspaceClicked(action->data().toString());
}

void CWEQMainWindow::onActRemoveWorkspaceClicked()
{
    if (const auto* action = qobject_cast<QAction*>(sender()))
        emit actRemoveWorkspaceClicked(action->data().toString());
}

void CWEQMainWindow::onActRenameWorkspaceClicked()
{
    if (const auto* action = qobject_cast<QAction*>(sender()))
        emit actRenameWorkspaceClicked(action->data().toString());
}

void CWEQMainWindow::onActAddWorkspaceClicked()
{
    if (qobject_cast<QAction*>(sender()))
        emit actAddWorkspaceClicked();
}
