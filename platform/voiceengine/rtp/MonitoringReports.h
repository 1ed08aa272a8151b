#pragma once
// The monitoring copies of a channel's RTCP: a second transport, towards a
// voice-quality monitoring server, gets a copy of every regular report with
// an APP packet "-QT-" (subtype 4) of call metrics appended, and of every
// BYE without it. Holds what only the copies use: the transport, the report
// counter (under a lock of its own), the monitoring state, the DSCP and
// media encryption type to report, and the peer's address and ports as
// recorded from the channel's send destination. The channel owns one and
// calls SendCopy after it has handed the compound packet to the peer.
#include "voiceengine/rtp/RtcpPacket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace qvoe {

// The engine error codes of the monitoring settings.
enum MonitoringError {
    kMonitoringInvalidArgument = 8005,   // DSCP out of 0..63
    kMonitoringInvalidPort = 8006,       // destination port out of 1..65535
    kMonitoringExternalTransport = 8029, // the channel uses an external transport
    kMonitoringRefused = 10026,          // state already set, encryption type out of 0..2
};

// The values of the APP packet that the channel reads as they stand when a
// report goes out.
struct MonitoringMetrics {
    uint32_t ssrc = 0;       // the channel's own
    uint32_t remoteSsrc = 0; // of the stream received from the peer
    uint32_t packetsReceived = 0;
    uint32_t octetsReceived = 0;
    uint32_t rttMs = 0;        // sent in 16 bits (larger values as 65535)
    uint32_t jitter = 0;       // RTP timestamp units; its low 16 bits are sent
    uint32_t maxJitter = 0;    // RTP timestamp units
    int sendPayloadType = 255; // 255: no send codec chosen yet
};

class MonitoringReports {
public:
    // Sends one packet; returns the octets sent, 0 or less when refused.
    using Transport = std::function<int(const uint8_t* data, size_t size)>;
    enum class Request { RegularReport, Bye };
    enum class CopyResult {
        NotSent,   // monitoring off, no transport, or nothing to copy
        Sent,      // the transport took it: the counter went up
        Refused,   // the transport refused it, or went away: the counter is 1 again
        AppFailed, // the APP packet did not fit: no copy, counter unchanged
    };

    // Sets the transport (an empty one removes it, as the channel's reset
    // does); waits for a copy being sent. Returns 0.
    int RegisterTransport(Transport transport);

    // Each returns 0 or a MonitoringError; a failure changes nothing.
    int SetState(bool enabled);
    int SetMediaEncryptionType(int type);
    int StoreDscp(int dscp, bool externalTransport);
    // The checks of a monitoring destination before the channel points its
    // monitoring socket there (whose own errors then follow).
    static int CheckDestination(int port, bool externalTransport);

    // After the channel's peer destination was accepted: records the peer's
    // values for the metrics when `ip` is dotted-decimal IPv4 and port, address
    // and source port are non-zero; otherwise records nothing. A source port
    // of -1 is recorded as 65535, an RTCP port of 0 or -1 as port + 1.
    void RecordDestination(int port, const char* ip, int sourcePort, int rtcpPort);

    // The copy of a compound packet as sent to the peer: with the APP packet
    // for a regular report, as it is for a BYE. The transport is called
    // under the monitoring lock, so it must not call back into this object.
    // The caller logs a Refused or AppFailed copy; AppFailed makes its
    // report's send fail, the others leave it as the peer's send made it.
    CopyResult SendCopy(const uint8_t* compound, size_t size, Request request, const MonitoringMetrics& metrics);

    bool Enabled() const { return m_enabled.load(); }
    uint32_t Counter() const;

private:
    std::optional<std::vector<uint8_t>> AppBody(const MonitoringMetrics& metrics, uint32_t counter, size_t room) const;

    // Guards the transport and the counter.
    mutable std::mutex m_lock;
    Transport m_transport;
    uint32_t m_counter = 1;

    // Single values, read without a lock.
    std::atomic<bool> m_enabled{false};
    std::atomic<uint8_t> m_dscp{0};
    std::atomic<uint8_t> m_encryptionType{0};
    std::atomic<uint32_t> m_remoteAddress{0};
    std::atomic<uint16_t> m_remoteRtpPort{0};
    std::atomic<uint16_t> m_sourcePort{0};
    std::atomic<uint16_t> m_remoteRtcpPort{0};
};

} // namespace qvoe
