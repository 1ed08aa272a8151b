/*
 * Keeps a format's payload type, codec id, name and bit rate together; the name is looked up in a
 * table by codec id and stored, so code that changes the id must renew it.
 */
#include "media/MediaFormat.h"

#include "media/CodecTables.h"

#include <typeinfo>

namespace Utils {

// The name comes from the parameter because codecName is initialised before codecId, which has no
// value yet at that point.
CMediaFormat::CMediaFormat(int32_t payload, int32_t codec, int32_t bitRate)
    : payloadType(payload), codecName(CodecName(codec)), codecId(codec), maxBitRate(bitRate)
{
}

CStringW CMediaFormat::CodecName(int32_t codecId)
{
    for (unsigned i = 0; i < kCodecNameCount; ++i) {
        if (kCodecNames[i].codecId == codecId)
            return kCodecNames[i].name;
    }
    return CStringW();
}

bool CMediaFormat::operator==(const CMediaFormat& other) const
{
    return typeid(*this) == typeid(other) && payloadType == other.payloadType &&
           codecId == other.codecId && codecName == other.codecName &&
           maxBitRate == other.maxBitRate;
}

void CMediaFormat::SetCodec(int32_t payload, int32_t codec)
{
    payloadType = payload;
    codecId = codec;
    maxBitRate = 64;
    UpdateCodecName();
}

void CMediaFormat::Reset()
{
    payloadType = 0;
    codecName.Empty();
    codecId = ENGINE_CODEC_NONE;
    maxBitRate = 64;
}

CMediaFormat* CMediaFormat::Clone() const
{
    // Copies only the base part, so a derived format needs its own override to keep its class.
    return new CMediaFormat(*this);
}

CStringW CMediaFormat::ToString() const
{
    return L"Media Format";
}

} // namespace Utils
