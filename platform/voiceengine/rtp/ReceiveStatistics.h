#pragma once
// RTP statistics for the reports (RFC 3550 appendix A): per received source
// the extended highest sequence number, cumulative and fraction lost,
// interarrival jitter, packets and octets, plus the average and maximum
// jitter in ms and the discarded packets the engine reports; and the
// counters of the stream we send, for the SR. Both are thread-safe: the
// receive or send thread updates, the reporting thread and the engine's
// calls read.
#include "voiceengine/rtp/RtcpPacket.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qvoe {

struct RtpReceiveStats {
    uint32_t packets = 0;
    uint64_t octets = 0; // payload octets
    uint32_t extendedHighestSequence = 0;
    int32_t cumulativeLost = 0;
    uint8_t fractionLost = 0; // of the last report interval, in 1/256
    uint32_t jitter = 0;      // RTP timestamp units
    uint32_t maxJitter = 0;   // RTP timestamp units
    int averageJitterMs = 0;  // mean of the estimate over the packets
    int maxJitterMs = 0;
    uint32_t discarded = 0;
};

class ReceiveStatistics {
public:
    // clockRate: the stream's RTP clock in Hz (0 or less: 8000).
    explicit ReceiveStatistics(int clockRate);

    // A received packet. A source counts from its first packet (no
    // probation). False when it is not counted: the first packet after a
    // jump of the sequence number (a second one in sequence with it starts
    // the count again from there, as for a restarted sender).
    bool OnPacket(uint16_t sequence, uint32_t timestamp, size_t payloadBytes, int64_t arrivalMs);
    // Packets the engine dropped after receiving them (late, duplicate,
    // undecodable).
    void AddDiscarded(uint32_t count);
    // An SR of the source arrived: its NTP time and ours, for LSR and DLSR.
    void OnSenderReport(uint64_t senderNtp, uint64_t arrivalNtp);

    // The report block about the source for a report sent at nowNtp; the
    // fraction lost covers the time since the previous call.
    ReportBlock MakeReportBlock(uint32_t sourceSsrc, uint64_t nowNtp);
    bool HasReceived() const;
    RtpReceiveStats Stats() const;
    // Forgets everything (a new source).
    void Reset();

private:
    void Restart(uint16_t sequence);
    void UpdateJitter(uint32_t timestamp, int64_t arrivalMs);
    uint32_t ExtendedHighest() const;
    int32_t CumulativeLost() const;
    int ToMs(uint32_t units) const;

    // Everything a new source starts again from.
    struct Source {
        bool started = false;
        uint16_t maxSequence = 0;
        uint32_t cycles = 0; // wraps of the sequence number, times 2^16
        uint32_t baseSequence = 0;
        uint32_t badSequence = 0; // the sequence number that confirms a jump
        uint32_t received = 0;    // since the start or the last jump
        uint32_t packets = 0;     // all counted packets
        uint64_t octets = 0;
        uint32_t expectedPrior = 0;
        uint32_t receivedPrior = 0;
        uint8_t fractionLost = 0;
        bool haveTransit = false;
        int32_t lastTransit = 0;
        uint32_t jitterQ4 = 0; // the estimate times 16
        uint32_t maxJitter = 0;
        uint64_t jitterSum = 0;
        uint32_t jitterCount = 0;
        uint32_t discarded = 0;
        uint32_t lastSr = 0;
        uint64_t lastSrArrival = 0;
    };

    mutable std::mutex m_lock;
    const int m_clockRate;
    Source m_source;
};

class SendStatistics {
public:
    // A sent RTP packet with its timestamp, clock and payload octets, sent at
    // nowMs.
    void OnPacketSent(uint32_t timestamp, int clockRate, size_t payloadBytes, int64_t nowMs);
    // The sender information of an SR at nowNtp / nowMs: the counters and
    // the RTP time that corresponds to now.
    SenderInfo MakeSenderInfo(uint64_t nowNtp, int64_t nowMs) const;
    // Whether the next report is an SR: packets went out since the report
    // before the last one (RFC 3550 section 6.4).
    bool SendsSenderReport() const;
    // A report went out: starts a new report interval.
    void OnReportSent();
    uint32_t Packets() const;
    uint64_t Octets() const;

private:
    mutable std::mutex m_lock;
    uint32_t m_packets = 0;
    uint64_t m_octets = 0;
    uint32_t m_lastTimestamp = 0;
    int m_clockRate = 8000;
    int64_t m_lastSentMs = 0;
    bool m_sentThisInterval = false;
    bool m_sentLastInterval = false;
};

} // namespace qvoe
