// The echo canceller through the engine: engine A sends a 1 kHz tone from
// a WAV device to engine B, whose devices are the test's own: what B plays
// comes back into B's microphone 60 ms later at half the level, as from a
// loudspeaker into a microphone. B sends that back to A, which writes what
// it plays to a file. With B's echo cancellation on, A hears its own tone
// come back far lower than with it off.
#include "testing/TempDir.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/audio/PacedThread.h"
#include "voiceengine/tests/EngineFixture.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

using namespace qvoe;
using enginetest::Engine;
using TestThreads::WaitUntil;

namespace {

constexpr double kEchoToneHz = 1000.0;
constexpr size_t kEchoDelayBlocks = 6; // 60 ms
constexpr float kEchoGain = 0.5f;

// One playout and one recording device on one 10 ms clock: each block the
// playout played is heard by the recording kEchoDelayBlocks later, scaled by
// kEchoGain.
class EchoingDevices final : public AudioDeviceModule {
public:
    ~EchoingDevices() override { m_clock.Stop(); }

    int PlayoutDevices() const override { return 1; }
    int RecordingDevices() const override { return 1; }
    bool PlayoutDeviceName(int index, std::string& name, std::string& guid) const override
    {
        return Name(index, name, guid);
    }
    bool RecordingDeviceName(int index, std::string& name, std::string& guid) const override
    {
        return Name(index, name, guid);
    }
    int SetPlayoutDevice(int index) override { return index >= -2 && index <= 0 ? 0 : -1; }
    int SetRecordingDevice(int index) override { return index >= -2 && index <= 0 ? 0 : -1; }

    int StartPlayout(AudioTransport& transport) override { return Start(transport, m_playing); }
    int StopPlayout() override { return Stop(m_playing); }
    bool Playing() const override { return m_playing.load(); }
    int StartRecording(AudioTransport& transport) override { return Start(transport, m_recording); }
    int StopRecording() override { return Stop(m_recording); }
    bool Recording() const override { return m_recording.load(); }

private:
    static bool Name(int index, std::string& name, std::string& guid)
    {
        if (index != 0)
            return false;
        name = guid = "echo";
        return true;
    }

    int Start(AudioTransport& transport, std::atomic<bool>& side)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_transport.store(&transport);
        side.store(true);
        if (!m_running)
            m_running = m_clock.Start("echo devices", [this] { Block(); });
        return m_running ? 0 : -1;
    }

    int Stop(std::atomic<bool>& side)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        side.store(false);
        if (m_running && !m_playing.load() && !m_recording.load()) {
            m_clock.Stop();
            m_running = false;
        }
        return 0;
    }

    // The clock's thread alone touches the delay line.
    void Block()
    {
        AudioTransport* transport = m_transport.load();
        std::vector<int16_t> played(kSamplesPer10Ms, 0);
        if (m_playing.load())
            transport->NeedPlayoutData(played.data(), played.size());
        m_delayLine.push_back(played);
        if (m_delayLine.size() <= kEchoDelayBlocks)
            return;
        std::vector<int16_t> heard = m_delayLine.front();
        m_delayLine.pop_front();
        Scale(heard.data(), heard.size(), kEchoGain);
        if (m_recording.load())
            transport->RecordedData(heard.data(), heard.size());
    }

    std::mutex m_lock; // starting and stopping
    bool m_running = false;
    PacedThread m_clock;
    std::atomic<AudioTransport*> m_transport{nullptr};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_recording{false};
    std::deque<std::vector<int16_t>> m_delayLine;
};

class EngineEchoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tone = m_dir.Path() + "/tone.wav";
        std::vector<int16_t> samples(static_cast<size_t>(kEngineRate) * 3);
        ToneGenerator(kEngineRate, static_cast<float>(kEchoToneHz), 0.0f, 4)
            .Generate(samples.data(), samples.size(), false);
        std::string error;
        ASSERT_TRUE(WriteWavFile(m_tone, samples, error)) << error;
    }

    // The level of A's tone in what A played over its last 2 s, after
    // `packets` packets of B's came back.
    double EchoLevelDb(bool echoCancellation, int packets = 300)
    {
        const std::string name = std::string("wav:echo-") + (echoCancellation ? "on" : "off");
        const std::string output = m_dir.Path() + "/" + name.substr(4) + ".wav";
        RegisterWavDevice(name, m_tone, output);
        {
            EchoingDevices devices;
            Engine a, b;
            a.UseDevices(name, name);
            EXPECT_EQ(b.base->Terminate(), 0);
            EXPECT_EQ(b.base->Init(&devices), 0);
            if (echoCancellation) {
                EXPECT_EQ(b.processing->SetEcStatus(true, kEcConference), 0);
            }
            const int toB = b.Channel("PCMU");
            const int toA = a.Channel("PCMU", b.LocalPort(toB));
            EXPECT_EQ(b.base->SetSendDestination(toB, a.LocalPort(toA), "127.0.0.1"), 0);
            for (auto [e, channel] : {std::pair<Engine*, int>{&a, toA}, std::pair<Engine*, int>{&b, toB}}) {
                EXPECT_EQ(e->base->StartReceive(channel), 0);
                EXPECT_EQ(e->base->StartPlayout(channel), 0);
                EXPECT_EQ(e->base->StartSend(channel), 0);
            }
            std::shared_ptr<qvoe::Channel> back = a.Impl().Find(toA);
            EXPECT_TRUE(
                WaitUntil([&] { return back->Receiver().Stats().packetsReceived >= static_cast<uint64_t>(packets); }));
            EXPECT_EQ(a.base->StopPlayout(toA), 0);
        }
        UnregisterWavDevice(name);
        std::vector<int16_t> played;
        std::string error;
        EXPECT_TRUE(ReadAudioFile(output, kFileFormatWavFile, played, error)) << error;
        const size_t last = std::min(played.size(), static_cast<size_t>(kEngineRate) * 2);
        return TestAudio::ToneLevelDb(
            std::vector<int16_t>(played.end() - static_cast<std::ptrdiff_t>(last), played.end()), kEngineRate,
            kEchoToneHz);
    }

    TempDir m_dir;
    std::string m_tone;
};

} // namespace

TEST_F(EngineEchoTest, EchoCancellationLowersTheEchoTheFarSideHears)
{
    const double off = EchoLevelDb(false);
    const double on = EchoLevelDb(true);
    // Without it the tone comes back at about its level less the echo's
    // 6 dB (and the codec's loss).
    EXPECT_GT(off, -30.0);
    EXPECT_LT(on, off - 15.0) << "off " << off << " dB, on " << on << " dB";
}
