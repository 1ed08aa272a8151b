#pragma once
// The H.323 station's peers for the program's end-to-end tests: the test
// gatekeeper's RAS side serving station 1000 of a data folder the demo's
// script wrote, its call-signalling side with the scripted call server,
// and the station's password in the folder's credential store; the
// fast-start audio with the RTP sink, each side's tone heard by the other;
// at the end their objections and tshark's reading of every packet.
#include "testing/AppStationPassword.h"
#include "testing/PduDissector.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/h323/GatekeeperService.h"
#include "testing/h323/RtpSink.h"
#include "testing/h323call/SocketCallServer.h"
#include "voiceengine/audio/AudioFile.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace H323StationTest {

constexpr const char* kStationPassword = "Stat10nPass";
constexpr int kStationWaitMs = 60000;
// The program's microphone and the sink, each a tone.
constexpr double kStationMicrophoneHz = 900.0;
constexpr double kStationSinkHz = 600.0;
// The sink's exchange with the program: 4 s of 20 ms packets each way.
constexpr int kStationExchangePackets = 200;
// The least of each tone heard.
constexpr int kStationHeardMs = 2000;
constexpr double kStationHeardDb = -30.0;

class H323StationPeers {
public:
    // The password stored in the data folder, the call server and the
    // gatekeeper started; a fatal failure (or a skip) when one cannot be.
    void StartPeers(const std::string& home, bool keyExchange)
    {
        ASSERT_TRUE(AppTestKit::StoreStationPassword(home, kStationPassword));
        // The registration sets the call-signalling channel up to the
        // server before it counts as done.
        ASSERT_TRUE(callServer.Listen());
        TestH323::SGatekeeperServiceOptions options;
        options.callSignalPort = callServer.Port();
        // In key-exchange mode it takes the registration's session.
        options.callSignalling = &callServer.Gatekeeper();
        options.password = kStationPassword;
        options.keyExchange = keyExchange;
        gatekeeper = std::make_unique<TestH323::CGatekeeperService>(options);
        std::string error;
        if (!gatekeeper->Start(error) && geteuid() != 0)
            GTEST_SKIP() << error << ": needs the program's own network namespace";
        ASSERT_TRUE(error.empty()) << error;
    }

    // The program's microphone: its tone in a WAV file.
    static bool WriteMicrophone(const std::string& path)
    {
        return TestAudio::WriteTestWav(path, TestAudio::MakeTone(16000, kStationMicrophoneHz, 180000, 8000), 16000);
    }

    // The call server's fast-start answer names the sink, which decodes the
    // program's microphone and sends its own tone back; the sink collects on
    // a thread of its own while this thread's event loop goes on (the
    // program may run in it).
    void ExchangeFastStartTones()
    {
        TestPeers::CRtpSink sink;
        const uint16_t stationRtp = callServer.SendFastStartAnswer(sink.Port());
        ASSERT_NE(stationRtp, 0) << "no fast-start proposal in the Setup";
        sink.SendToneTo(stationRtp, kStationSinkHz);
        std::future<int> collected = std::async(std::launch::async, [&sink] {
            return sink.Collect(kStationExchangePackets, kStationWaitMs);
        });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return collected.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            2 * kStationWaitMs));
        EXPECT_GE(collected.get(), kStationExchangePackets);
        ASSERT_FALSE(sink.PayloadTypes().empty());
        EXPECT_EQ(sink.PayloadTypes().front(), 0);
        EXPECT_GE(TestAudio::ToneMs(sink.Samples(), 8000, kStationMicrophoneHz, kStationHeardDb), kStationHeardMs);
        TestPeers::CPduDissector rtp("rtp", sink.Datagrams());
        EXPECT_EQ(rtp.Problems(), "");
        EXPECT_EQ(rtp.Fields({"rtp.p_type"}).size(), sink.Datagrams().size()) << rtp.Verbose();
    }

    // Once the program ended: the station unregistered once a sign-in, no
    // peer objected, tshark reads every RAS and call-signalling packet, and
    // the program played the sink's tone into `heardWav` (its WAV device
    // completed the file when the program ended).
    void ExpectEndedCleanly(const std::string& heardWav, int signIns = 1)
    {
        EXPECT_EQ(gatekeeper->Unregistrations(), signIns);
        gatekeeper->Stop();
        EXPECT_EQ(Failures(), "");
        EXPECT_EQ(RasDissectionProblems(), "");
        EXPECT_EQ(callServer.DissectionProblems(), "");
        std::vector<int16_t> heard;
        std::string error;
        ASSERT_TRUE(qvoe::ReadAudioFile(heardWav, qvoe::kFileFormatWavFile, heard, error)) << error;
        EXPECT_GE(TestAudio::ToneMs(heard, qvoe::kEngineRate, kStationSinkHz, kStationHeardDb), kStationHeardMs);
    }

    // Until the call server's script waits at its next pause, having taken
    // what came.
    bool ScriptPaused() { return callServer.Script().WaitIdle(std::chrono::milliseconds(kStationWaitMs)); }

    // The gatekeeper's and the call server's objections, one a line.
    std::string Failures()
    {
        std::string text;
        for (const std::string& failure : gatekeeper->Failures())
            text += "gatekeeper: " + failure + "\n";
        for (const std::string& failure : callServer.Script().Failures())
            text += "call server: " + failure + "\n";
        return text;
    }
    // tshark's objections to the RAS datagrams of the run ("" when each
    // reads as a RAS message without a malformed mark).
    std::string RasDissectionProblems() const
    {
        const auto datagrams = gatekeeper->Datagrams();
        TestPeers::CPduDissector dissector("h225.ras", datagrams);
        std::string problems = dissector.Problems();
        if (dissector.Fields({"h225.RasMessage"}).size() != datagrams.size())
            problems += "not every datagram read as RAS\n" + dissector.Verbose();
        return problems;
    }

    h323call::CSocketCallServer callServer;
    std::unique_ptr<TestH323::CGatekeeperService> gatekeeper;
};

} // namespace H323StationTest
