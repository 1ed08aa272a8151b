#pragma once
// Storing the audio output volume (setting 728) when the managers save their
// parameters: a value outside the setting's range is moved to the nearest
// bound with a WRN line; when the range cannot be read the slider's range,
// 0 to 255, is used instead. GUI thread.
#include <cstdint>

namespace OutputVolume {

constexpr int32_t kVolumeSetting = 728;
constexpr int32_t kSliderMinimum = 0;
constexpr int32_t kSliderMaximum = 255;

// The volume to store for `volume` within [minimum, maximum]; a range the
// settings could not give (a bound of -1, or minimum above maximum) counts
// as the slider's range.
int32_t Clamp(int32_t volume, int32_t minimum, int32_t maximum);

// Reads the range of 728, clamps and writes the volume.
void Store(int32_t volume);

} // namespace OutputVolume
