#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/audio/PacedThread.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <vector>

using namespace qvoe;
using TestAudio::MakeTone;
using TestAudio::ToneAmplitude;

namespace {

// Plays a 500 Hz tone and keeps what it records, counting the blocks.
class ToneTransport : public AudioTransport {
public:
    void RecordedData(const int16_t* samples, size_t count) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        recorded.insert(recorded.end(), samples, samples + count);
        ++recordedBlocks;
    }
    void NeedPlayoutData(int16_t* samples, size_t count) override
    {
        m_tone.Generate(samples, count, false);
        ++playedBlocks;
        if (onPlayout)
            onPlayout();
    }
    std::vector<int16_t> Recorded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return recorded;
    }

    std::atomic<int> recordedBlocks{0};
    std::atomic<int> playedBlocks{0};
    std::function<void()> onPlayout;

private:
    std::mutex m_mutex;
    std::vector<int16_t> recorded;
    ToneGenerator m_tone{kEngineRate, 500, 0, 6};
};

// Counts blocks and remembers whether each was a 10 ms block.
class CountingTransport : public AudioTransport {
public:
    void RecordedData(const int16_t*, size_t count) override
    {
        ++recordedBlocks;
        wrongSize = wrongSize || count != kSamplesPer10Ms;
    }
    void NeedPlayoutData(int16_t* samples, size_t count) override
    {
        samples[0] = 0;
        ++playedBlocks;
        wrongSize = wrongSize || count != kSamplesPer10Ms;
    }
    std::atomic<int> recordedBlocks{0};
    std::atomic<int> playedBlocks{0};
    std::atomic<bool> wrongSize{false};
};

int IndexOf(const AudioDeviceModule& adm, bool playout, const std::string& wanted)
{
    const int count = playout ? adm.PlayoutDevices() : adm.RecordingDevices();
    for (int i = 0; i < count; ++i) {
        std::string name, guid;
        EXPECT_TRUE(playout ? adm.PlayoutDeviceName(i, name, guid) : adm.RecordingDeviceName(i, name, guid));
        if (name == wanted)
            return i;
    }
    return -1;
}

class DevicesTest : public ::testing::Test {
protected:
    void TearDown() override { UnregisterWavDevice("wav:devices-test"); }
    TempDir dir;
};

} // namespace

TEST_F(DevicesTest, ListEndsWithNullThenTheWavDevices)
{
    RegisterWavDevice("wav:devices-test", "", "");
    auto adm = CreateAudioDeviceModule();
    for (bool playout : {true, false}) {
        const int count = playout ? adm->PlayoutDevices() : adm->RecordingDevices();
        ASSERT_GE(count, 2);
        const int null = IndexOf(*adm, playout, "null");
        const int wav = IndexOf(*adm, playout, "wav:devices-test");
        EXPECT_GE(null, 0);
        EXPECT_GT(wav, null);
        std::string name, guid;
        ASSERT_TRUE(playout ? adm->PlayoutDeviceName(wav, name, guid) : adm->RecordingDeviceName(wav, name, guid));
        EXPECT_FALSE(guid.empty());
        EXPECT_FALSE(adm->PlayoutDeviceName(count, name, guid) && playout);
        EXPECT_FALSE(adm->RecordingDeviceName(-1, name, guid));
    }
    EXPECT_EQ(adm->SetPlayoutDevice(adm->PlayoutDevices()), -1);
    EXPECT_EQ(adm->SetRecordingDevice(-3), -1);

    // A module made after the device went no longer lists it.
    UnregisterWavDevice("wav:devices-test");
    EXPECT_EQ(IndexOf(*CreateAudioDeviceModule(), true, "wav:devices-test"), -1);
}

TEST_F(DevicesTest, DefaultDevicesStartWithoutASoundCard)
{
    auto adm = CreateAudioDeviceModule();
    for (int index : {-1, -2}) {
        ToneTransport transport;
        ASSERT_EQ(adm->SetPlayoutDevice(index), 0);
        ASSERT_EQ(adm->SetRecordingDevice(index), 0);
        ASSERT_EQ(adm->StartPlayout(transport), 0) << index;
        ASSERT_EQ(adm->StartRecording(transport), 0) << index;
        EXPECT_TRUE(adm->Playing());
        EXPECT_TRUE(adm->Recording());
        EXPECT_TRUE(
            TestThreads::WaitUntil([&] { return transport.playedBlocks >= 3 && transport.recordedBlocks >= 3; }));
        EXPECT_EQ(adm->StopPlayout(), 0);
        EXPECT_EQ(adm->StopRecording(), 0);
        EXPECT_FALSE(adm->Playing());
        EXPECT_FALSE(adm->Recording());
    }
}

TEST_F(DevicesTest, SystemDevicesComeFirstAndRunThroughPortAudio)
{
    // ALSA's null PCM as the system's default device, through the user's
    // ALSA configuration. It takes and gives blocks as fast as asked.
    std::ofstream(dir.Path() + "/.asoundrc") << "pcm.!default { type null }\n";
    ScopedEnv home("HOME", dir.Path().c_str());
    auto adm = CreateAudioDeviceModule();
    for (bool playout : {true, false}) {
        const int system = IndexOf(*adm, playout, "default");
        const int null = IndexOf(*adm, playout, "null");
        ASSERT_GE(system, 0);
        EXPECT_LT(system, null);
        for (int i = 0; i < null; ++i) {
            std::string name, guid;
            ASSERT_TRUE(playout ? adm->PlayoutDeviceName(i, name, guid) : adm->RecordingDeviceName(i, name, guid));
            EXPECT_EQ(guid.rfind("portaudio:", 0), 0u) << guid;
            if (i == system) {
                EXPECT_EQ(guid, "portaudio:ALSA:default");
            }
        }
    }

    // The defaults are that device: more blocks come than a 10 ms clock
    // could give, each a 10 ms block.
    CountingTransport transport;
    ASSERT_EQ(adm->SetPlayoutDevice(-1), 0);
    ASSERT_EQ(adm->SetRecordingDevice(-2), 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(adm->StartPlayout(transport), 0);
    ASSERT_EQ(adm->StartRecording(transport), 0);
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return transport.playedBlocks >= 300 && transport.recordedBlocks >= 300; }));
    const auto periods = (std::chrono::steady_clock::now() - started) / std::chrono::milliseconds(10);
    EXPECT_GT(transport.playedBlocks, periods + 1);
    EXPECT_GT(transport.recordedBlocks, periods + 1);
    EXPECT_EQ(adm->StopPlayout(), 0);
    EXPECT_EQ(adm->StopRecording(), 0);
    EXPECT_FALSE(adm->Playing());
    EXPECT_FALSE(adm->Recording());
    EXPECT_FALSE(transport.wrongSize);
    // Nothing is called once stopped.
    const int recorded = transport.recordedBlocks;
    EXPECT_EQ(adm->StartPlayout(transport), 0);
    EXPECT_EQ(adm->StopPlayout(), 0);
    EXPECT_EQ(transport.recordedBlocks, recorded);
}

TEST_F(DevicesTest, WavDevicePlaysItsFileAndWritesWhatItPlayed)
{
    const std::string in = dir.Path() + "/in.wav", out = dir.Path() + "/out.wav";
    std::string error;
    // 0.25 s of 1 kHz, captured in a loop.
    ASSERT_TRUE(WriteWavFile(in, MakeTone(kEngineRate, 1000, 250, 12000), error)) << error;
    RegisterWavDevice("wav:devices-test", in, out);
    auto adm = CreateAudioDeviceModule();
    ASSERT_EQ(adm->SetPlayoutDevice(IndexOf(*adm, true, "wav:devices-test")), 0);
    ASSERT_EQ(adm->SetRecordingDevice(IndexOf(*adm, false, "wav:devices-test")), 0);

    ToneTransport transport;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(adm->StartRecording(transport), 0);
    ASSERT_EQ(adm->StartPlayout(transport), 0);
    // Starting again changes nothing.
    ASSERT_EQ(adm->StartPlayout(transport), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return transport.playedBlocks >= 50 && transport.recordedBlocks >= 50; }));
    // Paced by the clock: 50 blocks never come sooner than 49 periods.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(490));
    EXPECT_EQ(adm->StopPlayout(), 0);
    EXPECT_EQ(adm->StopRecording(), 0);
    EXPECT_EQ(adm->StopPlayout(), 0);
    const int played = transport.playedBlocks;

    std::vector<int16_t> written;
    ASSERT_TRUE(ReadAudioFile(out, kFileFormatWavFile, written, error)) << error;
    EXPECT_EQ(written.size(), static_cast<size_t>(played) * kSamplesPer10Ms);
    ASSERT_GE(written.size(), 8000u);
    EXPECT_NEAR(ToneAmplitude(written.data(), 8000, kEngineRate, 500), 8200, 400);
    const std::vector<int16_t> recorded = transport.Recorded();
    ASSERT_GE(recorded.size(), 8000u);
    // Past the file's end too: it loops.
    EXPECT_NEAR(ToneAmplitude(recorded.data() + 4000, 4000, kEngineRate, 1000), 12000, 400);
    EXPECT_NEAR(ToneAmplitude(recorded.data(), 8000, kEngineRate, 1000), 12000, 400);
}

TEST_F(DevicesTest, StoppedFromItsOwnCallbackAndFileWrittenAtTheEnd)
{
    const std::string out = dir.Path() + "/self.wav";
    RegisterWavDevice("wav:devices-test", "", out);
    auto adm = CreateAudioDeviceModule();
    ASSERT_EQ(adm->SetPlayoutDevice(IndexOf(*adm, true, "wav:devices-test")), 0);
    ToneTransport transport;
    std::atomic<bool> stopped{false};
    transport.onPlayout = [&] {
        if (transport.playedBlocks == 5 && !stopped) {
            EXPECT_EQ(adm->StopPlayout(), 0);
            stopped = true;
        }
    };
    ASSERT_EQ(adm->StartPlayout(transport), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return stopped.load(); }));
    EXPECT_FALSE(adm->Playing());
    adm.reset();
    std::vector<int16_t> written;
    std::string error;
    ASSERT_TRUE(ReadAudioFile(out, kFileFormatWavFile, written, error)) << error;
    EXPECT_EQ(written.size(), 5 * kSamplesPer10Ms);
}

TEST_F(DevicesTest, UnreadableInputFailsToStart)
{
    RegisterWavDevice("wav:devices-test", dir.Path() + "/missing.wav", "");
    auto adm = CreateAudioDeviceModule();
    ASSERT_EQ(adm->SetRecordingDevice(IndexOf(*adm, false, "wav:devices-test")), 0);
    ToneTransport transport;
    EXPECT_EQ(adm->StartRecording(transport), -1);
    EXPECT_FALSE(adm->Recording());
    // The null device captures silence.
    ASSERT_EQ(adm->SetRecordingDevice(IndexOf(*adm, false, "null")), 0);
    ASSERT_EQ(adm->StartRecording(transport), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return transport.recordedBlocks >= 3; }));
    EXPECT_EQ(adm->StopRecording(), 0);
    for (int16_t s : transport.Recorded())
        ASSERT_EQ(s, 0);
}

// The WAV device's clock starts when the file is opened: a thread started
// after its origin runs the blocks it is behind at once, never one early.
TEST(PacedThreadTest, AThreadStartedAfterItsOriginCatchesUpAtOnce)
{
    using Clock = std::chrono::steady_clock;
    std::mutex lock;
    std::vector<Clock::time_point> ran;
    const Clock::time_point origin = Clock::now() - std::chrono::milliseconds(100);
    PacedThread clock;
    ASSERT_TRUE(clock.Start(
        "pace-test",
        [&] {
            std::lock_guard<std::mutex> hold(lock);
            ran.push_back(Clock::now());
        },
        origin));
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        std::lock_guard<std::mutex> hold(lock);
        return ran.size() >= 12;
    }));
    clock.Stop();
    // Blocks 0 to 9 were due before the start: they ran back to back,
    // far quicker than the 90 ms their pace would take.
    EXPECT_LT(ran[9] - ran[0], std::chrono::milliseconds(60));
    for (size_t k = 0; k < ran.size(); ++k)
        EXPECT_GE(ran[k], origin + std::chrono::milliseconds(10 * k)) << k;
}

// A stop wakes a thread waiting for its next block: it ends long before
// that block's time (here 1 s away).
TEST(PacedThreadTest, StopWakesTheThreadBeforeItsNextBlock)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<int> blocks{0};
    PacedThread clock;
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(clock.Start(
        "pace-test", [&] { ++blocks; }, Clock::time_point(), std::chrono::seconds(1)));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return blocks >= 1; }));
    ASSERT_TRUE(clock.Stop());
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(blocks, 1);
}

// The WAV device hands over its file in 20 ms frames at each frame's start:
// the second 10 ms block of a frame comes before its own time, so a 20 ms
// packet is complete at once. Told by the median over 20 frames, so that a
// late wake-up on a loaded machine does not decide.
TEST_F(DevicesTest, WavDeviceHandsOverEachFrameAtItsStart)
{
    using Clock = std::chrono::steady_clock;
    const std::string in = dir.Path() + "/in.wav";
    std::string error;
    ASSERT_TRUE(WriteWavFile(in, MakeTone(kEngineRate, 1000, 250, 12000), error)) << error;
    RegisterWavDevice("wav:devices-test", in, "");
    auto adm = CreateAudioDeviceModule();
    ASSERT_EQ(adm->SetRecordingDevice(IndexOf(*adm, false, "wav:devices-test")), 0);
    struct TimingTransport : AudioTransport {
        void RecordedData(const int16_t*, size_t) override
        {
            std::lock_guard<std::mutex> hold(lock);
            arrivals.push_back(Clock::now());
        }
        void NeedPlayoutData(int16_t*, size_t) override {}
        std::mutex lock;
        std::vector<Clock::time_point> arrivals;
    } transport;
    // The file's clock starts after this.
    const Clock::time_point before = Clock::now();
    ASSERT_EQ(adm->StartRecording(transport), 0);
    constexpr size_t kFrames = 20;
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        std::lock_guard<std::mutex> hold(transport.lock);
        return transport.arrivals.size() >= 2 * kFrames;
    }));
    EXPECT_EQ(adm->StopRecording(), 0);
    std::vector<Clock::duration> early;
    for (size_t j = 0; j < kFrames; ++j)
        early.push_back(before + std::chrono::milliseconds(10 * (2 * j + 1)) - transport.arrivals[2 * j + 1]);
    std::nth_element(early.begin(), early.begin() + kFrames / 2, early.end());
    EXPECT_GT(early[kFrames / 2], std::chrono::milliseconds(5));
}

// A WAV file shorter than a 10 ms block (5 ms of 1 kHz, whole periods)
// repeats within each block: the tone is there all through, never half a
// block of it and then silence.
TEST_F(DevicesTest, AWavFileShorterThanABlockRepeatsWithinIt)
{
    const std::string in = dir.Path() + "/short.wav";
    std::string error;
    ASSERT_TRUE(WriteWavFile(in, MakeTone(kEngineRate, 1000, 5, 12000), error)) << error;
    RegisterWavDevice("wav:devices-test", in, "");
    auto adm = CreateAudioDeviceModule();
    ASSERT_EQ(adm->SetRecordingDevice(IndexOf(*adm, false, "wav:devices-test")), 0);
    ToneTransport transport;
    ASSERT_EQ(adm->StartRecording(transport), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return transport.recordedBlocks >= 10; }));
    EXPECT_EQ(adm->StopRecording(), 0);
    const std::vector<int16_t> recorded = transport.Recorded();
    ASSERT_GE(recorded.size(), 10 * kSamplesPer10Ms);
    for (size_t block = 0; block < 10; ++block) {
        const int16_t* samples = recorded.data() + block * kSamplesPer10Ms;
        EXPECT_NEAR(ToneAmplitude(samples, kSamplesPer10Ms / 2, kEngineRate, 1000), 12000, 600) << block;
        EXPECT_NEAR(ToneAmplitude(samples + kSamplesPer10Ms / 2, kSamplesPer10Ms / 2, kEngineRate, 1000), 12000, 600)
            << block;
    }
}
