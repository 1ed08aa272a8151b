// The adaptor's alerts, tones, DTMF feedback and sound files: the table
// lookups, the choice of players, and what the WAV devices played, judged
// by the frequencies and cadence found in their output.
#include "media/wrtc/SoundTables.h"
#include "media/wrtc/WRTCErrors.h"
#include "media/wrtc/tests/AdaptorOnWavDevices.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace WEQMedia;
using adaptortest::AdaptorOnWavDevices;

namespace {

constexpr int kSoundRate = qvoe::kEngineRate;
// The files hold each sine at -16 dBFS.
constexpr double kSoundSineDb = -16.0;
// The limit lies 24 dB under a file's sine, so the ringer test's sound, played about 12 dB down,
// still counts as heard.
constexpr double kSoundHeardDb = -40.0;
// Two windows, 40 ms. LevelWithin cuts this much from both ends of a stretch, and the cadence
// checks allow it as error, because SoundRuns finds an edge only to the nearest window.
constexpr int kSoundEdgeMs = 2 * TestAudio::kToneWindowMs;

// The enumerators are the device indexes passed to WideDeviceName and Played. The digits take 4 to
// 15, one device each, which makes sixteen in all; a new device must go before kFirstDigitOut or
// the digits' range shifts onto it.
enum SoundDevice { kRingBackOut, kBusyOut, kRingerOut, kToneOut, kFirstDigitOut, kSoundDevices = kFirstDigitOut + 12 };

// A stretch of 20 ms windows that were not silent.
struct SHeard {
    // Counted from the first sample the device played, in steps of one window.
    int fromMs;
    int lengthMs;
};

// Joins neighbouring loud windows into stretches. With windows heard at 40, 60 and 80 ms and
// silence at 100, the result is one stretch {40, 60}. An incomplete window at the end is ignored,
// and input shorter than one window gives no stretches.
std::vector<SHeard> SoundRuns(const std::vector<int16_t>& samples)
{
    std::vector<SHeard> runs;
    const size_t window = kSoundRate * TestAudio::kToneWindowMs / 1000;
    bool inRun = false;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        const bool heard = TestAudio::SignalLevelDb(samples.data() + at, window) > kSoundHeardDb;
        const int ms = static_cast<int>(at * 1000 / kSoundRate);
        // The stretch opens with length 0 and the same window then extends it, so a stretch one
        // window long ends up as 20 ms, not 0.
        if (heard && !inRun)
            runs.push_back({ms, 0});
        if (heard)
            runs.back().lengthMs = ms + TestAudio::kToneWindowMs - runs.back().fromMs;
        // One silent window is enough to close a stretch; the tests that expect exactly one
        // stretch rely on this to notice a gap.
        inRun = heard;
    }
    return runs;
}

// The level of each frequency over the middle of a heard stretch.
double LevelWithin(const std::vector<int16_t>& samples, const SHeard& run, double frequency)
{
    // A stretch from 100 ms lasting 500 is measured from 140 to 560 ms, away from its partly
    // filled edge windows. The stretch must be longer than 80 ms, since to - from is unsigned.
    const size_t from = static_cast<size_t>(run.fromMs + kSoundEdgeMs) * kSoundRate / 1000;
    const size_t to = static_cast<size_t>(run.fromMs + run.lengthMs - kSoundEdgeMs) * kSoundRate / 1000;
    return TestAudio::ToneLevelDb(samples.data() + from, to - from, kSoundRate, frequency);
}

// The frequencies sound at the files' level, and each of the others (of
// the same family of tones) at least 15 dB lower.
void ExpectFrequencies(const std::vector<int16_t>& samples, const SHeard& run, const std::vector<double>& present,
                       const std::vector<double>& absent, const std::string& what)
{
    for (const double f : present) {
        const double level = LevelWithin(samples, run, f);
        EXPECT_NEAR(level, kSoundSineDb, 2.0) << what << " " << f << " Hz";
        // The limit follows the level just measured, not the nominal one: a tone found at -17 dB
        // requires the others to stay under -32.
        for (const double other : absent)
            EXPECT_LT(LevelWithin(samples, run, other), level - 15.0) << what << " " << other << " Hz";
    }
}

// Gives each test an adaptor on sixteen WAV output devices. PlayOn selects a device, starts a
// sound, waits and stops it, and the recording it returns goes through SoundRuns and
// ExpectFrequencies.
class AudioSoundsTest : public ::testing::Test {
protected:
    AudioSoundsTest() : m_wav(kSoundDevices), m_adaptor(*m_wav.adaptor) {}

    // The output level of the tone's player as the engine measures it.
    unsigned OutputLevel(uint32_t toneId)
    {
        unsigned level = 0;
        // FindSound's result is used unchecked, so toneId must be an id that a Play call returned,
        // not 0.
        GetInterface<qvoe::VoEVolumeControl>()->GetSpeechOutputLevel(m_adaptor.FindSound(toneId)->GetChannelId(),
                                                                     level);
        return level;
    }
    // Waits until the continuous tone has sounded and fallen silent `cycles`
    // times.
    void WaitForCycles(uint32_t toneId, int cycles)
    {
        for (int i = 0; i < cycles; ++i) {
            // Sound has to be awaited before silence: the level is also 0 before the tone starts,
            // and that would pass for a finished cycle.
            ASSERT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(toneId) > 0; }));
            ASSERT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(toneId) == 0; }));
        }
    }
    // Plays through device `out` with `play`, waits with `wait`, stops and
    // returns what the device played.
    template <class Play, class Wait>
    std::vector<int16_t> PlayOn(int out, Play play, Wait wait)
    {
        EXPECT_TRUE(m_adaptor.SetPlaybackDeviceName(AdaptorOnWavDevices::WideDeviceName(out)));
        const uint32_t toneId = play();
        EXPECT_NE(toneId, 0u);
        // With nothing started there is nothing to wait for or stop. The empty result yields no
        // stretches, so the caller's own check on their number fails too.
        if (toneId == 0)
            return {};
        // A failed ASSERT inside the wait leaves only that lambda, so the sound is still stopped
        // below.
        wait(toneId);
        EXPECT_EQ(m_adaptor.StopPlay(toneId, false), 0);
        return m_wav.Played(out);
    }

    AdaptorOnWavDevices m_wav;
    CWRTCAudioAdaptor& m_adaptor;
};

} // namespace

TEST(SoundTablesTest, EntriesAndTheirGaps)
{
    // One list covers all three lookups, with entries at both ends of each table, gaps within it
    // and indexes outside it.
    const struct {
        const char* (*lookup)(int);
        int index;
        const char* file;
    } cases[] = {
        {AlertSoundFile, 0, "ringinside.wav"}, {AlertSoundFile, 7, "ringmanual.wav"},
        {AlertSoundFile, 8, nullptr},          {AlertSoundFile, 9, "incoming_im.wav"},
        {AlertSoundFile, 13, nullptr},         {AlertSoundFile, 14, nullptr},
        {AlertSoundFile, -1, nullptr},         {ToneSoundFile, 0, "reorder.wav"},
        {ToneSoundFile, 4, nullptr},           {ToneSoundFile, 5, "ringback.wav"},
        {ToneSoundFile, 11, "pushtone.wav"},   {ToneSoundFile, 12, nullptr},
        {ToneSoundFile, 16, nullptr},          {DtmfSoundFile, 0, nullptr},
        {DtmfSoundFile, 1, "ringinside.wav"},  {DtmfSoundFile, 6, nullptr},
        {DtmfSoundFile, 12, "busy.wav"},       {DtmfSoundFile, 22, nullptr},
        {DtmfSoundFile, 23, "dtmf0.wav"},      {DtmfSoundFile, 33, "dtmfstar.wav"},
        {DtmfSoundFile, 34, "dtmfpound.wav"},  {DtmfSoundFile, 35, nullptr},
        {DtmfSoundFile, 39, nullptr},
    };
    for (const auto& c : cases) {
        const char* file = c.lookup(c.index);
        // Null becomes "none" before comparing, because a std::string cannot be built from a null
        // pointer; the texts are compared, not the pointers.
        EXPECT_EQ(std::string(file ? file : "none"), std::string(c.file ? c.file : "none")) << c.index;
    }
    // The event is the tone code less 23: 23 gives 0 and 34 gives 11. Codes 22 and 35 lie just
    // outside the range and give -1.
    const struct {
        int code;
        int event;
    } events[] = {{22, -1}, {23, 0}, {32, 9}, {33, 10}, {34, 11}, {35, -1}};
    for (const auto& e : events)
        EXPECT_EQ(DtmfTelephoneEvent(e.code), e.event) << e.code;
}

TEST_F(AudioSoundsTest, UnsupportedRequestsPlayNothing)
{
    LogCapture log;
    // Alerts 8 and 14, tones 4 and 16 and digits 0 and 39 are the null entries of the lookup test
    // above; a refused request returns the id 0.
    EXPECT_EQ(m_adaptor.PlayAlertAdvanced(8, false, 9, 4), 0u);
    EXPECT_EQ(m_adaptor.PlayAlertAdvanced(14, false, 9, 4), 0u);
    EXPECT_TRUE(log.Contains("The alert is not supported, skipping ..."));
    EXPECT_EQ(m_adaptor.PlayTone(4, true), 0u);
    EXPECT_EQ(m_adaptor.PlayTone(16, true), 0u);
    EXPECT_TRUE(log.Contains("The tone is not supported, skipping ..."));
    EXPECT_EQ(m_adaptor.PlayDTMF(0, 150), 0u);
    EXPECT_EQ(m_adaptor.PlayDTMF(39, 150), 0u);
    EXPECT_TRUE(log.Contains("The DTMF tone is not supported, skipping ..."));
    // Only the first two flags set, the others clear and -1 are served.
    const std::string busy = TestTree::BuildPath(QELTO_SOUNDS_ROOT "/share/busy.wav");
    const Utils::CStringW path(std::wstring(busy.begin(), busy.end()).c_str());
    // Each of the four requests departs from the served one in a single argument: the second flag
    // clear, the third set, the last number 0, and the first flag clear.
    EXPECT_EQ(m_adaptor.PlayAudio(path, true, false, false, false, true, -1), 0u);
    EXPECT_EQ(m_adaptor.PlayAudio(path, true, true, true, false, true, -1), 0u);
    EXPECT_EQ(m_adaptor.PlayAudio(path, true, true, false, false, true, 0), 0u);
    EXPECT_EQ(m_adaptor.PlayAudioFromPath(path, false, true, false, false, true, -1), 0u);
    EXPECT_TRUE(log.Contains("WEQMedia::CWRTCAudioAdaptor::PlayAudio: Not supported"));
    EXPECT_EQ(m_adaptor.PlayFeedbackTone(1, 2, 3), 0);
    EXPECT_EQ(m_adaptor.PlayMessageWaitingTone(1, 2), 0);
    // Unknown tone ids.
    EXPECT_EQ(m_adaptor.StopPlay(987654, false), 1);
    EXPECT_FALSE(m_adaptor.IsPlaying(987654));
    EXPECT_TRUE(log.Contains("Cannot locate the Tone 987654"));
}

// An id names the player, not the sound. Two alerts running together therefore get different ids,
// while alert 9, started after the first was stopped, gets the first one's id again.
TEST_F(AudioSoundsTest, BusyPlayersAreNotReused)
{
    ASSERT_TRUE(m_adaptor.SetPlaybackDeviceName(L"null"));
    const uint32_t first = m_adaptor.PlayAlertAdvanced(2, true, 9, 4);
    const uint32_t second = m_adaptor.PlayAlertAdvanced(2, true, 9, 4);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(m_adaptor.IsPlaying(first));
    EXPECT_TRUE(m_adaptor.IsPlaying(second));
    EXPECT_EQ(m_adaptor.StopPlay(first, false), 0);
    EXPECT_FALSE(m_adaptor.IsPlaying(first));
    // The stopped player serves the next sound.
    EXPECT_EQ(m_adaptor.PlayAlertAdvanced(9, false, 0, 0), first);
    EXPECT_EQ(m_adaptor.StopPlay(first, false), 0);
    EXPECT_EQ(m_adaptor.StopPlay(second, false), 0);
}

TEST_F(AudioSoundsTest, RingBackPlaysItsCadence)
{
    // One whole cycle, until the next one begins.
    const std::vector<int16_t> played = PlayOn(
        kRingBackOut, [&] { return m_adaptor.PlayTone(5, true); },
        [&](uint32_t id) {
            // This returns when the first burst falls silent. Waiting on for the next burst puts
            // the whole pause into the recording.
            WaitForCycles(id, 1);
            ASSERT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(id) > 0; }));
        });
    const std::vector<SHeard> runs = SoundRuns(played);
    ASSERT_FALSE(runs.empty());
    EXPECT_NEAR(runs[0].lengthMs, 2000, kSoundEdgeMs);
    // 350 and 620 Hz belong to the dial and busy tones, so their absence tells that the
    // ring-back's own file was played.
    ExpectFrequencies(played, runs[0], {440.0, 480.0}, {350.0, 620.0}, "ring-back");
    // Four seconds of silence follow.
    const int playedMs = static_cast<int>(played.size() * 1000 / kSoundRate);
    // The stop may come before the second burst fills a window loud enough to count; the end of
    // the recording then marks the end of the silence.
    const int silentUntil = runs.size() > 1 ? runs[1].fromMs : playedMs;
    // Measured from start to start: 2000 ms of sound and 4000 of silence.
    EXPECT_NEAR(silentUntil - runs[0].fromMs, 6000, kSoundEdgeMs);
}

TEST_F(AudioSoundsTest, BusyPlaysItsCadence)
{
    const std::vector<int16_t> played = PlayOn(
        kBusyOut, [&] { return m_adaptor.PlayTone(2, true); }, [&](uint32_t id) { WaitForCycles(id, 2); });
    const std::vector<SHeard> runs = SoundRuns(played);
    // At least two, not exactly two, since a third burst may begin before the stop takes effect.
    // The check is fatal because the code below indexes both.
    ASSERT_GE(runs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(runs[i].lengthMs, 500, kSoundEdgeMs) << i;
        ExpectFrequencies(played, runs[i], {480.0, 620.0}, {350.0, 440.0}, "busy");
    }
    // 500 ms of sound and 500 of silence lie between the two starts.
    EXPECT_NEAR(runs[1].fromMs - runs[0].fromMs, 1000, kSoundEdgeMs);
}

TEST_F(AudioSoundsTest, EachDigitPlaysItsPairForAtMostTheDuration)
{
    const std::vector<double> rows = {697.0, 770.0, 852.0, 941.0};
    const std::vector<double> columns = {1209.0, 1336.0, 1477.0};
    // Tone codes 23..34: 0..9, star, pound.
    const int digitRow[] = {3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3};
    // Read together with digitRow: digit 5 has row 1 and column 1, so 770 with 1336 Hz; pound, at
    // index 11, has row 3 and column 2, so 941 with 1477 Hz.
    const int digitColumn[] = {1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 2};
    for (int digit = 0; digit < 12; ++digit) {
        const int code = 23 + digit;
        // Each digit has its own device, so its recording holds nothing else. The wait is for the
        // digit to end by itself; PlayOn's stop then finds it finished and must still return 0.
        const std::vector<int16_t> played = PlayOn(
            kFirstDigitOut + digit, [&] { return m_adaptor.PlayDTMF(code, 150); },
            [&](uint32_t id) { ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_adaptor.IsPlaying(id); })); });
        const double row = rows[static_cast<size_t>(digitRow[digit])];
        const double column = columns[static_cast<size_t>(digitColumn[digit])];
        const std::vector<SHeard> runs = SoundRuns(played);
        ASSERT_EQ(runs.size(), 1u) << code;
        // The file lasts 500 ms; the duration cuts it at 150.
        EXPECT_LE(runs[0].lengthMs, 150 + kSoundEdgeMs) << code;
        EXPECT_GE(runs[0].lengthMs, 150 - kSoundEdgeMs) << code;
        // The exact comparison of doubles below works because row and column are copies of
        // elements of these same lists.
        std::vector<double> otherRows, otherColumns;
        for (const double f : rows)
            if (f != row)
                otherRows.push_back(f);
        for (const double f : columns)
            if (f != column)
                otherColumns.push_back(f);
        // The row and the column are judged apart, each against its own family; in one call the
        // digit's other tone would have to be left out by hand.
        ExpectFrequencies(played, runs[0], {row}, otherRows, "code " + std::to_string(code));
        ExpectFrequencies(played, runs[0], {column}, otherColumns, "code " + std::to_string(code));
    }
}

TEST_F(AudioSoundsTest, ANewToneReplacesTheRunningOne)
{
    ASSERT_TRUE(m_adaptor.SetPlaybackDeviceName(AdaptorOnWavDevices::WideDeviceName(kToneOut)));
    const uint32_t ringBack = m_adaptor.PlayTone(5, true);
    ASSERT_NE(ringBack, 0u);
    // The ring-back must be audible before it is replaced, or the recording could not show the
    // change from one tone to the other.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(ringBack) > 0; }));
    // The dial tone's file once (one second).
    const uint32_t dialTone = m_adaptor.PlayTone(3, false);
    // The ring-back's player was stopped, so it plays the dial tone.
    EXPECT_EQ(dialTone, ringBack);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_adaptor.IsPlaying(dialTone); }));
    EXPECT_EQ(m_adaptor.StopPlay(dialTone, false), 0);
    const std::vector<int16_t> played = m_wav.Played(kToneOut);
    // One stretch of sound: the ring-back, then at once the dial tone,
    // and no ring-back under it.
    const std::vector<SHeard> runs = SoundRuns(played);
    // A single silent window between the tones would make two stretches, so this also checks that
    // the change leaves no gap.
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_GE(runs[0].lengthMs, 1000 - kSoundEdgeMs);
    // The last 900 ms of the stretch lie within the one-second dial tone. For a stretch from 60 ms
    // lasting 1500, this begins at 660, past the ring-back.
    const SHeard dial = {runs[0].fromMs + runs[0].lengthMs - 900, 900};
    ExpectFrequencies(played, dial, {350.0, 440.0}, {480.0, 620.0}, "dial tone");
}

TEST_F(AudioSoundsTest, RingsNeedTheSeparateRingerAndUseItsVolume)
{
    ASSERT_TRUE(m_adaptor.SetRingerDeviceName(L"null", false));
    EXPECT_EQ(m_adaptor.PlayAlertAdvanced(0, true, 9, 4), 0u);
    EXPECT_EQ(m_adaptor.PlayAlertAdvanced(1, true, 9, 4), 0u);

    ASSERT_TRUE(m_adaptor.SetRingerDeviceName(AdaptorOnWavDevices::WideDeviceName(kRingerOut), true));
    // A quarter of full volume: 12 dB down.
    m_adaptor.SetRingerVolume(64);
    const uint32_t ring = m_adaptor.PlayAlertAdvanced(0, true, 9, 4);
    ASSERT_NE(ring, 0u);
    auto ringerSound = m_adaptor.FindSound(ring);
    ASSERT_TRUE(ringerSound);
    EXPECT_NE(ringerSound->GetEngine(), GetVoiceEngine());
    // Heard on the ringer's device, not on the call engine's.
    unsigned level = 0;
    // The ringer plays on an engine of its own, so its level is asked from that engine and not
    // through OutputLevel.
    auto volume = GetInterface<qvoe::VoEVolumeControl>(ringerSound->GetEngine());
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        volume->GetSpeechOutputLevel(ringerSound->GetChannelId(), level);
        return level > 0;
    }));
    // Sound followed by silence means one whole burst was played; stopping now keeps the next one
    // out of the recording.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        volume->GetSpeechOutputLevel(ringerSound->GetChannelId(), level);
        return level == 0;
    }));
    EXPECT_EQ(m_adaptor.StopPlay(ring, true), 0);
    const std::vector<int16_t> played = m_wav.Played(kRingerOut);
    const std::vector<SHeard> runs = SoundRuns(played);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].lengthMs, 1000, kSoundEdgeMs);
    // 20 * log10(64 / 255) is about -12 dB, so the 660 Hz sine is expected near -28 dB.
    EXPECT_NEAR(LevelWithin(played, runs[0], 660.0), kSoundSineDb + 20.0 * std::log10(64.0 / 255.0), 2.0);
}

TEST_F(AudioSoundsTest, SupportedPlayRequestLoopsTheFile)
{
    ASSERT_TRUE(m_adaptor.SetPlaybackDeviceName(L"null"));
    // The fifth argument is the loop flag, the only difference between the two requests.
    const uint32_t id = m_adaptor.PlayAudio(L"buttonclick.wav", true, true, false, false, true, -1);
    ASSERT_NE(id, 0u);
    const uint32_t once = m_adaptor.PlayAudio(L"buttonclick.wav", true, true, false, false, false, -1);
    ASSERT_NE(once, 0u);
    // The 30 ms click played once ends; the looping one does not.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_adaptor.IsPlaying(once); }));
    // The looping click was started first, so had it been played once it would be expected to have
    // ended by now as well.
    EXPECT_TRUE(m_adaptor.IsPlaying(id));
    EXPECT_EQ(m_adaptor.StopPlay(id, false), 0);
    EXPECT_EQ(m_adaptor.StopPlay(once, false), 0);
}

TEST_F(AudioSoundsTest, ARecordedGreetingPlaysAsTheMicrophone)
{
    ASSERT_TRUE(m_adaptor.SetMicrophoneDeviceName(L"null"));
    TempDir dir;
    const std::string file = dir.Path() + "/greeting.ilbc";
    const Utils::CStringW wide(std::wstring(file.begin(), file.end()).c_str());
    EXPECT_EQ(m_adaptor.StartRecordingMic(wide), 0);
    int durationMs = 0;
    // Recorded for a while: the file holds some of it.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        std::error_code error;
        // On an error, such as the file not existing yet, this overload of file_size returns the
        // largest value, which exceeds 1000; the error has to be checked as well, and after the
        // call.
        return std::filesystem::file_size(file, error) > 1000 && !error;
    }));
    EXPECT_EQ(m_adaptor.StopRecordingMic(), 0);
    // The recording is stopped first, so the duration is read from a finished file.
    EXPECT_EQ(m_adaptor.GetFileDuration(wide, durationMs), 0);
    EXPECT_GT(durationMs, 0);
    m_adaptor.StartPlayingGreetingAsMicrophone(wide);
    EXPECT_TRUE(m_adaptor.IsPlayingGreetingAsMicrophone());
    EXPECT_EQ(m_adaptor.StopPlayingGreetingAsMicrophone(), 0);
    EXPECT_FALSE(m_adaptor.IsPlayingGreetingAsMicrophone());
    // A file the engine cannot read reaches the caller as wrtc_error.
    EXPECT_THROW(m_adaptor.GetFileDuration(L"/nonexistent/greeting.ilbc", durationMs), wrtc_error);
}

TEST_F(AudioSoundsTest, PlaybackVolumeReachesThePlayingSounds)
{
    ASSERT_TRUE(m_adaptor.SetPlaybackDeviceName(L"null"));
    // The dial tone never pauses: its level drops only when it is muted.
    const uint32_t id = m_adaptor.PlayTone(3, true);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(id) > 0; }));
    // Both volumes go to 0, but only the playback volume is raised again below. The sound's return
    // shows that it follows that volume and that the muted ringer does not hold it down.
    m_adaptor.SetRingerVolume(0);
    m_adaptor.SetPlaybackVolume(0);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(id) == 0; }));
    m_adaptor.SetPlaybackVolume(255);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(id) > 0; }));
    EXPECT_EQ(m_adaptor.StopPlay(id, false), 0);
}
