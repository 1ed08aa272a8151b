#include "voiceengine/codecs/Resampler.h"

#include "voiceengine/codecs/AudioCodec.h"

#include <algorithm>
#include <cmath>

namespace qvoe {
namespace {

constexpr size_t kCentre = kHalfBandTaps / 2;
// Non-zero taps on each side of the centre (odd distances 1, 3, ...).
constexpr size_t kSideTaps = (kCentre + 1) / 2;
// Input handled per pass, so the work buffers stay on the stack.
constexpr size_t kChunk = 320;

// Modified Bessel function of the first kind, order 0 (its power series).
double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// The filter's taps at odd distances 1, 3, ... from the centre (whose tap is
// 0.5): a sinc cut at a quarter of the rate under a Kaiser window (beta 7,
// about 70 dB of stop-band attenuation), scaled so the gain at 0 Hz is 1.
std::array<float, kSideTaps> DesignSideTaps()
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kBeta = 7.0;
    std::array<double, kSideTaps> taps{};
    double sum = 0.0;
    for (size_t i = 0; i < kSideTaps; ++i) {
        const double distance = static_cast<double>(2 * i + 1);
        const double sinc = std::sin(kPi * distance / 2.0) / (kPi * distance);
        const double ratio = distance / static_cast<double>(kCentre);
        const double window = BesselI0(kBeta * std::sqrt(1.0 - ratio * ratio)) / BesselI0(kBeta);
        taps[i] = sinc * window;
        sum += 2.0 * taps[i];
    }
    std::array<float, kSideTaps> scaled{};
    for (size_t i = 0; i < kSideTaps; ++i)
        scaled[i] = static_cast<float>(taps[i] * 0.5 / sum);
    return scaled;
}

const std::array<float, kSideTaps>& SideTaps()
{
    static const std::array<float, kSideTaps> taps = DesignSideTaps();
    return taps;
}

int16_t Saturate(float value)
{
    const float rounded = std::nearbyint(value);
    return static_cast<int16_t>(std::clamp(rounded, -32768.0f, 32767.0f));
}

} // namespace

size_t Downsampler::Process(const int16_t* in, size_t samples, int16_t* out)
{
    const auto& taps = SideTaps();
    constexpr size_t kHistory = kHalfBandTaps - 1;
    std::array<float, kHistory + kChunk> buffer;
    size_t written = 0;
    while (samples > 0) {
        const size_t chunk = std::min(samples, kChunk);
        std::copy(history_.begin(), history_.end(), buffer.begin());
        std::copy(in, in + chunk, buffer.begin() + kHistory);
        // Every second sample of the stream gives an output: the filter
        // centred kCentre samples before it. Here that is in[1], in[3], ...,
        // or in[0], in[2], ... when an odd sample is left from before.
        for (size_t t = oddLeft_ ? 0 : 1; t < chunk; t += 2) {
            const float* centre = buffer.data() + kHistory + t - kCentre;
            float sum = 0.5f * centre[0];
            for (size_t i = 0; i < kSideTaps; ++i)
                sum += taps[i] * (centre[-static_cast<ptrdiff_t>(2 * i + 1)] + centre[2 * i + 1]);
            out[written++] = Saturate(sum);
        }
        oddLeft_ = oddLeft_ != (chunk % 2 == 1);
        std::copy(buffer.begin() + chunk, buffer.begin() + chunk + kHistory, history_.begin());
        in += chunk;
        samples -= chunk;
    }
    return written;
}

void Upsampler::Process(const int16_t* in, size_t samples, int16_t* out)
{
    const auto& taps = SideTaps();
    constexpr size_t kHistory = kHalfBandTaps / 2;
    std::array<float, kHistory + kChunk> buffer;
    while (samples > 0) {
        const size_t chunk = std::min(samples, kChunk);
        std::copy(history_.begin(), history_.end(), buffer.begin());
        std::copy(in, in + chunk, buffer.begin() + kHistory);
        // Input sample t + kSideTaps - 1 (counted in the buffer) is written
        // as it is, then the point half-way to its successor: the zero-stuffed
        // stream filtered, with the gain of 2 the stuffing needs.
        for (size_t t = 0; t < chunk; ++t) {
            const float* left = buffer.data() + t + kSideTaps - 1;
            float sum = 0.0f;
            for (size_t i = 0; i < kSideTaps; ++i)
                sum += taps[i] * (left[-static_cast<ptrdiff_t>(i)] + left[i + 1]);
            out[2 * t] = static_cast<int16_t>(left[0]);
            out[2 * t + 1] = Saturate(2.0f * sum);
        }
        std::copy(buffer.begin() + chunk, buffer.begin() + chunk + kHistory, history_.begin());
        in += chunk;
        out += 2 * chunk;
        samples -= chunk;
    }
}

size_t EngineSamplesFor(size_t frames, uint32_t fromRate)
{
    return fromRate ? static_cast<size_t>(static_cast<uint64_t>(frames) * kEngineRate / fromRate) : 0;
}

std::vector<int16_t> ResampleToEngineRate(const std::vector<int16_t>& samples, uint32_t fromRate)
{
    if (fromRate == static_cast<uint32_t>(kEngineRate) || samples.empty())
        return samples;
    std::vector<int16_t> out(EngineSamplesFor(samples.size(), fromRate));
    if (2 * fromRate == static_cast<uint32_t>(kEngineRate)) {
        Upsampler().Process(samples.data(), samples.size(), out.data());
        return out;
    }
    const size_t last = samples.size() - 1;
    for (size_t i = 0; i < out.size(); ++i) {
        // Output sample i sits at i * fromRate / kEngineRate input samples.
        const uint64_t position = static_cast<uint64_t>(i) * fromRate;
        const size_t index = static_cast<size_t>(position / kEngineRate);
        const int64_t fraction = static_cast<int64_t>(position % kEngineRate);
        const int64_t a = samples[index];
        const int64_t b = samples[index < last ? index + 1 : last];
        out[i] = static_cast<int16_t>(a + ((b - a) * fraction + kEngineRate / 2) / kEngineRate);
    }
    return out;
}

} // namespace qvoe
