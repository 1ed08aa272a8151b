// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerQuit.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onOpenConfigDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayAboutDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayFeatureButtonsDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayHistory()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayStatsConsole()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayBrowser()
{
    WEQ_TRACE() << "Enter";
}
