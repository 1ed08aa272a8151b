#pragma once
// Config::IFeatureConfiguration: the application's feature configuration,
// which serves the values of the feature-controlled parameters in place of
// the master table. Results are the configuration result codes (0 success,
// 1 not found, 12 not numeric).
#include "core/base/StringW.h"

#include <cstdint>

namespace Config {

class IFeatureConfiguration {
public:
    virtual ~IFeatureConfiguration() = default;

    // False when the application's feature mode is not one it knows.
    virtual bool Initialize() = 0;
    virtual int GetBoolValue(int32_t number, bool& value) = 0;
    virtual int GetIntValue(int32_t number, int32_t& value) = 0;
    virtual int GetStringValue(int32_t number, Utils::CStringW& value) = 0;
    virtual int GetRange(int32_t number, int32_t& minimum, int32_t& maximum) = 0;
    // Queries the manager only forwards (GetFeatureBooleanQuery,
    // GetFeatureIntegerQuery).
    virtual bool GetBooleanQuery() = 0;
    virtual int32_t GetIntegerQuery() = 0;
};

} // namespace Config
