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

} // namespace ConfigSettings
