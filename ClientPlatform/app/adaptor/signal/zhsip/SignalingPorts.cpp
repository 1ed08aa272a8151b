#include "SignalingPorts.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"

#include <algorithm>

namespace ZhSipPorts {

namespace {

constexpr int kHighestPort = 65535;

} // namespace

SPortRange MediaPorts(Config::IConfigurationManager& configuration)
{
    const int32_t low = configuration.GetIntValue(Config::Param::RtpPortLow, 0);
    const int32_t count = configuration.GetIntValue(Config::Param::RtpPortRange, 0);
    if (low <= 0 || low > kHighestPort || count <= 0)
        return {};
    // The media's range runs from the low port to low + count (16 bits);
    // the video half starts on an even port, which may move its end, and
    // so its RTCP port, one further.
    const int end = static_cast<uint16_t>(low + count);
    return {std::min(low, end), std::min(std::max(low, end) + 1, kHighestPort)};
}

std::vector<SPortRange> OutboundPortRanges(int next, const SPortRange& media, int lowest)
{
    if (media.IsEmpty() || next > media.last || next > kHighestPort)
        return {{next, kHighestPort}};
    std::vector<SPortRange> ranges;
    if (next < media.first)
        ranges.push_back({next, media.first - 1});
    if (media.last < kHighestPort)
        ranges.push_back({media.last + 1, kHighestPort});
    if (ranges.empty() && lowest < media.first)
        ranges.push_back({lowest, media.first - 1});
    return ranges;
}

} // namespace ZhSipPorts
