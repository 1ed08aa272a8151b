// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerStation.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onOpenConfirmLogoutDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSCVolumeChangeTimer()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onH323WaitForPossibleLoginRejectTimeout()
{
    WEQ_TRACE() << "Enter";
}
