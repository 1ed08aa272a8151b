/*
 * Answers the screen pops' questions from three sources: the configuration module for settings and
 * signaling, the agent feature manager for button indexes, and the registered session services for
 * agent state, observing and feature invocation. No state is kept here, so each call reads the
 * current value.
 */
#include "agent/control/ScreenPopEnvironment.h"

#include "agent/control/AgentFeatureManager.h"
#include "agent/control/SessionServices.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QDateTime>

namespace {
constexpr int kH323Signaling = 1;
}

int ProductionScreenPopEnvironment::numberSetting(int id, int fallback)
{
    // The settings are texts, empty until set: an empty or unreadable one
    // leaves the fallback.
    int32_t value = fallback;
    // The fallback is put in first because the result of the call is not looked at; what the
    // variable holds afterwards is the answer.
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

QString ProductionScreenPopEnvironment::textSetting(int id)
{
    QString value;
    // Zero means success here. With another result the text is dropped, even if the call had
    // written something into it.
    return WEQConfigurationModule::GetSettingString(id, value) == 0 ? value : QString();
}

bool ProductionScreenPopEnvironment::isH323()
{
    return WEQConfigurationModule::GetSignaling() == kH323Signaling;
}

int ProductionScreenPopEnvironment::featureIndex(const QString& feature)
{
    const CAgentFeatureManager* manager = CAgentFeatureManager::Instance();
    // The names must match those in the converter's feature table; an unlisted name gives -1,
    // which the converter takes as no button.
    if (feature == "callr-info")
        return manager->CallerInfoFeatureIndex;
    if (feature == "uui-info")
        return manager->UUIInfoFeatureIndex;
    if (feature == "xkld-info")
        return manager->XKLDInfoFeatureIndex;
    return -1;
}

void ProductionScreenPopEnvironment::invokeFeature(int featureIndex)
{
    SessionServices().InvokeFeature(featureIndex);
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
