#include "voiceengine/ChannelRtcp.h"

#include "voiceengine/EngineSupport.h"
#include "voiceengine/EngineTrace.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace qvoe {
namespace {

int ClampToInt(uint64_t value)
{
    return static_cast<int>(std::min<uint64_t>(value, INT_MAX));
}

} // namespace

ChannelRtcp::ChannelRtcp(int channel, uint32_t ssrc, RtpSockets& sockets, ChannelEncryption& encryption)
    : m_channel(channel), m_ssrc(ssrc), m_sockets(sockets), m_encryption(encryption), m_schedule(RandomUint32())
{
    m_monitoring.RegisterTransport([this](const uint8_t* data, size_t size) {
        return m_monitorSockets.SendRtcp(data, size) ? static_cast<int>(size) : 0;
    });
}

void ChannelRtcp::Close()
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    m_closed = true;
}

void ChannelRtcp::SetCname(const std::string& cname)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sdes.cname = cname;
}

void ChannelRtcp::SetPhoneTool(const std::string& tool, const std::string& phone)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sdes.tool = tool;
    m_sdes.phone = phone;
}

int ChannelRtcp::SetMonitoringDestination(int port, const char* ip)
{
    const int checked = MonitoringReports::CheckDestination(port, false);
    if (checked != 0)
        return checked;
    {
        // The copies leave from a socket of their own, on a port the system
        // picks; nothing is read from it. It is opened with the first
        // destination: a call that never monitors never opens it.
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_monitorSockets.RtcpFd() < 0 && m_monitorSockets.OpenRtcpSender() != 0)
            return VE_SOCKET_ERROR;
    }
    return m_monitorSockets.SetDestination(port, ip, kVoEDefault, port);
}

void ChannelRtcp::SetDeadOrAlive(bool enable, int sampleSeconds)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_deadOrAlive = enable;
    m_samplePeriodMs = int64_t{sampleSeconds} * 1000;
    m_nextSampleMs = 0; // the first period starts at the next process run
}

void ChannelRtcp::OnRtpSent(uint32_t timestamp, int clockRate, size_t payloadBytes, int64_t nowMs)
{
    m_sent.OnPacketSent(timestamp, clockRate, payloadBytes, nowMs);
}

void ChannelRtcp::OnRtpReceived(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, size_t payloadBytes,
                                int clockRate, int64_t nowMs)
{
    m_rtpSinceSample.store(true);
    std::shared_ptr<ReceiveStatistics> stats;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_received || ssrc != m_remoteSsrc) {
            // A new source: its statistics start afresh.
            m_received = std::make_shared<ReceiveStatistics>(clockRate);
            m_remoteSsrc = ssrc;
        }
        stats = m_received;
    }
    stats->OnPacket(sequence, timestamp, payloadBytes, nowMs);
}

void ChannelRtcp::OnDiscarded(uint32_t count)
{
    if (std::shared_ptr<ReceiveStatistics> stats = Received())
        stats->AddDiscarded(count);
}

std::shared_ptr<ReceiveStatistics> ChannelRtcp::Received() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_received;
}

void ChannelRtcp::OnRtcpReceived(const uint8_t* data, size_t size)
{
    const std::optional<ParsedRtcp> parsed = ParseRtcp(data, size);
    if (!parsed) {
        Trace(kTraceWarning, m_channel, "malformed RTCP packet of %zu octets dropped", size);
        return;
    }
    const uint64_t now = m_clock.Now();
    if (const std::optional<ReportBlock> block = FindReportBlock(*parsed, m_ssrc))
        m_rtt.OnReportBlock(block->lastSr, block->delaySinceLastSr, now);
    for (const ParsedRtcp::Report& report : parsed->reports) {
        if (!report.sender)
            continue;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_received && report.ssrc == m_remoteSsrc)
            m_received->OnSenderReport(report.sender->ntp, now);
    }
}

void ChannelRtcp::Process(int64_t nowMs, bool active, bool receiving, int sendPayloadType)
{
    bool due = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_deadOrAlive || !receiving) {
            m_nextSampleMs = 0;
        } else if (m_nextSampleMs == 0) {
            m_rtpSinceSample.store(false);
            m_nextSampleMs = nowMs + m_samplePeriodMs;
        } else if (nowMs >= m_nextSampleMs) {
            ++(m_rtpSinceSample.exchange(false) ? m_alive : m_dead);
            m_nextSampleMs = nowMs + m_samplePeriodMs;
        }
        if (active && m_enabled.load()) {
            due = m_schedule.Due(nowMs);
            if (due)
                m_schedule.ScheduleAfter(nowMs);
        }
    }
    if (due)
        SendReport(Kind::Regular, sendPayloadType);
}

void ChannelRtcp::SendBye(int sendPayloadType)
{
    if (m_enabled.load())
        SendReport(Kind::Bye, sendPayloadType);
}

void ChannelRtcp::SendReport(Kind kind, int sendPayloadType)
{
    std::lock_guard<std::mutex> sending(m_sendLock);
    if (m_closed)
        return;
    const int64_t nowMs = NowMs();
    const uint64_t nowNtp = m_clock.Now();
    ReportContent content;
    content.ssrc = m_ssrc;
    content.bye = kind == Kind::Bye;
    MonitoringMetrics metrics;
    metrics.ssrc = m_ssrc;
    metrics.sendPayloadType = sendPayloadType;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_sent.SendsSenderReport())
            content.sender = m_sent.MakeSenderInfo(nowNtp, nowMs);
        if (m_received && m_received->HasReceived())
            content.blocks.push_back(m_received->MakeReportBlock(m_remoteSsrc, nowNtp));
        content.sdes = m_sdes;
        metrics.remoteSsrc = m_remoteSsrc;
    }
    RtcpWriter writer;
    if (!WriteCompound(content, writer)) {
        Trace(kTraceError, m_channel, "RTCP report could not be built");
        return;
    }
    m_sent.OnReportSent();
    // A report every few seconds: its hooks' buffers are made for it.
    ChannelEncryption::Buffers buffers;
    const std::optional<ChannelEncryption::Packet> out =
        m_encryption.Apply(ChannelEncryption::Hook::EncryptRtcp, writer.Data(), writer.Size(), buffers);
    if (out && !m_sockets.SendRtcp(out->data, out->size))
        Trace(kTraceWarning, m_channel, "RTCP report not sent to the peer");

    const RtpReceiveStats received = ReceivedStream();
    metrics.packetsReceived = received.packets;
    metrics.octetsReceived = static_cast<uint32_t>(std::min<uint64_t>(received.octets, UINT32_MAX));
    metrics.rttMs = static_cast<uint32_t>(std::max(m_rtt.LastMs(), 0));
    metrics.jitter = received.jitter;
    metrics.maxJitter = received.maxJitter;
    const auto request =
        kind == Kind::Bye ? MonitoringReports::Request::Bye : MonitoringReports::Request::RegularReport;
    switch (m_monitoring.SendCopy(writer.Data(), writer.Size(), request, metrics)) {
    case MonitoringReports::CopyResult::Refused:
        Trace(kTraceWarning, m_channel, "monitoring copy of the RTCP report refused");
        break;
    case MonitoringReports::CopyResult::AppFailed:
        Trace(kTraceError, m_channel, "BuildZelkApp4 invalid argument");
        break;
    default:
        break;
    }
}

RtpReceiveStats ChannelRtcp::ReceivedStream() const
{
    const std::shared_ptr<ReceiveStatistics> stats = Received();
    return stats ? stats->Stats() : RtpReceiveStats();
}

CallStatistics ChannelRtcp::Statistics() const
{
    const RtpReceiveStats received = ReceivedStream();
    CallStatistics stats;
    stats.fractionLost = received.fractionLost;
    // Duplicates can make the count negative; the callers read it unsigned.
    stats.cumulativeLost = static_cast<unsigned>(std::max(received.cumulativeLost, 0));
    stats.extendedMax = received.extendedHighestSequence;
    stats.jitterSamples = received.jitter;
    stats.rttMs = m_rtt.LastMs();
    stats.bytesSent = ClampToInt(m_sent.Octets());
    stats.packetsSent = ClampToInt(m_sent.Packets());
    stats.bytesReceived = ClampToInt(received.octets);
    stats.packetsReceived = ClampToInt(received.packets);
    return stats;
}

StatVal ChannelRtcp::RoundTripSummary() const
{
    const RttSummary summary = m_rtt.Summary();
    StatVal value;
    value.min = summary.minMs;
    value.max = summary.maxMs;
    value.average = summary.averageMs;
    return value;
}

void ChannelRtcp::DeadOrAlive(int& dead, int& alive) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    dead = m_dead;
    alive = m_alive;
}

void ChannelRtcp::ResetCallReport()
{
    m_rtt.Reset();
    std::lock_guard<std::mutex> hold(m_lock);
    m_dead = 0;
    m_alive = 0;
}

} // namespace qvoe
