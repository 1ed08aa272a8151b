#include "voiceengine/codecs/Resampler.h"

#include "testing/TestWav.h"
#include "testing/ToneDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qvoe {
namespace {

using TestAudio::MakeTone;
using TestAudio::SignalAmplitude;
using TestAudio::ToneAmplitude;

std::vector<int16_t> Down(const std::vector<int16_t>& in, size_t piece)
{
    Downsampler down;
    std::vector<int16_t> out((in.size() + 1) / 2);
    size_t written = 0;
    for (size_t at = 0; at < in.size(); at += piece)
        written += down.Process(in.data() + at, std::min(piece, in.size() - at), out.data() + written);
    out.resize(written);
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

// The samples from `begin` on.
std::vector<int16_t> From(const std::vector<int16_t>& pcm, size_t begin)
{
    return std::vector<int16_t>(pcm.begin() + static_cast<ptrdiff_t>(std::min(begin, pcm.size())), pcm.end());
}

// The residue after the tone at `freq` is taken out (its RMS), relative to
// the tone's peak.
double Distortion(const std::vector<int16_t>& pcm, int rate, double freq)
{
    const double tone = ToneAmplitude(pcm, rate, freq);
    const double signal = SignalAmplitude(pcm);
    return std::sqrt(std::max(0.0, signal * signal - tone * tone) / 2.0) / tone;
}

TEST(Resampler, PassesAOneKilohertzToneBothWays)
{
    const auto wide = MakeTone(16000, 1000, 200, 10000);
    const auto narrow = Down(wide, 160);
    // Skip the filter's settling; whole periods of the tone from there.
    EXPECT_NEAR(ToneAmplitude(From(narrow, 80), 8000, 1000), 10000, 100);
    EXPECT_LT(Distortion(From(narrow, 80), 8000, 1000), 0.01);

    const auto back = Up(narrow, 80);
    EXPECT_NEAR(ToneAmplitude(From(back, 320), 16000, 1000), 10000, 200);
    EXPECT_LT(Distortion(From(back, 320), 16000, 1000), 0.01);
}

TEST(Resampler, RemovesWhatWouldFoldBackOnTheWayDown)
{
    // 6 kHz would fold to 2 kHz at 8 kHz.
    // What is left has an RMS below 0.1% of the tone's peak.
    const auto narrow = Down(MakeTone(16000, 6000, 200, 20000), 160);
    EXPECT_LT(SignalAmplitude(From(narrow, 80)) / std::sqrt(2.0), 20000 * 0.001);
}

TEST(Resampler, UpsamplingLeavesNoImageOfTheTone)
{
    // A 1 kHz tone at 8 kHz has its image at 7 kHz once doubled.
    const auto wide = Up(MakeTone(8000, 1000, 200, 10000), 80);
    EXPECT_LT(ToneAmplitude(From(wide, 320), 16000, 7000), 10000 * 0.001);
}

TEST(Resampler, KeepsItsStateAcrossCalls)
{
    // Pieces of odd length too: the odd sample left over pairs with the
    // next piece's first.
    const auto wide = MakeTone(16000, 440, 100, 12000);
    const auto whole = Down(wide, 1600);
    EXPECT_EQ(whole.size(), 800u);
    for (const size_t piece : {1, 2, 7, 162, 333})
        EXPECT_EQ(Down(wide, piece), whole) << piece;
    const auto narrow = MakeTone(8000, 440, 100, 12000);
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

// Sound files: 8 kHz ones go through the half-band filter (no image of a
// 1 kHz tone left at 7 kHz), other rates by interpolation; lengths follow
// the rate.
TEST(Resampler, ConvertsSoundFilesToTheEngineRate)
{
    struct Case {
        uint32_t rate;
        double maxImage; // of the 1 kHz tone's amplitude, at rate - 1 kHz
    };
    for (const Case& c : {Case{8000, 0.003}, Case{11025, 0.2}, Case{44100, 0.2}}) {
        const auto tone = MakeTone(static_cast<int>(c.rate), 1000, 500, 10000);
        const auto wide = ResampleToEngineRate(tone, c.rate);
        ASSERT_EQ(wide.size(), EngineSamplesFor(tone.size(), c.rate)) << c.rate;
        EXPECT_NEAR(wide.size(), 8000u, 1u) << c.rate;
        const auto settled = From(wide, 160);
        EXPECT_NEAR(ToneAmplitude(settled, kEngineRate, 1000), 10000, 300) << c.rate;
        if (c.rate < static_cast<uint32_t>(kEngineRate)) {
            EXPECT_LT(ToneAmplitude(settled, kEngineRate, c.rate - 1000.0), c.maxImage * 10000) << c.rate;
        }
    }
    EXPECT_EQ(ResampleToEngineRate(MakeTone(16000, 1000, 10, 100), 16000), MakeTone(16000, 1000, 10, 100));
}

} // namespace
} // namespace qvoe
