// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerLogin.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onCompleteLogin()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onOpenLoginDialog(bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onLoginModeChanged(int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onLoginDialogFinished(int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::showLoginDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::doLogin()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::applyControlLocks()
{
    WEQ_TRACE() << "Enter";
}
