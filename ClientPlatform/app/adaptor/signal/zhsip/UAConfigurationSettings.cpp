#include "adaptor/signal/zhsip/UAConfigurationSettings.h"

#include "core/base/TextConversion.h"
#include "manager/config/IConfigurationManager.h"

namespace {

// The value kept in force while a change waits for its required action.
constexpr bool kPreferSaved = true;

} // namespace

CUAConfigurationSettings::CUAConfigurationSettings(Config::IConfigurationManager& configuration)
    : m_configuration(configuration)
{
}

bool CUAConfigurationSettings::GetInt(int32_t parameter, int32_t& value)
{
    return m_configuration.GetParameter(parameter, value, kPreferSaved) == Config::CONFIG_SUCCESS;
}

bool CUAConfigurationSettings::GetText(int32_t parameter, std::string& value)
{
    Utils::CStringW text;
    if (m_configuration.GetParameter(parameter, text, kPreferSaved) != Config::CONFIG_SUCCESS)
        return false;
    value = Utils::WideToUtf8(text).GetString();
    return true;
}

std::string CUAConfigurationSettings::GetUserAgent()
{
    return Utils::WideToUtf8(m_configuration.GetProductDescription()).GetString();
}
