// Real calls through the program's own layers (the hub, the control layer
// with the program's components, the bridge) and the real core, with
// kamailio as the station's server and two baresip agents, A (2001) and B
// (2002), registered with it, all in the test's network
// namespace. The station signs in, calls A, hears A's tone on its WAV
// device, holds and resumes the call (A sees both re-offers), tries a
// one-step conference (the core has no conferences yet: it fails and the
// calls stay), answers A's call (each hears the other's tone), calls A
// again and hands the call to B with a consult transfer: A then talks to B
// and our calls end.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/BaresipPeer.h"
#include "testing/BusCapture.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr const char* kPassword = "calls-secret-740";
constexpr int kBoundMs = 60000;
constexpr int kBaresipMs = 30000;
constexpr int kWaitingForConsult = 13;
constexpr int kConsultTransfer = 11;
constexpr int kEstablished = 4;
constexpr int kHeld = 6;
// A plays her tone into each call; the station's WAV device records what
// the station plays.
constexpr double kAgentAToneHz = 1400.0;
constexpr int kToneRate = 16000;
constexpr int kAgentAToneMs = 60000;
constexpr int16_t kToneAmplitude = 8000;
constexpr double kHeardDb = -40.0;
constexpr int kHeardMs = 1000;
constexpr int kTalkPackets = 100;
constexpr const char* kStationDevice = "wav:calls-station";
constexpr const char* kLaterDevice = "wav:calls-later";
constexpr const char* kIncomingDevice = "wav:calls-incoming";
// The station plays its tone into each call.
constexpr double kStationToneHz = 900.0;
// The settings of the loudspeaker's and the microphone's volumes.
constexpr int32_t kOutputVolume = 728;
constexpr int32_t kMicrophoneVolume = 729;

class CallsCoreTest : public ::testing::Test, protected AppTestKit::HubFollower {
protected:
    void SetUp() override
    {
        kamailio.SetAddress("127.0.0.2");
        kamailio.AddSubscriber("alice", kPassword);
        kamailio.AddSubscriber("2001", "agent-a-secret");
        kamailio.AddSubscriber("2002", "agent-b-secret");
        kamailio.AnswerAllOptions(200, "OK");
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(TestAudio::WriteTestWav(
            AgentATone(), TestAudio::MakeTone(kToneRate, kAgentAToneHz, kAgentAToneMs, kToneAmplitude), kToneRate));
        agentA.PlayAndRecord(AgentATone(), kToneRate, records.Path());
        agentA.RegisterWith(kamailio.Port(), "agent-a-secret", kamailio.Address());
        agentB.RegisterWith(kamailio.Port(), "agent-b-secret", kamailio.Address());
        if (!agentA.Start(error, "2001") || !agentB.Start(error, "2002"))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(controlA.Connect());
        ASSERT_TRUE(controlB.Connect());
        ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio.RegistersAnswered() >= 2; }, kBoundMs)) << kamailio.Log();

        station = std::make_unique<AppTestKit::AppStation>(kPassword);

        // Before the core makes its engines: they copy the device list then.
        ASSERT_TRUE(TestAudio::WriteTestWav(
            StationTone(), TestAudio::MakeTone(kToneRate, kStationToneHz, kAgentAToneMs, kToneAmplitude), kToneRate));
        qvoe::RegisterWavDevice(kStationDevice, StationTone(), StationHeard());
        qvoe::RegisterWavDevice(kIncomingDevice, "", IncomingHeard());
        qvoe::RegisterWavDevice(kLaterDevice, "", "");
        ASSERT_TRUE(layers->Start([this](WEQAUserInterfaceController* started) {
            hub = started;
            Follow(hub);
        })) << coreLog.Text();
        bridge = layers->bridge;
        control = layers->control;
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice"));
        // The station's sound at full volume, taken from the settings as the
        // program does at start, and the WAV device as loudspeaker and
        // microphone.
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        for (const int32_t volume : {kOutputVolume, kMicrophoneVolume})
            ASSERT_EQ(config.SetParameter(volume, Utils::CStringW(L"255"), Config::eCONFIG_XML, false, true), 0);
        control->restoreAudioSettings(true, false, true, false, false);
        const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        ASSERT_TRUE(audio->SetPlaybackDeviceName(Utils::NarrowToWide(kStationDevice)));
        ASSERT_TRUE(audio->SetMicrophoneDeviceName(Utils::NarrowToWide(kStationDevice)));
    }
    void TearDown() override
    {
        layers.reset();
        station.reset();
        qvoe::UnregisterWavDevice(kStationDevice);
        qvoe::UnregisterWavDevice(kLaterDevice);
        EXPECT_EQ(coreLog.Text().find(kPassword), std::string::npos);
        EXPECT_EQ(AppLogFolder::Text().find(kPassword), std::string::npos);
    }

    std::string Logs() const { return coreLog.Text() + kamailio.Log(); }
    std::string AgentATone() const { return home.Path() + "/agent-a-tone.wav"; }
    std::string StationHeard() const { return home.Path() + "/station-heard.wav"; }
    std::string StationTone() const { return home.Path() + "/station-tone.wav"; }
    std::string IncomingHeard() const { return home.Path() + "/incoming-heard.wav"; }
    // The audio A decoded so far: one file per stream.
    std::vector<std::string> AgentAHeardFiles() const
    {
        std::vector<std::string> found;
        for (const std::string& name : TestFiles::NamesIn(records.Path()))
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "-dec.wav") == 0)
                found.push_back(records.Path() + "/" + name);
        return found;
    }
    // The RTP packets the station's current call received.
    int32_t PacketsReceived()
    {
        WEQMedia::CCallStatistics statistics;
        WEQMedia::CWRTCAudioAdaptor::GetInstance()->GetRTCPReport(statistics);
        return statistics.packetsReceived;
    }
    // How long A's tone sounds in what the station played, in milliseconds
    // (the file is complete once the playout stopped).
    static int HeardMs(const std::string& path, double frequency)
    {
        std::vector<int16_t> samples;
        std::string error;
        if (!qvoe::ReadAudioFile(path, qvoe::kFileFormatWavFile, samples, error)) {
            ADD_FAILURE() << path << ": " << error;
            return 0;
        }
        const double durationMs = 1000.0 * static_cast<double>(samples.size()) / qvoe::kEngineRate;
        return static_cast<int>(TestAudio::ToneFraction(samples, qvoe::kEngineRate, frequency, kHeardDb) * durationMs);
    }

    AppTestKit::AppHome home{TestTree::SourcePath("config")};
    TempDir records;
    TestPeers::CKamailioPeer kamailio;
    TestPeers::CBaresipPeer agentA;
    TestPeers::CBaresipPeer agentB;
    TestPeers::CBaresipControl controlA{agentA.ControlPort()};
    TestPeers::CBaresipControl controlB{agentB.ControlPort()};
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppTestKit::AppStation> station;
    std::unique_ptr<AppTestKit::AppLayers> layers = std::make_unique<AppTestKit::AppLayers>();
    WEQAUserInterfaceController* hub = nullptr;
    CWEQAdaptor* bridge = nullptr;
    WEQAControlLayer* control = nullptr;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// One core per process: the whole day of the station in one test.
TEST_F(CallsCoreTest, CallHoldConferenceTransferThroughTheControlLayer)
{
    // The core's own start-up sign-in is available first; the station's
    // sign-in takes it down and brings the signaling back.
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
    const size_t startUp = TestBus::SignalingReports(bus);
    bridge->StartExtensionLogin();
    ASSERT_TRUE(Until([&] { return !stationStates.empty() && stationStates.back() == 2; })) << Logs();
    // The station takes calls once its signaling is available, after the
    // subscriptions that follow the registration were answered.
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUp); })) << Logs();

    // A call to A: a session, established, the station active.
    control->makeCall("2001", false);
    const int first = AddedCall(0);
    ASSERT_NE(first, -1) << Logs();
    ASSERT_TRUE(CallState(first, kEstablished)) << Logs();
    EXPECT_TRUE(Until([&] { return stationStates.back() == 1; }));
    ASSERT_GT(controlA.AwaitEvent("CALL_ESTABLISHED", 1, kBaresipMs), 0);
    EXPECT_TRUE(Until([&] { return PacketsReceived() > kTalkPackets; })) << PacketsReceived();

    // Hold and resume: A gets both re-offers.
    control->holdCall(first);
    ASSERT_TRUE(CallState(first, kHeld)) << Logs();
    EXPECT_GT(controlA.AwaitEvent("CALL_REMOTE_SDP", 2, kBaresipMs), 0);
    control->resumeCall(first);
    ASSERT_TRUE(CallState(first, kEstablished)) << Logs();
    EXPECT_GT(controlA.AwaitEvent("CALL_REMOTE_SDP", 3, kBaresipMs), 0);

    // A one-step conference with B: the call to B is placed and joined with
    // A's into the station's conference; B leaving leaves the call with A.
    control->Conference(first, -1, "2002", false, false);
    const int toB = AddedCall(1);
    ASSERT_NE(toB, -1) << Logs();
    ASSERT_TRUE(Until([&] { return !conferenceResults.empty(); })) << Logs();
    EXPECT_EQ(conferenceResults, std::vector<int>{0});
    EXPECT_EQ(AppLogFolder::Text().find("Create conference failed"), std::string::npos);
    EXPECT_TRUE(CallState(toB, kEstablished)) << calls[toB].callState;
    EXPECT_TRUE(calls.count(first) && !calls[first].sessionEnded);
    ASSERT_GT(controlB.AwaitEvent("CALL_ESTABLISHED", 1, kBaresipMs), 0);
    ASSERT_TRUE(controlB.Command("hangup", "", kBaresipMs));
    ASSERT_TRUE(Removed(toB)) << Logs();
    control->resumeCall(first);
    ASSERT_TRUE(CallState(first, kEstablished)) << calls[first].callState << Logs();
    control->disconnectCall(first, -1);
    ASSERT_TRUE(Removed(first)) << Logs();
    EXPECT_TRUE(Until([&] { return stationStates.back() == 2; }));
    // The station keeps its playback device open between calls: moving it
    // to another device completes the recording, which carries A.
    ASSERT_TRUE(WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackDeviceName(Utils::NarrowToWide(kLaterDevice)));
    EXPECT_GE(HeardMs(StationHeard(), kAgentAToneHz), kHeardMs) << "the station did not hear A";

    // A calls the station, which answers through the facade: each hears
    // the other's tone.
    const std::vector<std::string> heardBefore = AgentAHeardFiles();
    ASSERT_TRUE(
        WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackDeviceName(Utils::NarrowToWide(kIncomingDevice)));
    const size_t beforeIncoming = added.size();
    // Over the control connection that follows her events.
    ASSERT_TRUE(controlA.Command("dial", "sip:alice@" + kamailio.Address() + ":" + std::to_string(kamailio.Port()),
                                 kBaresipMs));
    const int incoming = AddedCall(beforeIncoming);
    ASSERT_NE(incoming, -1) << Logs() << agentA.Log();
    control->answerCall(incoming);
    ASSERT_TRUE(CallState(incoming, kEstablished)) << Logs();
    EXPECT_TRUE(Until([&] { return stationStates.back() == 1; }));
    ASSERT_GT(controlA.AwaitEvent("CALL_ESTABLISHED", 2, kBaresipMs), 0) << Logs() << agentA.Log();
    EXPECT_TRUE(Until([&] { return PacketsReceived() > kTalkPackets; })) << PacketsReceived();
    control->disconnectCall(incoming, -1);
    ASSERT_TRUE(Removed(incoming)) << Logs();
    // A's recording of the call is complete once her call closed.
    EXPECT_GT(controlA.AwaitEvent("CALL_CLOSED", 2, kBaresipMs), 0);
    EXPECT_TRUE(Until([&] { return stationStates.back() == 2; }));
    ASSERT_TRUE(WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackDeviceName(Utils::NarrowToWide(kLaterDevice)));
    EXPECT_GE(HeardMs(IncomingHeard(), kAgentAToneHz), kHeardMs) << "the station did not hear A's call";
    int agentAHeardMs = 0;
    for (const std::string& file : AgentAHeardFiles())
        if (std::find(heardBefore.begin(), heardBefore.end(), file) == heardBefore.end())
            agentAHeardMs += HeardMs(file, kStationToneHz);
    EXPECT_GE(agentAHeardMs, kHeardMs) << "A did not hear the station";

    // A second call to A, handed to B.
    const size_t before = added.size();
    control->makeCall("2001", false);
    const int second = AddedCall(before);
    ASSERT_NE(second, -1) << Logs();
    ASSERT_TRUE(CallState(second, kEstablished)) << Logs();
    ASSERT_GT(controlA.AwaitEvent("CALL_ESTABLISHED", 3, kBaresipMs), 0);

    // A consult transfer to B: the consult call, then A talks to B.
    control->Transfer(second, -1, "2002", false, true);
    const int consult = AddedCall(before + 1);
    ASSERT_NE(consult, -1) << Logs();
    ASSERT_TRUE(CallState(consult, kConsultTransfer)) << Logs();
    EXPECT_TRUE(CallState(second, kWaitingForConsult));
    control->completeTransfer(consult, second);
    EXPECT_GT(controlB.AwaitEvent("CALL_ESTABLISHED", 3, kBaresipMs), 0) << agentB.Log();
    EXPECT_TRUE(Removed(second)) << Logs();
    // baresip takes A's call as a new one and keeps ours: the completed
    // transfer ends the consult call at the station.
    EXPECT_TRUE(Removed(consult)) << Logs();
    EXPECT_TRUE(Until([&] { return stationStates.back() == 2; }));
    agentA.HangUp();

    // One session-information event per change: each call ends once.
    std::map<int, int> ends;
    for (const auto& event : bus.Of<Msg::CGenericCallSessionInformationChangedEvent>())
        if (event->SessionInfo.SessionEnded)
            ++ends[event->SessionInfo.connectionId];
    for (int call : {first, toB, incoming, second, consult})
        EXPECT_EQ(ends[call], 1) << call;
    // And one session-ended event, also for the calls the station dropped.
    std::map<int, int> ended;
    for (const auto& event : bus.Of<Msg::CSessionEndedEvent>())
        ++ended[event->connectionId];
    for (int call : {first, toB, incoming, second, consult})
        EXPECT_EQ(ended[call], 1) << call;
}

} // namespace
