#pragma once
// The RIFF/WAVE container: where a file's samples are and how they are
// coded, and the canonical 44-byte header of the files the engine writes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qvoe {

enum WavFormatTag : uint16_t {
    kWavTagPcm = 1,
    kWavTagAlaw = 6,
    kWavTagUlaw = 7,
    kWavTagExtensible = 0xFFFE,
};

// A data length that says "up to the end of the file": written by a writer
// that cannot go back to fix its header.
constexpr uint32_t kWavUnknownLength = 0xFFFFFFFFu;
constexpr size_t kWavHeaderBytes = 44;

struct WavLayout {
    uint16_t formatTag = 0; // PCM, A-law or µ-law (an extensible file's sub-format)
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    size_t dataOffset = 0; // of the first sample in the file
    size_t dataBytes = 0;  // whole frames only

    size_t BytesPerFrame() const { return static_cast<size_t>(channels) * (bitsPerSample / 8); }
    size_t Frames() const { return BytesPerFrame() ? dataBytes / BytesPerFrame() : 0; }
};

// Walks the chunks of a whole file held in memory and finds its format and
// samples. Accepts 16-bit PCM, 8-bit A-law and µ-law, mono or stereo, at
// 1,000 to 192,000 Hz; unknown chunks are skipped, odd chunk sizes padded.
// False, with the reason in `error`, for anything else: not RIFF/WAVE, a
// missing or short format chunk, a chunk that runs past the end of the file.
bool ParseWav(const uint8_t* bytes, size_t size, WavLayout& layout, std::string& error);

// The header of a file with one format chunk and one data chunk of
// `dataBytes` (kWavUnknownLength: a file whose length is not known yet).
std::array<uint8_t, kWavHeaderBytes> MakeWavHeader(WavFormatTag tag, uint32_t sampleRate, uint16_t bitsPerSample,
                                                   uint32_t dataBytes);

} // namespace qvoe
