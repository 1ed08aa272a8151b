// Placeholders for the tray tool tip of the tray-only manager, until
// HeadlessManagerTray.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/main/logger/trace/Trace.h"

void HeadlessManager::setTrayTooltip(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void HeadlessManager::changeTrayToolTip()
{
    WEQ_TRACE() << "Enter";
}
