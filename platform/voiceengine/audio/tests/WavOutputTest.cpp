// What a WAV playout device leaves in its file while it plays and after:
// a valid WAV at any time (also to a reader racing its writes), holding
// every block once it stopped; two
// engines' devices naming one file mix into it, a side a second behind
// at the window's start; five minutes of playout
// hold no more memory than the first second (the kit's counting operator
// new).
#include "voiceengine/audio/WavOutput.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"

#include "testing/TempDir.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "testing/heap_count/HeapCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace qvoe;
using TestAudio::ToneFraction;

namespace {

constexpr double kHeardDb = -30.0;

// Plays one tone, counting the blocks.
class OutputToneTransport : public AudioTransport {
public:
    explicit OutputToneTransport(float hz) : m_tone(kEngineRate, hz, 0, 12) {}
    void RecordedData(const int16_t*, size_t) override {}
    void NeedPlayoutData(int16_t* samples, size_t count) override
    {
        m_tone.Generate(samples, count, false);
        ++played;
    }
    std::atomic<int> played{0};

private:
    ToneGenerator m_tone;
};

class WavOutputTest : public ::testing::Test {
protected:
    void TearDown() override { UnregisterWavDevice("wav:output-test"); }
    // A new module (as a new engine makes) playing into the test's file.
    std::unique_ptr<AudioDeviceModule> Module()
    {
        auto adm = CreateAudioDeviceModule();
        for (int i = 0; i < adm->PlayoutDevices(); ++i) {
            std::string name, guid;
            if (adm->PlayoutDeviceName(i, name, guid) && name == "wav:output-test")
                EXPECT_EQ(adm->SetPlayoutDevice(i), 0);
        }
        return adm;
    }
    std::vector<int16_t> Heard()
    {
        std::vector<int16_t> samples;
        std::string error;
        EXPECT_TRUE(ReadAudioFile(path, kFileFormatWavFile, samples, error)) << error;
        return samples;
    }
    static size_t Blocks(const std::vector<int16_t>& samples) { return samples.size() / kSamplesPer10Ms; }

    TempDir dir;
    const std::string path = dir.Path() + "/heard.wav";
};

} // namespace

TEST_F(WavOutputTest, TheFileIsValidWhilePlayingAndCompleteOnceStopped)
{
    RegisterWavDevice("wav:output-test", "", path);
    auto adm = Module();
    OutputToneTransport tone(500);
    ASSERT_EQ(adm->StartPlayout(tone), 0);
    // From its start and while it plays, the file reads as a WAV holding
    // what was played, but for the last 100 ms at most.
    Heard();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return tone.played >= 60; }));
    const int before = tone.played;
    const std::vector<int16_t> playing = Heard();
    const int after = tone.played;
    EXPECT_GE(Blocks(playing) + 10, size_t(before));
    EXPECT_LE(Blocks(playing), size_t(after));
    EXPECT_GE(ToneFraction(playing, kEngineRate, 500, kHeardDb), 0.99);

    EXPECT_EQ(adm->StopPlayout(), 0);
    const std::vector<int16_t> stopped = Heard();
    EXPECT_EQ(Blocks(stopped), size_t(tone.played.load()));
    EXPECT_GE(ToneFraction(stopped, kEngineRate, 500, kHeardDb), 0.99);

    // The next playout's file starts anew.
    OutputToneTransport next(1500);
    ASSERT_EQ(adm->StartPlayout(next), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return next.played >= 3; }));
    EXPECT_EQ(adm->StopPlayout(), 0);
    const std::vector<int16_t> again = Heard();
    EXPECT_EQ(Blocks(again), size_t(next.played.load()));
    EXPECT_GE(ToneFraction(again, kEngineRate, 1500, kHeardDb), 0.99);
}

// A ringer and a loudspeaker on one file: the second joins the first at
// the time it reached, both heard together while both play.
TEST_F(WavOutputTest, TwoEnginesOnOneFileAreMixed)
{
    RegisterWavDevice("wav:output-test", "", path);
    auto ringer = Module();
    auto speaker = Module();
    OutputToneTransport ring(500), call(1500);
    ASSERT_EQ(ringer->StartPlayout(ring), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ring.played >= 40; }));
    ASSERT_EQ(speaker->StartPlayout(call), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return call.played >= 40; }));
    EXPECT_EQ(ringer->StopPlayout(), 0);
    // Only the ringer's lead was its alone; the file's length is the
    // time played, not the sum of both.
    const int ringOnly = ring.played - call.played;
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return call.played >= 80; }));
    EXPECT_EQ(speaker->StopPlayout(), 0);

    const std::vector<int16_t> heard = Heard();
    // Sides paced by their own clocks meet within a few blocks (more on a
    // loaded machine): each part is judged away from its ends.
    constexpr int kMeetMs = 100;
    const int ringOnlyMs = 10 * ringOnly;
    const int bothMs = 10 * (ring.played - ringOnly);
    EXPECT_NEAR(double(Blocks(heard)), double(ringOnly + call.played), kMeetMs / 10);
    EXPECT_GE(ToneFraction(heard, kEngineRate, 500, kHeardDb, 0, ringOnlyMs - kMeetMs), 0.99);
    EXPECT_EQ(ToneFraction(heard, kEngineRate, 1500, kHeardDb, 0, ringOnlyMs - kMeetMs), 0.0);
    for (const double hz : {500.0, 1500.0})
        EXPECT_GE(ToneFraction(heard, kEngineRate, hz, kHeardDb, ringOnlyMs + kMeetMs, ringOnlyMs + bothMs - kMeetMs),
                  0.99)
            << hz;
    EXPECT_GE(ToneFraction(heard, kEngineRate, 1500, kHeardDb, ringOnlyMs + bothMs + kMeetMs), 0.99);
}

// A side that stalled while another played on for more than the window
// (a second) goes on at the window's start: its blocks are mixed in at
// the earliest time still held, not written outside the window.
TEST_F(WavOutputTest, ASideMoreThanASecondBehindGoesOnAtTheWindowsStart)
{
    std::string error;
    std::unique_ptr<WavOutput> ahead = WavOutput::Open(path, error);
    ASSERT_NE(ahead, nullptr) << error;
    std::unique_ptr<WavOutput> behind = WavOutput::Open(path, error);
    ASSERT_NE(behind, nullptr) << error;
    ToneGenerator low(kEngineRate, 500, 0, 12), high(kEngineRate, 1500, 0, 12);
    int16_t block[kSamplesPer10Ms];
    for (int i = 0; i < 150; ++i) {
        low.Generate(block, kSamplesPer10Ms, false);
        ASSERT_TRUE(ahead->Write(block));
    }
    // 1.5 s played ahead, the window holds the last second: from 500 ms.
    for (int i = 0; i < 20; ++i) {
        high.Generate(block, kSamplesPer10Ms, false);
        ASSERT_TRUE(behind->Write(block));
    }
    ASSERT_TRUE(ahead->Close());
    ASSERT_TRUE(behind->Close());
    const std::vector<int16_t> heard = Heard();
    EXPECT_EQ(Blocks(heard), 150u);
    EXPECT_GE(ToneFraction(heard, kEngineRate, 500, kHeardDb), 0.99);
    EXPECT_GE(ToneFraction(heard, kEngineRate, 1500, kHeardDb, 520, 680), 0.99);
    EXPECT_EQ(ToneFraction(heard, kEngineRate, 1500, kHeardDb, 0, 480), 0.0);
    EXPECT_EQ(ToneFraction(heard, kEngineRate, 1500, kHeardDb, 720), 0.0);
}

// Five minutes of blocks written as fast as they come: the memory held is
// the writer's fixed window, whatever the length; the file mid-way holds
// all but the last 100 ms, and all of it once closed.
TEST_F(WavOutputTest, FiveMinutesHoldNoMoreMemoryThanTheFirstSecond)
{
    constexpr int kBlocks = 5 * 60 * 100;
    ToneGenerator generator(kEngineRate, 500, 0, 12);
    int16_t block[kSamplesPer10Ms];
    const size_t held = TestHeap::Held();
    TestHeap::ResetPeak();
    std::string error;
    std::unique_ptr<WavOutput> output = WavOutput::Open(path, error);
    ASSERT_NE(output, nullptr) << error;
    size_t firstSecond = 0;
    for (int i = 0; i < kBlocks; ++i) {
        generator.Generate(block, kSamplesPer10Ms, false);
        ASSERT_TRUE(output->Write(block));
        if (i == 100)
            firstSecond = TestHeap::Peak() - held;
        if (i == kBlocks / 2) {
            {
                const std::vector<int16_t> midway = Heard();
                EXPECT_GE(Blocks(midway) + 10, size_t(i + 1));
                EXPECT_GE(ToneFraction(midway, kEngineRate, 500, kHeardDb), 0.99);
            }
            // What the test itself read is not the writer's.
            TestHeap::ResetPeak();
        }
    }
    EXPECT_LE(TestHeap::Peak() - held, firstSecond);
    EXPECT_LT(firstSecond, size_t(256) << 10);
    ASSERT_TRUE(output->Close());
    const std::vector<int16_t> closed = Heard();
    EXPECT_EQ(Blocks(closed), size_t(kBlocks));
    EXPECT_GE(ToneFraction(closed, kEngineRate, 500, kHeardDb), 0.99);
}

// A reader racing a writer that writes as fast as it can: every read
// finds a valid file, though the file grows between its size and its
// header being read.
TEST_F(WavOutputTest, AFileReadWhileItGrowsIsValid)
{
    std::string error;
    std::unique_ptr<WavOutput> output = WavOutput::Open(path, error);
    ASSERT_NE(output, nullptr) << error;
    // The writer goes on until the reader has read the file a number of
    // times, at most half a second of sound ahead of the reads, however
    // the two threads are scheduled.
    constexpr int kReads = 20;
    constexpr int kBlocksPerRead = 50;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread writer([&] {
        int16_t block[kSamplesPer10Ms] = {};
        for (int i = 0; !done && reads < kReads; ++i) {
            while (!done && i >= (reads + 1) * kBlocksPerRead)
                std::this_thread::yield();
            output->Write(block);
        }
        done = true;
    });
    for (; !done; ++reads) {
        std::vector<int16_t> samples;
        if (!ReadAudioFile(path, kFileFormatWavFile, samples, error)) {
            ADD_FAILURE() << "read " << reads << ": " << error;
            break;
        }
    }
    done = true;
    writer.join();
    EXPECT_GE(reads, kReads);
    EXPECT_TRUE(output->Close());
}

// A file that cannot be made fails the device's start, with the reason
// in the log, instead of losing the playout at its end.
TEST_F(WavOutputTest, AnOutputThatCannotBeCreatedFailsToStart)
{
    RegisterWavDevice("wav:output-test", "", dir.Path() + "/missing/heard.wav");
    auto adm = Module();
    OutputToneTransport tone(500);
    EXPECT_EQ(adm->StartPlayout(tone), -1);
    EXPECT_FALSE(adm->Playing());
}
