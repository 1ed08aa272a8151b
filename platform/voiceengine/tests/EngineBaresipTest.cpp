// The engine against baresip on loopback, without SIP on our side: baresip
// calls the kit's answering stub, which puts the call's audio at our
// channel's port. baresip sends a tone from a WAV file, which our channel
// must play; our channel sends the same tone, which baresip must record;
// tshark must read our packets as RTP without complaint.
#include "testing/BaresipRtpPeer.h"
#include "testing/RequirePeer.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/TempDir.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/tests/EngineFixture.h"

using namespace qvoe;
using enginetest::Engine;
using TestThreads::WaitUntil;

namespace {

constexpr double kPeerToneHz = 1000.0;
constexpr double kPeerHeardDb = -30.0;

// A row ties together our codec name, baresip's codec and the static RTP payload type (0, 8 and
// 9), so the three must agree. The capture must show that payload type and no other.
struct SharedCodec {
    const char* name;
    TestPeers::ERtpCodec peer;
    int payloadType;
};

} // namespace

TEST(EngineBaresipTest, ToneCrossesBothWaysThroughEachSharedCodec)
{
    TempDir dir;
    const std::string tone = dir.Path() + "/tone.wav";
    {
        // Longer than each exchange: baresip hangs up when its file ends.
        std::vector<int16_t> samples(static_cast<size_t>(kEngineRate) * 20);
        ToneGenerator(kEngineRate, static_cast<float>(kPeerToneHz), 0.0f, 4)
            .Generate(samples.data(), samples.size(), false);
        std::string error;
        ASSERT_TRUE(WriteWavFile(tone, samples, error)) << error;
    }
    for (const SharedCodec codec :
         {SharedCodec{"PCMU", TestPeers::ERtpCodec::PCMU, 0}, SharedCodec{"PCMA", TestPeers::ERtpCodec::PCMA, 8},
          SharedCodec{"G722", TestPeers::ERtpCodec::G722, 9}}) {
        SCOPED_TRACE(codec.name);
        // Each codec gets its own recording and device names, so a pass cannot be judged on audio
        // left by an earlier one.
        const std::string played = dir.Path() + "/" + codec.name + "-played.wav";
        const std::string input = std::string("wav:baresip-in-") + codec.name;
        const std::string output = std::string("wav:baresip-out-") + codec.name;
        RegisterWavDevice(input, tone, "");
        RegisterWavDevice(output, "", played);
        // Declared outside the engine's block because the log, the recording and the captured
        // streams are read after the engine is gone.
        TestPeers::CBaresipRtpPeer peer;
        TestPeers::CRtpCaptureCheck capture;
        {
            Engine e;
            e.UseDevices(input, output);
            // Start needs our port, and baresip's port is read only after Start. So the channel is
            // made without a destination, which SetSendDestination supplies below.
            const int channel = e.Channel(codec.name);
            const int port = e.LocalPort(channel);
            std::string error;
            if (!peer.Start(codec.peer, port, tone, error)) {
                UnregisterWavDevice(input);
                UnregisterWavDevice(output);
                QELTO_PEER_MISSING() << error << "\n" << peer.Log();
            }
            // Capturing starts before StartSend, so our first packets are checked too.
            ASSERT_TRUE(capture.Start({port, peer.RtpPort()}, error)) << error;
            ASSERT_EQ(e.base->SetSendDestination(channel, peer.RtpPort(), "127.0.0.1"), 0);
            ASSERT_EQ(e.base->StartReceive(channel), 0);
            ASSERT_EQ(e.base->StartPlayout(channel), 0);
            ASSERT_EQ(e.base->StartSend(channel), 0);
            std::shared_ptr<qvoe::Channel> ours = e.Impl().Find(channel);
            // Counts baresip's packets only. At 20 ms each, 75 are 1.5 s of audio; what we sent
            // meanwhile is checked later from the capture.
            EXPECT_TRUE(WaitUntil([&] { return ours->Receiver().Stats().packetsReceived >= 75; })) << peer.Log();
            EXPECT_EQ(e.base->StopSend(channel), 0);
            // Playout stops before the hangup, so that our recording does not run on past the end
            // of the call.
            EXPECT_EQ(e.base->StopPlayout(channel), 0);
            EXPECT_TRUE(peer.Hangup(error)) << error;
            capture.Stop();
        }
        UnregisterWavDevice(input);
        UnregisterWavDevice(output);

        std::vector<int16_t> ourSide, theirSide;
        std::string error;
        ASSERT_TRUE(ReadAudioFile(played, kFileFormatWavFile, ourSide, error)) << error;
        // Leaves out the first 300 ms, while audio is still starting. If 1.5 s were recorded, 1.2
        // s remain, or 60 windows of 20 ms, and at least 54 must hold the tone.
        EXPECT_GE(TestAudio::ToneFraction(ourSide, kEngineRate, kPeerToneHz, kPeerHeardDb, 300), 0.9);
        ASSERT_TRUE(ReadAudioFile(peer.ReceivedWav(), kFileFormatWavFile, theirSide, error)) << error << peer.Log();
        EXPECT_GE(TestAudio::ToneFraction(theirSide, kEngineRate, kPeerToneHz, kPeerHeardDb, 300), 0.8) << peer.Log();

        std::map<int, TestPeers::CRtpCaptureCheck::SStream> streams = capture.Streams();
        // Baresip's port selects the packets we sent. If none were captured, operator[] adds an
        // empty stream and the packet count below fails the test.
        const TestPeers::CRtpCaptureCheck::SStream& sent = streams[peer.RtpPort()];
        EXPECT_GT(sent.packets, 50);
        EXPECT_EQ(sent.payloadTypes, std::set<int>{codec.payloadType});
        EXPECT_EQ(capture.Problems(), "");
    }
}
