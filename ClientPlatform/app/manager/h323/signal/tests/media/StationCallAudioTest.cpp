// The station's audio through its calls as they come and go: the signal
// manager logged in through the bus at the test gatekeeper (the standard
// RAS port, in the program's own network namespace), its call control
// driven by the scripted call server's lamps and display behind the
// gatekeeper's call-signalling side, and the real media manager over the
// voice engine, whose microphone plays a tone. The call server answers a
// call's audio once, toward the test's RTP sink, and does not close it
// again: a held call keeps its channels open while a call rings beside it
// and goes unanswered, and a conference turns back into a plain call with
// the one party left. The call that goes on keeps its audio: the sink
// hears the station's tone after each step; once the last call ends the
// station sends nothing more. tshark reads every RAS, call-signalling and
// RTP packet.
#include "manager/h323/signal/tests/LoopbackSignalMgr.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallEventMessages.h"
#include "message/ConferenceMessages.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperService.h"
#include "testing/h323/RtpSink.h"
#include "testing/h323/StationAudio.h"
#include "testing/h323call/SocketCallServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* kCallAudioPassword = "Stat10nPass";
// The station's audio after a step: 2 s of 20 ms packets, at least 1 s of
// its microphone's tone among them.
constexpr int kCallAudioPackets = 100;
constexpr int kCallAudioHeardMs = 1000;
constexpr double kCallAudioHeardDb = -30.0;
constexpr int kCallAudioWaitMs = 15000;
// What the sink had before a step is read off for this long first.
constexpr int kCallAudioDrainMs = 300;
// How long a station that ended its audio stays silent for the test.
constexpr int kCallAudioSilentMs = 1000;

class StationCallAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!TestPeers::CPduDissector::Available(why))
            QELTO_PEER_MISSING() << why;
        ASSERT_NO_FATAL_FAILURE(audio.Start(false));
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        ASSERT_EQ(config.SetParameter(Config::Param::SipControllerList, L"127.0.0.1", false, true), 0);
        ASSERT_EQ(config.SetParameter(Config::Param::LoginMode, L"1", false, true), 0);
        ASSERT_TRUE(callServer.Listen());
        TestH323::SGatekeeperServiceOptions options;
        options.password = kCallAudioPassword;
        options.callSignalPort = callServer.Port();
        options.callSignalling = &callServer.Gatekeeper();
        gatekeeper = std::make_unique<TestH323::CGatekeeperService>(options);
        std::string error;
        if (!gatekeeper->Start(error) && geteuid() != 0)
            GTEST_SKIP() << error << ": needs the standard RAS port, in the program's own network namespace";
        ASSERT_TRUE(error.empty()) << error;
        manager = std::make_unique<signaltest::CLoopbackSignalMgr>(config);
        ASSERT_EQ(manager->Initialize(audio.media.get()), 0);

        Msg::CLoginRequest login;
        login.username = L"1000";
        // The bus carries the password scrambled, as the application sends it.
        login.password = Utils::NarrowToWide(kCallAudioPassword);
        Utils::ScrambleText(login.password);
        login.requestId = 3;
        GetMessageManager()->SendMessage(&login, 0);
        // Registered, then the channel's own report; the station's presses
        // go out once the channel is connected.
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 2; }, 60s))
            << Failures();
        ASSERT_TRUE(TestThreads::WaitUntil(
            [&] { return manager->CallSignallingState() == H323Control::ICallChannelState::kChannelConnected; }, 30s));
    }
    void TearDown() override
    {
        if (manager)
            manager->End();
        manager.reset();
        if (gatekeeper)
            gatekeeper->Stop();
    }

    std::string Failures()
    {
        std::string text;
        if (gatekeeper)
            for (const std::string& failure : gatekeeper->Failures())
                text += "gatekeeper: " + failure + "\n";
        for (const std::string& failure : callServer.Script().Failures())
            text += "call server: " + failure + "\n";
        return text;
    }

    // The call the lamps of a connected: its connection id, -1 when none came.
    int ConnectedOnA()
    {
        if (!TestThreads::WaitUntil([&] { return !bus.Of<Msg::CEstablishedEvent>().empty(); }))
            return -1;
        return bus.Of<Msg::CEstablishedEvent>().front()->connectionId;
    }
    // The call server answers the call's audio toward the sink.
    void AnswerAudio()
    {
        ASSERT_NE(callServer.SendFastStartAnswer(sink.Port()), 0) << "no audio proposal in the station's Setup";
    }
    // The sink hears the station's microphone from now on (what came before
    // is read off first).
    ::testing::AssertionResult StationHeard()
    {
        sink.Collect(INT_MAX, kCallAudioDrainMs);
        const int from = sink.Packets();
        const size_t at = sink.Samples().size();
        if (sink.Collect(from + kCallAudioPackets, kCallAudioWaitMs) < from + kCallAudioPackets)
            return ::testing::AssertionFailure() << "the station sent " << sink.Packets() - from << " packets";
        const std::vector<int16_t> heard(sink.Samples().begin() + static_cast<std::ptrdiff_t>(at),
                                         sink.Samples().end());
        const int ms = TestAudio::ToneMs(heard, 8000, TestPeers::CStationAudio::kToneHz, kCallAudioHeardDb);
        if (ms < kCallAudioHeardMs)
            return ::testing::AssertionFailure() << "the station's tone sounded " << ms << " ms";
        return ::testing::AssertionSuccess();
    }
    // Once the station ended its audio, nothing more reaches the sink.
    ::testing::AssertionResult StationSilent()
    {
        H245::CH245Controller& h245 = H245::CH245Controller::GetInstance();
        const bool stopped = TestThreads::WaitUntil([&] {
            com::qelto::sip::ZHSyncLockGuard lock(manager->SignalLock());
            return !h245.Audio().IsMediaStarted();
        });
        if (!stopped)
            return ::testing::AssertionFailure() << "the station's audio still runs";
        sink.Collect(INT_MAX, kCallAudioDrainMs);
        const int from = sink.Packets();
        if (sink.Collect(from + 1, kCallAudioSilentMs) > from)
            return ::testing::AssertionFailure() << "the station still sends audio";
        return ::testing::AssertionSuccess();
    }
    // The call's end by a's lamps.
    void EndOnA()
    {
        const size_t ended = bus.Of<Msg::CSessionEndedEvent>().size();
        callServer.Script().Continue();
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CSessionEndedEvent>().size() > ended; }));
        EXPECT_TRUE(StationSilent());
    }
    // Every packet of the run as tshark reads it.
    void ExpectPacketsRead()
    {
        gatekeeper->Stop();
        EXPECT_EQ(Failures(), "");
        EXPECT_TRUE(callServer.Script().Done());
        EXPECT_EQ(callServer.DissectionProblems(), "");
        const auto datagrams = gatekeeper->Datagrams();
        TestPeers::CPduDissector ras("h225.ras", datagrams);
        EXPECT_EQ(ras.Problems(), "");
        EXPECT_EQ(ras.Fields({"h225.RasMessage"}).size(), datagrams.size()) << ras.Verbose();
        TestPeers::CPduDissector rtp("rtp", sink.Datagrams());
        EXPECT_EQ(rtp.Problems(), "");
        EXPECT_EQ(rtp.Fields({"rtp.p_type"}).size(), sink.Datagrams().size());
    }

    // The station's audio, then the call server with its gatekeeper, then
    // the manager: ended in the opposite order.
    TestPeers::CStationAudio audio;
    TestBus::BusCapture bus;
    h323call::CSocketCallServer callServer;
    std::unique_ptr<TestH323::CGatekeeperService> gatekeeper;
    std::unique_ptr<signaltest::CLoopbackSignalMgr> manager;
    TestPeers::CRtpSink sink;
};

// The call server holds a and keeps its channels open; a call rings on b
// and goes before it is answered; a resumed still has its audio.
TEST_F(StationCallAudioTest, AHeldCallKeepsItsAudioWhenACallRungBesideItGoesUnanswered)
{
    auto& script = callServer.Script();
    ASSERT_TRUE(
        script.PlayFile(TestTree::SourcePath("testing/h323call/scripts/held-call-and-a-call-that-rings.script")));
    const int held = ConnectedOnA();
    ASSERT_NE(held, -1) << Failures();
    ASSERT_NO_FATAL_FAILURE(AnswerAudio());
    EXPECT_TRUE(StationHeard()) << "in the call";

    script.Continue();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CSessionEndedEvent>().empty(); })) << Failures();
    const auto rung = bus.Of<Msg::CSessionEndedEvent>().front();
    EXPECT_NE(rung->connectionId, held);
    EXPECT_TRUE(rung->missed);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CEstablishedEvent>().size() == 2; })) << Failures();
    EXPECT_EQ(bus.Of<Msg::CEstablishedEvent>().back()->connectionId, held);
    EXPECT_TRUE(StationHeard()) << "once resumed";

    ASSERT_NO_FATAL_FAILURE(EndOnA());
    ExpectPacketsRead();
}

// The call on a moved into the station's conference; the display names the
// conference and then one party: the conference is over and the call goes
// on with its audio.
TEST_F(StationCallAudioTest, AConferenceThatTurnsBackIntoACallKeepsItsAudio)
{
    auto& script = callServer.Script();
    ASSERT_TRUE(script.PlayFile(TestTree::SourcePath("testing/h323call/scripts/conference-back-to-a-call.script")));
    const int call = ConnectedOnA();
    ASSERT_NE(call, -1) << Failures();
    ASSERT_NO_FATAL_FAILURE(AnswerAudio());
    EXPECT_TRUE(StationHeard()) << "in the call";

    Msg::CCreateConferenceRequest create;
    create.requestId = 11;
    GetMessageManager()->SendMessage(&create, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CCreateConferenceResponse>().empty(); }));
    const auto created = bus.Of<Msg::CCreateConferenceResponse>().front();
    ASSERT_EQ(created->statusCode, 0u);
    ASSERT_TRUE(created->conferenceId.IsSet());
    const int conference = created->conferenceId.Get();
    Msg::CMoveSessionToConferenceRequest move;
    move.conferenceId = conference;
    move.connectionId.Set(call);
    move.requestId = 12;
    GetMessageManager()->SendMessage(&move, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CMoveSessionToConferenceResponse>().empty(); }));
    ASSERT_EQ(bus.Of<Msg::CMoveSessionToConferenceResponse>().front()->statusCode, 0u);
    EXPECT_TRUE(StationHeard()) << "in the conference";

    script.Continue();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CConferenceEndedEvent>().empty(); })) << Failures();
    EXPECT_EQ(bus.Of<Msg::CConferenceEndedEvent>().front()->conferenceId, conference);
    EXPECT_TRUE(StationHeard()) << "back to a call";

    ASSERT_NO_FATAL_FAILURE(EndOnA());
    EXPECT_EQ(bus.Of<Msg::CSessionEndedEvent>().back()->connectionId, call);
    ExpectPacketsRead();
}

} // namespace
