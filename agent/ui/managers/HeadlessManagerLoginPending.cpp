// Placeholders for the slots of this job, until HeadlessManagerLogin.cpp
// defines them: each only traces "Enter". Delete a placeholder (and this
// file once empty) when its own body lands.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/main/logger/trace/Trace.h"

void HeadlessManager::onLoginModeChanged(int)
{
    WEQ_TRACE() << "Enter";
}
