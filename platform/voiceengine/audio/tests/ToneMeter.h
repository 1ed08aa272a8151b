#pragma once
// Tone measurement for this library's tests: the amplitude of one
// frequency in a stretch of samples (Goertzel). Stands in until the test
// kit has a tone detector of its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voe_audio_test {

// The peak amplitude of the sine at `frequency` in samples[first, first +
// count); exact when the stretch holds a whole number of its periods.
inline double ToneAmplitude(const std::vector<int16_t>& samples, size_t first, size_t count, double frequency,
                            int rate = 16000)
{
    if (first >= samples.size() || count == 0)
        return 0;
    if (count > samples.size() - first)
        count = samples.size() - first;
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = first; i < first + count; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(power > 0 ? power : 0) / static_cast<double>(count);
}

// A sine of `amplitude` at `frequency`, `count` samples long.
inline std::vector<int16_t> Sine(double frequency, double amplitude, size_t count, int rate = 16000)
{
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return out;
}

} // namespace voe_audio_test
