// The real program as an H.323 station against the demo's call server (its
// rules, testing/h323call/scripts/demo-calls.script) with the kit's call
// audio, as a person hears its calls: 2001 dialled from the window is
// answered with the party's tone, both ways on the station's RTP port; on
// hold the call server closes the audio channels and nothing goes either
// way until the resume opens them again; 200 ms after the call's end no
// RTP leaves the station (the loopback read by dumpcap and tshark); a call
// rung on a sounds the inside ring in the program's WAV device, and once
// answered and ended the station falls silent again.
#include "agent/main/tests/integration/h323/H323StationProgram.h"
#include "testing/LoopbackCapture.h"
#include "testing/h323call/CallAudio.h"

#include <chrono>
#include <sstream>

namespace {

using H323StationTest::kStationWaitMs;
using Clock = std::chrono::system_clock;

// The inside ring (share/ringinside.wav: 660 and 880 Hz, a second in four).
constexpr double kRingHz[] = {660.0, 880.0};
constexpr int kRingHeardMs = 500;
// What the station may still send after the lamps went off.
constexpr double kAfterEndSeconds = 0.2;
// The silence the held party waits for.
constexpr int64_t kSilentHoldMs = 1000;

double Seconds(Clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

class H323StationMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        station.SetUp(false);
        ASSERT_TRUE(station.WriteMicrophone(station.Microphone()));
    }
    void TearDown() override
    {
        audio.Stop();
        station.TearDown();
    }

    // The RTP datagrams on the station's port, as tshark reads the
    // capture: the time each went and whether the station sent it.
    struct SDatagram {
        double at = 0;
        bool fromStation = false;
    };
    std::vector<SDatagram> Datagrams(uint16_t stationRtp)
    {
        std::vector<SDatagram> datagrams;
        std::istringstream lines(capture.ReadAs("rtp", {"-Y", "rtp.version == 2", "-T", "fields", "-E", "separator=/t",
                                                        "-e", "frame.time_epoch", "-e", "udp.srcport"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            SDatagram datagram;
            int source = 0;
            if (fields >> datagram.at >> source) {
                datagram.fromStation = source == stationRtp;
                datagrams.push_back(datagram);
            }
        }
        return datagrams;
    }
    static int Count(const std::vector<SDatagram>& datagrams, double from, double to, bool fromStation)
    {
        int count = 0;
        for (const SDatagram& datagram : datagrams)
            count += datagram.at > from && datagram.at < to && datagram.fromStation == fromStation ? 1 : 0;
        return count;
    }
    // How long the frequency sounds in the program's WAV device so far; the
    // ring's two tones lie 220 Hz apart, so a tone dominates its
    // neighbours 100 Hz away.
    int HeardMs(double frequency) const
    {
        std::vector<int16_t> samples;
        std::string error;
        if (!qvoe::ReadAudioFile(station.Heard(), qvoe::kFileFormatWavFile, samples, error))
            return 0;
        const double ms = 1000.0 * static_cast<double>(samples.size()) / qvoe::kEngineRate;
        return static_cast<int>(ms * TestAudio::ToneFraction(samples, qvoe::kEngineRate, frequency,
                                                             H323StationTest::kStationHeardDb, 0, -1,
                                                             TestAudio::SToneDominance{100.0, 10.0, 6.0}));
    }
    // Presses the keys that end the call and waits for the call server's
    // lamps to go off: the time they went.
    Clock::time_point EndCall()
    {
        auto& script = station.callServer.Script();
        EXPECT_TRUE(station.KeyAndAwaitFace("ctrl+e", 7)) << station.Failures();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.State() == "idle"; }, kStationWaitMs));
        return Clock::now();
    }

    H323StationTest::H323StationProgram station;
    h323call::CCallAudio audio{station.callServer, H323StationTest::kStationSinkHz};
    TestPeers::CLoopbackCapture capture;
};

TEST_F(H323StationMediaTest, HoldClosesTheAudioBothWaysAndNoRtpLeavesTheStationAfterACallOrBeforeTheRing)
{
    auto& script = station.callServer.Script();
    ASSERT_TRUE(script.PlayFile(TestTree::SourcePath("testing/h323call/scripts/demo-calls.script")));
    audio.Start();
    ASSERT_NO_FATAL_FAILURE(station.StartClient());
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.Logged("Extension Log-in success"); }, kStationWaitMs))
        << station.Failures();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return station.Logged("m_nCallAppearancesCount = -1, count = 3"); }, kStationWaitMs));
    const QString mainWindow = station.AwaitWindow("^Qelto Wendal$");
    ASSERT_FALSE(mainWindow.isEmpty());
    const uint16_t stationRtp = station.callServer.ProposedRtpPort();
    ASSERT_NE(stationRtp, 0) << "no audio proposal in the registration's Setup";
    std::string error;
    if (!capture.Start({stationRtp}, error))
        QELTO_PEER_MISSING() << error;

    // A call: the party's tone flows once the call server answered.
    ASSERT_NO_FATAL_FAILURE(station.Call2001());
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Answers() == 1; }, kStationWaitMs)) << station.Failures();
    const Clock::time_point answered = Clock::now();
    ASSERT_NO_FATAL_FAILURE(station.Photograph(mainWindow, "h323-media-active-call"));

    // Held: the call server closes the channels, the station stops its
    // media; resumed, a new answer opens them.
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+p", 6)) << station.Failures();
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Closes() == 1; }, kStationWaitMs));
    const Clock::time_point held = audio.LastClose();
    ASSERT_NO_FATAL_FAILURE(station.Photograph(mainWindow, "h323-media-held-call"));
    // The held party hears nothing from the station for a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio.SilentHoldMs() >= kSilentHoldMs; }, kStationWaitMs))
        << "the station's audio went on in the hold";
    const Clock::time_point resumed = Clock::now();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+p", 4)) << station.Failures();
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Answers() == 2; }, kStationWaitMs));
    ASSERT_NO_FATAL_FAILURE(station.Photograph(mainWindow, "h323-media-resumed-call"));

    // Ended from the window.
    const Clock::time_point ended = EndCall();

    // A call from 2002 rings on a: the inside ring sounds in the program's
    // WAV device while its panel shows the call.
    const size_t ringing = station.Faces(2);
    ASSERT_TRUE(script.Trigger());
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.Faces(2) > ringing; }, kStationWaitMs)) << station.Failures();
    for (const double hz : kRingHz)
        EXPECT_TRUE(QTest::qWaitFor([&] { return HeardMs(hz) >= kRingHeardMs; }, kStationWaitMs))
            << hz << " Hz rang " << HeardMs(hz) << " ms";
    const Clock::time_point answeredAgain = Clock::now();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+a", 4)) << station.Failures();
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Answers() == 3; }, kStationWaitMs));
    const Clock::time_point endedAgain = EndCall();
    ASSERT_NO_FATAL_FAILURE(station.QuitConfirmed());
    capture.Stop();
    const Clock::time_point quit = Clock::now();

    const std::vector<SDatagram> rtp = Datagrams(stationRtp);
    EXPECT_GT(Count(rtp, Seconds(answered), Seconds(held), true), 0) << "no audio from the station in the call";
    EXPECT_GT(Count(rtp, Seconds(answered), Seconds(held), false), 0) << "no audio from the party in the call";
    const double holdFrom = Seconds(held) + kAfterEndSeconds;
    EXPECT_EQ(Count(rtp, holdFrom, Seconds(resumed), true), 0) << "the station's audio went on in the hold";
    EXPECT_EQ(Count(rtp, holdFrom, Seconds(resumed), false), 0) << "the party's audio went on in the hold";
    EXPECT_GT(Count(rtp, Seconds(resumed), Seconds(ended), true), 0) << "no audio after the resume";
    EXPECT_EQ(Count(rtp, Seconds(ended) + kAfterEndSeconds, Seconds(answeredAgain), true), 0)
        << "the station's audio went on after the call ended";
    EXPECT_GT(Count(rtp, Seconds(answeredAgain), Seconds(endedAgain), true), 0) << "no audio in the rung call";
    EXPECT_EQ(Count(rtp, Seconds(endedAgain) + kAfterEndSeconds, Seconds(quit), true), 0)
        << "the station's audio went on after the rung call ended";
    EXPECT_EQ(capture.Problems("rtp"), "");

    station.gatekeeper->Stop();
    EXPECT_EQ(station.Failures(), "");
    EXPECT_EQ(station.RasDissectionProblems(), "");
    EXPECT_EQ(station.callServer.DissectionProblems(), "");
}

} // namespace
