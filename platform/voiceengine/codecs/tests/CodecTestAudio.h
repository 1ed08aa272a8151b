#pragma once
// The codec tests' signals and measurements: sine tones, and a tone's level
// found with the Goertzel algorithm.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qvoe::codectest {

constexpr double kPi = 3.14159265358979323846;

// `samples` samples of a sine of `amplitude` at `freq` Hz.
inline std::vector<int16_t> Tone(double freq, double amplitude, size_t samples, int rate)
{
    std::vector<int16_t> out(samples);
    for (size_t i = 0; i < samples; ++i)
        out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * kPi * freq * i / rate)));
    return out;
}

// The amplitude of the component at `freq` in samples [begin, end) (exact
// for a whole number of the tone's periods).
inline double ToneLevel(const std::vector<int16_t>& pcm, int rate, double freq, size_t begin = 0, size_t end = SIZE_MAX)
{
    end = std::min(end, pcm.size());
    const double coeff = 2.0 * std::cos(2.0 * kPi * freq / rate);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = begin; i < end; ++i) {
        const double s0 = pcm[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return end > begin ? 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(end - begin) : 0.0;
}

// Root mean square of samples [begin, end).
inline double Rms(const std::vector<int16_t>& pcm, size_t begin = 0, size_t end = SIZE_MAX)
{
    end = std::min(end, pcm.size());
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(pcm[i]) * pcm[i];
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

// The largest step between neighbouring samples in [begin, end).
inline int LargestStep(const std::vector<int16_t>& pcm, size_t begin, size_t end)
{
    int largest = 0;
    for (size_t i = std::max<size_t>(begin, 1); i < std::min(end, pcm.size()); ++i)
        largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
    return largest;
}

} // namespace qvoe::codectest
