#pragma once
// The local ports an outbound signalling socket may take. They start at the
// next local port and run up to 65535, but leave out the ports of the media:
// the configured RTP range (RtpPortLow and RtpPortRange, audio and, with
// video on, video in its upper half, each RTP port with its RTCP port
// above it), so that a call's media finds its ports free and no signalling
// socket sits among them.
#include <cstdint>
#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace ZhSipPorts {

struct SPortRange {
    int first = 0;
    int last = -1; // empty when below first

    bool IsEmpty() const { return last < first; }
    bool operator==(const SPortRange& other) const { return first == other.first && last == other.last; }
};

// The ports the configured RTP range covers; empty when it has no low port
// or no range. A range whose end passes 65535 wraps in 16 bits, as the
// media's port range does.
SPortRange MediaPorts(Config::IConfigurationManager& configuration);

// The ranges to try, in order, for a socket bound from `next` upwards
// outside `media`. When no port above `next` is left outside it, the ports
// from `lowest` up to the media's range.
std::vector<SPortRange> OutboundPortRanges(int next, const SPortRange& media, int lowest);

} // namespace ZhSipPorts
