#pragma once
// WEQMedia::CCallStatistics: one call's RTCP and RTP statistics with its
// remote address and codec texts, and the text the call-quality view shows
// for it.
#include <cstdint>
#include <string>

namespace WEQMedia {

struct CCallStatistics {
    std::string remoteHost; // UTF-8
    int32_t remotePort = 0;
    std::string receiveCodec;
    std::string transmitCodec;
    uint32_t fractionLost = 0;
    uint32_t cumulativeLost = 0;
    uint32_t extendedHighestSequence = 0;
    uint32_t jitterSamples = 0;
    int32_t averageJitterMs = 0;
    int32_t maximumJitterMs = 0;
    int32_t discardedPackets = 0;
    int32_t roundTripMs = 0;
    int32_t roundTripMaximumMs = 0;
    int32_t roundTripMinimumMs = 0;
    int32_t roundTripAverageMs = 0;
    int32_t deadDetections = 0;
    int32_t aliveDetections = 0;
    int32_t bytesSent = 0;
    int32_t packetsSent = 0;
    int32_t bytesReceived = 0;
    int32_t packetsReceived = 0;
};

// Every field but the extended highest sequence number as "<label>:\t<value>",
// the fields joined by separator (none after the last).
std::string FormatCallStatistics(const CCallStatistics& statistics, const std::string& separator);

} // namespace WEQMedia
