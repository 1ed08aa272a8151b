// The microphone's voice processing on signals with a known answer: an echo
// of what the playout played, stationary noise and a quiet talker, each
// measured by its energy once the processing has settled.
#include "voiceengine/audio/VoiceProcessing.h"
#include "testing/ToneDetector.h"
#include "voiceengine/codecs/AudioCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using qvoe::kEngineRate;
using qvoe::kSamplesPer10Ms;
using qvoe::VoiceProcessing;

constexpr size_t kSecond = kEngineRate;
constexpr double kPi = 3.14159265358979323846;

// The signal's amplitude from sample `from` on; the tests compare two of
// them, in dB.
double Rms(const std::vector<int16_t>& pcm, size_t from)
{
    return from < pcm.size() ? TestAudio::SignalAmplitude(pcm.data() + from, pcm.size() - from) : 0.0;
}

// Noise with the rough shape of speech: low-passed, in syllables of about
// 200 ms with short pauses, at `rms` while it sounds.
std::vector<int16_t> SpeechLikeNoise(double seconds, double rms, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<int16_t> out(static_cast<size_t>(seconds * kEngineRate));
    double low = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        low = 0.8 * low + 0.2 * white(random);
        const size_t inSyllable = i % (kSecond / 4);
        const double envelope = inSyllable < kSecond / 5 ? std::sin(kPi * inSyllable / (kSecond / 5)) : 0.0;
        // The filter leaves a third of the white level, the envelope 1/sqrt(2).
        const double sample = rms * 3.0 * std::sqrt(2.0) * envelope * low;
        out[i] = static_cast<int16_t>(std::lround(std::clamp(sample, -32767.0, 32767.0)));
    }
    return out;
}

// A voiced talker: a 130 Hz pitch with its harmonics, in the same
// syllables, at about `rms` over the whole.
std::vector<int16_t> VoicedSyllables(double seconds, double rms)
{
    std::vector<int16_t> out(static_cast<size_t>(seconds * kEngineRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t inSyllable = i % (kSecond / 4);
        const double envelope = inSyllable < kSecond / 5 ? std::sin(kPi * inSyllable / (kSecond / 5)) : 0.0;
        double voice = 0.0;
        for (int harmonic = 1; harmonic <= 20; ++harmonic)
            voice += std::sin(2.0 * kPi * 130.0 * harmonic * i / kEngineRate) / harmonic;
        out[i] = static_cast<int16_t>(std::lround(std::clamp(rms * 1.8 * envelope * voice, -32767.0, 32767.0)));
    }
    return out;
}

std::vector<int16_t> StationaryNoise(double seconds, double rms, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> white(0.0, rms);
    std::vector<int16_t> out(static_cast<size_t>(seconds * kEngineRate));
    for (auto& sample : out)
        sample = static_cast<int16_t>(std::lround(std::clamp(white(random), -32767.0, 32767.0)));
    return out;
}

// What the microphone hears of `far`: `delayMs` later, scaled by `gain`.
std::vector<int16_t> Echo(const std::vector<int16_t>& far, int delayMs, double gain)
{
    std::vector<int16_t> out(far.size(), 0);
    const size_t delay = static_cast<size_t>(delayMs) * kEngineRate / 1000;
    for (size_t i = delay; i < far.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(gain * far[i - delay]));
    return out;
}

// Runs the capture through the processing block by block, each block after
// the playout's block of the same moment (none when `far` is empty).
std::vector<int16_t> Process(VoiceProcessing& processing, std::vector<int16_t> capture,
                             const std::vector<int16_t>& far = {})
{
    for (size_t at = 0; at + kSamplesPer10Ms <= capture.size(); at += kSamplesPer10Ms) {
        if (!far.empty()) {
            EXPECT_TRUE(processing.AnalyzeRender(far.data() + at));
        }
        EXPECT_TRUE(processing.ProcessCapture(capture.data() + at));
    }
    return capture;
}

// The level of `out` against `in` in dB over the last `seconds`.
double GainDb(const std::vector<int16_t>& in, const std::vector<int16_t>& out, double seconds)
{
    const size_t from = in.size() - static_cast<size_t>(seconds * kEngineRate);
    return 20.0 * std::log10(std::max(Rms(out, from), 1e-3) / Rms(in, from));
}

TEST(VoiceProcessing, EchoOfThePlayoutIsCancelledOnlyWithEchoCancellationOn)
{
    const auto far = SpeechLikeNoise(12.0, 3000.0, 1);
    // The echo comes later than the processing's estimate, as it does with
    // a device's buffering.
    const auto mic = Echo(far, 60, 0.5);

    VoiceProcessing off;
    EXPECT_NEAR(GainDb(mic, Process(off, mic, far), 4.0), 0.0, 0.01);

    VoiceProcessing on;
    ASSERT_TRUE(on.Valid());
    ASSERT_TRUE(on.SetEcStatus(true, qvoe::kEcConference));
    EXPECT_LT(GainDb(mic, Process(on, mic, far), 4.0), -10.0);
}

TEST(VoiceProcessing, EchoCancellerLetsNearSpeechThrough)
{
    // With silent playout, or none at all, what the microphone hears is the
    // talker.
    const auto near = SpeechLikeNoise(6.0, 3000.0, 2);
    const std::vector<int16_t> silence(near.size(), 0);
    for (const auto* far : {&silence, static_cast<const std::vector<int16_t>*>(nullptr)}) {
        VoiceProcessing processing;
        ASSERT_TRUE(processing.SetEcStatus(true, qvoe::kEcConference));
        EXPECT_GT(GainDb(near, Process(processing, near, far ? *far : std::vector<int16_t>{}), 3.0), -3.0);
    }
}

// The suppression of stationary noise after `mode`, on or off.
double NoiseGainDb(qvoe::NsModes mode)
{
    const auto noise = StationaryNoise(6.0, 1000.0, 3);
    VoiceProcessing processing;
    EXPECT_TRUE(processing.SetNsStatus(true, mode));
    return GainDb(noise, Process(processing, noise), 3.0);
}

TEST(VoiceProcessing, NoiseSuppressionLowersStationaryNoiseByItsLevel)
{
    const double low = NoiseGainDb(qvoe::kNsLowSuppression);
    const double moderate = NoiseGainDb(qvoe::kNsModerateSuppression);
    const double veryHigh = NoiseGainDb(qvoe::kNsVeryHighSuppression);
    EXPECT_LT(low, -3.0);
    EXPECT_LT(moderate, low - 1.0);
    EXPECT_LT(veryHigh, moderate - 1.0);
    // Default is moderate and conference high, as the header says.
    EXPECT_NEAR(NoiseGainDb(qvoe::kNsDefault), moderate, 0.5);
    EXPECT_LT(NoiseGainDb(qvoe::kNsConference), moderate - 1.0);
}

TEST(VoiceProcessing, UnchangedModeKeepsTheLastOneAcrossOff)
{
    const auto noise = StationaryNoise(6.0, 1000.0, 3);
    VoiceProcessing processing;
    ASSERT_TRUE(processing.SetNsStatus(true, qvoe::kNsVeryHighSuppression));
    ASSERT_TRUE(processing.SetNsStatus(false, qvoe::kNsUnchanged));
    EXPECT_NEAR(GainDb(noise, Process(processing, noise), 3.0), 0.0, 0.01);
    ASSERT_TRUE(processing.SetNsStatus(true, qvoe::kNsUnchanged));
    EXPECT_NEAR(GainDb(noise, Process(processing, noise), 3.0), NoiseGainDb(qvoe::kNsVeryHighSuppression), 1.0);
}

TEST(VoiceProcessing, GainControlRaisesAQuietTalker)
{
    const auto quiet = VoicedSyllables(20.0, 60.0);
    const struct {
        qvoe::AgcModes mode;
        double raisedDb;
    } cases[] = {
        // The analog control steers the level to its target.
        {qvoe::kAgcDefault, 20.0},
        {qvoe::kAgcAdaptiveAnalog, 20.0},
        // The digital ones only compress.
        {qvoe::kAgcAdaptiveDigital, 3.0},
        {qvoe::kAgcFixedDigital, 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        VoiceProcessing processing;
        ASSERT_TRUE(processing.SetAgcStatus(true, c.mode));
        EXPECT_GT(GainDb(quiet, Process(processing, quiet), 4.0), c.raisedDb);
    }
}

TEST(VoiceProcessing, AnalogGainControlBringsTalkersToOneLevel)
{
    // 26 dB apart at the microphone, within a few dB once it has settled.
    const auto quiet = VoicedSyllables(20.0, 60.0);
    const auto loud = VoicedSyllables(20.0, 1200.0);
    VoiceProcessing forQuiet;
    VoiceProcessing forLoud;
    ASSERT_TRUE(forQuiet.SetAgcStatus(true, qvoe::kAgcAdaptiveAnalog));
    ASSERT_TRUE(forLoud.SetAgcStatus(true, qvoe::kAgcAdaptiveAnalog));
    const size_t last4s = quiet.size() - 4 * kSecond;
    const double apartDb =
        20.0 * std::log10(Rms(Process(forLoud, loud), last4s) / Rms(Process(forQuiet, quiet), last4s));
    EXPECT_LT(std::abs(apartDb), 6.0);
}

TEST(VoiceProcessing, ModesOutOfRangeOrRefusedChangeNothing)
{
    VoiceProcessing processing;
    EXPECT_FALSE(processing.SetAgcStatus(true, static_cast<qvoe::AgcModes>(5)));
    EXPECT_FALSE(processing.SetEcStatus(true, qvoe::kEcAecm));
    EXPECT_FALSE(processing.SetEcStatus(true, static_cast<qvoe::EcModes>(-1)));
    EXPECT_FALSE(processing.SetNsStatus(true, static_cast<qvoe::NsModes>(7)));
    // Nothing was turned on: the microphone passes unchanged.
    const auto noise = StationaryNoise(1.0, 1000.0, 5);
    EXPECT_EQ(Process(processing, noise), noise);
    EXPECT_FALSE(processing.ProcessCapture(nullptr));
    EXPECT_FALSE(processing.AnalyzeRender(nullptr));
}

} // namespace
