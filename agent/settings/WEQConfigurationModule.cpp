#include "agent/settings/WEQConfigurationModule.h"

#include "agent/main/logger/WEQLogger.h"
#include "core/base/TextConversion.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"

#include <string>

namespace WEQConfigurationModule {

namespace {

template <typename T>
int Read(int32_t id, T& value, bool preferSaved, int line)
{
    T read = value;
    const int code = Config::CConfigurationManager::GetInstance()->GetParameter(id, read, preferSaved);
    if (code == Config::CONFIG_SUCCESS) {
        value = read;
        return code;
    }
    const std::string text = ":" + std::to_string(line) +
                             " | Error retrieving param from Client Platform, id: " + std::to_string(id) +
                             " Error code: " + std::to_string(code) +
                             " Error message: " + Utils::WideToUtf8(Config::ResultCodeToText(code)).GetString();
    trc::CWEQLogger::Instance()->Log("WEQConfigurationModule::GetSetting", 3, text.c_str());
    return code;
}

} // namespace

int GetSetting(int32_t id, int32_t& value, bool preferSaved)
{
    return Read(id, value, preferSaved, __LINE__);
}

int GetSetting(int32_t id, bool& value, bool preferSaved)
{
    return Read(id, value, preferSaved, __LINE__);
}

int GetSetting(int32_t id, Utils::CStringW& value, bool preferSaved)
{
    return Read(id, value, preferSaved, __LINE__);
}

} // namespace WEQConfigurationModule
