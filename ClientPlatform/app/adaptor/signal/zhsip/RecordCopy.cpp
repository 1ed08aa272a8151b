#include "adaptor/signal/zhsip/RecordCopy.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace UAMedia {

namespace {

// A new array holding copies of the count elements, or null for none.
template <class T>
T* CopyArray(const T* source, int32_t count)
{
    if (source == nullptr || count <= 0)
        return nullptr;
    T* copy = new T[count]();
    std::copy(source, source + count, copy);
    return copy;
}

} // namespace

void FreeRecord(ZHSIP::sLMMediaConnection& record)
{
    delete[] record.pAudioFormats;
    delete[] record.pVideoFormats;
    delete[] record.pOtherFormats;
    record.pAudioFormats = nullptr;
    record.pVideoFormats = nullptr;
    record.pOtherFormats = nullptr;
    record.nFormatCount = 0;
    record.bandwidths.DeleteAll();
    record.cryptoAttributes.DeleteAll();
    record.transportCaps.DeleteAll();
    record.capConfigs.DeleteAll();
}

void CopyRecord(ZHSIP::sLMMediaConnection& destination, const ZHSIP::sLMMediaConnection& source)
{
    if (&destination == &source)
        return;
    FreeRecord(destination);
    std::memcpy(destination.szMediaType, source.szMediaType, sizeof(source.szMediaType));
    destination.nAddressType = source.nAddressType;
    std::memcpy(destination.szConnectionAddress, source.szConnectionAddress, sizeof(source.szConnectionAddress));
    destination.nPort = source.nPort;
    destination.nDirection = source.nDirection;
    std::memcpy(destination.szTransport, source.szTransport, sizeof(source.szTransport));
    const int32_t count = source.nFormatCount;
    const std::string mediaType(source.szMediaType, strnlen(source.szMediaType, sizeof(source.szMediaType)));
    if (mediaType == "audio")
        destination.pAudioFormats = CopyArray(source.pAudioFormats, count);
    else if (mediaType == "video")
        destination.pVideoFormats = CopyArray(source.pVideoFormats, count);
    else
        destination.pOtherFormats = CopyArray(source.pOtherFormats, count);
    const bool copied = destination.pAudioFormats != nullptr || destination.pVideoFormats != nullptr ||
                        destination.pOtherFormats != nullptr;
    destination.nFormatCount = copied ? count : 0;
    destination.bandwidths = source.bandwidths;
    destination.cryptoAttributes = source.cryptoAttributes;
    destination.transportCaps = source.transportCaps;
    destination.capConfigs = source.capConfigs;
    destination.bNegotiation = source.bNegotiation;
}

} // namespace UAMedia
