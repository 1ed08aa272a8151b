#include "media/MediaFormat.h"

#include <typeinfo>

namespace Utils {

namespace {

struct SCodecName {
    int32_t first;
    int32_t last;
    const wchar_t* name;
};

const SCodecName kCodecNames[] = {
    {2, 3, L"G.711 A-Law"},   {4, 5, L"G.711 Mu-Law"}, {6, 8, L"G.722"},      {9, 9, L"G.723"},
    {18, 18, L"G.723"},       {11, 13, L"G.729"},      {16, 17, L"G.729"},    {22, 22, L"G.726"},
    {23, 23, L"DTMF"},        {24, 24, L"AMR-WB"},     {25, 25, L"iLBC"},     {31, 31, L"H.261"},
    {34, 34, L"H.263"},       {107, 107, L"H.263 2000"}, {108, 108, L"H.263 1998"},
    {109, 109, L"H.264"},     {110, 110, L"H.264 SVC"},
};

} // namespace

CMediaFormat::CMediaFormat(int32_t payload, int32_t codec, int32_t bitRate)
    : payloadType(payload), codecName(CodecName(codec)), codecId(codec), maxBitRate(bitRate)
{
}

CStringW CMediaFormat::CodecName(int32_t codecId)
{
    for (const SCodecName& entry : kCodecNames) {
        if (codecId >= entry.first && codecId <= entry.last)
            return entry.name;
    }
    return CStringW();
}

bool CMediaFormat::operator==(const CMediaFormat& other) const
{
    return typeid(*this) == typeid(other) && payloadType == other.payloadType &&
           codecId == other.codecId && codecName == other.codecName &&
           maxBitRate == other.maxBitRate;
}

CMediaFormat* CMediaFormat::Clone() const
{
    return new CMediaFormat(*this);
}

CStringW CMediaFormat::ToString() const
{
    return L"Media Format";
}

} // namespace Utils
