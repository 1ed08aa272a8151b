#include "voiceengine/rtp/MonitoringReports.h"

#include "voiceengine/rtp/NetworkOrder.h"

#include <arpa/inet.h>

#include <algorithm>

namespace qvoe {
namespace {

constexpr uint8_t kQtSubtype = 4;
constexpr char kQtName[5] = "-QT-";
constexpr size_t kAppHeaderBytes = 12;
constexpr int kMaxDscpValue = 63;
constexpr int kMaxEncryptionType = 2;
constexpr int kMaxPortNumber = 65535;
constexpr int kMaxRtpPayloadType = 127;

// The flag word's bit of each metric; the metrics follow in this order.
enum QtFlag : uint32_t {
    kQtReceiveCounters = 0xC0000000, // packets, then octets received
    kQtRoundTrip = 0x20000000,
    kQtJitter = 0x10000000,
    kQtMaxJitter = 0x01000000,
    kQtRemoteAddress = 0x00040000, // address, then RTCP port
    kQtPayloadType = 0x00020000,
    kQtDscp = 0x00004000,
    kQtEncryptionType = 0x00001000,
    kQtSourcePort = 0x00000200,
    kQtRemoteRtpPort = 0x00000100,
};

void Put8(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
}

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value);
}

} // namespace

int MonitoringReports::RegisterTransport(Transport transport)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_transport = std::move(transport);
    return 0;
}

int MonitoringReports::SetState(bool enabled)
{
    bool expected = !enabled;
    return m_enabled.compare_exchange_strong(expected, enabled) ? 0 : kMonitoringRefused;
}

int MonitoringReports::SetMediaEncryptionType(int type)
{
    if (type < 0 || type > kMaxEncryptionType)
        return kMonitoringRefused;
    m_encryptionType.store(static_cast<uint8_t>(type));
    return 0;
}

int MonitoringReports::StoreDscp(int dscp, bool externalTransport)
{
    if (dscp < 0 || dscp > kMaxDscpValue)
        return kMonitoringInvalidArgument;
    if (externalTransport)
        return kMonitoringExternalTransport;
    m_dscp.store(static_cast<uint8_t>(dscp));
    return 0;
}

int MonitoringReports::CheckDestination(int port, bool externalTransport)
{
    if (port < 1 || port > kMaxPortNumber)
        return kMonitoringInvalidPort;
    return externalTransport ? kMonitoringExternalTransport : 0;
}

void MonitoringReports::RecordDestination(int port, const char* ip, int sourcePort, int rtcpPort)
{
    // inet_pton takes only the four-part dotted-decimal form: host names,
    // IPv6 and shorthand forms ("127.1") record nothing.
    in_addr address{};
    if (ip == nullptr || inet_pton(AF_INET, ip, &address) != 1)
        return;
    const uint32_t hostOrder = ntohl(address.s_addr);
    const int source = sourcePort == -1 ? kMaxPortNumber : sourcePort;
    if (port <= 0 || port > kMaxPortNumber || hostOrder == 0 || source <= 0 || source > kMaxPortNumber)
        return;
    const int rtcp = rtcpPort == 0 || rtcpPort == -1 ? port + 1 : rtcpPort;
    m_remoteRtpPort.store(static_cast<uint16_t>(port));
    m_remoteAddress.store(hostOrder);
    m_sourcePort.store(static_cast<uint16_t>(source));
    // An RTCP port past 65535 (port 65535 plus one) is recorded as none.
    m_remoteRtcpPort.store(rtcp > 0 && rtcp <= kMaxPortNumber ? static_cast<uint16_t>(rtcp) : 0);
}

std::optional<std::vector<uint8_t>> MonitoringReports::AppBody(const MonitoringMetrics& metrics, uint32_t counter,
                                                               size_t room) const
{
    std::vector<uint8_t> metricBytes;
    uint32_t flags = 0;
    if (metrics.packetsReceived != 0 && metrics.octetsReceived != 0) {
        flags |= kQtReceiveCounters;
        Put32(metricBytes, metrics.packetsReceived);
        Put32(metricBytes, metrics.octetsReceived);
    }
    if (metrics.rttMs != 0) {
        flags |= kQtRoundTrip;
        Put16(metricBytes, std::min<uint32_t>(metrics.rttMs, 0xFFFF));
    }
    if (metrics.jitter != 0) {
        flags |= kQtJitter;
        Put16(metricBytes, metrics.jitter & 0xFFFF);
    }
    if (metrics.maxJitter != 0) {
        flags |= kQtMaxJitter;
        Put32(metricBytes, metrics.maxJitter);
    }
    // The peer's address and the payload type go in every third copy and
    // the tenth; the encryption type in every third.
    const bool everyThird = counter % 3 == 0;
    const bool withPeer = everyThird || counter == 10;
    const uint32_t address = m_remoteAddress.load();
    const uint16_t rtcpPort = m_remoteRtcpPort.load();
    if (withPeer && address != 0 && rtcpPort != 0) {
        flags |= kQtRemoteAddress;
        Put32(metricBytes, address);
        Put16(metricBytes, rtcpPort);
    }
    if (withPeer && metrics.sendPayloadType >= 0 && metrics.sendPayloadType <= kMaxRtpPayloadType) {
        flags |= kQtPayloadType;
        Put8(metricBytes, static_cast<uint32_t>(metrics.sendPayloadType));
    }
    const uint8_t dscp = m_dscp.load();
    if (dscp != 0) {
        flags |= kQtDscp;
        Put8(metricBytes, dscp);
    }
    if (everyThird) {
        flags |= kQtEncryptionType;
        Put8(metricBytes, m_encryptionType.load());
    }
    const uint16_t sourcePort = m_sourcePort.load();
    if (sourcePort != 0) {
        flags |= kQtSourcePort;
        Put16(metricBytes, sourcePort);
    }
    const uint16_t rtpPort = m_remoteRtpPort.load();
    if (rtpPort != 0) {
        flags |= kQtRemoteRtpPort;
        Put16(metricBytes, rtpPort);
    }

    std::vector<uint8_t> body;
    Put32(body, metrics.remoteSsrc);
    Put32(body, flags);
    body.insert(body.end(), metricBytes.begin(), metricBytes.end());
    // 1 to 4 zero octets: 4 when the metrics already end on a word.
    body.resize(body.size() + 4 - metricBytes.size() % 4, 0);
    if (kAppHeaderBytes + body.size() > room)
        return std::nullopt;
    return body;
}

MonitoringReports::CopyResult MonitoringReports::SendCopy(const uint8_t* compound, size_t size, Request request,
                                                          const MonitoringMetrics& metrics)
{
    if (compound == nullptr || size == 0 || size > kRtcpBufferBytes)
        return CopyResult::NotSent;
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_enabled.load() || !m_transport)
        return CopyResult::NotSent;
    RtcpWriter copy;
    copy.AddRaw(compound, size);
    if (request == Request::RegularReport) {
        const std::optional<std::vector<uint8_t>> body = AppBody(metrics, m_counter, copy.Room());
        if (!body || !copy.AddApp(kQtSubtype, metrics.ssrc, kQtName, *body))
            return CopyResult::AppFailed;
    }
    // Monitoring may have been switched off meanwhile (the flag is read
    // without this lock).
    if (m_enabled.load() && m_transport(copy.Data(), copy.Size()) > 0) {
        ++m_counter;
        return CopyResult::Sent;
    }
    m_counter = 1;
    return CopyResult::Refused;
}

uint32_t MonitoringReports::Counter() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_counter;
}

} // namespace qvoe
