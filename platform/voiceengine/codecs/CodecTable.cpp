#include "voiceengine/codecs/AudioCodec.h"

#include <strings.h>

namespace qvoe {
namespace {

// Payload names may fill all 32 octets without a terminator.
bool SameName(const char* a, const char* b)
{
    return strncasecmp(a, b, sizeof(CodecInst::plname)) == 0;
}

} // namespace

const std::vector<CodecInst>& CodecTable()
{
    // G.729 comes last in two packet sizes: callers whose packet size matches
    // no row take the last payload-type-18 row, which is the 20 ms one.
    static const std::vector<CodecInst> table = {
        {0, "PCMU", 8000, 160, 1, 64000}, {8, "PCMA", 8000, 160, 1, 64000}, {9, "G722", 16000, 320, 1, 64000},
        {18, "G729", 8000, 240, 1, 8000}, {18, "G729", 8000, 160, 1, 8000},
    };
    return table;
}

bool SameCodec(const CodecInst& a, const CodecInst& b)
{
    return SameName(a.plname, b.plname) && a.plfreq == b.plfreq && a.channels == b.channels;
}

const CodecInst* FindCodec(const CodecInst& codec)
{
    for (const CodecInst& row : CodecTable())
        if (SameCodec(row, codec))
            return &row;
    return nullptr;
}

const CodecInst* FindCodecByPayloadType(int payloadType)
{
    for (const CodecInst& row : CodecTable())
        if (row.pltype == payloadType)
            return &row;
    return nullptr;
}

int RtpClockRate(const CodecInst& codec)
{
    return SameName(codec.plname, "G722") ? 8000 : codec.plfreq;
}

} // namespace qvoe
