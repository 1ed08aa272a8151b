#pragma once
// The configuration the SIP adaptor and the transport read in the loopback
// tests: the process-wide one, loaded once per test program, or one of a
// test's own: the local address is loopback's, and the signaling ports are
// taken from a run of free ones.
#include "core/base/Random.h"
#include "core/base/StringW.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/KamailioPeer.h"
#include "testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/signal/SignalingManager.h"

#include <gtest/gtest.h>

// How many signaling ports the user agent may take, the fewest the
// configuration allows.
constexpr int kLoopbackSignalingPorts = 33;

// Loads the parameter table into the configuration with loopback's local
// address and a run of free signaling ports of its own; true once loaded.
inline bool LoadLoopbackConfiguration(Config::CConfigurationManager& configuration)
{
    const int firstPort = TestPeers::FreePortRun(kLoopbackSignalingPorts);
    namespace P = Config::Param;
    return firstPort != 0 && TestConfig::LoadParameterTable(configuration) &&
           configuration.SetParameter(P::OverrideLocalIPAddress, Utils::CStringW(L"127.0.0.1"), false, true) == 0 &&
           configuration.SetIntParameter(P::SigPortLow, firstPort) == 0 &&
           configuration.SetIntParameter(P::SigPortRange, kLoopbackSignalingPorts - 1) == 0 &&
           configuration.SetIntParameter(P::DefaultSipPort, firstPort) == 0 &&
           configuration.SetIntParameter(P::DefaultSipPortSecure, firstPort) == 0;
}

// Loads the process-wide configuration on the first call; true once it is
// loaded.
inline bool LoopbackConfigurationLoaded()
{
    static const bool loaded = LoadLoopbackConfiguration(*Config::CConfigurationManager::GetInstance());
    return loaded;
}

inline void PrepareLoopbackConfiguration()
{
    ASSERT_TRUE(LoopbackConfigurationLoaded());
}

// What the master hands alice's signaling manager in the loopback tests
// (or another user's, for a second station): kamailio on loopback at `port`
// over the transport, the password scrambled as the master keeps it.
inline Control::CSignalingManager::CInitArgs AliceLoopbackInitArgs(CBaseMessageListener& listener, const char* password,
                                                                   int32_t transportType, int port,
                                                                   const std::string& user = "alice")
{
    Control::CSignalingManager::CInitArgs args;
    args.listener = &listener;
    args.userName = Utils::NarrowToWide(("sip:" + user + "@127.0.0.1").c_str());
    args.password = Utils::NarrowToWide(password);
    Utils::ScrambleText(args.password);
    args.proxyServer = L"127.0.0.1";
    args.userId = Utils::NarrowToWide(user.c_str());
    args.transportType = transportType;
    args.transportPort = port;
    return args;
}
