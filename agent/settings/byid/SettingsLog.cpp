#include "agent/settings/byid/SettingsLog.h"

#include "agent/main/logger/WEQLogger.h"
#include "core/base/TextConversion.h"
#include "manager/config/ResultCodes.h"

namespace WEQConfigurationModule {

void WriteSettingsLog(const char* function, int level, const std::string& text)
{
    trc::CWEQLogger::Instance()->Log(function, level, text.c_str());
}

std::string ResultText(int code)
{
    return Utils::WideToUtf8(Config::ResultCodeToText(code)).GetString();
}

} // namespace WEQConfigurationModule
