#pragma once
// The process-wide configuration as the SIP adaptor's tests need it: loaded
// from the parameter specification once, before the process-wide transport
// first reads it, with outbound signaling ports taken in order from a fixed
// first port.
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ParameterSpecDocument.h"

#include <gtest/gtest.h>

#include <string_view>

inline void PrepareProcessConfiguration()
{
    static const bool prepared = [] {
        Config::CConfigurationManager* configuration = Config::CConfigurationManager::GetInstance();
        const std::string_view document = Config::ParameterSpecDocument();
        return configuration->InitializeFromSpecification(
                   Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr) &&
               configuration->SetIntParameter(Config::Param::UseRandomSigPort, 0) == 0 &&
               configuration->SetIntParameter(Config::Param::SigPortLow, 31000) == 0;
    }();
    ASSERT_TRUE(prepared);
}
