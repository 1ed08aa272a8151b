#pragma once
// The process-wide configuration of the dialing-rules tests (the loopback
// one, which the end-to-end test needs too), with the parameters a test
// sets put back to their defaults when it ends.
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/tests/LoopbackConfiguration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class CDialTestSettings {
public:
    CDialTestSettings() { EXPECT_TRUE(LoopbackConfigurationLoaded()); }
    ~CDialTestSettings()
    {
        for (int32_t id : m_changed)
            Config().RestoreDefaultParameterValue(id);
    }
    CDialTestSettings(const CDialTestSettings&) = delete;
    CDialTestSettings& operator=(const CDialTestSettings&) = delete;

    static Config::CConfigurationManager& Config() { return *Config::CConfigurationManager::GetInstance(); }

    void Set(int32_t id, const wchar_t* value)
    {
        EXPECT_EQ(0, Config().SetParameter(id, Utils::CStringW(value), false, true)) << "parameter " << id;
        m_changed.push_back(id);
    }

    // The dial plan of the rows of the rule tables: country code 1, local
    // call prefix 303, outside line 9, long distance 1, international 011,
    // national length 10, extension length 5 (the defaults, set anyway).
    void SetUsDialPlan()
    {
        namespace P = Config::Param;
        Set(P::DialPlanCountryCode, L"1");
        Set(P::DialPlanLocalCallPrefix, L"303");
        Set(P::DialPlanOutsideLineAccessCode, L"9");
        Set(P::DialPlanLongDistanceAccessCode, L"1");
        Set(P::DialPlanInternationalAccessCode, L"011");
        Set(P::DialPlanNationalPhoneNumbLengthList, L"10");
        Set(P::DialPlanExtensionLengthList, L"5");
    }

private:
    std::vector<int32_t> m_changed;
};
