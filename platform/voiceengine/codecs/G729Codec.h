#pragma once
// G.729 (annex A, with annex B comfort-noise frames on decoding) through
// bcg729: 10 ms frames of 10 octets at 8 kHz, converted from and to the
// engine's rate; a packet holds several frames.
#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/codecs/Resampler.h"

struct bcg729EncoderChannelContextStruct_struct;
struct bcg729DecoderChannelContextStruct_struct;

namespace qvoe {

class G729Encoder final : public AudioEncoder {
public:
    // Null when bcg729 cannot set up its state.
    static std::unique_ptr<G729Encoder> Create(size_t packetSamples);
    ~G729Encoder() override;
    int Encode(const int16_t* pcm, size_t samples, uint8_t* out, size_t capacity) override;

private:
    G729Encoder(bcg729EncoderChannelContextStruct_struct* state, size_t packetSamples)
        : state_(state), packetSamples_(packetSamples)
    {
    }
    bcg729EncoderChannelContextStruct_struct* state_;
    size_t packetSamples_;
    Downsampler down_;
};

class G729Decoder final : public AudioDecoder {
public:
    static std::unique_ptr<G729Decoder> Create();
    ~G729Decoder() override;
    // Reads whole 10-octet frames, optionally ended by one 2-octet
    // comfort-noise (SID) frame; any other length is refused.
    int Decode(const uint8_t* payload, size_t bytes, int16_t* pcm, size_t capacity) override;
    // Runs the library's frame-erasure path once per 10 ms.
    void Conceal(int16_t* pcm, size_t samples) override;

private:
    explicit G729Decoder(bcg729DecoderChannelContextStruct_struct* state) : state_(state) {}
    bcg729DecoderChannelContextStruct_struct* state_;
    Upsampler up_;
};

} // namespace qvoe
