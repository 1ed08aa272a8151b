#pragma once
// The process-wide configuration the SIP adaptor and the transport read in
// the loopback tests, loaded once per test program: the local address is
// loopback's, and the signaling ports are taken from a run of free ones.
#include "core/base/StringW.h"
#include "core/params/ParameterNumbers.h"
#include "core/testing/KamailioPeer.h"
#include "core/testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"

#include <gtest/gtest.h>

// How many signaling ports the user agent may take, the fewest the
// configuration allows.
constexpr int kLoopbackSignalingPorts = 33;

inline void PrepareLoopbackConfiguration()
{
    static const bool prepared = [] {
        Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
        const int firstPort = TestPeers::FreePortRun(kLoopbackSignalingPorts);
        namespace P = Config::Param;
        return firstPort != 0 && TestConfig::LoadParameterTable(configuration) &&
               configuration.SetParameter(P::OverrideLocalIPAddress, Utils::CStringW(L"127.0.0.1"), false, true) == 0 &&
               configuration.SetIntParameter(P::SigPortLow, firstPort) == 0 &&
               configuration.SetIntParameter(P::SigPortRange, kLoopbackSignalingPorts - 1) == 0 &&
               configuration.SetIntParameter(P::DefaultSipPort, firstPort) == 0 &&
               configuration.SetIntParameter(P::DefaultSipPortSecure, firstPort) == 0;
    }();
    ASSERT_TRUE(prepared);
}
