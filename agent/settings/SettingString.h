#pragma once
// The text settings by number as Qt text: conveniences over
// WEQConfigurationModule's wide-text GetSetting and SetSetting.
#include <QString>

#include <cstdint>

namespace WEQConfigurationModule {

// 0, or the manager's result code with the value left as it was.
int GetSettingString(int32_t id, QString& value, bool current = true);
int SetSettingString(int32_t id, const QString& value);

} // namespace WEQConfigurationModule
