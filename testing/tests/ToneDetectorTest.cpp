// The tone detector: a tone's level on the full-scale scale, and presence
// only where the tone dominates: not for a tone nearby, not for noise.
#include "testing/ToneDetector.h"
#include "testing/TestWav.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr int16_t kMinus20Db = 3277;

std::vector<int16_t> WhiteNoise(size_t count, double rms, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> sample(0.0, rms);
    std::vector<int16_t> noise(count);
    for (int16_t& each : noise)
        each = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, sample(random))));
    return noise;
}

TEST(ToneDetector, ReadsTheLevelOfATone)
{
    for (const int rate : {8000, 16000}) {
        SCOPED_TRACE(rate);
        const std::vector<int16_t> tone = TestAudio::MakeTone(rate, 1000, 20, kMinus20Db);
        EXPECT_NEAR(TestAudio::ToneLevelDb(tone, rate, 1000), -20.0, 0.5);
        EXPECT_TRUE(TestAudio::HasTone(tone, rate, 1000, -23));
        EXPECT_FALSE(TestAudio::HasTone(tone, rate, 1000, -17)) << "quieter than asked";
    }
}

// The same measurements as sample values: a tone's peak, and the peak of a
// sine as strong as the whole signal.
TEST(ToneDetector, GivesLevelsAsSampleValues)
{
    const std::vector<int16_t> tone = TestAudio::MakeTone(16000, 1000, 100, 10000);
    EXPECT_NEAR(TestAudio::ToneAmplitude(tone, 16000, 1000), 10000, 5);
    EXPECT_LT(TestAudio::ToneAmplitude(tone, 16000, 1500), 10);
    EXPECT_NEAR(TestAudio::SignalAmplitude(tone), 10000, 5);

    const std::vector<int16_t> silence(160, 0);
    EXPECT_EQ(TestAudio::ToneAmplitude(silence, 16000, 1000), 0.0);
    EXPECT_EQ(TestAudio::SignalAmplitude(silence), 0.0);
    EXPECT_EQ(TestAudio::SignalLevelDb(silence.data(), silence.size()), TestAudio::kSilenceDb);
    EXPECT_EQ(TestAudio::ToneAmplitude(tone.data(), 1, 16000, 1000), 0.0);
    EXPECT_EQ(TestAudio::SignalAmplitude(nullptr, 0), 0.0);
}

std::vector<int16_t> Mix(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    std::vector<int16_t> sum(a);
    for (size_t i = 0; i < sum.size() && i < b.size(); ++i)
        sum[i] = static_cast<int16_t>(sum[i] + b[i]);
    return sum;
}

// Whether 20 ms of each signal hold the 1 kHz tone, at any level above -80 dB.
TEST(ToneDetector, FindsTheToneOnlyWhereItDominates)
{
    constexpr int rate = 16000;
    const auto tone = [](double frequency, int16_t amplitude) {
        return TestAudio::MakeTone(rate, frequency, 20, amplitude);
    };
    const struct {
        const char* what;
        std::vector<int16_t> samples;
        bool hasTone;
    } cases[] = {
        {"1 kHz", tone(1000, kMinus20Db), true},
        {"1 kHz with a 2 kHz tone as loud", Mix(tone(1000, kMinus20Db), tone(2000, kMinus20Db)), true},
        {"1.2 kHz", tone(1200, kMinus20Db), false},
        {"1 kHz with a 1.2 kHz tone as loud", Mix(tone(1000, kMinus20Db), tone(1200, kMinus20Db)), false},
        {"1 kHz 20 dB below a 2 kHz tone", Mix(tone(1000, 1036), tone(2000, 10362)), false},
        {"silence", std::vector<int16_t>(320, 0), false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TestAudio::HasTone(each.samples, rate, 1000, -80), each.hasTone) << each.what;
    // Loud noise has some of every frequency, the tone's too, but nothing
    // dominates in it: no window of a whole second passes.
    const std::vector<int16_t> noise = WhiteNoise(16000, 3000, 7);
    EXPECT_EQ(TestAudio::ToneFraction(noise, rate, 1000, -80), 0.0);
}

TEST(ToneDetector, FindsATonePlayedWithNoise)
{
    const int rate = 8000;
    std::vector<int16_t> mixed = TestAudio::MakeTone(rate, 1000, 1000, kMinus20Db);
    const std::vector<int16_t> noise = WhiteNoise(mixed.size(), 230, 3); // 20 dB below the tone
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<int16_t>(mixed[i] + noise[i]);
    EXPECT_EQ(TestAudio::ToneFraction(mixed, rate, 1000, -23), 1.0);
}

TEST(ToneDetector, TellsInWhichWindowsTheToneIs)
{
    const int rate = 16000;
    std::vector<int16_t> samples(rate, 0); // 1 s of silence, 1 s of tone, 1 s of silence
    const std::vector<int16_t> tone = TestAudio::MakeTone(rate, 1000, 1000, kMinus20Db);
    samples.insert(samples.end(), tone.begin(), tone.end());
    samples.resize(3 * rate, 0);
    EXPECT_EQ(TestAudio::ToneFraction(samples, rate, 1000, -26, 0, 1000), 0.0);
    EXPECT_EQ(TestAudio::ToneFraction(samples, rate, 1000, -26, 1000, 2000), 1.0);
    EXPECT_EQ(TestAudio::ToneFraction(samples, rate, 1000, -26, 2000), 0.0);
    EXPECT_NEAR(TestAudio::ToneFraction(samples, rate, 1000, -26), 1.0 / 3, 0.02);
    EXPECT_EQ(TestAudio::ToneFraction(samples, rate, 1000, -26, 4000, 5000), 0.0) << "no window after the end";
}

} // namespace
