#include "manager/h323/StationSettings.h"

#include "core/base/Array.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace H323 {

namespace P = Config::Param;

namespace {

bool Span(bool found, uint16_t low, uint16_t count, uint16_t& first, uint16_t& last)
{
    if (!found)
        return false;
    first = low;
    last = static_cast<uint16_t>(low + count - 1);
    return true;
}

// The signalling range's share from `from` to `to` (fractions in tenths).
bool SignalShare(Config::CConfigurationManager& config, int from, int to, uint16_t& first, uint16_t& last)
{
    uint16_t low = 0;
    uint16_t count = 0;
    if (!config.GetSignalingPortRange(low, count))
        return false;
    first = static_cast<uint16_t>(low + count * from / 10);
    last = static_cast<uint16_t>(low + count * to / 10 - 1);
    return true;
}

// Reads a whole decimal number (an optional sign, then digits); false for
// anything else.
bool ReadInt(const Utils::CStringW& text, int& value)
{
    const wchar_t* p = text.GetString();
    while (*p == L' ')
        ++p;
    bool negative = false;
    if (*p == L'-' || *p == L'+')
        negative = *p++ == L'-';
    if (*p < L'0' || *p > L'9')
        return false;
    long long number = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p)
        number = number < 100000 ? number * 10 + (*p - L'0') : number;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

} // namespace

bool GetRtpPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last)
{
    uint16_t low = 0;
    uint16_t count = 0;
    const bool found = config.GetAudioRtpPortRange(low, count);
    return Span(found, low, count, first, last);
}

bool GetMediaPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last)
{
    uint16_t low = 0;
    uint16_t count = 0;
    const bool found = config.DeriveVideoRtpPortRange(low, count);
    return Span(found, low, count, first, last);
}

bool GetRasPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last)
{
    return SignalShare(config, 0, 2, first, last);
}

bool GetCallSignalPortRange(Config::CConfigurationManager& config, uint16_t& first, uint16_t& last)
{
    return SignalShare(config, 2, 7, first, last);
}

void GetSignallingQoS(Config::CConfigurationManager& config, int& priority, int& dscp)
{
    if (config.GetBoolValue(P::EnableLocalQOS, false)) {
        priority = config.GetBoolValue(P::EnableLayer2PriorityForSignalling, false)
                       ? config.GetIntValue(P::Layer2PriorityForSignalling, -1)
                       : 0;
        dscp = config.GetBoolValue(P::EnableDSCPForSignaling, false) ? config.GetIntValue(P::DscpForSignaling, -1) : 0;
    } else {
        priority = config.GetIntValue(P::QPRLayer2PriorityForSignalling, -1);
        dscp = config.GetIntValue(P::QPRDscpForSignaling, -1);
    }
}

bool IsMediaEncryptionConfigured(Config::CConfigurationManager& config)
{
    if (!config.GetBoolValue(P::EnableSRTP, false))
        return false;
    const Utils::CStringW choices = config.GetStringValue(P::MediaEncryptionParameters, Utils::CStringW());
    Utils::CArray<Utils::CStringW> items;
    config.SplitList(choices, items);
    for (unsigned i = 0; i < items.GetCount(); ++i) {
        int value = 0;
        if (ReadInt(*items.GetAt(static_cast<int>(i)), value) && value >= 1 && value <= 8)
            return true;
    }
    return false;
}

bool IsSignalChannelEncryptionEnabled(Config::CConfigurationManager& config)
{
    return config.GetIntValue(P::EnableSignalChannelEncryption, -1) != 0;
}

} // namespace H323
