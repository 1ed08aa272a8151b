// Placeholders for the steps of the sign-in flow, the agent-state job and
// the quit job that the station and call handlers run, until those jobs'
// own files define them: each only traces "Enter". Delete a placeholder
// (and this file once empty), with its declaration in the "steps of other
// jobs" block of UIManager.h, when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onDoAgentLogout(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::updateAgentState()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::updateAgentToolTip()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::checkWorkCodeFeatureAvailability()
{
    WEQ_TRACE() << "Enter";
}

