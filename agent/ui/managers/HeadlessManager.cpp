#include "agent/ui/managers/HeadlessManager.h"

#include "agent/main/logger/trace/Trace.h"

HeadlessManager::HeadlessManager()
{
    WEQ_TRACE() << "Constructor";
}

HeadlessManager::~HeadlessManager()
{
    WEQ_TRACE() << "Destructor";
}

void HeadlessManager::Initialize()
{
    WEQ_TRACE() << "Enter";
}
