// The bridge's readers of the agent's feature buttons, over the agent
// feature manager, and the statistics buttons' refresh through the control
// layer.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

FeatureModelList CWEQAdaptor::GetFeatureButtonModels()
{
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    std::lock_guard<std::recursive_mutex> lock(features->featureListMutex);
    return features->getFeatureModelList();
}

const CFeature* CWEQAdaptor::GetFeatureByLocation(int location)
{
    return CAgentFeatureManager::Instance()->getFeatureByLocation(location);
}

bool CWEQAdaptor::IsFeatureActiveByLocation(int location)
{
    return CAgentFeatureManager::Instance()->isFeatureActiveByLocation(location);
}

void CWEQAdaptor::RefreshStatsButtons(const QList<int>& locations)
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    QList<CAgentQStatsButtonInfo> buttons;
    for (int location : locations) {
        CAgentQStatsButtonInfo button;
        button.buttonNumber = location;
        buttons << button;
    }
    m_controlLayer->refreshStatsButtons(buttons);
}
