#include "media/AudioFormat.h"

namespace Utils {

CAudioFormat::CAudioFormat(int32_t payload, int32_t codec, int32_t rate, int32_t frames,
                           int32_t packet, int32_t channelCount)
    : CMediaFormat(payload, codec, 64), sampleRate(rate), frameRate(frames), packetSize(packet),
      channels(channelCount)
{
}

// The base comparison checks that both objects are of the same class, so the
// casts below are safe.
bool CAudioFormat::operator==(const CMediaFormat& other) const
{
    if (!CMediaFormat::operator==(other))
        return false;
    const auto& audio = static_cast<const CAudioFormat&>(other);
    return sampleRate == audio.sampleRate && frameRate == audio.frameRate &&
           packetSize == audio.packetSize && channels == audio.channels;
}

CStringW CAudioFormat::ToString() const
{
    return CStringW().Format(L"Audio - %s\n\tCodec ID: %d\n\tMax Bitrate: %dKbps\n\t"
                             L"Payload Type: %d\n\tSample Rate: %d\n\t",
                             codecName.GetString(), codecId, maxBitRate, payloadType, sampleRate);
}

bool CG729Format::operator==(const CMediaFormat& other) const
{
    return CAudioFormat::operator==(other) &&
           annexB == static_cast<const CG729Format&>(other).annexB;
}

CAMRWBFormat::CAMRWBFormat() : CAudioFormat(100, ENGINE_CODEC_AMR_WB, 16000, 1, 320, 1) {}

bool CAMRWBFormat::operator==(const CMediaFormat& other) const
{
    return CAudioFormat::operator==(other) &&
           octetAlign == static_cast<const CAMRWBFormat&>(other).octetAlign;
}

} // namespace Utils
