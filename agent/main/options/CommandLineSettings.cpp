#include "agent/main/options/CommandLineSettings.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"

int CommandLineSettings::SetSetting(int id, const QString& value)
{
    return WEQConfigurationModule::SetSettingString(id, value);
}

void CommandLineSettings::SetSipServerList(const QString& list)
{
    WEQConfigurationModule::SetSipServerSettings(ToCString(list), Utils::CStringW());
}

bool CommandLineSettings::HasRegistryAutoconfigPath()
{
    return WEQConfigurationModule::HasAutoconfigPath();
}

void CommandLineSettings::SetKORPAutoSignInInfo(const QString&)
{
    WEQ_TRACE().SetLevel(4) << "Automatic sign-in to the device services is not available: skipped";
}
