/*
 * Cuts engine-rate packets into 10 ms frames for bcg729 and joins decoded frames into one block.
 * Each object owns a library state and a resampler, and both carry history from frame to frame, so
 * packets must pass in stream order. Lost frames run through the same decoder state and upsampler
 * as received ones, which keeps the signal continuous across a loss.
 */
#include "voiceengine/codecs/G729Codec.h"

// bcg729's headers declare C functions without saying so.
extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}

#include <algorithm>
#include <array>

namespace qvoe {
namespace {

constexpr size_t kFrameBytes = 10;
// Shorter than a voice frame, so the payload length modulo 10 shows whether such a frame ends it.
constexpr size_t kSidBytes = 2;
constexpr size_t kFrameSamples = 80; // 10 ms at 8 kHz
constexpr size_t kMaxFrames = 6;     // the longest packet the encoder makes

} // namespace

std::unique_ptr<G729Encoder> G729Encoder::Create(size_t packetSamples)
{
    // The 0 turns voice activity detection off, so the encoder makes no comfort-noise frames.
    bcg729EncoderChannelContextStruct* state = initBcg729EncoderChannel(0);
    if (!state)
        return nullptr;
    return std::unique_ptr<G729Encoder>(new G729Encoder(state, packetSamples));
}

G729Encoder::~G729Encoder()
{
    closeBcg729EncoderChannel(state_);
}

int G729Encoder::Encode(const int16_t* pcm, size_t samples, uint8_t* out, size_t capacity)
{
    // 320 samples are 2 frames: 160 narrow samples and 20 octets.
    const size_t frames = samples / kSamplesPer10Ms;
    if (samples != packetSamples_ || frames > kMaxFrames || capacity < frames * kFrameBytes)
        return -1;
    std::array<int16_t, kMaxFrames * kFrameSamples> narrow;
    down_.Process(pcm, samples, narrow.data());
    size_t written = 0;
    for (size_t f = 0; f < frames; ++f) {
        uint8_t length = 0;
        bcg729Encoder(state_, narrow.data() + f * kFrameSamples, out + written, &length);
        written += length;
    }
    return static_cast<int>(written);
}

std::unique_ptr<G729Decoder> G729Decoder::Create()
{
    bcg729DecoderChannelContextStruct* state = initBcg729DecoderChannel();
    if (!state)
        return nullptr;
    return std::unique_ptr<G729Decoder>(new G729Decoder(state));
}

G729Decoder::~G729Decoder()
{
    closeBcg729DecoderChannel(state_);
}

int G729Decoder::Decode(const uint8_t* payload, size_t bytes, int16_t* pcm, size_t capacity)
{
    const size_t voiceFrames = bytes / kFrameBytes;
    const size_t rest = bytes % kFrameBytes;
    // 22 octets are two voice frames and a SID frame, 480 samples in all; 2 octets are a SID frame
    // alone; 15 are refused.
    if (bytes == 0 || (rest != 0 && rest != kSidBytes))
        return -1;
    const size_t frames = voiceFrames + (rest == kSidBytes ? 1 : 0);
    // Tested before the first library call, so a refusal does not advance the decoder state.
    if (frames > capacity / kSamplesPer10Ms)
        return -1;
    std::array<int16_t, kFrameSamples> narrow;
    for (size_t f = 0; f < frames; ++f) {
        // True only for a closing SID frame: without one, f never reaches voiceFrames.
        const bool sid = f == voiceFrames;
        const uint8_t length = static_cast<uint8_t>(sid ? kSidBytes : kFrameBytes);
        // The three flags are, in order, frame erasure, SID frame and RFC 3389 payload.
        bcg729Decoder(state_, payload + f * kFrameBytes, length, 0, sid ? 1 : 0, 0, narrow.data());
        up_.Process(narrow.data(), kFrameSamples, pcm + f * kSamplesPer10Ms);
    }
    return static_cast<int>(frames * kSamplesPer10Ms);
}

void G729Decoder::Conceal(int16_t* pcm, size_t samples)
{
    // The library reads no octet of an erased frame, but is handed a valid
    // buffer all the same.
    static const std::array<uint8_t, kFrameBytes> kErased{};
    std::array<int16_t, kFrameSamples> narrow;
    std::array<int16_t, kSamplesPer10Ms> wide;
    for (size_t done = 0; done < samples;) {
        bcg729Decoder(state_, kErased.data(), kFrameBytes, 1, 0, 0, narrow.data());
        up_.Process(narrow.data(), kFrameSamples, wide.data());
        // The library gives whole frames only: for 200 samples it runs twice, and the last 120
        // samples of the second frame are dropped.
        const size_t count = std::min(kSamplesPer10Ms, samples - done);
        std::copy(wide.begin(), wide.begin() + count, pcm + done);
        done += count;
    }
}

} // namespace qvoe
