// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerAgent.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onUpdateAgentControls()
{
    WEQ_TRACE() << "Enter";
}
