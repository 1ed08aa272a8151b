// Two engines on loopback: engine A records from a WAV device that plays a
// 1 kHz tone and sends it; engine B receives, plays it to a WAV device that
// writes a file; the tone detector judges what B played. Through each codec,
// through a relay that loses and reorders packets, and with the controls
// that must silence it.
#include "testing/OsThreads.h"
#include "testing/TempDir.h"
#include "testing/ToneDetector.h"
#include "testing/UdpReceiver.h"
#include "testing/UdpRelay.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/rtp/RtpPacket.h"
#include "voiceengine/tests/EngineFixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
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
        ToneGenerator(kEngineRate, static_cast<float>(kToneHz), 0.0f, 4)
            .Generate(samples.data(), samples.size(), false);
        std::string error;
        ASSERT_TRUE(WriteWavFile(m_tone, samples, error)) << error;
    }

    // A call from A to B. A records from a WAV device playing `input`
    // (empty: silence) and sends to B, or to a relay in between; `before`
    // runs once both channels are set up, `during` once audio flows. Runs
    // until B has taken `packets` packets, then stops B's playout and
    // returns what B played.
    struct CallSetup {
        const char* codec = "PCMU";
        int packets = 60;
        std::string input;
        std::unique_ptr<TestPeers::CUdpRelay>* relay = nullptr;
        TestPeers::SUdpImpairments impairments;
        std::function<void(Engine& a, int out, Engine& b, int in)> before;
        std::function<void(Engine& a, int out, Engine& b, int in)> during;
    };
    struct Result {
        std::vector<int16_t> played;
        JitterBufferStats stats;
    };
    Result Call(const CallSetup& setup)
    {
        const std::string name =
            std::string("wav:") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + setup.codec;
        const std::string output = m_dir.Path() + "/" + setup.codec + "-played.wav";
        RegisterWavDevice(name + "-a", setup.input, "");
        RegisterWavDevice(name + "-b", "", output);
        Result result;
        {
            Engine a, b;
            a.UseDevices(name + "-a", "null");
            b.UseDevices("null", name + "-b");
            const int in = b.Channel(setup.codec);
            int destination = b.LocalPort(in);
            if (setup.relay) {
                *setup.relay = std::make_unique<TestPeers::CUdpRelay>(destination, setup.impairments);
                destination = (*setup.relay)->Port();
            }
            const int out = a.Channel(setup.codec, destination);
            if (setup.before)
                setup.before(a, out, b, in);
            EXPECT_EQ(b.base->StartReceive(in), 0);
            EXPECT_EQ(b.base->StartPlayout(in), 0);
            EXPECT_EQ(a.base->StartSend(out), 0);
            std::shared_ptr<qvoe::Channel> receiving = b.Impl().Find(in);
            EXPECT_TRUE(WaitUntil([&] { return receiving->Receiver().Stats().packetsReceived >= 1; }));
            if (setup.during)
                setup.during(a, out, b, in);
            EXPECT_TRUE(WaitUntil([&] {
                return receiving->Receiver().Stats().packetsReceived >= static_cast<uint64_t>(setup.packets);
            })) << setup.codec;
            EXPECT_EQ(b.base->StopPlayout(in), 0);
            EXPECT_EQ(a.base->StopSend(out), 0);
            result.stats = receiving->Receiver().Stats();
        }
        UnregisterWavDevice(name + "-a");
        UnregisterWavDevice(name + "-b");
        std::string error;
        EXPECT_TRUE(ReadAudioFile(output, kFileFormatWavFile, result.played, error)) << error;
        return result;
    }
    // A call with the tone as A's microphone.
    CallSetup ToneCall(const char* codec = "PCMU")
    {
        CallSetup setup;
        setup.codec = codec;
        setup.input = m_tone;
        return setup;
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
        CallSetup setup = ToneCall(codec);
        unsigned inputLevel = 0, outputLevel = 0;
        setup.during = [&](Engine& a, int, Engine& b, int in) {
            // Both ends measure the speech they carry.
            EXPECT_TRUE(WaitUntil([&] {
                a.volume->GetSpeechInputLevel(inputLevel);
                b.volume->GetSpeechOutputLevel(in, outputLevel);
                return inputLevel > 0 && outputLevel > 0;
            }));
        };
        Result result = Call(setup);
        // Loopback loses nothing; a stalled thread on a loaded machine may
        // make a packet miss its turn now and then (a slow codec's most
        // often), but far fewer than the share a codec that dropped or
        // failed frames would lose.
        EXPECT_GE(Heard(result.played), 0.8) << codec;
        EXPECT_LE(result.stats.lostFrames, static_cast<uint64_t>(setup.packets / 6)) << codec;
    }
}

TEST_F(EngineAudioTest, ToneSurvivesLossAndReorderingWithTheGapsConcealed)
{
    std::unique_ptr<TestPeers::CUdpRelay> relay;
    CallSetup setup = ToneCall();
    setup.packets = 100;
    setup.relay = &relay;
    setup.impairments.loss = 0.05;
    setup.impairments.reorder = 0.05;
    Result result = Call(setup);
    ASSERT_TRUE(relay);
    EXPECT_GT(relay->TowardB().dropped, 0);
    EXPECT_GT(relay->TowardB().reordered, 0);
    EXPECT_GT(result.stats.lostFrames, 0u);
    EXPECT_GE(Heard(result.played), 0.8);
}

TEST_F(EngineAudioTest, MuteMicrophoneGainAndZeroScalingEachSilenceTheFarSide)
{
    using Control = std::function<void(Engine & a, int out, Engine& b, int in)>;
    const struct {
        const char* what;
        Control control;
    } cases[] = {
        {"channel mute", [](Engine& a, int out, Engine&, int) { EXPECT_EQ(a.volume->SetInputMute(out, true), 0); }},
        {"microphone mute", [](Engine& a, int, Engine&, int) { EXPECT_EQ(a.volume->SetInputMute(-1, true), 0); }},
        {"microphone gain 0", [](Engine& a, int, Engine&, int) { EXPECT_EQ(a.volume->SetMicVolume(0), 0); }},
        {"playout scaling 0",
         [](Engine&, int, Engine& b, int in) { EXPECT_EQ(b.volume->SetChannelOutputVolumeScaling(in, 0.0f), 0); }},
    };
    for (const auto& c : cases) {
        CallSetup setup = ToneCall();
        setup.packets = 40;
        setup.before = c.control;
        Result result = Call(setup);
        EXPECT_EQ(Heard(result.played, -60.0), 0.0) << c.what;
        EXPECT_GT(result.stats.packetsReceived, 0u) << c.what;
    }
}

TEST_F(EngineAudioTest, InBandDigitReplacesTheVoiceWithItsTonePairUntilItEnds)
{
    CallSetup setup = ToneCall();
    setup.packets = 100;
    setup.during = [](Engine& a, int out, Engine&, int) {
        EXPECT_EQ(a.dtmf->SendTelephoneEvent(out, 1, false, 500, 3), 0) << a.base->LastError();
    };
    Result result = Call(setup);
    // Digit 1 is 697 Hz with 1209 Hz, for a quarter of the call; the voice
    // comes back once it ended.
    for (double frequency : {697.0, 1209.0}) {
        const double digit = TestAudio::ToneFraction(result.played, kEngineRate, frequency, kHeardDb);
        EXPECT_GE(digit, 0.15) << frequency;
        EXPECT_LE(digit, 0.5) << frequency;
    }
    EXPECT_GE(Heard(result.played), 0.3) << "the voice after the digit";
}

TEST_F(EngineAudioTest, PacketsOfPayloadTypesNotNegotiatedAreDroppedAndCounted)
{
    constexpr int kStrays = 60;
    CallSetup setup = ToneCall();
    setup.packets = 100;
    setup.during = [&](Engine&, int, Engine& b, int in) {
        // Table codecs the call did not negotiate, comfort noise and a
        // dynamic type, from a stranger, each with sequence numbers of its own.
        UdpReceiver stranger;
        const uint8_t types[] = {8, 9, 18, 13, 96};
        for (int i = 0; i < kStrays; ++i) {
            uint8_t packet[kRtpHeaderBytes + 160];
            RtpHeader header;
            header.payloadType = types[i % 5];
            header.sequence = static_cast<uint16_t>(40000 + i * 7);
            header.timestamp = static_cast<uint32_t>(i) * 123457u;
            header.ssrc = 0x5151u + static_cast<uint32_t>(i % 3);
            WriteRtpHeader(header, packet);
            std::fill(packet + kRtpHeaderBytes, packet + sizeof packet, static_cast<uint8_t>(0x55 + i));
            stranger.SendTo(b.LocalPort(in), std::string(reinterpret_cast<const char*>(packet), sizeof packet));
        }
        unsigned averageJitterMs = 0, maxJitterMs = 0, discarded = 0;
        EXPECT_TRUE(WaitUntil([&] {
            b.rtcp->GetRTPStatistics(in, averageJitterMs, maxJitterMs, discarded);
            return discarded >= static_cast<unsigned>(kStrays);
        })) << discarded;
        CodecInst received{};
        EXPECT_EQ(b.codec->GetRecCodec(in, received), 0);
        EXPECT_EQ(received.pltype, 0);
    };
    Result result = Call(setup);
    EXPECT_GE(Heard(result.played), 0.8);
}

TEST_F(EngineAudioTest, ReceivedEventsArePlayedOnlyWhenAsked)
{
    for (bool playout : {true, false}) {
        CallSetup setup;
        setup.packets = 50;
        setup.before = [&](Engine&, int, Engine& b, int in) {
            EXPECT_EQ(b.dtmf->SetDtmfPlayoutStatus(in, playout), 0);
        };
        std::vector<TelephoneEventPayload> events;
        setup.during = [&](Engine& a, int out, Engine& b, int in) {
            EXPECT_EQ(a.dtmf->SendTelephoneEvent(out, 1, true, 200, 3), 0) << a.base->LastError();
            std::shared_ptr<qvoe::Channel> receiving = b.Impl().Find(in);
            EXPECT_TRUE(WaitUntil([&] { return !receiving->Receiver().ReceivedEvents().empty(); }));
            events = receiving->Receiver().ReceivedEvents();
        };
        Result result = Call(setup);
        ASSERT_EQ(events.size(), 1u) << playout;
        EXPECT_EQ(events[0].event, 1);
        const double heard = TestAudio::ToneFraction(result.played, kEngineRate, 697.0, kHeardDb);
        if (playout)
            EXPECT_GT(heard, 0.0);
        else
            EXPECT_EQ(heard, 0.0);
    }
}

TEST_F(EngineAudioTest, RecordedMicrophoneIsSentLaterInPlaceOfTheMicrophone)
{
    const std::string recording = m_dir.Path() + "/greeting.wav";
    RegisterWavDevice("wav:greeting", m_tone, "");
    {
        Engine e;
        e.UseDevices("wav:greeting", "null");
        CodecInst label{0, "ilbc", 8000, 160, 1, 15200};
        ASSERT_EQ(e.file->StartRecordingMicrophone(recording.c_str(), &label), 0) << e.base->LastError();
        // 8,000 bytes a second, with the writer's buffer on top.
        EXPECT_TRUE(WaitUntil([&] {
            std::error_code error;
            return std::filesystem::file_size(recording, error) >= 10000;
        }));
        EXPECT_EQ(e.file->StopRecordingMicrophone(), 0);
        int durationMs = 0;
        EXPECT_EQ(e.file->GetFileDuration(recording.c_str(), durationMs, kFileFormatCompressedFile), 0);
        EXPECT_GE(durationMs, 600);

        // A stream that discards what it gets takes a recording too.
        struct Discard : OutStream {
            bool Write(const void*, int len) override
            {
                bytes += len;
                return true;
            }
            std::atomic<long> bytes{0};
        } discard;
        ASSERT_EQ(e.file->StartRecordingMicrophone(&discard), 0);
        EXPECT_TRUE(WaitUntil([&] { return discard.bytes.load() > 1000; }));
        EXPECT_EQ(e.file->StopRecordingMicrophone(), 0);
    }
    UnregisterWavDevice("wav:greeting");

    CallSetup setup; // A's microphone is silent
    setup.before = [&](Engine& a, int, Engine&, int) {
        EXPECT_EQ(a.file->StartPlayingFileAsMicrophone(-1, recording.c_str(), true, false, kFileFormatCompressedFile),
                  0);
        EXPECT_EQ(a.file->IsPlayingFileAsMicrophone(-1), 1);
    };
    Result result = Call(setup);
    // The looped recording has a join each time round, where a window may
    // miss the tone.
    EXPECT_GE(Heard(result.played), 0.8);
}

// A device that nothing uses stops soon after: the playout a sound left
// running once its file ended, and one kept by a retaining stop; the
// engine's process thread goes with them. A sound played again starts it
// again.
TEST_F(EngineAudioTest, ADeviceNothingUsesStopsSoonAfter)
{
    RegisterWavDevice("wav:release", "", "");
    {
        const auto playing = [] { return TestThreads::CountOsThreadsNamed("voe-wav-play"); };
        const auto process = [] { return TestThreads::CountOsThreadsNamed("VoE process"); };
        const int before = playing();
        Engine e;
        e.UseDevices("null", "wav:release");
        const int sound = e.base->CreateChannel();
        ASSERT_EQ(e.file->StartPlayingFileLocally(sound, m_tone.c_str(), false, kFileFormatWavFile, 1.0f, 0, 300), 0);
        ASSERT_EQ(e.base->StartPlayout(sound), 0);
        EXPECT_EQ(playing(), before + 1);
        EXPECT_TRUE(WaitUntil([&] { return playing() == before && process() == 0; }, std::chrono::seconds(10)));
        EXPECT_EQ(e.file->IsPlayingFileLocally(sound), 0);

        ASSERT_EQ(e.file->StartPlayingFileLocally(sound, m_tone.c_str(), true, kFileFormatWavFile), 0);
        ASSERT_EQ(e.base->StartPlayout(sound), 0);
        EXPECT_EQ(playing(), before + 1);
        ASSERT_EQ(e.file->StopPlayingFileLocally(sound), 0);
        ASSERT_EQ(e.base->StopPlayout(sound, true), 0);
        EXPECT_EQ(playing(), before + 1) << "kept by the retaining stop";
        EXPECT_TRUE(WaitUntil([&] { return playing() == before && process() == 0; }, std::chrono::seconds(10)));
        EXPECT_EQ(e.base->DeleteChannel(sound), 0);
    }
    UnregisterWavDevice("wav:release");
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
        ASSERT_EQ(e.file->StartPlayingFileLocally(channel, m_tone.c_str(), false, kFileFormatWavFile, 1.0f, 100, 400),
                  0);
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
