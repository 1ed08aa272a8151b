/*
 * Runs packets through a small stack buffer, resampling and coding up to 240 narrow samples per
 * pass. The filters keep their history between passes and packets, so one object serves one
 * stream, in order.
 */
#include "voiceengine/codecs/G711Codec.h"

#include "voiceengine/codecs/G711.h"

#include <algorithm>
#include <array>
#include <climits>

namespace qvoe {
namespace {

// 8 kHz samples converted per pass.
constexpr size_t kG711Chunk = 240;

} // namespace

int G711Encoder::Encode(const int16_t* pcm, size_t samples, uint8_t* out, size_t capacity)
{
    // Two engine samples make one octet: 320 samples need room for 160.
    if (samples != packetSamples_ || capacity < samples / 2)
        return -1;
    std::array<int16_t, kG711Chunk> narrow;
    size_t written = 0;
    while (written < samples / 2) {
        const size_t count = std::min(kG711Chunk, samples / 2 - written);
        down_.Process(pcm + 2 * written, 2 * count, narrow.data());
        for (size_t i = 0; i < count; ++i)
            out[written + i] = law_ == G711Law::Ulaw ? LinearToUlaw(narrow[i]) : LinearToAlaw(narrow[i]);
        written += count;
    }
    return static_cast<int>(written);
}

int G711Decoder::Decode(const uint8_t* payload, size_t bytes, int16_t* pcm, size_t capacity)
{
    // Dividing the limits keeps 2 * bytes from overflowing; a refused payload leaves the filter
    // and the concealer as they were.
    if (bytes == 0 || bytes > capacity / 2 || bytes > INT_MAX / 2)
        return -1;
    std::array<int16_t, kG711Chunk> narrow;
    for (size_t done = 0; done < bytes;) {
        const size_t count = std::min(kG711Chunk, bytes - done);
        for (size_t i = 0; i < count; ++i)
            narrow[i] = law_ == G711Law::Ulaw ? UlawToLinear(payload[done + i]) : AlawToLinear(payload[done + i]);
        up_.Process(narrow.data(), count, pcm + 2 * done);
        done += count;
    }
    // Comes after the conversion because the concealer works on engine-rate samples and may
    // rewrite the start of pcm.
    concealer_.Accept(pcm, 2 * bytes);
    return static_cast<int>(2 * bytes);
}

} // namespace qvoe
