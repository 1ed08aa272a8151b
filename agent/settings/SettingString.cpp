/*
 * Wraps the wide-text setting calls for Qt text: the caller's value is converted going in and, on
 * a read, replaced only when the result code is 0.
 */
#include "agent/settings/SettingString.h"

#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace WEQConfigurationModule {

int GetSettingString(int32_t id, QString& value, bool current)
{
    Utils::CStringW text = ToCString(value);
    const int code = GetSetting(id, text, current);
    if (code == 0)
        value = ToQString(text);
    return code;
}

int SetSettingString(int32_t id, const QString& value)
{
    return SetSetting(id, ToCString(value));
}

} // namespace WEQConfigurationModule
