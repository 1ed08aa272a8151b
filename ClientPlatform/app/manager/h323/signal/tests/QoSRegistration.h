#pragma once
// The registration controller over the real RAS client and the test
// gatekeeper for the QoS tests: `Register` runs a registration whose login
// acceptance carries the QoS records `qos` (the gatekeeper's `qos=` text,
// scenario qos-registration), `Unregister` ends it and checks the script.
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/tests/RASTestStation.h"
#include "manager/h323/signal/H323Controller.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ControllerTest {

// The configured servers: the test gatekeeper alone.
class CQoSServers : public H323::IGKAgentHost {
public:
    std::vector<Utils::CStringW> ConfiguredGatekeepers() const override { return {L"127.0.0.1"}; }
    uint16_t ConfiguredPort() const override { return port; }
    Utils::CStringW ConfiguredLocalAddress() const override { return Utils::CStringW(); }
    uint32_t CurrentLocalAddress() const override { return 0; }
    uint16_t port = 0;
};

class CQoSRegistration {
public:
    explicit CQoSRegistration(Config::CConfigurationManager& configuration) : config(configuration)
    {
        servers.port = gatekeeper.Port();
        host.ListGatekeeper(gatekeeper.Port());
    }

    // Test assertions report a failed step (check with ASSERT_NO_FATAL_FAILURE).
    void Register(const std::string& qos)
    {
        ASSERT_TRUE(controller.Initialize());
        std::string error;
        auto steps =
            TestH323::LoadGatekeeperScript(TestTree::SourcePath("testing/h323/scenarios/qos-registration.steps"),
                                           {{"extension", "1000"}, {"gkid", "1,2"}, {"qos", qos}}, error);
        ASSERT_FALSE(steps.empty()) << error;
        gatekeeper.Run(std::move(steps));
        {
            com::qelto::sip::ZHSyncLockGuard lock(host.SignalLock());
            ASSERT_EQ(controller.StartUserRegistration(L"1000", RASTest::ScrambledPassword(L"Pa55word"), false, false), 0);
        }
        // The download has ended (the controller has no signalling channel
        // to open).
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            H323::CRASControl* ras = H323::CRASControl::Existing();
            return ras && ras->getState() >= H323::eRASCS_REGISTERED;
        }));
    }
    void Unregister()
    {
        {
            com::qelto::sip::ZHSyncLockGuard lock(host.SignalLock());
            controller.SendUnregistration(false);
        }
        EXPECT_TRUE(gatekeeper.WaitDone(30000));
        EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
    }

    H323::CH323Config config;
    TestH323::CGatekeeperRas gatekeeper{"Pa55word"};
    RASTest::CTestRASHost host;
    CQoSServers servers;
    H323Control::CH323Controller controller{host, servers, config};
};

} // namespace ControllerTest
