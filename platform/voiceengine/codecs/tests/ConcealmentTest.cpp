#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/codecs/Concealer.h"

#include "testing/TestWav.h"
#include "testing/ToneDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace qvoe {
namespace {

using TestAudio::MakeTone;
using TestAudio::SignalAmplitude;
using TestAudio::ToneAmplitude;

constexpr size_t kStep = kSamplesPer10Ms;

// The largest step between neighbouring samples in [begin, end): a click
// shows as a step larger than the tone's own.
int LargestStep(const std::vector<int16_t>& pcm, size_t begin, size_t end)
{
    int largest = 0;
    for (size_t i = std::max<size_t>(begin, 1); i < std::min(end, pcm.size()); ++i)
        largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
    return largest;
}

// A concealer that has taken `history` in 10 ms blocks.
void Feed(Concealer& concealer, std::vector<int16_t> history)
{
    for (size_t at = 0; at + kStep <= history.size(); at += kStep)
        concealer.Accept(history.data() + at, kStep);
}

TEST(Concealer, RepeatsThePitchAndFadesToSilenceOverSixtyMilliseconds)
{
    // 320 Hz: 3.2 periods of 50 samples in 10 ms, so a block repeated whole
    // would click where it wraps.
    const auto tone = MakeTone(kEngineRate, 320, 100, 10000);
    Concealer concealer;
    Feed(concealer, tone);
    std::vector<int16_t> stream(tone.end() - 2 * kStep, tone.end());
    std::vector<double> levels;
    for (int loss = 0; loss < 10; ++loss) {
        int16_t block[kStep];
        concealer.Fill(block, kStep);
        levels.push_back(SignalAmplitude(block, kStep));
        stream.insert(stream.end(), block, block + kStep);
    }
    // The first 10 ms keep most of the tone; each block is quieter than the
    // one before; from 60 ms on, silence.
    EXPECT_GT(levels[0], 0.8 * 10000);
    for (size_t i = 1; i < 6; ++i)
        EXPECT_LT(levels[i], levels[i - 1]) << i;
    for (size_t i = 6; i < levels.size(); ++i)
        EXPECT_EQ(levels[i], 0.0) << i;
    // No click where the repetition starts or wraps: no step larger than
    // the tone's own.
    const int toneStep = LargestStep(tone, 0, tone.size());
    EXPECT_LE(LargestStep(stream, 1, stream.size()), toneStep * 11 / 10);
}

TEST(Concealer, BlendsTheNextDecodedBlockIn)
{
    const auto tone = MakeTone(kEngineRate, 250, 150, 10000);
    Concealer concealer;
    Feed(concealer, std::vector<int16_t>(tone.begin(), tone.begin() + 1600));
    std::vector<int16_t> stream(tone.begin() + 1440, tone.begin() + 1600);
    int16_t block[kStep];
    concealer.Fill(block, kStep);
    stream.insert(stream.end(), block, block + kStep);
    // The next block starts at the tone's peak, where the repetition is at a
    // zero crossing.
    std::vector<int16_t> next(tone.begin() + 1936, tone.begin() + 2096);
    concealer.Accept(next.data(), next.size());
    stream.insert(stream.end(), next.begin(), next.end());
    EXPECT_LE(LargestStep(stream, 1, stream.size()), LargestStep(tone, 0, tone.size()) * 3 / 2);
}

// 10 s at the engine's rate: a 440 Hz sine, or a voiced sound (a
// fundamental gliding between 110 and 150 Hz with its harmonics up to
// 3.4 kHz falling as 1/k, its loudness swinging at 4 Hz like syllables).
std::vector<int16_t> TestSignal(bool voiced)
{
    constexpr double kPi = 3.14159265358979323846;
    std::vector<int16_t> signal(static_cast<size_t>(kEngineRate) * 10);
    double phase = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        const double t = static_cast<double>(i) / kEngineRate;
        if (!voiced) {
            signal[i] = static_cast<int16_t>(std::lround(8000 * std::sin(2 * kPi * 440 * t)));
            continue;
        }
        const double f0 = 130 + 20 * std::sin(2 * kPi * 0.7 * t);
        phase += 2 * kPi * f0 / kEngineRate;
        double value = 0;
        for (int k = 1; k * f0 < 3400; ++k)
            value += std::sin(k * phase) / k;
        signal[i] = static_cast<int16_t>(std::lround(5000 * (0.6 + 0.4 * std::sin(2 * kPi * 4 * t)) * value));
    }
    return signal;
}

// The signal to error ratio over the concealed frames when 5% of its 20 ms
// frames are lost: how close the concealment comes to what was lost.
double ConcealedSnrDb(const std::vector<int16_t>& signal)
{
    constexpr size_t kFrame = 2 * kStep;
    Concealer concealer;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> chance(0, 1);
    double signalEnergy = 0, errorEnergy = 0;
    std::vector<int16_t> frame(kFrame);
    for (size_t at = 0; at + kFrame <= signal.size(); at += kFrame) {
        std::copy(signal.begin() + at, signal.begin() + at + kFrame, frame.begin());
        const bool lost = at >= kEngineRate && chance(random) < 0.05;
        if (!lost) {
            concealer.Accept(frame.data(), kFrame);
            continue;
        }
        concealer.Fill(frame.data(), kFrame);
        for (size_t i = 0; i < kFrame; ++i) {
            const double s = signal[at + i], e = s - frame[i];
            signalEnergy += s * s;
            errorEnergy += e * e;
        }
    }
    return 10 * std::log10(signalEnergy / errorEnergy);
}

// Silence in place of each lost frame scores 0 dB. Ours scores about 12 dB
// on the sine and 8 dB on the voiced sound; spandsp's concealment (plc_rx,
// plc_fillin) scored 5 to 6 dB and under 1.5 dB at this rate, 7 to 9 and 5
// to 6 dB at its own 8 kHz, so the engine keeps its own.
TEST(Concealer, ComesCloseToTheLostSignal)
{
    struct Case {
        bool voiced;
        double minimumDb;
    };
    for (const Case& c : {Case{false, 10.0}, Case{true, 7.0}})
        EXPECT_GT(ConcealedSnrDb(TestSignal(c.voiced)), c.minimumDb) << (c.voiced ? "voiced" : "sine");
}

TEST(Concealer, GivesSilenceWithoutHistory)
{
    Concealer concealer;
    std::vector<int16_t> block(kStep, 1);
    concealer.Fill(block.data(), block.size());
    EXPECT_EQ(SignalAmplitude(block), 0.0);
}

// The decoders of the codecs without a concealment of their own use it.
TEST(Concealer, ServesTheG711AndG722Decoders)
{
    for (size_t row : {0, 1, 2}) {
        CodecInst codec = CodecTable()[row];
        auto encoder = CreateEncoder(codec);
        auto decoder = CreateDecoder(codec);
        const size_t packet = static_cast<size_t>(codec.pacsize) * kEngineRate / codec.plfreq;
        const int packetMs = codec.pacsize * 1000 / codec.plfreq;
        const auto tone = MakeTone(kEngineRate, 1000, 10 * packetMs, 8000);
        std::vector<int16_t> last(packet);
        for (size_t at = 0; at < tone.size(); at += packet) {
            uint8_t payload[kMaxPayloadBytes];
            const int bytes = encoder->Encode(tone.data() + at, packet, payload, sizeof(payload));
            ASSERT_EQ(decoder->Decode(payload, static_cast<size_t>(bytes), last.data(), packet),
                      static_cast<int>(packet));
        }
        std::vector<int16_t> first(packet), silent(packet);
        decoder->Conceal(first.data(), packet);
        for (int i = 0; i < 3; ++i)
            decoder->Conceal(silent.data(), packet);
        EXPECT_GT(ToneAmplitude(first, kEngineRate, 1000), 0.5 * ToneAmplitude(last, kEngineRate, 1000))
            << codec.plname;
        EXPECT_EQ(SignalAmplitude(silent), 0.0) << codec.plname;
    }
}

} // namespace
} // namespace qvoe
