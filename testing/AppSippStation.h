#pragma once
// Test helper: the program's layers (AppLayers: the hub, the control layer
// with the program's components, the bridge) over the real core, with sipp
// running one of the kit's scenarios as the station's registrar and call
// server at 127.0.0.2 (SippCallServer.h). The station is
// "sip:alice@127.0.0.2" and discovers the call server's ZTL feature set,
// which the scenario answers; its audio can be a WAV device playing a
// tone. A test fixture derives from it, calls Start in its SetUp and
// SignIn in its test, and reads the hub's reports (HubFollower), the bus
// and sipp's record (sipp.MessagesMatching):
//
//   class MyTest : public AppTestKit::AppSippStation {
//       void SetUp() override { Start("sipp_ztl_focus.xml", "secret", "wav:my-station", 900.0); }
//   };
//   TEST_F(MyTest, ...) { ASSERT_NO_FATAL_FAILURE(SignIn()); ... }
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/ConferenceMessages.h"
#include "message/SignalManagerEvents.h"
#include "testing/AppLayers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/SippCallServer.h"
#include "testing/SippPeer.h"
#include "testing/TestWav.h"
#include "testing/TreePaths.h"
#include "voiceengine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace AppTestKit {

class AppSippStation : public ::testing::Test, protected HubFollower {
protected:
    // Starts sipp with the scenario, then the layers with the station's
    // password, and points the station at sipp. With a device, the
    // station's audio is that WAV device playing a tone of toneHz. False
    // when something did not start: sipp missing (the test is skipped, or
    // failed where peers are required) or a failed assertion.
    bool Start(const std::string& scenario, const char* password, const char* device = nullptr, double toneHz = 0.0)
    {
        StartSteps(scenario, password, device, toneHz);
        return !IsSkipped() && !HasFatalFailure();
    }
    void TearDown() override
    {
        layers.reset();
        station.reset();
        if (!m_device.empty())
            qvoe::UnregisterWavDevice(m_device);
        if (!m_password.empty())
            EXPECT_EQ(coreLog.Text().find(m_password), std::string::npos);
    }

    // A parameter of the data folder's configuration (asserts).
    static void SetParameter(int32_t parameter, const std::string& value)
    {
        ASSERT_EQ(Config::CConfigurationManager::GetInstance()->SetParameter(
                      parameter, Utils::MultiByteToWideString(value.c_str()), Config::eCONFIG_XML, false, true),
                  0);
    }
    // Signs the station in and waits until the call server's feature set
    // put it into the ZTL environment and the control layer has the
    // station signed in (asserts): the bus reports the core's events as
    // they are posted, while the control layer takes calls only once the
    // bridge's thread has handled them and the hub reported the station
    // idle.
    void SignIn()
    {
        ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
        const size_t startUp = TestBus::SignalingReports(bus);
        const size_t stationReports = stationStates.size();
        layers->bridge->StartExtensionLogin();
        ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUp); })) << Logs();
        ASSERT_TRUE(Until([&] {
            for (const auto& discovered : bus.Of<Msg::CFeatureSetDiscovered>())
                if (discovered->qeltoEnvironment)
                    return true;
            return false;
        })) << Logs();
        ASSERT_TRUE(Until([&] {
            return stationStates.size() > stationReports && stationStates.back() == kUIStationIdle;
        })) << Logs();
    }

    // The conference the core created after `count` others; -1 when none
    // came within the bound.
    int CreatedConference(size_t count)
    {
        if (!Until([&] { return bus.Of<Msg::CConferenceCreatedEvent>().size() > count; }))
            return -1;
        return bus.Of<Msg::CConferenceCreatedEvent>()[count]->conferenceId;
    }
    // Whether the core ended the conference (within the bound).
    bool ConferenceEnded(int conferenceId)
    {
        return Until([&] {
            for (const auto& ended : bus.Of<Msg::CConferenceEndedEvent>())
                if (ended->conferenceId == conferenceId)
                    return true;
            return false;
        });
    }
    // The station calls `callee`, then the call panel makes that call a
    // one-step conference with `party`: the two calls, -1 for one that did
    // not come within the bound.
    std::pair<int, int> OneStepConference(const char* callee, const char* party)
    {
        const size_t before = added.size();
        control->makeCall(callee, false);
        const int first = AddedCall(before);
        EXPECT_NE(first, -1) << Logs();
        EXPECT_TRUE(CallState(first, kSippStationEstablished)) << Logs();
        control->Conference(first, -1, party, false, false);
        const int second = AddedCall(before + 1);
        EXPECT_NE(second, -1) << Logs();
        return {first, second};
    }
    // Whether the core answered the request about the conference (within
    // the bound); the last answer's status goes to `status`.
    template <class Response>
    bool Answered(int conferenceId, uint32_t& status)
    {
        if (!Until([&] {
                for (const auto& response : bus.Of<Response>())
                    if (response->conferenceId == conferenceId)
                        return true;
                return false;
            }))
            return false;
        status = bus.Of<Response>().back()->statusCode;
        return true;
    }
    virtual std::string Logs() const { return coreLog.Text() + sipp.Log() + sipp.Messages(); }

    AppHome home{TestTree::SourcePath("config")};
    TestPeers::CSippPeer sipp;
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppStation> station;
    std::unique_ptr<AppLayers> layers = std::make_unique<AppLayers>();
    WEQAUserInterfaceController* hub = nullptr;
    WEQAControlLayer* control = nullptr;

private:
    static constexpr int32_t kSippStationUserName = 740;
    static constexpr int kSippStationEstablished = 4;
    static constexpr int kSippStationToneRate = 16000;

    void StartSteps(const std::string& scenario, const char* password, const char* device, double toneHz)
    {
        std::string error;
        if (!sipp.StartKitScenario(scenario, "", error, TestPeers::SippCallServerOptions(sipp)))
            QELTO_PEER_MISSING() << error;
        m_password = password;
        station = std::make_unique<AppStation>(password);
        if (device) {
            m_device = device;
            ASSERT_TRUE(TestAudio::WriteTestWav(home.Path() + "/tone.wav",
                                                TestAudio::MakeTone(kSippStationToneRate, toneHz, 60000, 8000),
                                                kSippStationToneRate));
            qvoe::RegisterWavDevice(device, home.Path() + "/tone.wav", "");
        }
        ASSERT_TRUE(layers->Start([this](WEQAUserInterfaceController* started) {
            hub = started;
            Follow(hub);
        })) << coreLog.Text();
        control = layers->control;
        SetParameter(Config::Param::SipControllerList, "127.0.0.2:" + std::to_string(sipp.Port()) + ";transport=udp");
        SetParameter(kSippStationUserName, "sip:alice@127.0.0.2");
        SetParameter(Config::Param::DiscoverQeltoEnvironment, "1");
        if (device) {
            const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
            ASSERT_TRUE(audio->SetPlaybackDeviceName(Utils::NarrowToWide(device)));
            ASSERT_TRUE(audio->SetMicrophoneDeviceName(Utils::NarrowToWide(device)));
        }
    }

    std::string m_password;
    std::string m_device;
};

} // namespace AppTestKit
