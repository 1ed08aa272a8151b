#include "agent/control/FeatureConfigController.h"

#include "agent/main/logger/trace/Trace.h"
#include "core/params/ParameterNumbers.h"
#include "core/base/Array.h"

namespace {


} // namespace

std::map<int32_t, CFeatureConfigController::Table> CFeatureConfigController::ApplicationModes()
{
    return {{0, Table()}};
}

CFeatureConfigController::CFeatureConfigController(Config::CConfigurationManager& manager, int32_t featureMode,
                                                   std::map<int32_t, Table> modes)
    : m_manager(manager), m_featureMode(featureMode), m_modes(std::move(modes))
{
}

bool CFeatureConfigController::Initialize()
{
    const auto mode = m_modes.find(m_featureMode);
    if (mode == m_modes.end()) {
        WEQ_TRACE().SetLevel(trc::kLevelWarning) << "Unknown feature mode " << int(m_featureMode);
        return false;
    }
    m_table.clear();
    Utils::CArray<int32_t> numbers;
    for (const auto& row : mode->second) {
        Config::CMasterTableEntry entry;
        if (m_manager.GetParameterEntry(row.first, entry) != Config::CONFIG_SUCCESS) {
            WEQ_TRACE().SetLevel(trc::kLevelWarning) << "No parameter " << int(row.first) << " to fix";
            continue;
        }
        m_table.push_back(row);
        numbers.Add(row.first);
    }
    m_manager.SetFeatureControlledParameters(numbers, true);
    return true;
}

const Utils::CStringW* CFeatureConfigController::Find(int32_t number) const
{
    for (const auto& row : m_table) {
        if (row.first == number)
            return &row.second;
    }
    return nullptr;
}

int CFeatureConfigController::GetBoolValue(int32_t number, bool& value)
{
    int32_t integer = 0;
    const int result = GetIntValue(number, integer);
    if (result == Config::CONFIG_SUCCESS)
        value = integer != 0;
    return result;
}

int CFeatureConfigController::GetIntValue(int32_t number, int32_t& value)
{
    const Utils::CStringW* text = Find(number);
    if (!text)
        return Config::CONFIG_FAILED;
    if (!text->IsNumeric())
        return Config::CONFIG_TYPE_MISMATCH;
    value = text->ToInt();
    return Config::CONFIG_SUCCESS;
}

int CFeatureConfigController::GetStringValue(int32_t number, Utils::CStringW& value)
{
    const Utils::CStringW* text = Find(number);
    if (!text)
        return Config::CONFIG_FAILED;
    value = *text;
    return Config::CONFIG_SUCCESS;
}

int CFeatureConfigController::GetRange(int32_t, int32_t&, int32_t&)
{
    return Config::CONFIG_SUCCESS;
}

bool CFeatureConfigController::GetBooleanQuery()
{
    const Utils::CStringW* loginMode = Find(Config::Param::LoginMode);
    return !(loginMode && *loginMode == Utils::CStringW(L"1"));
}

int32_t CFeatureConfigController::GetIntegerQuery()
{
    return m_featureMode;
}
