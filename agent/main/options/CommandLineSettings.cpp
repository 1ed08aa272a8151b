/*
 * Forwards each write or question of SetCommandLineOptions to WEQConfigurationModule, converting
 * Qt strings where the module takes its own string type; it keeps no state.
 */
#include "agent/main/options/CommandLineSettings.h"

#include "agent/settings/SettingString.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/korp/KorpLocalFile.h"

int CommandLineSettings::SetSetting(int id, const QString& value)
{
    return WEQConfigurationModule::SetSettingString(id, value);
}

void CommandLineSettings::SetSipServerList(const QString& list)
{
    // The second argument is the empty SIP domain that goes with the new list.
    WEQConfigurationModule::SetSipServerSettings(ToCString(list), Utils::CStringW());
}

bool CommandLineSettings::HasRegistryAutoconfigPath()
{
    return WEQConfigurationModule::HasAutoconfigPath();
}

void CommandLineSettings::SetKORPAutoSignInInfo(const QString& url)
{
    WEQConfigurationModule::SetKORPAutoSignInInfo(ToCString(url), true);
}
