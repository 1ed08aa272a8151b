#pragma once
// The engine's rate conversion. Between the engine's 16 kHz and the 8 kHz of
// the narrow-band codecs (and sound files) both directions use one half-band
// FIR low-pass
// (half gain at 4 kHz, the 8 kHz stream's Nyquist frequency): flat within
// 0.15 dB up to 3.4 kHz, and more than 50 dB down from 4.7 kHz, so little
// folds back on the way down and no image is left on the way up. Each object
// keeps the filter's history across calls: a stream is converted in pieces of
// any length as if in one piece.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvoe {

// Taps of the half-band filter: every second tap but the centre one is zero.
constexpr size_t kHalfBandTaps = 47;

// 16 kHz to 8 kHz.
class Downsampler {
public:
    // Filters `samples` input samples (any number) and writes every second
    // filtered sample of the stream to `out`; returns how many it wrote:
    // samples / 2 while pieces are of even length. An odd sample left over
    // pairs with the next call's first, so `out` needs room for
    // (samples + 1) / 2.
    size_t Process(const int16_t* in, size_t samples, int16_t* out);

private:
    std::array<float, kHalfBandTaps - 1> history_{};
    bool oddLeft_ = false; // an odd number of samples came so far
};

// 8 kHz to 16 kHz.
class Upsampler {
public:
    // Writes 2 * samples output samples to `out`: each input sample, then the
    // filter's value half-way to the next one.
    void Process(const int16_t* in, size_t samples, int16_t* out);

private:
    std::array<float, kHalfBandTaps / 2> history_{};
};

// Samples of `frames` at `fromRate` once converted to the engine's rate.
size_t EngineSamplesFor(size_t frames, uint32_t fromRate);

// Converts a whole sound file's mono samples at `fromRate` to the engine's
// rate: 8 kHz through the Upsampler, any other rate by linear interpolation
// between neighbouring samples (no filtering: enough for prompts and tests).
std::vector<int16_t> ResampleToEngineRate(const std::vector<int16_t>& samples, uint32_t fromRate);

} // namespace qvoe
