#include "voiceengine/rtp/MonitoringReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvoe::MonitoringMetrics;
using qvoe::MonitoringReports;
using Bytes = std::vector<uint8_t>;
using Request = MonitoringReports::Request;
using CopyResult = MonitoringReports::CopyResult;

constexpr uint32_t kChannelSsrc = 0x11223344;
constexpr uint32_t kRemoteSsrc = 0x55667788;

uint32_t AppWord(const Bytes& bytes, size_t at)
{
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

// A channel's monitoring part with a transport that keeps what it is given
// and answers with `answer`.
class MonitoringFixture : public ::testing::Test {
protected:
    MonitoringFixture()
    {
        qvoe::ReportContent content;
        content.ssrc = kChannelSsrc;
        content.sdes.cname = "agent@host";
        qvoe::RtcpWriter writer;
        qvoe::WriteCompound(content, writer);
        compound.assign(writer.Data(), writer.Data() + writer.Size());
        monitoring.RegisterTransport([this](const uint8_t* data, size_t size) {
            copies.emplace_back(data, data + size);
            return answer;
        });
        EXPECT_EQ(monitoring.SetState(true), 0);
        metrics.ssrc = kChannelSsrc;
        metrics.remoteSsrc = kRemoteSsrc;
    }

    CopyResult Copy(Request request = Request::RegularReport)
    {
        return monitoring.SendCopy(compound.data(), compound.size(), request, metrics);
    }

    // The APP packet of the last copy (what follows the compound packet).
    Bytes LastApp() const
    {
        const Bytes& last = copies.back();
        return Bytes(last.begin() + static_cast<std::ptrdiff_t>(compound.size()), last.end());
    }

    // The APP packet's flag word and what follows it.
    uint32_t Flags() const { return AppWord(LastApp(), 16); }
    Bytes MetricsAndPadding() const
    {
        const Bytes app = LastApp();
        return Bytes(app.begin() + 20, app.end());
    }

    MonitoringReports monitoring;
    Bytes compound;
    MonitoringMetrics metrics;
    std::vector<Bytes> copies;
    int answer = 1;
};

TEST_F(MonitoringFixture, AppWithoutMetrics)
{
    ASSERT_EQ(Copy(), CopyResult::Sent);
    ASSERT_EQ(copies.size(), 1u);
    // The compound packet as it went to the peer, then 24 octets of APP:
    // header, remote SSRC, flag word 0 and four zero octets.
    EXPECT_EQ(Bytes(copies[0].begin(), copies[0].begin() + static_cast<std::ptrdiff_t>(compound.size())), compound);
    const Bytes app = LastApp();
    EXPECT_EQ(app, (Bytes{0x84, 204,  0,    5,    0x11, 0x22, 0x33, 0x44, '-', 'Q', 'T', '-',
                          0x55, 0x66, 0x77, 0x88, 0,    0,    0,    0,    0,   0,   0,   0}));

    // Standard RTCP: the copy reads as one compound packet with the APP last.
    const auto parsed = qvoe::ParseRtcp(copies[0].data(), copies[0].size());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->apps.size(), 1u);
    EXPECT_EQ(parsed->apps[0].subtype, 4);
    EXPECT_EQ(parsed->apps[0].name, "-QT-");
    EXPECT_EQ(monitoring.Counter(), 2u);
}

struct MetricCase {
    const char* name;
    MonitoringMetrics metrics;
    int dscp;
    uint32_t flags;
    Bytes metricsAndPadding;
};

TEST_F(MonitoringFixture, MetricsAtCounterOne)
{
    auto with = [](uint32_t packets, uint32_t octets, uint32_t rtt, uint32_t jitter, uint32_t maxJitter, int pt) {
        MonitoringMetrics m;
        m.packetsReceived = packets;
        m.octetsReceived = octets;
        m.rttMs = rtt;
        m.jitter = jitter;
        m.maxJitter = maxJitter;
        m.sendPayloadType = pt;
        return m;
    };
    const MetricCase cases[] = {
        // 8 + 2 octets of metrics: 2 of padding, body 20, length 7.
        {"counters and round trip",
         with(100, 16000, 45, 0, 0, 255),
         0,
         0xE0000000,
         {0, 0, 0, 100, 0, 0, 0x3E, 0x80, 0, 45, 0, 0}},
        {"packets without octets", with(100, 0, 0, 0, 0, 255), 0, 0, {0, 0, 0, 0}},
        {"jitter's low 16 bits, max jitter in 32",
         with(0, 0, 0, 0x12345, 0x12345, 255),
         0,
         0x11000000,
         {0x23, 0x45, 0, 1, 0x23, 0x45, 0, 0}},
        {"round trip over 16 bits", with(0, 0, 70000, 0, 0, 255), 0, 0x20000000, {0xFF, 0xFF, 0, 0}},
        // The payload type waits for the counter condition; DSCP does not.
        {"payload type at counter 1, DSCP", with(0, 0, 0, 0, 0, 0), 46, 0x00004000, {46, 0, 0, 0}},
    };
    for (const MetricCase& c : cases) {
        SCOPED_TRACE(c.name);
        MonitoringFixture::metrics = c.metrics;
        MonitoringFixture::metrics.ssrc = kChannelSsrc;
        MonitoringFixture::metrics.remoteSsrc = kRemoteSsrc;
        ASSERT_EQ(monitoring.StoreDscp(c.dscp, false), 0);
        answer = 0; // refused: every copy is built with counter 1
        ASSERT_EQ(Copy(), CopyResult::Refused);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(MetricsAndPadding(), c.metricsAndPadding);
        const Bytes app = LastApp();
        EXPECT_EQ(app.size() % 4, 0u);
        EXPECT_EQ((app[2] << 8 | app[3]), static_cast<int>(app.size() / 4 - 1));
        EXPECT_EQ(app.size(), 12 + 8 + c.metricsAndPadding.size());
    }
}

TEST_F(MonitoringFixture, CounterDecidesAddressPayloadTypeAndEncryption)
{
    monitoring.RecordDestination(5004, "10.1.2.3", 7000, 0);
    ASSERT_EQ(monitoring.SetMediaEncryptionType(2), 0);
    metrics.sendPayloadType = 8;
    const uint32_t kPeer = 0x00040000, kPayloadType = 0x00020000, kEncryption = 0x00001000;
    for (uint32_t counter = 1; counter <= 12; ++counter) {
        SCOPED_TRACE(counter);
        ASSERT_EQ(monitoring.Counter(), counter);
        ASSERT_EQ(Copy(), CopyResult::Sent);
        const uint32_t flags = Flags();
        const bool withPeer = counter % 3 == 0 || counter == 10;
        EXPECT_EQ((flags & kPeer) != 0, withPeer);
        EXPECT_EQ((flags & kPayloadType) != 0, withPeer);
        EXPECT_EQ((flags & kEncryption) != 0, counter % 3 == 0);
        // Source port and RTP port go in every copy.
        EXPECT_EQ(flags & 0x300, 0x300u);
        if (counter == 10) {
            // Address, RTCP port, payload type, source port, RTP port:
            // 11 octets, 1 of padding.
            EXPECT_EQ(MetricsAndPadding(), (Bytes{10, 1, 2, 3, 0x13, 0x8D, 8, 0x1B, 0x58, 0x13, 0x8C, 0}));
        }
        if (counter == 12) {
            EXPECT_EQ(MetricsAndPadding(), (Bytes{10, 1, 2, 3, 0x13, 0x8D, 8, 2, 0x1B, 0x58, 0x13, 0x8C, 0, 0, 0, 0}));
        }
    }
}

TEST_F(MonitoringFixture, RefusedCopyResetsTheCounter)
{
    monitoring.RecordDestination(5004, "10.1.2.3", 7000, 0);
    metrics.sendPayloadType = 0;
    ASSERT_EQ(Copy(), CopyResult::Sent);
    ASSERT_EQ(Copy(), CopyResult::Sent);
    ASSERT_EQ(monitoring.Counter(), 3u);
    for (int refusal : {0, -1}) {
        SCOPED_TRACE(refusal);
        answer = refusal;
        EXPECT_EQ(Copy(), CopyResult::Refused);
        EXPECT_NE(Flags() & 0x00040000, 0u); // that one was built with counter 3
        EXPECT_EQ(monitoring.Counter(), 1u);
        // The next one is built with counter 1: no address, payload type or
        // encryption type.
        answer = 1;
        EXPECT_EQ(Copy(), CopyResult::Sent);
        EXPECT_EQ(Flags() & 0x00061000, 0u);
        ASSERT_EQ(Copy(), CopyResult::Sent);
    }
}

TEST_F(MonitoringFixture, ByeCopyHasNoApp)
{
    ASSERT_EQ(Copy(Request::Bye), CopyResult::Sent);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], compound);
    EXPECT_EQ(monitoring.Counter(), 2u);
}

TEST_F(MonitoringFixture, NoCopyWhileOffOrWithoutTransport)
{
    ASSERT_EQ(monitoring.SetState(false), 0);
    EXPECT_EQ(Copy(), CopyResult::NotSent);
    EXPECT_EQ(Copy(Request::Bye), CopyResult::NotSent);
    ASSERT_EQ(monitoring.SetState(true), 0);
    monitoring.RegisterTransport(nullptr);
    EXPECT_EQ(Copy(), CopyResult::NotSent);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(monitoring.Counter(), 1u);
    EXPECT_EQ(monitoring.SendCopy(nullptr, 0, Request::RegularReport, metrics), CopyResult::NotSent);
}

TEST_F(MonitoringFixture, AppMustFitTheBuffer)
{
    // 1,476 octets leave exactly the 24 of an APP without metrics; 1,480
    // leave too few: no copy, counter unchanged.
    compound.assign(1480, 0x80);
    EXPECT_EQ(Copy(), CopyResult::AppFailed);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(monitoring.Counter(), 1u);
    compound.assign(1476, 0x80);
    EXPECT_EQ(Copy(), CopyResult::Sent);
    EXPECT_EQ(copies.back().size(), qvoe::kRtcpBufferBytes);
}

TEST(MonitoringSettings, ErrorCodes)
{
    MonitoringReports monitoring;
    // The state: setting the value it already has fails.
    EXPECT_EQ(monitoring.SetState(false), 10026);
    EXPECT_EQ(monitoring.SetState(true), 0);
    EXPECT_EQ(monitoring.SetState(true), 10026);
    EXPECT_TRUE(monitoring.Enabled());

    EXPECT_EQ(monitoring.SetMediaEncryptionType(-1), 10026);
    EXPECT_EQ(monitoring.SetMediaEncryptionType(3), 10026);
    EXPECT_EQ(monitoring.SetMediaEncryptionType(0), 0);

    EXPECT_EQ(monitoring.StoreDscp(-1, false), 8005);
    EXPECT_EQ(monitoring.StoreDscp(64, false), 8005);
    EXPECT_EQ(monitoring.StoreDscp(46, true), 8029);
    EXPECT_EQ(monitoring.StoreDscp(63, false), 0);

    EXPECT_EQ(MonitoringReports::CheckDestination(0, false), 8006);
    EXPECT_EQ(MonitoringReports::CheckDestination(65536, false), 8006);
    EXPECT_EQ(MonitoringReports::CheckDestination(5000, true), 8029);
    EXPECT_EQ(MonitoringReports::CheckDestination(65535, false), 0);
    EXPECT_EQ(monitoring.RegisterTransport(nullptr), 0);
}

TEST_F(MonitoringFixture, FailedSettingsKeepTheEarlierValues)
{
    ASSERT_EQ(monitoring.StoreDscp(46, false), 0);
    ASSERT_EQ(monitoring.SetMediaEncryptionType(1), 0);
    EXPECT_NE(monitoring.StoreDscp(99, false), 0);
    EXPECT_NE(monitoring.StoreDscp(10, true), 0);
    EXPECT_NE(monitoring.SetMediaEncryptionType(7), 0);
    ASSERT_EQ(Copy(), CopyResult::Sent);
    ASSERT_EQ(Copy(), CopyResult::Sent);
    ASSERT_EQ(Copy(), CopyResult::Sent); // counter 3: the encryption type too
    EXPECT_EQ(Flags(), 0x00005000u);
    EXPECT_EQ(MetricsAndPadding(), (Bytes{46, 1, 0, 0}));
}

struct DestinationCase {
    const char* name;
    int port;
    const char* ip;
    int sourcePort;
    int rtcpPort;
    uint32_t flags; // of the third copy, when the address is due
    Bytes metricsAndPadding;
};

TEST(MonitoringDestination, RecordedOnlyForDottedIpv4)
{
    // The third copy also carries the encryption type (0), after the
    // address and before the ports.
    const DestinationCase cases[] = {
        {"RTCP port 0 is port + 1, source port -1 is 65535",
         5004,
         "192.168.1.20",
         -1,
         0,
         0x00041300,
         {192, 168, 1, 20, 0x13, 0x8D, 0, 0xFF, 0xFF, 0x13, 0x8C, 0}},
        {"RTCP port -1 is port + 1 too",
         5004,
         "192.168.1.20",
         6000,
         -1,
         0x00041300,
         {192, 168, 1, 20, 0x13, 0x8D, 0, 0x17, 0x70, 0x13, 0x8C, 0}},
        {"RTCP port given",
         5004,
         "192.168.1.20",
         6000,
         7001,
         0x00041300,
         {192, 168, 1, 20, 0x1B, 0x59, 0, 0x17, 0x70, 0x13, 0x8C, 0}},
        {"RTCP port past 65535: no address metric",
         65535,
         "10.0.0.1",
         6000,
         0,
         0x00001300,
         {0, 0x17, 0x70, 0xFF, 0xFF, 0, 0, 0}},
        {"host name", 5004, "peer.example.com", 6000, 0, 0x00001000, {0, 0, 0, 0}},
        {"IPv6", 5004, "::1", 6000, 0, 0x00001000, {0, 0, 0, 0}},
        {"shorthand IPv4", 5004, "127.1", 6000, 0, 0x00001000, {0, 0, 0, 0}},
        {"null address", 5004, nullptr, 6000, 0, 0x00001000, {0, 0, 0, 0}},
        {"address 0.0.0.0", 5004, "0.0.0.0", 6000, 0, 0x00001000, {0, 0, 0, 0}},
        {"port 0", 0, "10.0.0.1", 6000, 0, 0x00001000, {0, 0, 0, 0}},
        {"source port 0", 5004, "10.0.0.1", 0, 0, 0x00001000, {0, 0, 0, 0}},
    };
    for (const DestinationCase& c : cases) {
        SCOPED_TRACE(c.name);
        MonitoringReports monitoring;
        Bytes last;
        monitoring.RegisterTransport([&last](const uint8_t* data, size_t size) {
            last.assign(data, data + size);
            return 1;
        });
        ASSERT_EQ(monitoring.SetState(true), 0);
        monitoring.RecordDestination(c.port, c.ip, c.sourcePort, c.rtcpPort);
        const Bytes empty{0x80, 201, 0, 1, 0, 0, 0, 1}; // an RR
        MonitoringMetrics metrics;
        metrics.sendPayloadType = 255;
        for (int copy = 0; copy < 3; ++copy)
            ASSERT_EQ(monitoring.SendCopy(empty.data(), empty.size(), Request::RegularReport, metrics),
                      CopyResult::Sent);
        const Bytes app(last.begin() + 8, last.end());
        EXPECT_EQ(AppWord(app, 16), c.flags);
        EXPECT_EQ(Bytes(app.begin() + 20, app.end()), c.metricsAndPadding);
    }
}

} // namespace
