#pragma once
// Test helper: a fixture with the program's layers (AppLayers: the hub,
// the control layer with the program's components, the bridge) over the
// real core, and sipp with one of the kit's scenarios as the station's
// registrar and call server at 127.0.0.2 (SippCallServer.h). The station
// is "sip:alice@127.0.0.2" and discovers the call server's ZTL feature set,
// which the scenario answers.
//
//   class MyTest : public AppTestKit::SippStationTest {
//       void SetUp() override
//       {
//           if (!StartSipp("sipp_ztl_focus.xml")) // false: skipped or failed
//               return;
//           StartLayers("secret");
//       }
//   };
//   TEST_F(MyTest, ...) { ASSERT_NO_FATAL_FAILURE(SignInToZtlEnvironment()); ... }
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/SignalManagerEvents.h"
#include "testing/AppLayers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/SippCallServer.h"
#include "testing/SippPeer.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AppTestKit {

class SippStationTest : public ::testing::Test, protected HubFollower {
protected:
    static constexpr int32_t kSippStationUserName = 740;

    // Starts sipp with the kit's scenario as the call server; false when
    // sipp is missing (the test is skipped, or failed where peers are
    // required).
    bool StartSipp(const std::string& scenario)
    {
        [&] {
            std::string error;
            if (!sipp.StartKitScenario(scenario, "", error, TestPeers::SippCallServerOptions(sipp)))
                QELTO_PEER_MISSING() << error;
        }();
        return !IsSkipped() && !HasFatalFailure();
    }
    // The station with the password, the layers started, sipp its server.
    void StartLayers(const char* password)
    {
        m_password = password;
        station = std::make_unique<AppStation>(password);
        ASSERT_TRUE(layers->Start([this](WEQAUserInterfaceController* started) {
            hub = started;
            Follow(hub);
        })) << coreLog.Text();
        control = layers->control;
        SetText(Config::Param::SipControllerList, "127.0.0.2:" + std::to_string(sipp.Port()) + ";transport=udp");
        SetText(kSippStationUserName, "sip:alice@127.0.0.2");
        SetText(Config::Param::DiscoverQeltoEnvironment, "1");
    }
    void TearDown() override
    {
        layers.reset();
        station.reset();
        if (!m_password.empty())
            EXPECT_EQ(coreLog.Text().find(m_password), std::string::npos);
    }

    static void SetText(int32_t parameter, const std::string& value)
    {
        ASSERT_EQ(Config::CConfigurationManager::GetInstance()->SetParameter(
                      parameter, Utils::MultiByteToWideString(value.c_str()), Config::eCONFIG_XML, false, true),
                  0);
    }
    // Signs the station in and waits until it is in the ZTL environment.
    void SignInToZtlEnvironment()
    {
        ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
        const size_t startUp = TestBus::SignalingReports(bus);
        layers->bridge->StartExtensionLogin();
        ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUp); })) << Logs();
        ASSERT_TRUE(Until([&] {
            for (const auto& discovered : bus.Of<Msg::CFeatureSetDiscovered>())
                if (discovered->qeltoEnvironment)
                    return true;
            return false;
        })) << Logs();
    }
    std::string Logs() const { return coreLog.Text() + sipp.Log() + sipp.Messages(); }

    AppHome home{TestTree::SourcePath("config")};
    TestPeers::CSippPeer sipp;
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppStation> station;
    std::unique_ptr<AppLayers> layers = std::make_unique<AppLayers>();
    WEQAUserInterfaceController* hub = nullptr;
    WEQAControlLayer* control = nullptr;

private:
    std::string m_password;
};

} // namespace AppTestKit
