// Two engines on loopback: engine A records from a WAV device that plays a
// 1 kHz tone and sends it; engine B receives, plays it to a WAV device that
// writes a file; the tone detector judges what B played. Through each codec,
// through a relay that loses and reorders packets, and with the controls
// that must silence it.
#include "core/testing/TempDir.h"
#include "core/testing/ToneDetector.h"
#include "core/testing/UdpRelay.h"
#include "core/testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/tests/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

using namespace qvoe;
using enginetest::Engine;
using TestThreads::WaitUntil;

namespace {

constexpr double kToneHz = 1000.0;
// The tone is written at -10 dBFS; a codec and concealment may cost a few dB.
constexpr double kHeardDb = -30.0;

class EngineAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tone = m_dir.Path() + "/tone.wav";
        std::vector<int16_t> samples(static_cast<size_t>(kEngineRate) * 3);
        ToneGenerator(kEngineRate, static_cast<float>(kToneHz), 0.0f, 4).Generate(samples.data(), samples.size(), false);
        std::string error;
        ASSERT_TRUE(WriteWavFile(m_tone, samples, error)) << error;
    }

    // A call from A to B through `codec`; A sends to `sendPort` when given
    // (a relay), else straight to B. Runs until B has taken `packets`
    // packets, then stops B's playout and returns what B played.
    struct Result {
        std::vector<int16_t> played;
        JitterBufferStats stats;
    };
    Result Call(const char* codec, int packets = 60, std::unique_ptr<TestPeers::CUdpRelay>* relay = nullptr,
                const TestPeers::SUdpImpairments& impairments = TestPeers::SUdpImpairments(),
                const std::function<void(Engine& a, int out, Engine& b, int in)>& adjust = nullptr)
    {
        const std::string name = std::string("wav:") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + codec;
        const std::string output = m_dir.Path() + "/" + codec + "-played.wav";
        RegisterWavDevice(name + "-a", m_tone, "");
        RegisterWavDevice(name + "-b", "", output);
        Result result;
        {
            Engine a, b;
            a.UseDevices(name + "-a", "null");
            b.UseDevices("null", name + "-b");
            const int in = b.Channel(codec);
            int destination = b.LocalPort(in);
            if (relay) {
                *relay = std::make_unique<TestPeers::CUdpRelay>(destination, impairments);
                destination = (*relay)->Port();
            }
            const int out = a.Channel(codec, destination);
            if (adjust)
                adjust(a, out, b, in);
            EXPECT_EQ(b.base->StartReceive(in), 0);
            EXPECT_EQ(b.base->StartPlayout(in), 0);
            EXPECT_EQ(a.base->StartSend(out), 0);
            std::shared_ptr<qvoe::Channel> receiving = b.Impl().Find(in);
            EXPECT_TRUE(WaitUntil([&] { return receiving->ReceiveStats().packetsReceived >= static_cast<uint64_t>(packets); }))
                << codec;
            EXPECT_EQ(b.base->StopPlayout(in), 0);
            EXPECT_EQ(a.base->StopSend(out), 0);
            result.stats = receiving->ReceiveStats();
        }
        UnregisterWavDevice(name + "-a");
        UnregisterWavDevice(name + "-b");
        std::string error;
        EXPECT_TRUE(ReadAudioFile(output, kFileFormatWavFile, result.played, error)) << error;
        return result;
    }

    TempDir m_dir;
    std::string m_tone;
};

// The share of 20 ms windows from 300 ms on (past the jitter buffer's
// start) in which B played the tone.
double Heard(const std::vector<int16_t>& played, double levelDb = kHeardDb)
{
    return TestAudio::ToneFraction(played, kEngineRate, kToneHz, levelDb, 300);
}

} // namespace

TEST_F(EngineAudioTest, ToneCrossesTheCallThroughEachCodec)
{
    for (const char* codec : {"PCMU", "PCMA", "G722", "G729"}) {
        Result result = Call(codec);
        EXPECT_GE(Heard(result.played), 0.9) << codec;
        EXPECT_EQ(result.stats.lostFrames, 0u) << codec;
    }
}

TEST_F(EngineAudioTest, ToneSurvivesLossAndReorderingWithTheGapsConcealed)
{
    TestPeers::SUdpImpairments bad;
    bad.loss = 0.05;
    bad.reorder = 0.05;
    std::unique_ptr<TestPeers::CUdpRelay> relay;
    Result result = Call("PCMU", 100, &relay, bad);
    ASSERT_TRUE(relay);
    EXPECT_GT(relay->TowardB().dropped, 0);
    EXPECT_GT(relay->TowardB().reordered, 0);
    EXPECT_GT(result.stats.lostFrames, 0u);
    EXPECT_GE(Heard(result.played), 0.8);
}

TEST_F(EngineAudioTest, InputMuteAndZeroScalingEachSilenceTheFarSide)
{
    Result muted = Call("PCMU", 40, nullptr, {}, [](Engine& a, int out, Engine&, int) {
        EXPECT_EQ(a.volume->SetInputMute(out, true), 0);
    });
    EXPECT_EQ(Heard(muted.played, -60.0), 0.0);
    Result scaled = Call("PCMA", 40, nullptr, {}, [](Engine&, int, Engine& b, int in) {
        EXPECT_EQ(b.volume->SetChannelOutputVolumeScaling(in, 0.0f), 0);
    });
    EXPECT_EQ(Heard(scaled.played, -60.0), 0.0);
    EXPECT_GT(scaled.stats.packetsReceived, 0u);
}

TEST_F(EngineAudioTest, LocalFileStopsAtItsStopPointAndThenReportsNotPlaying)
{
    const std::string output = m_dir.Path() + "/local.wav";
    RegisterWavDevice("wav:local", "", output);
    {
        Engine e;
        e.UseDevices("null", "wav:local");
        const int channel = e.base->CreateChannel();
        ASSERT_EQ(e.base->StartPlayout(channel), 0);
        EXPECT_EQ(e.file->IsPlayingFileLocally(channel), 0);
        ASSERT_EQ(e.file->StartPlayingFileLocally(channel, m_tone.c_str(), false, kFileFormatWavFile, 1.0f, 100, 400), 0);
        EXPECT_EQ(e.file->IsPlayingFileLocally(channel), 1);
        EXPECT_TRUE(WaitUntil([&] { return e.file->IsPlayingFileLocally(channel) == 0; }));
        EXPECT_EQ(e.file->StartPlayingFileLocally(channel, "/nonexistent.wav"), -1);
        EXPECT_EQ(e.base->LastError(), VE_BAD_FILE);
        EXPECT_EQ(e.base->StopPlayout(channel), 0);
        EXPECT_EQ(e.file->IsPlayingFileLocally(12345), -1);
    }
    UnregisterWavDevice("wav:local");
    std::vector<int16_t> played;
    std::string error;
    ASSERT_TRUE(ReadAudioFile(output, kFileFormatWavFile, played, error)) << error;
    // 300 ms of tone, then silence.
    EXPECT_GE(TestAudio::ToneFraction(played, kEngineRate, kToneHz, kHeardDb, 0, 250), 0.8);
    const int afterMs = static_cast<int>(played.size() * 1000 / kEngineRate);
    EXPECT_EQ(TestAudio::ToneFraction(played, kEngineRate, kToneHz, -60.0, 500, afterMs), 0.0);
}
