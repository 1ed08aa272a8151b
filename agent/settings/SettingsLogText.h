#pragma once
// The settings' log lines from Qt text.
#include "agent/settings/byid/SettingsLog.h"

#include <QString>

namespace WEQConfigurationModule {

inline void WriteLog(const char* function, int level, const QString& text)
{
    WriteSettingsLog(function, level, text.toStdString());
}

} // namespace WEQConfigurationModule
