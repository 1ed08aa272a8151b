#pragma once
// The settings dialog's reads of stored settings by id: the text, or a
// number or flag that keeps the preset when the setting cannot be read.
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QString>

namespace ConfigSettings {

inline QString Text(int id)
{
    QString text;
    WEQConfigurationModule::GetSettingString(id, text);
    return text;
}

inline int Integer(int id, int32_t preset)
{
    WEQConfigurationModule::GetSetting(id, preset);
    return preset;
}

inline bool Flag(int id, bool preset)
{
    WEQConfigurationModule::GetSetting(id, preset);
    return preset;
}

// The stored sign-in type (743): 0 to 4, else -1 (none chosen yet).
inline int SignInType()
{
    const int type = Integer(743, -1);
    return type >= 0 && type <= 4 ? type : -1;
}

} // namespace ConfigSettings
