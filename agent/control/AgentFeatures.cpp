#include "agent/control/AgentFeatures.h"

#include <atomic>

namespace {

// Read by the sign-in worker's thread.
std::atomic<IAgentFeatureManager*> g_manager{nullptr};

} // namespace

void IAgentFeatureManager::SetInstance(IAgentFeatureManager* manager)
{
    g_manager = manager;
}

IAgentFeatureManager* IAgentFeatureManager::Instance()
{
    return g_manager;
}
