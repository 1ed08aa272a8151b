#pragma once
// The process-wide configuration as the SIP adaptor's tests need it: loaded
// from the parameter specification once, before the process-wide transport
// first reads it, with outbound signaling ports taken in order from a fixed
// first port; and the adaptor's configuration for a loopback server.
#include "adaptor/signal/zhsip/SipConfigInformation.h"
#include "core/base/Random.h"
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

// A configuration for a server at 127.0.0.1 and the port.
inline CSipConfigInformation LoopbackConfiguration(int serverPort, int32_t transportType)
{
    CSipConfigInformation config;
    config.serverList.Add(Utils::CTransportAddress(L"127.0.0.1", static_cast<uint16_t>(serverPort)));
    config.transportType = transportType;
    config.localAddress = L"127.0.0.1";
    config.userName = L"sip:alice@127.0.0.1";
    config.userId = L"alice";
    // The user agent takes the password scrambled, as the configuration
    // holds it.
    config.password = L"secret";
    Utils::ScrambleText(config.password);
    config.userAgentText = L"adaptor-test";
    config.sigPortRangeStart = 21000;
    config.sigPortRangeEnd = 21999;
    config.registrationTimer = 3600;
    config.waitForRegistrationTimer = 5;
    config.waitForUnregistrationTimer = 5;
    config.fastResponseTimeout = 0;
    return config;
}
