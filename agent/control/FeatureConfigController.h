#pragma once
// CFeatureConfigController: the parameters the application's feature mode
// fixes. Initialize loads the mode's table (parameter numbers with fixed
// value texts), keeps the numbers the configuration manager knows, and has
// the manager mark them as feature-controlled, so that the manager reads
// them from here.
//
// The application has one feature mode (0), whose table is empty: no
// parameter is fixed by it.
#include "manager/config/ConfigurationManager.h"
#include "manager/config/FeatureConfiguration.h"

#include <map>
#include <vector>

class CFeatureConfigController : public Config::IFeatureConfiguration {
public:
    using Table = std::vector<std::pair<int32_t, Utils::CStringW>>;

    // The application's modes and their tables.
    static std::map<int32_t, Table> ApplicationModes();

    // The manager is not owned and outlives the controller.
    explicit CFeatureConfigController(Config::CConfigurationManager& manager, int32_t featureMode = 0,
                                      std::map<int32_t, Table> modes = ApplicationModes());

    // False when the feature mode has no table.
    bool Initialize() override;
    // 0 with the value for a parameter of the table (12 when its text is not
    // numeric), 1 for any other number.
    int GetBoolValue(int32_t number, bool& value) override;
    int GetIntValue(int32_t number, int32_t& value) override;
    int GetStringValue(int32_t number, Utils::CStringW& value) override;
    // 0, leaving both bounds as they are.
    int GetRange(int32_t number, int32_t& minimum, int32_t& maximum) override;
    // True unless the table fixes LoginMode (169) to 1.
    bool GetBooleanQuery() override;
    // The feature mode.
    int32_t GetIntegerQuery() override;

private:
    const Utils::CStringW* Find(int32_t number) const;

    Config::CConfigurationManager& m_manager;
    const int32_t m_featureMode;
    const std::map<int32_t, Table> m_modes;
    Table m_table;
};
