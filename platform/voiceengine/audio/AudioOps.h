#pragma once
// Sample-level helpers shared by the engine's paths: gain, mixing with
// saturation, speech level, and tone generation.
#include <cstddef>
#include <cstdint>

namespace qvoe {

// Multiplies every sample by `gain`, saturating.
void Scale(int16_t* samples, size_t count, float gain);
// Adds `from` into `into`, saturating.
void MixInto(int16_t* into, const int16_t* from, size_t count);
// The peak level as the engine's 0-9 speech level scale.
unsigned SpeechLevel(const int16_t* samples, size_t count);

// A sum of up to two sine waves at a level in dB below full scale (0 dB
// pair = each tone at half scale); continuous across blocks.
class ToneGenerator {
public:
    ToneGenerator(int sampleRate, float frequency1, float frequency2, int attenuationDb);
    // Adds (mix = true) or writes the next `count` samples.
    void Generate(int16_t* samples, size_t count, bool mix);

private:
    double m_phase1 = 0, m_phase2 = 0, m_step1, m_step2, m_amplitude;
};

// The frequency pair of DTMF event 0-15 (0-9, *, #, A-D); false otherwise.
bool DtmfFrequencies(int event, float& low, float& high);

} // namespace qvoe
