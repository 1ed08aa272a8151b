// The RTP and signalling port ranges. With video on, the audio ports take
// the first half of the configured RTP range and the video ports the second
// half, from an even port.
#include "manager/config/ConfigurationManager.h"

#include "core/params/ParameterNumbers.h"

namespace Config {

namespace {

// A low port is taken as a signed, a range as an unsigned 16-bit value.
uint16_t LowPort(int32_t value) { return static_cast<uint16_t>(static_cast<int16_t>(value)); }
uint16_t Range(int32_t value) { return static_cast<uint16_t>(value); }

bool WriteRange(uint16_t low, uint16_t range, uint16_t& lowOut, uint16_t& rangeOut)
{
    if (low == 0 || range == 0)
        return false;
    lowOut = low;
    rangeOut = range;
    return true;
}

} // namespace

bool CConfigurationManager::GetAudioRtpPortRange(uint16_t& low, uint16_t& range)
{
    const uint16_t audioLow = LowPort(GetIntValue(Param::RtpPortLow, -1));
    uint16_t audioRange = Range(GetIntValue(Param::RtpPortRange, -1));
    if (IsVideoEnabled()) {
        audioRange = static_cast<uint16_t>(audioRange / 2);
        const int16_t half = static_cast<int16_t>(GetParameterMinValue(Param::RtpPortRange) / 2);
        if (half >= 0 && audioRange < half)
            audioRange = static_cast<uint16_t>(half);
    }
    return WriteRange(audioLow, audioRange, low, range);
}

bool CConfigurationManager::DeriveVideoRtpPortRange(uint16_t& low, uint16_t& range)
{
    if (!IsVideoEnabled())
        return false;
    uint16_t audioLow = 0;
    uint16_t audioRange = 0;
    if (!GetAudioRtpPortRange(audioLow, audioRange))
        return false;
    uint16_t videoLow = static_cast<uint16_t>(audioLow + audioRange);
    if (videoLow % 2)
        videoLow = static_cast<uint16_t>(videoLow + 1);
    low = videoLow;
    range = audioRange;
    SetIntParameter(Param::VideoRtpPortLow, videoLow);
    SetIntParameter(Param::VideoRtpPortRange, audioRange);
    return true;
}

bool CConfigurationManager::GetSignalingPortRange(uint16_t& low, uint16_t& range)
{
    uint16_t sigLow = LowPort(GetIntValue(Param::SigPortLow, -1));
    uint16_t sigRange = Range(GetIntValue(Param::SigPortRange, -1));
    if (GetBoolValue(Param::UserOverridePorts, false)) {
        sigLow = LowPort(GetIntValue(Param::UserOverridePortLow, -1));
        sigRange = static_cast<uint16_t>(Range(GetIntValue(Param::UserOverridePortRange, -1)) / 2);
    }
    return WriteRange(sigLow, sigRange, low, range);
}

bool CConfigurationManager::SetRtpPortRange(uint16_t low, uint16_t range)
{
    const int16_t minimum = static_cast<int16_t>(GetParameterMinValue(Param::RtpPortRange));
    if (minimum >= 0 && range < minimum)
        range = static_cast<uint16_t>(minimum);
    SetIntParameter(Param::RtpPortRange, range);
    SetIntParameter(Param::RtpPortLow, low);
    uint16_t videoLow = 0;
    uint16_t videoRange = 0;
    DeriveVideoRtpPortRange(videoLow, videoRange);
    return false;
}

} // namespace Config
