// Placeholders for the steps of the agent-state job that the station and
// call handlers run, until that job's own file defines them: each only
// traces "Enter". This file and the block of UIManager.h that declares them go
// when that job lands.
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

