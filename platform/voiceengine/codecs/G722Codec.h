#pragma once
// G.722 at 64 kbit/s through spandsp: 16 kHz audio like the engine's, so no
// conversion; two samples make one octet.
#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/codecs/Concealer.h"

struct g722_encode_state_s;
struct g722_decode_state_s;

namespace qvoe {

class G722Encoder final : public AudioEncoder {
public:
    // Null when spandsp cannot set up its state.
    static std::unique_ptr<G722Encoder> Create(size_t packetSamples);
    ~G722Encoder() override;
    int Encode(const int16_t* pcm, size_t samples, uint8_t* out, size_t capacity) override;

private:
    G722Encoder(g722_encode_state_s* state, size_t packetSamples) : state_(state), packetSamples_(packetSamples) {}
    g722_encode_state_s* state_;
    size_t packetSamples_;
};

class G722Decoder final : public AudioDecoder {
public:
    static std::unique_ptr<G722Decoder> Create();
    ~G722Decoder() override;
    int Decode(const uint8_t* payload, size_t bytes, int16_t* pcm, size_t capacity) override;
    void Conceal(int16_t* pcm, size_t samples) override { concealer_.Fill(pcm, samples); }

private:
    explicit G722Decoder(g722_decode_state_s* state) : state_(state) {}
    g722_decode_state_s* state_;
    Concealer concealer_;
};

} // namespace qvoe
