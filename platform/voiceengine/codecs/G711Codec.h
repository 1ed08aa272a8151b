#pragma once
// G.711 µ-law and A-law encoder and decoder objects: 8 kHz inside, converted
// from and to the engine's rate.
#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/codecs/Concealer.h"
#include "voiceengine/codecs/Resampler.h"

namespace qvoe {

enum class G711Law { Ulaw, Alaw };

class G711Encoder final : public AudioEncoder {
public:
    // `packetSamples`: engine samples in one packet.
    G711Encoder(G711Law law, size_t packetSamples) : law_(law), packetSamples_(packetSamples) {}
    int Encode(const int16_t* pcm, size_t samples, uint8_t* out, size_t capacity) override;

private:
    G711Law law_;
    size_t packetSamples_;
    Downsampler down_;
};

class G711Decoder final : public AudioDecoder {
public:
    explicit G711Decoder(G711Law law) : law_(law) {}
    int Decode(const uint8_t* payload, size_t bytes, int16_t* pcm, size_t capacity) override;
    void Conceal(int16_t* pcm, size_t samples) override { concealer_.Fill(pcm, samples); }

private:
    G711Law law_;
    Upsampler up_;
    Concealer concealer_;
};

} // namespace qvoe
