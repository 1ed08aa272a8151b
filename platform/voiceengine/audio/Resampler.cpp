/*
 * Converts samples to the engine's rate in integer arithmetic, working out each output position
 * afresh so that rounding does not build up over a long file.
 */
#include "voiceengine/audio/Resampler.h"

#include "voiceengine/codecs/AudioCodec.h"

namespace qvoe {

size_t EngineSamplesFor(size_t frames, uint32_t fromRate)
{
    // Widened to 64 bits before multiplying; a rate of 0 gives 0 samples. 441 frames at 44100 Hz
    // become 160.
    return fromRate ? static_cast<size_t>(static_cast<uint64_t>(frames) * kEngineRate / fromRate) : 0;
}

std::vector<int16_t> ResampleToEngineRate(const std::vector<int16_t>& samples, uint32_t fromRate)
{
    if (fromRate == static_cast<uint32_t>(kEngineRate) || samples.empty())
        return samples;
    std::vector<int16_t> out(EngineSamplesFor(samples.size(), fromRate));
    const size_t last = samples.size() - 1;
    for (size_t i = 0; i < out.size(); ++i) {
        // Output sample i sits at i * fromRate / kEngineRate input samples.
        const uint64_t position = static_cast<uint64_t>(i) * fromRate;
        // From 8000 Hz, output sample 3 has position 24000: index 1 and fraction 8000, halfway
        // between input samples 1 and 2.
        const size_t index = static_cast<size_t>(position / kEngineRate);
        const int64_t fraction = static_cast<int64_t>(position % kEngineRate);
        const int64_t a = samples[index];
        // The last sample has no successor, so it is held.
        const int64_t b = samples[index < last ? index + 1 : last];
        out[i] = static_cast<int16_t>(a + ((b - a) * fraction + kEngineRate / 2) / kEngineRate);
    }
    return out;
}

} // namespace qvoe
