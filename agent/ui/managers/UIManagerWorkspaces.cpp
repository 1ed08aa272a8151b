// The full-window manager's workspaces: loading, adding, saving over,
// renaming and removing the named dock layouts of the main window's
// Workspace menu, with the questions and name boxes they need.
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/Workspaces.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/WorkspaceName.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/MessageBoxKinds.h"

namespace {

// Setting number under which the name of the workspace last saved or loaded with success is
// stored.
constexpr int32_t kCurrentWorkspace = 801;
constexpr int kWorkspaceMessageType = 4;
const char kWorkspaceTrayTitle[] = "Qelto Agent";

bool IsBuiltInWorkspace(const QString& name)
{
    return WEQConfigurationModule::GetBuiltInWorkspaces().contains(name);
}

bool IsUserWorkspace(const QString& name)
{
    return WEQConfigurationModule::GetWorkspaceList().contains(name);
}

} // namespace

// Without a main window the failure goes unreported, as the message has no other way out here.
void UIManager::showWorkspaceFailure(const QString& text)
{
    if (m_pMainWindow)
        m_pMainWindow->showMessage(tr(kWorkspaceTrayTitle), text);
}

// The answer arrives as an int at finishedSlot on this manager, which reads the typed text through
// typedWorkspaceName.
void UIManager::askWorkspaceName(const QString& text, const QString& initialName, const char* finishedSlot)
{
    showEditMessage(text, MessageType(kWorkspaceMessageType), initialName, this, finishedSlot, false, m_pMainWindow,
                    true, false);
}

void UIManager::askWorkspaceQuestion(const QString& text, const char* finishedSlot)
{
    onShowQuestionMessage(text, MessageType(kWorkspaceMessageType), this, finishedSlot, true, m_pMainWindow, true,
                          false);
}

// The name typed into the box that sent the answer; none unless the answer
// is Yes from a name box.
std::optional<QString> UIManager::typedWorkspaceName(int res) const
{
    // sender() gives the box only while a slot runs from its signal, so this must be called
    // straight from a finished slot.
    auto* box = qobject_cast<CCustomEditMessageBox*>(sender());
    if (res != 1 || !box)
        return std::nullopt;
    // An empty text still counts as an answer, so the caller asks again, whereas no value ends the
    // dialogue.
    return box->text();
}

void UIManager::saveWorkspaceAs(const QString& name)
{
    CDockManager* docks = m_pMainWindow ? m_pMainWindow->dockManager() : nullptr;
    // The setting changes only after the save succeeded, so a failed save leaves the current
    // workspace name as it was. The 0 is the same one that onLoadWorkspace hands to
    // restoreDockState.
    if (docks && WEQConfigurationModule::SaveWorkspace(name, docks->saveDockState(0)))
        WEQConfigurationModule::SetSettingString(kCurrentWorkspace, name);
    else
        showWorkspaceFailure(tr("Unable to save workspace in file"));
}

void UIManager::onLoadWorkspace(const QString& name)
{
    WEQ_TRACE() << "Enter";
    m_dockState = WEQConfigurationModule::GetWorkspace(name);
    CDockManager* docks = m_pMainWindow ? m_pMainWindow->dockManager() : nullptr;
    // A missing main window, a missing dock manager and a refused state all leave the stored
    // current name unchanged.
    if (docks && docks->restoreDockState(m_dockState, 0))
        WEQConfigurationModule::SetSettingString(kCurrentWorkspace, name);
    else
        showWorkspaceFailure(tr("Unable to restore workspace %1").arg(name));
}

void UIManager::onAddWorkspace()
{
    WEQ_TRACE() << "Enter";
    askWorkspaceName(tr("Please, enter new workspace name"), tr("Custom Workspace"),
                     SLOT(onAddWorkspaceDialogFinished(int)));
}

void UIManager::onAddWorkspaceDialogFinished(int res)
{
    WEQ_TRACE() << "Enter, res = " << res;
    const std::optional<QString> name = typedWorkspaceName(res);
    if (!name)
        return;
    // Validity is checked before the lists. A refusal opens a new box that holds the refused text
    // and reports to this same slot: "a/b" is offered again until the agent changes it or gives
    // up.
    if (!IsAcceptableWorkspaceName(*name)) {
        askWorkspaceName(tr("Invalid workspace name. Please, enter other workspace name"), *name,
                         SLOT(onAddWorkspaceDialogFinished(int)));
    } else if (IsUserWorkspace(*name)) {
        // An existing user name is not saved yet: the overwrite question takes over, and its Yes
        // leads to saveWorkspaceAs.
        onSaveWorkspace(*name);
    } else if (IsBuiltInWorkspace(*name)) {
        askWorkspaceName(tr("This workspace name is already taken. Please, enter other workspace name"), *name,
                         SLOT(onAddWorkspaceDialogFinished(int)));
    } else {
        saveWorkspaceAs(*name);
    }
}

void UIManager::onSaveWorkspace(const QString& name)
{
    WEQ_TRACE() << "Enter";
    // The finished slot receives just an int, so the name waits in this member. Save, rename and
    // remove share it, so only one of their dialogues can be pending at a time.
    m_workspaceNameInEdit = name;
    askWorkspaceQuestion(tr("Are you sure that you want to re-write workspace %1").arg(name),
                         SLOT(onSaveWorkspaceDialogFinished(int)));
}

void UIManager::onSaveWorkspaceDialogFinished(int res)
{
    WEQ_TRACE() << "Enter, res = " << res;
    // Emptied on either answer, so no later question finds an old name.
    const QString name = std::exchange(m_workspaceNameInEdit, QString());
    if (res == 1)
        saveWorkspaceAs(name);
}

void UIManager::onRenameWorkspace(const QString& name)
{
    WEQ_TRACE() << "Enter";
    m_workspaceNameInEdit = name;
    askWorkspaceName(tr("Please, enter new workspace name"), name, SLOT(onRenameWorkspaceDialogFinished(int)));
}

void UIManager::onRenameWorkspaceDialogFinished(int res)
{
    WEQ_TRACE() << "Enter, res = " << res;
    const std::optional<QString> name = typedWorkspaceName(res);
    if (!name) {
        m_workspaceNameInEdit.clear();
        return;
    }
    // The retries return without clearing m_workspaceNameInEdit: it holds the old name, which the
    // final rename still needs.
    if (!IsAcceptableWorkspaceName(*name)) {
        askWorkspaceName(tr("Invalid workspace name. Please, enter other workspace name"), *name,
                         SLOT(onRenameWorkspaceDialogFinished(int)));
        return;
    }
    // Accepting the offered old name unchanged also lands here, as long as it is still in a list.
    if (IsUserWorkspace(*name) || IsBuiltInWorkspace(*name)) {
        askWorkspaceName(tr("This workspace name is already taken. Please, enter other workspace name"), *name,
                         SLOT(onRenameWorkspaceDialogFinished(int)));
        return;
    }
    if (!WEQConfigurationModule::RenameWorkspace(m_workspaceNameInEdit, *name))
        showWorkspaceFailure(tr("Unable to rename workspace file"));
    // Cleared after a failed rename too, which is reported but not asked again.
    m_workspaceNameInEdit.clear();
}

void UIManager::onRemoveWorkspace(const QString& name)
{
    WEQ_TRACE() << "Enter";
    m_workspaceNameInEdit = name;
    askWorkspaceQuestion(tr("Are you sure that you want to remove workspace %1").arg(name),
                         SLOT(onRemoveWorkspaceDialogFinished(int)));
}

void UIManager::onRemoveWorkspaceDialogFinished(int res)
{
    WEQ_TRACE() << "Enter, res = " << res;
    const QString name = std::exchange(m_workspaceNameInEdit, QString());
    // Nothing is removed without a Yes, and the failure message follows only a removal that was
    // tried.
    if (res == 1 && !WEQConfigurationModule::RemoveWorkspace(name))
        showWorkspaceFailure(tr("Unable to remove workspace file"));
}
