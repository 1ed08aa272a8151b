#pragma once
// Rate conversion of decoded file audio to the engine's rate.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvoe {

// Samples of `frames` at `fromRate` once converted to kEngineRate.
size_t EngineSamplesFor(size_t frames, uint32_t fromRate);

// Converts mono samples at `fromRate` to kEngineRate by linear
// interpolation between neighbouring samples. That is enough for prompts
// and test files; it neither filters before lowering the rate nor smooths
// when raising it.
std::vector<int16_t> ResampleToEngineRate(const std::vector<int16_t>& samples, uint32_t fromRate);

} // namespace qvoe
