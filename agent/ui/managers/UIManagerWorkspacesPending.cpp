// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerWorkspaces.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onLoadWorkspace(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAddWorkspace()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSaveWorkspace(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onRenameWorkspace(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onRemoveWorkspace(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onLockWindowsPosition(bool)
{
    WEQ_TRACE() << "Enter";
}
