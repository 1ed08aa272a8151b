// Our RTCP against baresip's: baresip calls the kit's answering stub, which
// puts the call's audio at our channel; both sides send RTP and RTCP (each
// to the other's RTP port + 1, ours through a relay that delays it by 20 ms,
// since a round trip on loopback is shorter than the rounding of the
// delay that baresip reports). baresip must answer our SRs with report
// blocks about our stream (which gives us a round-trip time), and tshark
// must decode both sides' RTCP without complaint.
#include "testing/BaresipRtpPeer.h"
#include "testing/RequirePeer.h"
#include "testing/RtcpCaptureCheck.h"
#include "testing/TempDir.h"
#include "testing/UdpRelay.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/tests/EngineFixture.h"

#include <string>
#include <vector>

using namespace qvoe;
using enginetest::Engine;
using TestThreads::WaitUntil;

namespace {

constexpr int kBaresipRtcpDelayMs = 20;

// Binds the channel's RTP to an even port and its RTCP to the next one, as
// a peer that reads no a=rtcp line expects; false when none was free.
bool BindPortPair(Engine& e, int channel)
{
    for (int port = 40000; port < 40200; port += 2)
        if (e.base->SetLocalReceiver(channel, port, port + 1, "127.0.0.1") == 0)
            return true;
    return false;
}

} // namespace

TEST(EngineRtcpBaresipTest, BaresipAnswersOurReportsAndBothSidesDecodeCleanly)
{
    TempDir dir;
    const std::string tone = dir.Path() + "/tone.wav";
    {
        // Longer than the exchange: baresip hangs up when its file ends.
        std::vector<int16_t> samples(static_cast<size_t>(kEngineRate) * 40);
        ToneGenerator(kEngineRate, 1000.0f, 0.0f, 4).Generate(samples.data(), samples.size(), false);
        std::string error;
        ASSERT_TRUE(WriteWavFile(tone, samples, error)) << error;
    }
    TestPeers::CBaresipRtpPeer peer;
    TestPeers::CRtcpCaptureCheck capture;
    Engine e;
    e.UseDevices("null", "null");
    const int channel = e.Channel("PCMU");
    ASSERT_TRUE(BindPortPair(e, channel));
    const int port = e.LocalPort(channel);
    std::string error;
    if (!peer.Start(TestPeers::ERtpCodec::PCMU, port, tone, error))
        QELTO_PEER_MISSING() << error << "\n" << peer.Log();
    if (!capture.Start({port + 1, peer.RtpPort() + 1}, error))
        QELTO_PEER_MISSING() << error;
    ASSERT_EQ(e.rtcp->SetRTCP_CNAME(channel, "sip:agent@127.0.0.1"), 0);
    ASSERT_EQ(e.rtcp->SetPhoneToolItems(channel, "agent desktop", "+15550100"), 0);
    TestPeers::SUdpImpairments slow;
    slow.delayMs = kBaresipRtcpDelayMs;
    TestPeers::CUdpRelay relay(peer.RtpPort() + 1, slow);
    ASSERT_NE(relay.Port(), 0);
    ASSERT_EQ(e.base->SetSendDestination(channel, peer.RtpPort(), "127.0.0.1", kVoEDefault, relay.Port()), 0);
    ASSERT_EQ(e.base->StartReceive(channel), 0);
    ASSERT_EQ(e.base->StartPlayout(channel), 0);
    ASSERT_EQ(e.base->StartSend(channel), 0);

    // A round-trip time needs a block of baresip's about our stream that
    // names one of our SRs.
    EXPECT_TRUE(WaitUntil([&] {
        StatVal rtt;
        return e.report->GetRoundTripTimeSummary(channel, rtt) == 0 && rtt.average >= 0;
    })) << peer.Log();
    CallStatistics stats;
    EXPECT_EQ(e.rtcp->GetRTCPStatistics(channel, stats), 0);
    EXPECT_GT(stats.packetsReceived, 0);
    EXPECT_GE(stats.rttMs, kBaresipRtcpDelayMs - 1);
    EXPECT_LT(stats.rttMs, kBaresipRtcpDelayMs + 100);
    EXPECT_EQ(e.base->StopSend(channel), 0);
    EXPECT_TRUE(peer.Hangup(error)) << error;
    capture.Stop();

    std::map<int, TestPeers::CRtcpCaptureCheck::SPort> ports = capture.Ports();
    EXPECT_GT(ports[port + 1].compounds, 0) << "no RTCP from baresip";
    EXPECT_GT(ports[peer.RtpPort() + 1].packetTypes[kRtcpSr], 0);
    EXPECT_EQ(ports[peer.RtpPort() + 1].packetTypes[kRtcpBye], 1);
    EXPECT_EQ(capture.Problems(), "");
}
