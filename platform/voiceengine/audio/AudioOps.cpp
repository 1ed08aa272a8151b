#include "voiceengine/audio/AudioOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvoe {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Half of full scale, so that a pair of tones at 0 dB never clips.
constexpr double kHalfScale = 16383.0;

int16_t Saturate(long value)
{
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return static_cast<int16_t>(value);
}

// The least peak of |sample| for speech levels 1 to 9; a peak below the
// first entry is level 0.
constexpr int kSpeechLevelPeaks[] = {251, 2000, 3000, 4000, 6000, 10000, 15000, 19000, 22000};

struct DtmfPair {
    float low, high;
};
// Events 0-9, then *, #, A, B, C, D.
constexpr DtmfPair kDtmfPairs[16] = {
    {941, 1336}, {697, 1209}, {697, 1336}, {697, 1477}, {770, 1209}, {770, 1336}, {770, 1477}, {852, 1209},
    {852, 1336}, {852, 1477}, {941, 1209}, {941, 1477}, {697, 1633}, {770, 1633}, {852, 1633}, {941, 1633},
};

} // namespace

void Scale(int16_t* samples, size_t count, float gain)
{
    // A gain that is not a number silences rather than reaching an undefined
    // conversion.
    const double factor = std::isnan(gain) ? 0.0 : static_cast<double>(gain);
    for (size_t i = 0; i < count; ++i) {
        double value = std::round(samples[i] * factor);
        if (value > 32767.0)
            value = 32767.0;
        else if (value < -32768.0)
            value = -32768.0;
        samples[i] = static_cast<int16_t>(value);
    }
}

void MixInto(int16_t* into, const int16_t* from, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        into[i] = Saturate(static_cast<long>(into[i]) + from[i]);
}

unsigned SpeechLevel(const int16_t* samples, size_t count)
{
    int peak = 0;
    for (size_t i = 0; i < count; ++i) {
        const int magnitude = std::abs(static_cast<int>(samples[i]));
        if (magnitude > peak)
            peak = magnitude;
    }
    unsigned level = 0;
    for (int threshold : kSpeechLevelPeaks) {
        if (peak < threshold)
            break;
        ++level;
    }
    return level;
}

ToneGenerator::ToneGenerator(int sampleRate, float frequency1, float frequency2, int attenuationDb)
    : m_step1(sampleRate > 0 ? kTwoPi * frequency1 / sampleRate : 0.0),
      m_step2(sampleRate > 0 ? kTwoPi * frequency2 / sampleRate : 0.0),
      m_amplitude(kHalfScale * std::pow(10.0, -std::max(attenuationDb, 0) / 20.0))
{
}

void ToneGenerator::Generate(int16_t* samples, size_t count, bool mix)
{
    for (size_t i = 0; i < count; ++i) {
        const double value = m_amplitude * (std::sin(m_phase1) + std::sin(m_phase2));
        const long tone = std::lround(value);
        samples[i] = mix ? Saturate(samples[i] + tone) : Saturate(tone);
        // The phases wrap so that they keep their precision on long tones.
        m_phase1 = std::fmod(m_phase1 + m_step1, kTwoPi);
        m_phase2 = std::fmod(m_phase2 + m_step2, kTwoPi);
    }
}

bool DtmfFrequencies(int event, float& low, float& high)
{
    if (event < 0 || event > 15)
        return false;
    low = kDtmfPairs[event].low;
    high = kDtmfPairs[event].high;
    return true;
}

} // namespace qvoe
