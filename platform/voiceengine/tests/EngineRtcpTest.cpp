// RTCP between two engines on loopback, both sending: A's RTP goes to B
// through a relay that loses 5% of it and delays each packet by a random
// 0 to 8 ms; A's RTCP goes to B through a relay that delays it by 20 ms, so
// that the round-trip time is one that can be seen. B's RTP and RTCP go to
// A directly. tshark captures B's RTP (its loss and jitter analysis, the
// DSCP that A marks) and every RTCP packet (decoded without complaint), and
// a UDP receiver takes A's monitoring copies.
#include "testing/RequirePeer.h"
#include "testing/RtcpCaptureCheck.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/UdpReceiver.h"
#include "testing/UdpRelay.h"
#include "testing/WaitUntil.h"
#include "voiceengine/rtp/RtcpPacket.h"
#include "voiceengine/tests/EngineFixture.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace qvoe;
using enginetest::Engine;
using TestThreads::WaitUntil;

namespace {

constexpr int kRtcpDelayMs = 20;
constexpr int kExpressForwarding = 46;
// 10 s of 20 ms packets.
constexpr int kCallPackets = 500;

CallStatistics RtcpStatsOf(Engine& e, int channel)
{
    CallStatistics stats;
    EXPECT_EQ(e.rtcp->GetRTCPStatistics(channel, stats), 0);
    return stats;
}

// The monitoring copies that came, parsed, until a BYE came or none for 10 s.
std::vector<ParsedRtcp> CopiesUntilBye(UdpReceiver& receiver)
{
    std::vector<ParsedRtcp> copies;
    for (;;) {
        const std::string datagram = receiver.Receive(10000);
        if (datagram.empty())
            return copies;
        std::optional<ParsedRtcp> parsed =
            ParseRtcp(reinterpret_cast<const uint8_t*>(datagram.data()), datagram.size());
        EXPECT_TRUE(parsed.has_value()) << "a monitoring copy that is no compound RTCP packet";
        if (!parsed)
            continue;
        copies.push_back(*parsed);
        if (!parsed->byes.empty())
            return copies;
    }
}

} // namespace

TEST(EngineRtcpTest, ReportsCarryLossJitterAndRoundTripThatMatchTheWire)
{
    Engine a, b;
    a.UseDevices("null", "null");
    b.UseDevices("null", "null");
    const int in = b.Channel("PCMU");
    const int out = a.Channel("PCMU");
    TestPeers::SUdpImpairments lossy;
    lossy.loss = 0.05;
    lossy.jitterMs = 8;
    TestPeers::CUdpRelay rtpRelay(b.LocalPort(in), lossy, {}, 7);
    TestPeers::SUdpImpairments slow;
    slow.delayMs = kRtcpDelayMs;
    TestPeers::CUdpRelay rtcpRelay(b.LocalRtcpPort(in), slow);
    ASSERT_NE(rtpRelay.Port(), 0);
    ASSERT_NE(rtcpRelay.Port(), 0);
    UdpReceiver monitor;
    ASSERT_NE(monitor.Port(), 0);

    TestPeers::CRtpCaptureCheck rtp;
    TestPeers::CRtcpCaptureCheck rtcp;
    std::string error;
    if (!rtp.Start({a.LocalPort(out), b.LocalPort(in)}, error) ||
        !rtcp.Start({a.LocalRtcpPort(out), b.LocalRtcpPort(in), monitor.Port()}, error))
        QELTO_PEER_MISSING() << error;

    ASSERT_EQ(a.base->SetSendDestination(out, rtpRelay.Port(), "127.0.0.1", kVoEDefault, rtcpRelay.Port()), 0);
    ASSERT_EQ(b.base->SetSendDestination(in, a.LocalPort(out), "127.0.0.1", kVoEDefault, a.LocalRtcpPort(out)), 0);
    for (auto [e, channel] : {std::pair<Engine*, int>{&a, out}, std::pair<Engine*, int>{&b, in}}) {
        EXPECT_EQ(e->rtcp->SetRTCP_CNAME(channel, "sip:agent@127.0.0.1"), 0);
        EXPECT_EQ(e->rtcp->SetPhoneToolItems(channel, "agent desktop", "+15550100"), 0);
        EXPECT_EQ(e->base->StartReceive(channel), 0);
    }
    EXPECT_EQ(a.network->StoreToS(out, kExpressForwarding), 0);
    EXPECT_EQ(a.base->SetZelkSendDestination(out, monitor.Port(), "127.0.0.1"), 0);
    EXPECT_EQ(a.rtcp->SetZelkState(out, true), 0);
    EXPECT_EQ(b.network->SetPeriodicDeadOrAliveStatus(in, true, 1), 0);
    EXPECT_EQ(b.base->StartPlayout(in), 0);
    EXPECT_EQ(a.base->StartSend(out), 0);
    // B answers A's first SR before sending anything itself: with a
    // receiver report.
    EXPECT_TRUE(WaitUntil([&] { return RtcpStatsOf(a, out).rttMs > 0; }));
    EXPECT_EQ(b.base->StartSend(in), 0);

    EXPECT_TRUE(WaitUntil([&] { return rtpRelay.TowardB().received >= kCallPackets; }));
    // Both sides have had an SR answered by a report block about it.
    EXPECT_TRUE(WaitUntil([&] { return RtcpStatsOf(a, out).rttMs > 0 && RtcpStatsOf(b, in).rttMs > 0; }));
    // The fraction lost of B's last report interval, while packets flowed.
    const CallStatistics duringCall = RtcpStatsOf(b, in);
    EXPECT_GT(duringCall.fractionLost, 0);
    EXPECT_LT(duringCall.fractionLost, 256 * 15 / 100);
    EXPECT_EQ(a.base->StopSend(out), 0);
    // Every packet the relay let through has arrived.
    EXPECT_TRUE(WaitUntil([&] {
        return rtpRelay.TowardB().sent == RtcpStatsOf(b, in).packetsReceived &&
               RtcpStatsOf(a, out).packetsSent == rtpRelay.TowardB().received;
    }));
    // With nothing arriving any more, B's next sample is a dead one.
    EXPECT_TRUE(WaitUntil([&] {
        int dead = 0, alive = 0;
        b.report->GetDeadOrAliveSummary(in, dead, alive);
        return dead >= 1;
    }));
    EXPECT_EQ(b.base->StopSend(in), 0);

    const TestPeers::SUdpRelayCounts relayed = rtpRelay.TowardB();
    const CallStatistics sent = RtcpStatsOf(a, out);
    const CallStatistics received = RtcpStatsOf(b, in);
    EXPECT_EQ(sent.bytesSent, sent.packetsSent * 160); // 20 ms of PCMU
    EXPECT_EQ(received.bytesReceived, received.packetsReceived * 160);
    // Loss: drops after the last packet that arrived count for nobody.
    const double dropped = static_cast<double>(relayed.dropped) / relayed.received;
    const double lost =
        static_cast<double>(received.cumulativeLost) / (received.packetsReceived + received.cumulativeLost);
    EXPECT_GT(relayed.dropped, 0);
    EXPECT_NEAR(lost, dropped, 0.01) << received.cumulativeLost << " lost of " << relayed.dropped << " dropped";

    // RTT: the relay's 20 ms plus little on loopback, on both sides.
    for (const int rtt : {sent.rttMs, received.rttMs}) {
        EXPECT_GE(rtt, kRtcpDelayMs - 1);
        EXPECT_LT(rtt, kRtcpDelayMs + 100);
    }
    StatVal rtts;
    EXPECT_EQ(a.report->GetRoundTripTimeSummary(out, rtts), 0);
    EXPECT_GE(rtts.min, kRtcpDelayMs - 1);
    EXPECT_LE(rtts.min, rtts.average);
    EXPECT_LE(rtts.average, rtts.max);

    int dead = 0, alive = 0;
    EXPECT_EQ(b.report->GetDeadOrAliveSummary(in, dead, alive), 0);
    EXPECT_GE(alive, 5);
    EXPECT_EQ(b.report->ResetAllCallReportStatistics(in), 0);
    EXPECT_EQ(b.report->GetDeadOrAliveSummary(in, dead, alive), 0);
    EXPECT_EQ(dead + alive, 0);
    EXPECT_EQ(b.report->GetRoundTripTimeSummary(in, rtts), 0);
    EXPECT_EQ(rtts.min, -1);

    // The monitoring copies: the reports with the APP packet, the BYE
    // without.
    const std::vector<ParsedRtcp> copies = CopiesUntilBye(monitor);
    ASSERT_GE(copies.size(), 2u);
    for (size_t i = 0; i + 1 < copies.size(); ++i) {
        ASSERT_EQ(copies[i].apps.size(), 1u);
        EXPECT_EQ(copies[i].apps[0].name, "-QT-");
        EXPECT_EQ(copies[i].apps[0].subtype, 4);
    }
    EXPECT_EQ(copies.back().byes.size(), 1u);
    EXPECT_TRUE(copies.back().apps.empty());

    rtp.Stop();
    rtcp.Stop();
    // Jitter as tshark's analysis of the same stream, as B received it.
    unsigned averageJitterMs = 0, maxJitterMs = 0, discarded = 0;
    EXPECT_EQ(b.rtcp->GetRTPStatistics(in, averageJitterMs, maxJitterMs, discarded), 0);
    const TestPeers::CRtpCaptureCheck::SAnalysis analysis = rtp.Analysis()[b.LocalPort(in)];
    EXPECT_EQ(analysis.packets, received.packetsReceived);
    EXPECT_NEAR(averageJitterMs, analysis.meanJitterMs, 1.0 + analysis.meanJitterMs * 0.25);
    EXPECT_NEAR(maxJitterMs, analysis.maxJitterMs, 1.0 + analysis.maxJitterMs * 0.25);
    // The report's jitter is the running estimate at the end, in samples: it
    // follows the last packets' spacing as the receiving thread saw it, which
    // a loaded machine stretches, so it is held between a quarter of the
    // wire's mean and twice its maximum (a unit's mistake is eight times off).
    const double reportedJitterMs = received.jitterSamples / 8.0;
    EXPECT_GT(reportedJitterMs, analysis.meanJitterMs / 4) << analysis.meanJitterMs;
    EXPECT_LT(reportedJitterMs, 2 * analysis.maxJitterMs + 1.0) << analysis.maxJitterMs;
    EXPECT_GT(analysis.meanJitterMs, 1.0); // the relay's jitter shows
    // Next to nothing came late enough to be dropped (the relay neither
    // reorders nor delays by more than a packet's time): what is dropped
    // comes from a thread of this process that a busy machine left waiting
    // (seen up to 2 % under the thread checker on a loaded machine), not from
    // a buffer that throws good packets away; the duplicates test below has
    // drops to count.
    EXPECT_LT(discarded, static_cast<unsigned>(received.packetsReceived / 20));

    const std::map<int, TestPeers::CRtpCaptureCheck::SStream> streams = rtp.Streams();
    // A's packets as they left A, toward the relay.
    ASSERT_EQ(streams.count(rtpRelay.Port()), 1u);
    EXPECT_EQ(streams.at(rtpRelay.Port()).dscps, std::set<int>{kExpressForwarding});
    EXPECT_EQ(rtp.Problems(), "");

    // Every kind of packet we send, decoded cleanly.
    std::map<int, int> types;
    for (const auto& [port, entry] : rtcp.Ports())
        for (const auto& [type, count] : entry.packetTypes)
            types[type] += count;
    for (const int type : {kRtcpSr, kRtcpRr, kRtcpSdes, kRtcpBye, kRtcpApp})
        EXPECT_GT(types[type], 0) << "RTCP packet type " << type;
    EXPECT_EQ(rtcp.Problems(), "");
}

TEST(EngineRtcpTest, DuplicatesTheJitterBufferDropsCountAsDiscarded)
{
    Engine a, b;
    a.UseDevices("null", "null");
    b.UseDevices("null", "null");
    const int in = b.Channel("PCMU");
    TestPeers::SUdpImpairments doubling;
    doubling.duplicate = 0.1;
    TestPeers::CUdpRelay relay(b.LocalPort(in), doubling);
    ASSERT_NE(relay.Port(), 0);
    const int out = a.Channel("PCMU", relay.Port());
    EXPECT_EQ(b.base->StartReceive(in), 0);
    EXPECT_EQ(b.base->StartPlayout(in), 0);
    EXPECT_EQ(a.base->StartSend(out), 0);
    EXPECT_TRUE(WaitUntil([&] { return relay.TowardB().received >= 100; }));
    EXPECT_EQ(a.base->StopSend(out), 0);
    EXPECT_TRUE(WaitUntil([&] { return RtcpStatsOf(b, in).packetsReceived == relay.TowardB().sent; }));
    unsigned averageJitterMs = 0, maxJitterMs = 0, discarded = 0;
    EXPECT_EQ(b.rtcp->GetRTPStatistics(in, averageJitterMs, maxJitterMs, discarded), 0);
    const unsigned duplicated = static_cast<unsigned>(relay.TowardB().duplicated);
    EXPECT_GT(duplicated, 0u);
    // Every duplicate is dropped as one and counted as discarded. A loaded
    // machine may also hold the receive thread past a packet's playout
    // time, and a late packet is discarded too: the buffer names each such
    // drop with its cause.
    const JitterBufferStats buffer = b.Impl().Find(in)->Receiver().Stats();
    EXPECT_EQ(buffer.duplicates, duplicated);
    EXPECT_GE(discarded, duplicated);
    EXPECT_LE(discarded - duplicated, buffer.discarded - buffer.duplicates)
        << "late " << buffer.late << ", drift drops " << buffer.driftDrops;
}

TEST(EngineRtcpTest, SettingsRefuseWhatTheyCannotTake)
{
    Engine e;
    const int channel = e.Channel("PCMU");
    struct Case {
        const char* what;
        std::function<int()> call;
        int error;
    };
    const std::vector<Case> cases = {
        {"tool item missing", [&] { return e.rtcp->SetPhoneToolItems(channel, nullptr, "1"); }, VE_RTCP_ERROR},
        {"phone item missing", [&] { return e.rtcp->SetPhoneToolItems(channel, "t", nullptr); }, VE_RTCP_ERROR},
        {"monitoring off already", [&] { return e.rtcp->SetZelkState(channel, false); }, VE_RTP_RTCP_MODULE_ERROR},
        {"encryption type 3", [&] { return e.rtcp->SetMediaEncryptionType(channel, 3); }, VE_RTP_RTCP_MODULE_ERROR},
        {"encryption type -1", [&] { return e.rtcp->SetMediaEncryptionType(channel, -1); }, VE_RTP_RTCP_MODULE_ERROR},
        {"DSCP 64", [&] { return e.network->StoreToS(channel, 64); }, VE_INVALID_ARGUMENT},
        {"DSCP -1", [&] { return e.network->StoreToS(channel, -1); }, VE_INVALID_ARGUMENT},
        {"monitoring port 0", [&] { return e.base->SetZelkSendDestination(channel, 0, "127.0.0.1"); },
         VE_INVALID_PORT_NMBR},
        {"monitoring port 65536", [&] { return e.base->SetZelkSendDestination(channel, 65536, "127.0.0.1"); },
         VE_INVALID_PORT_NMBR},
        {"monitoring address", [&] { return e.base->SetZelkSendDestination(channel, 5005, "not an address"); },
         VE_INVALID_IP_ADDRESS},
        {"sample time 0", [&] { return e.network->SetPeriodicDeadOrAliveStatus(channel, true, 0); },
         VE_INVALID_ARGUMENT},
        {"unknown channel", [&] { return e.rtcp->SetRTCPStatus(channel + 1, true); }, VE_CHANNEL_NOT_VALID},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(e.base->LastError(), c.error) << c.what;
    }
    // The state changes once each way.
    EXPECT_EQ(e.rtcp->SetZelkState(channel, true), 0);
    EXPECT_EQ(e.rtcp->SetZelkState(channel, true), -1);
    EXPECT_EQ(e.rtcp->SetZelkState(channel, false), 0);
    EXPECT_EQ(e.rtcp->SetMediaEncryptionType(channel, 2), 0);
    EXPECT_EQ(e.network->StoreToS(channel, 63), 0);
}
