/*
 * Reads and writes the RIFF/WAVE container on byte buffers, without touching files. ParseWav walks
 * the chunks, hands the format chunk to ReadFormat for validation and notes where the data chunk
 * lies, in whichever order the two come. MakeWavHeader goes the other way and fills a fixed mono
 * header. Both go through the little-endian helpers, so the result does not depend on the host's
 * byte order or on alignment.
 */
#include "voiceengine/audio/WavFormat.h"

#include <cstring>

namespace qvoe {
namespace {

constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 192000;
constexpr size_t kFormatBytes = 16;
// An extensible format chunk: the basic 16 bytes, the extension size, valid
// bits, channel mask and the sub-format GUID, whose first two bytes hold the
// format tag.
constexpr size_t kExtensibleFormatBytes = 40;
constexpr size_t kSubFormatOffset = 24;

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p)
{
    // Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool ReadFormat(const uint8_t* body, size_t size, WavLayout& layout, std::string& error)
{
    if (size < kFormatBytes) {
        error = "format chunk too short";
        return false;
    }
    uint16_t tag = Get16(body);
    if (tag == kWavTagExtensible) {
        if (size < kExtensibleFormatBytes) {
            error = "extensible format chunk too short";
            return false;
        }
        // From here on the sub-format stands in for the extensible tag, so both kinds of file pass
        // the same checks below.
        tag = Get16(body + kSubFormatOffset);
    }
    layout.formatTag = tag;
    layout.channels = Get16(body + 2);
    layout.sampleRate = Get32(body + 4);
    const uint16_t blockAlign = Get16(body + 12);
    layout.bitsPerSample = Get16(body + 14);

    const uint16_t wantedBits = tag == kWavTagPcm ? 16 : 8;
    if (tag != kWavTagPcm && tag != kWavTagAlaw && tag != kWavTagUlaw) {
        error = "unsupported format tag " + std::to_string(tag);
        return false;
    }
    if (layout.bitsPerSample != wantedBits) {
        error = "unsupported sample size of " + std::to_string(layout.bitsPerSample) + " bits";
        return false;
    }
    if (layout.channels != 1 && layout.channels != 2) {
        error = "unsupported channel count " + std::to_string(layout.channels);
        return false;
    }
    if (layout.sampleRate < kMinRate || layout.sampleRate > kMaxRate) {
        error = "unsupported sample rate " + std::to_string(layout.sampleRate);
        return false;
    }
    // Guards the frame size that later arithmetic relies on: 16-bit stereo must state 2 * 2 = 4.
    // The checks above have already made it non-zero.
    if (blockAlign != layout.BytesPerFrame()) {
        error = "block alignment " + std::to_string(blockAlign) + " does not match the format";
        return false;
    }
    return true;
}

} // namespace

bool ParseWav(const uint8_t* bytes, size_t size, WavLayout& layout, std::string& error)
{
    // The RIFF length in bytes 4 to 7 is not looked at; the walk relies on the real buffer size.
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    // Clears what a reused layout held. A failure after this point can leave it partly filled, so
    // use it only when the result is true.
    layout = WavLayout();
    bool haveFormat = false;
    bool haveData = false;
    size_t pos = 12;
    // Every length is checked against what is left of the file before it is
    // used, so no chunk size can move the walk outside the buffer.
    while (size - pos >= 8 && !(haveFormat && haveData)) {
        const uint8_t* header = bytes + pos;
        const uint32_t chunkSize = Get32(header + 4);
        const size_t body = pos + 8;
        const size_t left = size - body;
        const bool isData = std::memcmp(header, "data", 4) == 0;
        // Must come before the length check, which would refuse 0xFFFFFFFF as running past the
        // end. The data takes the rest of the file, so a format chunk has to come earlier.
        if (isData && chunkSize == kWavUnknownLength) {
            layout.dataOffset = body;
            layout.dataBytes = left;
            haveData = true;
            break;
        }
        if (chunkSize > left) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
                    "' runs past the end of the file (truncated?)";
            return false;
        }
        // The first format chunk counts; a later one is skipped like an unknown chunk.
        if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat) {
            if (!ReadFormat(bytes + body, chunkSize, layout, error))
                return false;
            haveFormat = true;
        } else if (isData && !haveData) {
            layout.dataOffset = body;
            layout.dataBytes = chunkSize;
            haveData = true;
        }
        // Chunks start on even offsets: an odd size is followed by a pad byte
        // (absent at the very end of some files).
        const size_t padded = static_cast<size_t>(chunkSize) + (chunkSize & 1u);
        // With 5 bytes left and a chunk of 5, padded is 6, so the walk ends at size instead of
        // stepping one byte past it, which would make size - pos wrap around.
        pos = padded > left ? size : body + padded;
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (!haveData) {
        error = "no data chunk";
        return false;
    }
    // Drops a partial last frame: 1003 bytes of 16-bit stereo become 1000. This waits until after
    // the loop because the data chunk may precede the format that gives the frame size.
    layout.dataBytes -= layout.dataBytes % layout.BytesPerFrame();
    return true;
}

std::array<uint8_t, kWavHeaderBytes> MakeWavHeader(WavFormatTag tag, uint32_t sampleRate, uint16_t bitsPerSample,
                                                   uint32_t dataBytes)
{
    std::array<uint8_t, kWavHeaderBytes> h{};
    const uint16_t blockAlign = bitsPerSample / 8;
    // The RIFF length leaves out its own first 8 bytes, hence 44 - 8 = 36, and counts the pad byte
    // after odd data: 100 bytes give 136, 101 give 138. An unknown length is passed on as it is,
    // since adding to it would wrap.
    const uint32_t riffBytes = dataBytes == kWavUnknownLength ? kWavUnknownLength : 36 + dataBytes + (dataBytes & 1u);
    std::memcpy(h.data(), "RIFF", 4);
    Put32(h.data() + 4, riffBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    Put32(h.data() + 16, kFormatBytes);
    Put16(h.data() + 20, tag);
    Put16(h.data() + 22, 1);
    Put32(h.data() + 24, sampleRate);
    // Bytes per second: 16000 Hz at 16 bits gives 32000.
    Put32(h.data() + 28, sampleRate * blockAlign);
    Put16(h.data() + 32, blockAlign);
    Put16(h.data() + 34, bitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    Put32(h.data() + 40, dataBytes);
    return h;
}

} // namespace qvoe
