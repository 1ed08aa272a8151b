/*
 * Pins down the arithmetic of the sample helpers: gain, mixing, speech level, tone generation and
 * the DTMF table. The integer operations are compared exactly, at the values where rounding,
 * clamping or a level changes. Generated tones are measured by their amplitude at a given
 * frequency, within a tolerance.
 */
#include "voiceengine/audio/AudioOps.h"

#include "testing/TestWav.h"
#include "testing/ToneDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qvoe;
using TestAudio::MakeTone;
using TestAudio::ToneAmplitude;

TEST(AudioOpsScale, MultipliesRoundsAndSaturates)
{
    struct Case {
        int16_t sample;
        float gain;
        int16_t expected;
    };
    // -1001 at half gain is -500.5 and must give -501, which truncation would not. -32768 times -1
    // is 32768, one more than int16_t holds, so it clamps to 32767. A NaN gain gives silence.
    const Case cases[] = {
        {1000, 0.5f, 500},      {-1001, 0.5f, -501}, {20000, 2.0f, 32767}, {-20000, 2.0f, -32768},
        {-32768, -1.0f, 32767}, {1234, 1.0f, 1234},  {1000, NAN, 0},       {5, 0.0f, 0},
    };
    for (const Case& c : cases) {
        int16_t s = c.sample;
        Scale(&s, 1, c.gain);
        EXPECT_EQ(s, c.expected) << c.sample << " x " << c.gain;
    }
}

TEST(AudioOpsMix, AddsWithSaturation)
{
    int16_t into[] = {100, 30000, -30000, 32767, -1};
    // 30000 + 5000 would wrap to a negative sample without the clamp; 32767 + 1 checks the limit
    // by a single step.
    const int16_t from[] = {-50, 5000, -5000, 1, 1};
    MixInto(into, from, 5);
    const int16_t expected[] = {50, 32767, -32768, 32767, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(into[i], expected[i]) << i;
}

TEST(AudioOpsSpeechLevel, PeakMapsOntoTenSteps)
{
    struct Case {
        int peak;
        unsigned level;
    };
    // Pairs such as 250 and 251 sit on either side of a threshold. Negative peaks count by
    // magnitude, including -32768, whose magnitude does not fit int16_t.
    const Case cases[] = {{0, 0},     {250, 0},   {251, 1},   {1999, 1},  {2000, 2},   {2999, 2},  {3000, 3},
                          {4000, 4},  {5999, 4},  {6000, 5},  {9999, 5},  {10000, 6},  {14999, 6}, {15000, 7},
                          {19000, 8}, {21999, 8}, {22000, 9}, {32767, 9}, {-32768, 9}, {-2500, 2}};
    for (const Case& c : cases) {
        // The peak sits among quieter samples, anywhere in the block.
        std::vector<int16_t> block(160, 7);
        block[97] = static_cast<int16_t>(c.peak);
        EXPECT_EQ(SpeechLevel(block.data(), block.size()), c.level) << c.peak;
    }
    // An empty block is level 0 and its null pointer must not be read.
    EXPECT_EQ(SpeechLevel(nullptr, 0), 0u);
}

TEST(AudioOpsTone, PairAtItsLevelAndContinuousAcrossBlocks)
{
    // Made in blocks of 7 samples, the pair must equal one made at once:
    // the phase carries over from block to block.
    ToneGenerator whole(16000, 697, 1209, 0), pieces(16000, 697, 1209, 0);
    std::vector<int16_t> a(1600), b(1600);
    whole.Generate(a.data(), a.size(), false);
    // 1600 is 228 * 7 + 4, so the last piece is 4 samples long and the min keeps it inside the
    // buffer.
    for (size_t i = 0; i < b.size(); i += 7)
        pieces.Generate(b.data() + i, std::min<size_t>(7, b.size() - i), false);
    EXPECT_EQ(a, b);
    // 0 dB: each tone at half scale.
    EXPECT_NEAR(ToneAmplitude(a, 16000, 697), 16383, 400);
    EXPECT_NEAR(ToneAmplitude(a, 16000, 1209), 16383, 400);
    // A frequency outside the pair must stay near zero, which shows that the energy sits in the
    // two tones.
    EXPECT_LT(ToneAmplitude(a, 16000, 1000), 300);

    // 20 dB below, mixed into a block that already holds a tone.
    ToneGenerator quiet(16000, 1000, 0, 20);
    std::vector<int16_t> mixed = MakeTone(16000, 400, 100, 5000);
    // A second frequency of 0 makes a single tone, and true adds it to the block instead of
    // overwriting it.
    quiet.Generate(mixed.data(), mixed.size(), true);
    // 20 dB is a factor of 10 in amplitude: 16383 / 10 is about 1638.
    EXPECT_NEAR(ToneAmplitude(mixed, 16000, 1000), 1638, 60);
    EXPECT_NEAR(ToneAmplitude(mixed, 16000, 400), 5000, 60);
}

TEST(AudioOpsDtmf, SixteenPairsAndNothingElse)
{
    // 0-9, *, #, A-D.
    const float expected[16][2] = {{941, 1336}, {697, 1209}, {697, 1336}, {697, 1477}, {770, 1209}, {770, 1336},
                                   {770, 1477}, {852, 1209}, {852, 1336}, {852, 1477}, {941, 1209}, {941, 1477},
                                   {697, 1633}, {770, 1633}, {852, 1633}, {941, 1633}};
    for (int event = 0; event < 16; ++event) {
        float low = 0, high = 0;
        ASSERT_TRUE(DtmfFrequencies(event, low, high)) << event;
        EXPECT_EQ(low, expected[event][0]) << event;
        EXPECT_EQ(high, expected[event][1]) << event;
    }
    // Starting values that are no DTMF frequencies show that a refused event leaves both outputs
    // untouched.
    float low = 1, high = 2;
    EXPECT_FALSE(DtmfFrequencies(-1, low, high));
    EXPECT_FALSE(DtmfFrequencies(16, low, high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 2);
}
