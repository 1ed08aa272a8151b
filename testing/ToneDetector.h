#pragma once
// Test helper: finds a tone in 16-bit mono PCM, so that audio tests judge
// what a far side played or recorded by its frequency, level and timing
// instead of by its bytes (codecs, resampling and jitter change every byte).
//
// The level at one frequency comes from a Goertzel filter over a Hann
// window, scaled so that a full-scale sine reads 0 dB: a sine of peak 3277
// reads -20 dB. The same levels are also given as sample values
// (ToneAmplitude, SignalAmplitude), for tests that bound a peak in samples.
// A tone is present when it is loud enough, stands above its neighbouring
// frequencies and carries most of the signal's power, so that neither a
// tone of another frequency nor noise passes for it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TestAudio {

// Full scale of a 16-bit sample.
constexpr double kFullScale = 32768.0;

// The level in dB of no samples, or of silence.
constexpr double kSilenceDb = -200.0;

// A peak sample value in dB relative to full scale.
inline double DbOfAmplitude(double amplitude)
{
    const double ratio = amplitude / kFullScale;
    return ratio > 1e-10 ? 20.0 * std::log10(ratio) : kSilenceDb;
}

// The peak of the sine at the frequency in the samples, as a sample value:
// a sine of peak 10000 reads 10000; 0 for fewer than two samples.
inline double ToneAmplitude(const int16_t* samples, size_t count, int rate, double frequency)
{
    if (samples == nullptr || count < 2 || rate <= 0)
        return 0.0;
    const double pi = std::acos(-1.0);
    const double coefficient = 2.0 * std::cos(2.0 * pi * frequency / rate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    double windowSum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(count - 1));
        windowSum += window;
        const double current = window * samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

inline double ToneAmplitude(const std::vector<int16_t>& samples, int rate, double frequency)
{
    return ToneAmplitude(samples.data(), samples.size(), rate, frequency);
}

// The level of the frequency in the samples, in dB relative to a full-scale
// sine; kSilenceDb for no samples or silence.
inline double ToneLevelDb(const int16_t* samples, size_t count, int rate, double frequency)
{
    return DbOfAmplitude(ToneAmplitude(samples, count, rate, frequency));
}

inline double ToneLevelDb(const std::vector<int16_t>& samples, int rate, double frequency)
{
    return ToneLevelDb(samples.data(), samples.size(), rate, frequency);
}

// The whole signal on the same sample scale: the peak of a sine of the same
// power (the root mean square times the square root of 2); 0 for silence.
inline double SignalAmplitude(const int16_t* samples, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return count == 0 ? 0.0 : std::sqrt(2.0 * sum / static_cast<double>(count));
}

inline double SignalAmplitude(const std::vector<int16_t>& samples)
{
    return SignalAmplitude(samples.data(), samples.size());
}

// The level of the whole signal in dB (a sine reads as its peak): what a
// tone would read if it carried all of the signal's power.
inline double SignalLevelDb(const int16_t* samples, size_t count)
{
    return DbOfAmplitude(SignalAmplitude(samples, count));
}

// What makes a tone dominant: the frequencies `neighbourHz` below and above
// it read at least `marginDb` lower, and the tone reads at most
// `shareLossDb` below the whole signal (6 dB: it carries at least a quarter
// of the power, as each tone of a dual tone does).
struct SToneDominance {
    double neighbourHz = 200.0;
    double marginDb = 10.0;
    double shareLossDb = 6.0;
};

// True when the samples hold the frequency at `minLevelDb` or louder, and
// it dominates them.
inline bool HasTone(const int16_t* samples, size_t count, int rate, double frequency, double minLevelDb,
                    const SToneDominance& dominance = SToneDominance())
{
    const double level = ToneLevelDb(samples, count, rate, frequency);
    if (level < minLevelDb || level < SignalLevelDb(samples, count) - dominance.shareLossDb)
        return false;
    for (const double neighbour : {frequency - dominance.neighbourHz, frequency + dominance.neighbourHz})
        if (neighbour > 0 && neighbour < rate / 2.0 &&
            ToneLevelDb(samples, count, rate, neighbour) > level - dominance.marginDb)
            return false;
    return true;
}

inline bool HasTone(const std::vector<int16_t>& samples, int rate, double frequency, double minLevelDb,
                    const SToneDominance& dominance = SToneDominance())
{
    return HasTone(samples.data(), samples.size(), rate, frequency, minLevelDb, dominance);
}

// The length of the windows ToneFraction judges one by one.
constexpr int kToneWindowMs = 20;

// The fraction (0 to 1) of the whole 20 ms windows between `fromMs` and
// `toMs` (counted from the first sample; a negative `toMs` is the end) in
// which HasTone holds; 0 when no whole window lies between them. So a test
// says "the tone is heard in at least 90% of the windows from 1 s to 3 s".
inline double ToneFraction(const std::vector<int16_t>& samples, int rate, double frequency, double minLevelDb,
                           int fromMs = 0, int toMs = -1, const SToneDominance& dominance = SToneDominance())
{
    if (rate <= 0 || fromMs < 0)
        return 0.0;
    const size_t window = static_cast<size_t>(rate) * kToneWindowMs / 1000;
    const size_t first = static_cast<size_t>(rate) * static_cast<size_t>(fromMs) / 1000;
    const size_t last = toMs < 0
                            ? samples.size()
                            : std::min(samples.size(), static_cast<size_t>(rate) * static_cast<size_t>(toMs) / 1000);
    size_t windows = 0;
    size_t withTone = 0;
    for (size_t at = first; window > 0 && at + window <= last; at += window) {
        ++windows;
        withTone += HasTone(samples.data() + at, window, rate, frequency, minLevelDb, dominance) ? 1 : 0;
    }
    return windows == 0 ? 0.0 : static_cast<double>(withTone) / static_cast<double>(windows);
}

// How long the tone sounds in the samples, in milliseconds: ToneFraction
// over all of them, times their length.
inline int ToneMs(const std::vector<int16_t>& samples, int rate, double frequency, double minLevelDb)
{
    if (rate <= 0)
        return 0;
    const double durationMs = 1000.0 * static_cast<double>(samples.size()) / rate;
    return static_cast<int>(ToneFraction(samples, rate, frequency, minLevelDb) * durationMs);
}

} // namespace TestAudio
