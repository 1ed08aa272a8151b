// The RTP and signalling port ranges. With video on, the audio ports take
// the first half of the configured RTP range and the video ports the second
// half, from an even port.
#include "manager/config/ConfigurationManager.h"

namespace Config {

namespace {

constexpr int32_t kUserOverridePorts = 194;
constexpr int32_t kUserOverridePortLow = 195;
constexpr int32_t kUserOverridePortRange = 196;
constexpr int32_t kVideoRtpPortLow = 209;
constexpr int32_t kVideoRtpPortRange = 210;
constexpr int32_t kRtpPortLow = 450;
constexpr int32_t kRtpPortRange = 451;
constexpr int32_t kSigPortLow = 452;
constexpr int32_t kSigPortRange = 453;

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
    const uint16_t audioLow = LowPort(GetIntValue(kRtpPortLow, -1));
    uint16_t audioRange = Range(GetIntValue(kRtpPortRange, -1));
    if (IsVideoEnabled()) {
        audioRange = static_cast<uint16_t>(audioRange / 2);
        const int16_t half = static_cast<int16_t>(GetParameterMinValue(kRtpPortRange) / 2);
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
    SetIntParameter(kVideoRtpPortLow, videoLow);
    SetIntParameter(kVideoRtpPortRange, audioRange);
    return true;
}

bool CConfigurationManager::GetSignalingPortRange(uint16_t& low, uint16_t& range)
{
    uint16_t sigLow = LowPort(GetIntValue(kSigPortLow, -1));
    uint16_t sigRange = Range(GetIntValue(kSigPortRange, -1));
    if (GetBoolValue(kUserOverridePorts, false)) {
        sigLow = LowPort(GetIntValue(kUserOverridePortLow, -1));
        sigRange = static_cast<uint16_t>(Range(GetIntValue(kUserOverridePortRange, -1)) / 2);
    }
    return WriteRange(sigLow, sigRange, low, range);
}

bool CConfigurationManager::SetRtpPortRange(uint16_t low, uint16_t range)
{
    const int16_t minimum = static_cast<int16_t>(GetParameterMinValue(kRtpPortRange));
    if (minimum >= 0 && range < minimum)
        range = static_cast<uint16_t>(minimum);
    SetIntParameter(kRtpPortRange, range);
    SetIntParameter(kRtpPortLow, low);
    uint16_t videoLow = 0;
    uint16_t videoRange = 0;
    DeriveVideoRtpPortRange(videoLow, videoRange);
    return false;
}

} // namespace Config
