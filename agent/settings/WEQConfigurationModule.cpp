#include "agent/settings/WEQConfigurationModule.h"

#include "agent/main/logger/WEQLogger.h"
#include "core/base/TextConversion.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"

#include <string>

namespace WEQConfigurationModule {

namespace {

constexpr int32_t kSignalingSetting = 1;
constexpr int32_t kLoginModeSetting = 169;

void LogFailure(const char* function, const char* what, int32_t id, int code, int line)
{
    const std::string text = ":" + std::to_string(line) + " | " + what + ", id: " + std::to_string(id) +
                             " Error code: " + std::to_string(code) +
                             " Error message: " + Utils::WideToUtf8(Config::ResultCodeToText(code)).GetString();
    trc::CWEQLogger::Instance()->Log(function, 3, text.c_str());
}

template <typename T>
int Read(int32_t id, T& value, bool preferSaved, int line)
{
    T read = value;
    const int code = Config::CConfigurationManager::GetInstance()->GetParameter(id, read, preferSaved);
    if (code == Config::CONFIG_SUCCESS) {
        value = read;
        return code;
    }
    LogFailure("WEQConfigurationModule::GetSetting", "Error retrieving param from Client Platform", id, code, line);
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

int SetSetting(int32_t id, bool value)
{
    const int code = Config::CConfigurationManager::GetInstance()->SetBoolParameter(id, value);
    if (code != Config::CONFIG_SUCCESS)
        LogFailure("WEQConfigurationModule::SetSetting", "Error setting param in Client Platform", id, code, __LINE__);
    return code;
}

int32_t GetSignaling()
{
    int32_t signaling = 2;
    GetSetting(kSignalingSetting, signaling);
    return signaling;
}

int32_t GetLoginMode()
{
    int32_t mode = 1;
    GetSetting(kLoginModeSetting, mode);
    return mode;
}

} // namespace WEQConfigurationModule
