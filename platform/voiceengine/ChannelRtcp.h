#pragma once
// A channel's RTCP: the statistics of the stream it receives (fed with every
// accepted RTP packet, before the jitter buffer) and of the one it sends,
// the reports it sends on its schedule (SR or RR with the block about the
// received stream, SDES, and a BYE when sending stops), each through the
// encrypt_rtcp hook to the peer's RTCP port and as a copy to the
// monitoring destination; the reports received (round-trip time from the
// blocks about our stream, LSR and DLSR from the peer's SRs), and the
// dead-or-alive sampling of the received stream.
//
// Threads: the receive thread feeds received RTP and RTCP, the capture
// thread sent RTP, the engine's module process thread calls Process, the
// engine's calls set and read. The statistics are thread-safe themselves;
// m_lock guards the rest of the state. Sending a report (hook, sockets,
// monitoring copy) happens under m_sendLock alone, so the encrypt_rtcp hook
// never runs on two threads at once.
#include "voiceengine/ChannelEncryption.h"
#include "voiceengine/VoiceEngine.h"
#include "voiceengine/rtp/MonitoringReports.h"
#include "voiceengine/rtp/NtpTime.h"
#include "voiceengine/rtp/ReceiveStatistics.h"
#include "voiceengine/rtp/RoundTripTime.h"
#include "voiceengine/rtp/RtcpSchedule.h"
#include "voiceengine/rtp/RtpSockets.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace qvoe {

class ChannelRtcp {
public:
    ChannelRtcp(int channel, uint32_t ssrc, RtpSockets& sockets, ChannelEncryption& encryption);
    ChannelRtcp(const ChannelRtcp&) = delete;
    ChannelRtcp& operator=(const ChannelRtcp&) = delete;

    // Nothing is sent after it returns (the channel is being deleted).
    void Close();

    // Settings.
    void SetStatus(bool enable) { m_enabled.store(enable); }
    void SetCname(const std::string& cname);
    void SetPhoneTool(const std::string& tool, const std::string& phone);
    // 0 or an engine error code (monitoring destination checks, then the
    // socket's: the monitoring socket is opened by the first destination).
    int SetMonitoringDestination(int port, const char* ip);
    MonitoringReports& Monitoring() { return m_monitoring; }
    // Marks the monitoring socket too; false when it refuses.
    bool SetMonitoringDscp(int dscp) { return m_monitorSockets.SetDscp(dscp); }
    void SetDeadOrAlive(bool enable, int sampleSeconds);

    // The streams.
    void OnRtpSent(uint32_t timestamp, int clockRate, size_t payloadBytes, int64_t nowMs);
    void OnRtpReceived(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, size_t payloadBytes, int clockRate,
                       int64_t nowMs);
    void OnDiscarded(uint32_t count);
    // A received compound packet, already decrypted; a malformed one is
    // dropped.
    void OnRtcpReceived(const uint8_t* data, size_t size);

    // The module process thread: a regular report when one is due and the
    // channel is active (sending or receiving with a destination), and the
    // dead-or-alive sample. sendPayloadType: 255 while no send codec is set.
    void Process(int64_t nowMs, bool active, bool receiving, int sendPayloadType);
    // The report with a BYE, when the channel stops sending.
    void SendBye(int sendPayloadType);

    // Reading.
    CallStatistics Statistics() const;
    RtpReceiveStats ReceivedStream() const;
    StatVal RoundTripSummary() const;
    void DeadOrAlive(int& dead, int& alive) const;
    void ResetCallReport();

private:
    enum class Kind { Regular, Bye };
    void SendReport(Kind kind, int sendPayloadType);
    std::shared_ptr<ReceiveStatistics> Received() const;

    const int m_channel;
    const uint32_t m_ssrc;
    RtpSockets& m_sockets;
    ChannelEncryption& m_encryption;
    NtpClock m_clock;
    SendStatistics m_sent;
    RoundTripTime m_rtt;
    MonitoringReports m_monitoring;
    RtpSockets m_monitorSockets;
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_rtpSinceSample{false};

    mutable std::mutex m_lock;
    std::shared_ptr<ReceiveStatistics> m_received; // of the current source
    uint32_t m_remoteSsrc = 0;
    SdesItems m_sdes;
    RtcpSchedule m_schedule;
    bool m_deadOrAlive = false;
    int64_t m_samplePeriodMs = 2000;
    int64_t m_nextSampleMs = 0;
    int m_dead = 0;
    int m_alive = 0;

    std::mutex m_sendLock; // one report at a time; guards m_closed
    bool m_closed = false;
};

} // namespace qvoe
