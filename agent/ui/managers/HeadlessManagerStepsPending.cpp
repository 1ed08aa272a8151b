// Placeholders for the steps of the agent-state job that the station and
// call handlers run, until that job's own file defines them: each only
// traces "Enter". This file and the block of HeadlessManager.h that declares them go
// when that job lands.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/main/logger/trace/Trace.h"

void HeadlessManager::onDoAgentLogout(const QString&)
{
    WEQ_TRACE() << "Enter";
}

