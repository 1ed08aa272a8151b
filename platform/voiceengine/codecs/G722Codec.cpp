/*
 * Wraps spandsp's G.722 states in two owning objects, made by factories so that a failed set-up
 * gives null rather than an object without a state. The state adapts as it codes, so one object
 * serves one stream, in order.
 */
#include "voiceengine/codecs/G722Codec.h"

// telephony.h first: g722.h uses its declaration macros.
#include <spandsp/telephony.h>

#include <spandsp/g722.h>

#include <climits>

namespace qvoe {
namespace {

constexpr int kG722BitRate = 64000;

} // namespace

std::unique_ptr<G722Encoder> G722Encoder::Create(size_t packetSamples)
{
    // The null first argument makes spandsp allocate the state, which the destructor frees;
    // options 0 leave it at 16 kHz samples.
    g722_encode_state_t* state = g722_encode_init(nullptr, kG722BitRate, 0);
    if (!state)
        return nullptr;
    return std::unique_ptr<G722Encoder>(new G722Encoder(state, packetSamples));
}

G722Encoder::~G722Encoder()
{
    g722_encode_free(state_);
}

int G722Encoder::Encode(const int16_t* pcm, size_t samples, uint8_t* out, size_t capacity)
{
    if (samples != packetSamples_ || capacity < samples / 2)
        return -1;
    return g722_encode(state_, out, pcm, static_cast<int>(samples));
}

std::unique_ptr<G722Decoder> G722Decoder::Create()
{
    g722_decode_state_t* state = g722_decode_init(nullptr, kG722BitRate, 0);
    if (!state)
        return nullptr;
    return std::unique_ptr<G722Decoder>(new G722Decoder(state));
}

G722Decoder::~G722Decoder()
{
    g722_decode_free(state_);
}

int G722Decoder::Decode(const uint8_t* payload, size_t bytes, int16_t* pcm, size_t capacity)
{
    // An octet becomes two samples, and that count must fit both the buffer and the int returned.
    if (bytes == 0 || bytes > capacity / 2 || bytes > INT_MAX / 2)
        return -1;
    const int samples = g722_decode(state_, pcm, payload, static_cast<int>(bytes));
    if (samples <= 0)
        return -1;
    // Reached only after a successful decode, so a refused payload does not end a running
    // concealment.
    concealer_.Accept(pcm, static_cast<size_t>(samples));
    return samples;
}

} // namespace qvoe
