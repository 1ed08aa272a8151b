#include "agent/control/WEQAControlLayer.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "manager/config/ConfigurationManager.h"

CParameter WEQAControlLayer::getParameter(int32_t settingId)
{
    CParameter parameter;
    parameter.name = Config::CConfigurationManager::GetInstance()->GetParameterName(settingId);
    if (parameter.name.IsEmpty()) {
        WEQ_TRACE().SetLevel(3) << "Error retrieving param name from Client Platform, id: " << settingId;
    }
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(settingId, value);
    parameter.value.stringValue.Set(value);
    return parameter;
}
