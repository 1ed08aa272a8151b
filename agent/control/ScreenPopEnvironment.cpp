#include "agent/control/ScreenPopEnvironment.h"

#include "agent/control/AgentFeatureManager.h"
#include "agent/control/SessionServices.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QDateTime>

#include <mutex>

namespace {
constexpr int kH323Signaling = 1;
}

int ProductionScreenPopEnvironment::numberSetting(int id, int fallback)
{
    int32_t value = 0;
    return WEQConfigurationModule::GetSetting(id, value) == 0 ? value : fallback;
}

QString ProductionScreenPopEnvironment::textSetting(int id)
{
    QString value;
    return WEQConfigurationModule::GetSettingString(id, value) == 0 ? value : QString();
}

bool ProductionScreenPopEnvironment::isH323()
{
    return WEQConfigurationModule::GetSignaling() == kH323Signaling;
}

int ProductionScreenPopEnvironment::featureLocation(const QString& feature)
{
    CAgentFeatureManager* manager = CAgentFeatureManager::Instance();
    std::lock_guard<std::recursive_mutex> lock(manager->featureListMutex);
    int index = -1;
    if (feature == "callr-info")
        index = manager->CallerInfoFeatureIndex;
    else if (feature == "uui-info")
        index = manager->UUIInfoFeatureIndex;
    else if (feature == "xkld-info")
        index = manager->XKLDInfoFeatureIndex;
    const CFeature* found = index < 0 ? nullptr : manager->getFeatureByIndex(index);
    return found && found->location.IsSet() ? found->location.Get() : -1;
}

void ProductionScreenPopEnvironment::invokeFeature(int location)
{
    SessionServices().InvokeFeature(location);
}

int ProductionScreenPopEnvironment::agentState()
{
    return SessionServices().GetAgentState();
}

bool ProductionScreenPopEnvironment::isServiceObservingActive()
{
    return SessionServices().IsServiceObservingActive();
}

qint64 ProductionScreenPopEnvironment::now()
{
    return QDateTime::currentSecsSinceEpoch();
}
