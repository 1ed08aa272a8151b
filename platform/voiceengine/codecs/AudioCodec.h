#pragma once
// The engine's codecs behind one shape. Every encoder takes and every decoder
// gives 16-bit mono PCM at the engine's rate (kEngineRate); codecs with
// another audio rate convert inside, so the engine never resamples.
#include "voiceengine/codecs/CodecInst.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qvoe {

// The rate of every PCM buffer inside the engine.
constexpr int kEngineRate = 16000;
// Samples of kEngineRate in the engine's 10 ms step.
constexpr size_t kSamplesPer10Ms = kEngineRate / 100;
// Largest payload any encoder writes for one packet (60 ms of the widest
// codec), and largest decoded packet in engine samples (120 ms).
constexpr size_t kMaxPayloadBytes = 1024;
constexpr size_t kMaxDecodedSamples = kEngineRate * 120 / 1000;

// Engine samples in `clockUnits` of an RTP clock of `clockRate` Hz.
inline size_t ClockToEngine(int clockUnits, int clockRate)
{
    return static_cast<size_t>(static_cast<int64_t>(clockUnits) * kEngineRate / clockRate);
}

class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;
    // Encodes `samples` engine samples (a whole number of 10 ms steps, the
    // packet's length) into `out`. Returns the bytes written, or -1 when the
    // input length does not suit the codec or `capacity` is too small.
    virtual int Encode(const int16_t* pcm, size_t samples, uint8_t* out, size_t capacity) = 0;
};

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    // Decodes one RTP payload into at most `capacity` engine samples.
    // Returns the samples written, or -1 for a payload the codec cannot read
    // (the caller then conceals instead).
    virtual int Decode(const uint8_t* payload, size_t bytes, int16_t* pcm, size_t capacity) = 0;
    // Fills `samples` engine samples for a lost packet from the decoder's
    // history (fading to silence over successive calls); a later Decode ends
    // the concealment.
    virtual void Conceal(int16_t* pcm, size_t samples) = 0;
};

// The codec table in the order NumOfCodecs/GetCodec give it. The last row
// with payload type 18 is the G.729 packet size callers fall back to.
const std::vector<CodecInst>& CodecTable();

// True when both name the same codec: payload name (any case), clock rate and
// channels; used to validate a send codec against the table.
bool SameCodec(const CodecInst& a, const CodecInst& b);

// The table row that `codec` names (by name, clock and channels), or null.
const CodecInst* FindCodec(const CodecInst& codec);
// The first table row with this payload type, or null.
const CodecInst* FindCodecByPayloadType(int payloadType);

// The RTP timestamp clock of a codec: 8000 for G.722 (RFC 3551 keeps the
// 8 kHz clock of its first definition), plfreq for every other codec.
int RtpClockRate(const CodecInst& codec);

// A new encoder for `codec` (its pacsize sets the packet length), or null
// when the table has no such codec or the pacsize is not a whole number of
// 10 ms steps of at most 60 ms.
std::unique_ptr<AudioEncoder> CreateEncoder(const CodecInst& codec);
// A new decoder for the table's codec with this payload name, or null.
std::unique_ptr<AudioDecoder> CreateDecoder(const CodecInst& codec);

} // namespace qvoe
