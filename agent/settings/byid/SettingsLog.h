#pragma once
// The lines of the settings in the default application log.
#include <string>

namespace WEQConfigurationModule {

// Log levels of the application log.
enum eSettingsLogLevel : int { kLogCritical = 2, kLogError = 3, kLogWarning = 4, kLogInfo = 6, kLogDebug = 7 };

void WriteSettingsLog(const char* function, int level, const std::string& text);

// The text of a configuration result code, for the log lines.
std::string ResultText(int code);

} // namespace WEQConfigurationModule
