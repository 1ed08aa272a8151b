#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/codecs/G711Codec.h"
#include "voiceengine/codecs/G722Codec.h"
#include "voiceengine/codecs/G729Codec.h"

#include <cstring>
#include <strings.h>

namespace qvoe {
namespace {

constexpr int kMaxPacketSteps = 6; // 60 ms

// Engine samples in one packet of `pacsize` samples of the row's rate, or 0
// when that is not 1 to 6 whole steps of 10 ms.
size_t PacketSamples(const CodecInst& row, int pacsize)
{
    const int step = row.plfreq / 100;
    if (step <= 0 || pacsize <= 0 || pacsize % step != 0 || pacsize / step > kMaxPacketSteps)
        return 0;
    return static_cast<size_t>(pacsize / step) * kSamplesPer10Ms;
}

bool Named(const CodecInst& row, const char* name)
{
    return std::strcmp(row.plname, name) == 0;
}

// The first row with the payload name (any case) of `codec`.
const CodecInst* FindCodecByName(const CodecInst& codec)
{
    for (const CodecInst& row : CodecTable())
        if (strncasecmp(row.plname, codec.plname, sizeof(codec.plname)) == 0)
            return &row;
    return nullptr;
}

} // namespace

std::unique_ptr<AudioEncoder> CreateEncoder(const CodecInst& codec)
{
    const CodecInst* row = FindCodec(codec);
    if (!row)
        return nullptr;
    const size_t packet = PacketSamples(*row, codec.pacsize);
    if (packet == 0)
        return nullptr;
    if (Named(*row, "PCMU"))
        return std::make_unique<G711Encoder>(G711Law::Ulaw, packet);
    if (Named(*row, "PCMA"))
        return std::make_unique<G711Encoder>(G711Law::Alaw, packet);
    if (Named(*row, "G722"))
        return G722Encoder::Create(packet);
    if (Named(*row, "G729"))
        return G729Encoder::Create(packet);
    return nullptr;
}

std::unique_ptr<AudioDecoder> CreateDecoder(const CodecInst& codec)
{
    // By name alone: a receiver may name G.722 by its 8 kHz RTP clock.
    const CodecInst* row = FindCodecByName(codec);
    if (!row)
        return nullptr;
    if (Named(*row, "PCMU"))
        return std::make_unique<G711Decoder>(G711Law::Ulaw);
    if (Named(*row, "PCMA"))
        return std::make_unique<G711Decoder>(G711Law::Alaw);
    if (Named(*row, "G722"))
        return G722Decoder::Create();
    if (Named(*row, "G729"))
        return G729Decoder::Create();
    return nullptr;
}

} // namespace qvoe
