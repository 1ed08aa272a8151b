#include "voiceengine/codecs/Resampler.h"

#include "CodecTestAudio.h"

#include <gtest/gtest.h>

namespace qvoe {
namespace {

using codectest::Rms;
using codectest::Tone;
using codectest::ToneLevel;

std::vector<int16_t> Down(const std::vector<int16_t>& in, size_t piece)
{
    Downsampler down;
    std::vector<int16_t> out(in.size() / 2);
    for (size_t at = 0; at < in.size(); at += piece)
        down.Process(in.data() + at, std::min(piece, in.size() - at), out.data() + at / 2);
    return out;
}

std::vector<int16_t> Up(const std::vector<int16_t>& in, size_t piece)
{
    Upsampler up;
    std::vector<int16_t> out(in.size() * 2);
    for (size_t at = 0; at < in.size(); at += piece)
        up.Process(in.data() + at, std::min(piece, in.size() - at), out.data() + 2 * at);
    return out;
}

// The residue after the tone at `freq` is taken out, relative to the tone.
double Distortion(const std::vector<int16_t>& pcm, int rate, double freq, size_t begin)
{
    const double level = ToneLevel(pcm, rate, freq, begin);
    return std::sqrt(std::max(0.0, Rms(pcm, begin) * Rms(pcm, begin) - level * level / 2.0)) / level;
}

TEST(Resampler, PassesAOneKilohertzToneBothWays)
{
    const auto wide = Tone(1000, 10000, 3200, 16000);
    const auto narrow = Down(wide, 160);
    // Skip the filter's settling; whole periods of the tone from there.
    EXPECT_NEAR(ToneLevel(narrow, 8000, 1000, 80), 10000, 100);
    EXPECT_LT(Distortion(narrow, 8000, 1000, 80), 0.01);

    const auto back = Up(narrow, 80);
    EXPECT_NEAR(ToneLevel(back, 16000, 1000, 320), 10000, 200);
    EXPECT_LT(Distortion(back, 16000, 1000, 320), 0.01);
}

TEST(Resampler, RemovesWhatWouldFoldBackOnTheWayDown)
{
    // 6 kHz would fold to 2 kHz at 8 kHz.
    const auto narrow = Down(Tone(6000, 20000, 3200, 16000), 160);
    EXPECT_LT(Rms(narrow, 80), 20000 * 0.001);
}

TEST(Resampler, UpsamplingLeavesNoImageOfTheTone)
{
    // A 1 kHz tone at 8 kHz has its image at 7 kHz once doubled.
    const auto wide = Up(Tone(1000, 10000, 1600, 8000), 80);
    EXPECT_LT(ToneLevel(wide, 16000, 7000, 320), 10000 * 0.001);
}

TEST(Resampler, KeepsItsStateAcrossCalls)
{
    const auto wide = Tone(440, 12000, 1600, 16000);
    EXPECT_EQ(Down(wide, 1600), Down(wide, 2));
    EXPECT_EQ(Down(wide, 1600), Down(wide, 162));
    const auto narrow = Tone(440, 12000, 800, 8000);
    EXPECT_EQ(Up(narrow, 800), Up(narrow, 1));
    EXPECT_EQ(Up(narrow, 800), Up(narrow, 333));
}

TEST(Resampler, SaturatesInsteadOfWrappingAround)
{
    // A full-scale square wave overshoots after filtering: a value that
    // wrapped around would flip the sign in the middle of a plateau. (The
    // first outputs ring about zero before the first edge.)
    std::vector<int16_t> square(1600);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 20) % 2 ? -32768 : 32767;
    const size_t edges = square.size() / 20;
    for (const auto& out : {Down(square, 160), Up(square, 160)}) {
        size_t flips = 0;
        for (size_t i = 60; i < out.size(); ++i)
            flips += (out[i] < 0) != (out[i - 1] < 0);
        EXPECT_LE(flips, edges);
    }
}

} // namespace
} // namespace qvoe
