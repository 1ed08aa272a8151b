// Placeholders for the steps of the sign-in flow, the tray, the message
// boxes, the agent-state job and the quit job that the station and call
// handlers run, until those jobs' own files define them: each only traces
// "Enter". Delete a placeholder (and this file once empty), with its
// declaration in the "steps of other jobs" block of HeadlessManager.h, when
// its own body lands.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/main/logger/trace/Trace.h"

void HeadlessManager::onDoAgentLogout(const QString&)
{
    WEQ_TRACE() << "Enter";
}

