// The sign-in states gathered from the bridge and the settings.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/managers/LoginDetails.h"

namespace LoginDetails {

namespace {

constexpr int32_t kStationIdSetting = 740;
constexpr int32_t kAgentIdSetting = 731;

} // namespace

Snapshot Current()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    Snapshot state;
    state.stationRegistered = bridge->GetControlLayerAgentFlag() == 1;
    state.agentState = bridge->GetAgentState();
    state.signaling = WEQConfigurationModule::GetSignaling();
    WEQConfigurationModule::GetSettingString(kStationIdSetting, state.extension);
    WEQConfigurationModule::GetSettingString(kAgentIdSetting, state.agentId);
    return state;
}

void UpdateCurrentLoginFile()
{
    trc::CWEQLogger::Instance()->WriteCurrentLogin(CurrentLoginText(Current()).toStdString());
}

} // namespace LoginDetails
