#pragma once
// Test helper: a configuration manager of the test's own that holds the
// program's parameter table, so parameters are read with their defaults and
// stored as the table allows. Values are set through the manager
// (SetParameter, SetIntParameter, SetBoolParameter).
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

} // namespace TestConfig
