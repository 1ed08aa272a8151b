#include "sipua/transport/UASettings.h"

namespace ZHSIP {

int32_t ReadIntSetting(IUASettings& settings, int32_t parameter, int32_t fallback)
{
    int32_t value = 0;
    return settings.GetInt(parameter, value) ? value : fallback;
}

std::string ReadTextSetting(IUASettings& settings, int32_t parameter, const std::string& fallback)
{
    std::string value;
    return settings.GetText(parameter, value) ? value : fallback;
}

} // namespace ZHSIP
