#pragma once
// The station tests' fixture: a station model over a configuration of the
// test's own whose log folder is a temporary one, with every log line kept.
#include "manager/h323/station/StationInfo.h"

#include "core/base/TextConversion.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <memory>

class StationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        m_config.SetLogDirectory(Utils::NarrowToWide(m_logs.Path().c_str()));
        m_station = std::make_unique<H323Control::CStationInfo>(m_config);
    }

    static H323Control::SButtonInfo Button(uint16_t moduleCode, uint16_t number, uint16_t type,
                                           const char* auxInfo = nullptr)
    {
        H323Control::SButtonInfo record;
        record.moduleCode = moduleCode;
        record.number = number;
        record.buttonType = type;
        if (auxInfo != nullptr) {
            record.flags |= H323Control::SButtonInfo::kAuxInfoPresent;
            record.auxInfo = auxInfo;
        }
        return record;
    }
    bool Save(const H323Control::SButtonInfo& record) { return m_station->SaveButtonInfo(&record); }
    bool SaveFeature(uint16_t id, const char* code)
    {
        H323Control::SFeatureInfo record;
        record.featureId = id;
        record.accessCode = code;
        return m_station->saveFEATURE(&record);
    }
    bool SaveSetType(uint16_t setType, uint8_t a = 0, uint8_t b = 0, uint8_t c = 0)
    {
        H323Control::SStationTypeInfo record;
        record.setType = setType;
        record.moduleA = a;
        record.moduleB = b;
        record.moduleC = c;
        return m_station->SavePhoneType(&record);
    }

    LogCapture m_log;
    TempDir m_logs;
    Config::CConfigurationManager m_config;
    std::unique_ptr<H323Control::CStationInfo> m_station;
};
