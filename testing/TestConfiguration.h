#pragma once
// Test helper: a configuration manager of the test's own that holds the
// program's parameter table, so parameters are read with their defaults and
// stored as the table allows. Values are set through the manager
// (SetParameter, SetIntParameter, SetBoolParameter), or for a test's scope
// with ScopedParameter.
#include "core/base/TextConversion.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ParameterSpecDocument.h"

#include <string_view>

namespace TestConfig {

// Loads the program's parameter table into the manager; false when it does
// not load.
inline bool LoadParameterTable(Config::CConfigurationManager& configuration)
{
    const std::string_view document = Config::ParameterSpecDocument();
    return configuration.InitializeFromSpecification(
        Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr);
}

// Sets a parameter of the process-wide configuration for a test's scope and
// puts its earlier text back at the end.
class ScopedParameter {
public:
    ScopedParameter(int32_t number, const Utils::CStringW& value)
        : m_number(number), m_saved(Manager().GetStringValue(number, Utils::CStringW()))
    {
        Manager().SetParameter(number, value, false, true);
    }
    ScopedParameter(int32_t number, int32_t value) : ScopedParameter(number, Utils::CStringW(value)) {}
    ~ScopedParameter() { Manager().SetParameter(m_number, m_saved, false, true); }
    ScopedParameter(const ScopedParameter&) = delete;
    ScopedParameter& operator=(const ScopedParameter&) = delete;

private:
    static Config::CConfigurationManager& Manager() { return *Config::CConfigurationManager::GetInstance(); }

    int32_t m_number;
    Utils::CStringW m_saved;
};

} // namespace TestConfig
