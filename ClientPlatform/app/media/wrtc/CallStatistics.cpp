#include "media/wrtc/CallStatistics.h"

#include <utility>

namespace WEQMedia {

std::string FormatCallStatistics(const CCallStatistics& s, const std::string& separator)
{
    const std::pair<const char*, std::string> fields[] = {
        {"Destination IP:\t", s.remoteHost},
        {"Port:\t", std::to_string(static_cast<uint16_t>(s.remotePort))},
        {"Rx codec:\t", s.receiveCodec},
        {"Tx codec:\t", s.transmitCodec},
        {"Fraction Lost:\t", std::to_string(static_cast<uint16_t>(s.fractionLost))},
        {"RTT last (Ms):\t", std::to_string(s.roundTripMs)},
        {"RTT Max (Ms):\t", std::to_string(s.roundTripMaximumMs)},
        {"RTT Min (Ms):\t", std::to_string(s.roundTripMinimumMs)},
        {"RTT Avg (Ms):\t", std::to_string(s.roundTripAverageMs)},
        {"Cumulative Lost (packets):\t", std::to_string(s.cumulativeLost)},
        {"Jitter (samples):\t", std::to_string(s.jitterSamples)},
        {"Jitter Avg (Ms):\t", std::to_string(static_cast<uint32_t>(s.averageJitterMs))},
        {"Jitter Max (Ms):\t", std::to_string(static_cast<uint32_t>(s.maximumJitterMs))},
        {"Number of dead detections:\t", std::to_string(s.deadDetections)},
        {"Number of alive detections:\t", std::to_string(s.aliveDetections)},
        {"Discarded packets:\t", std::to_string(static_cast<uint32_t>(s.discardedPackets))},
        {"Tx (bytes):\t", std::to_string(s.bytesSent)},
        {"Tx (packets):\t", std::to_string(s.packetsSent)},
        {"Rx (bytes):\t", std::to_string(s.bytesReceived)},
        {"Rx (packets):\t", std::to_string(s.packetsReceived)},
    };
    std::string text;
    for (const auto& field : fields) {
        if (!text.empty())
            text += separator;
        text += field.first;
        text += field.second;
    }
    return text;
}

} // namespace WEQMedia
