// The gatekeeper's accepted SRTP pair starts the station's real audio: the
// voice engine plays a tone file as the microphone, the media manager sends
// it as SRTP to the gatekeeper's sink, which decrypts it with the keys the
// gatekeeper sent and finds the tone. Once through the controller alone,
// once over the call-signalling channel against the test gatekeeper, whose
// packets (the Setup's proposal, the answer, the capability set and
// master/slave determination in a Facility) tshark reads.
#include "manager/h323/H323Timer.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "testing/CallAudio.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "testing/h323/AesCryptoSession.h"
#include "testing/h323/ChannelHost.h"
#include "testing/h323/FastStartAnswer.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/RtpSink.h"
#include "testing/h323/StationAudio.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr double kFsmToneHz = TestPeers::CStationAudio::kToneHz;

class FastStartMediaTest : public ::testing::Test {
protected:
    // A fatal assertion inside Start returns from Start alone; the wrapper turns it into a failure
    // of SetUp, so the test body does not run with a half-started station.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(station.Start(true)); }

    // Keys the gatekeeper hands out, one set per direction.
    static void MakeKeys(TestPeers::SFastStartKeys& forward, TestPeers::SFastStartKeys& reverse)
    {
        // The four byte runs do not overlap: keys A0..AF forward and 50..5F reverse, salts 10..1D
        // and 30..3D. A mix-up of the directions therefore leaves the sink with packets it cannot
        // decrypt instead of passing unnoticed.
        for (int i = 0; i < 16; ++i) {
            forward.masterKey[i] = static_cast<uint8_t>(0xA0 + i);
            reverse.masterKey[i] = static_cast<uint8_t>(0x50 + i);
        }
        for (int i = 0; i < 14; ++i) {
            forward.masterSalt[i] = static_cast<uint8_t>(0x10 + i);
            reverse.masterSalt[i] = static_cast<uint8_t>(0x30 + i);
        }
    }

    // The sink heard the tone in SRTP it could decrypt.
    static void ExpectTone(TestPeers::CRtpSink& sink)
    {
        // The EXPECT checks let the later ones still report. The ASSERT guards front() against an
        // empty list and returns from this helper alone, so the calling test goes on to stop its
        // media.
        EXPECT_GE(sink.Collect(100, 15000), 100);
        EXPECT_EQ(sink.Undecryptable(), 0);
        ASSERT_FALSE(sink.PayloadTypes().empty());
        // Payload type 0 is PCMU, whose 8000 Hz clock is the sample rate given to the tone
        // detector.
        EXPECT_EQ(sink.PayloadTypes().front(), 0);
        EXPECT_GT(TestAudio::ToneLevelDb(sink.Samples(), 8000, kFsmToneHz), calltest::kHeardDb);
    }

    TestPeers::CStationAudio station;
    // Bound to the station's own pointer, so it must be declared after station. Being a reference,
    // it shows whatever media manager the station holds once Start has run.
    std::unique_ptr<Media::CMediaManager>& media = station.media;
};

TEST_F(FastStartMediaTest, TheGatekeepersSrtpPairStartsRtpThatItsSinkDecryptsToTheTone)
{
    TestPeers::CAesCryptoSession session;
    TestPeers::CRtpSink sink;
    ASSERT_NE(sink.Port(), 0);
    H245::CH245Controller controller;
    controller.SetFacilitySender([](const std::vector<std::vector<uint8_t>>&) {});
    H245::SAudioSettings settings;
    settings.localAddress = L"127.0.0.1";
    settings.srtp = true;
    ASSERT_TRUE(controller.Initialize(false, media.get(), settings));
    controller.setCryptoSession(&session);
    ASSERT_TRUE(controller.openMediaInResources(0x0100007F, 0x0100007F, 0x0100007F));

    asn1per::Value setup = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Setup-UUIE");
    asn1per::Value& proposal = setup.Set("fastStart");
    ASSERT_TRUE(controller.prepareFastStartProposal(proposal));
    TestPeers::SFastStartKeys forward, reverse;
    MakeKeys(forward, reverse);
    asn1per::Value answer = setup;
    // The gatekeeper's side of the signalling session: the same key.
    TestPeers::CAesCryptoSession gatekeeperSession;
    ASSERT_TRUE(TestPeers::CFastStartAnswer::Answer(proposal, true, 0x7F000001, sink.Port(),
                                                    gatekeeperSession.GetEncrypter(), forward, reverse,
                                                    answer.Set("fastStart")));
    // The sink receives what the station sends, hence the forward set. It needs the keys before
    // the answer is processed, because processing starts the audio and an early packet could
    // otherwise count as undecryptable.
    sink.UseSrtp(forward.masterKey, forward.masterSalt);
    ASSERT_EQ(controller.processFastStart(answer.At("fastStart"), false), 0);

    ExpectTone(sink);
    controller.Audio().StopMedia(false);
    controller.closeMediaInResources();
}

TEST_F(FastStartMediaTest, OverTheCallSignallingChannelAgainstTheTestGatekeeper)
{
    bustest::CRecordingListener timers;
    GetMessageManager()->AddMessageListener(&timers);
    H323::CH323Timer::Instance().SetDestinationListenerId(timers.GetListenerId());
    TestPeers::CAesCryptoSession session;
    TestPeers::CRtpSink sink;
    TestPeers::CGatekeeperCallSignalling gatekeeper;
    CChannelHost host;
    H323::CH225Q931CallControl channel;
    H245::CH245Controller controller;
    // Each H.245 message becomes one octet string of the h245Control list, so two messages handed
    // over together arrive as one Facility with two items, which the wait further down looks for.
    // The channel is declared before the controller and so outlives this callback, which refers to
    // it.
    controller.SetFacilitySender([&channel](const std::vector<std::vector<uint8_t>>& messages) {
        asn1per::Value pdu = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "H323-UU-PDU");
        asn1per::Value& list = pdu.Set("h245Control");
        for (const std::vector<uint8_t>& message : messages)
            list.Append().octets = message;
        channel.sendFacilityMsg(nullptr, &list, false);
    });
    H245::SAudioSettings settings;
    settings.localAddress = L"127.0.0.1";
    settings.srtp = true;
    ASSERT_TRUE(controller.Initialize(false, media.get(), settings));
    controller.setCryptoSession(&session);
    ASSERT_TRUE(gatekeeper.Listen());
    ASSERT_TRUE(channel.initialize(&host, &controller, &host, &host));
    // The gatekeeper must be listening before its port is read, and is told to answer before the
    // channel is established, so that the Setup meets a gatekeeper that is ready for it.
    gatekeeper.AnswerSetup();
    channel.getCallSigPort();
    channel.setServerAddress(L"127.0.0.1", gatekeeper.Port());
    ASSERT_TRUE(channel.establishSignalingChannel());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return channel.getCallState() == H323::CH225Q931CallControl::kU10Active; }));

    // The Setup's proposal: the media manager's one SRTP suite x 5 rows.
    ASSERT_TRUE(gatekeeper.WaitForMessages(1));
    // Held by value, so the proposal referred to below stays valid while the gatekeeper goes on
    // receiving messages.
    const TestPeers::CGatekeeperCallSignalling::SMessage setup = gatekeeper.Received()[0];
    ASSERT_EQ(setup.Body(), "setup");
    const asn1per::Value& proposal = setup.BodyValue().At("fastStart");
    EXPECT_EQ(proposal.items.size(), 10u);

    TestPeers::SFastStartKeys forward, reverse;
    MakeKeys(forward, reverse);
    asn1per::Value answer = setup.BodyValue();
    // The gatekeeper's side of the signalling session: the same key.
    TestPeers::CAesCryptoSession gatekeeperSession;
    ASSERT_TRUE(TestPeers::CFastStartAnswer::Answer(proposal, true, 0x7F000001, sink.Port(),
                                                    gatekeeperSession.GetEncrypter(), forward, reverse,
                                                    answer.Set("fastStart")));
    sink.UseSrtp(forward.masterKey, forward.masterSalt);
    // The call is already active, so the answer travels in a Facility that takes just the
    // fastStart list from the value built above. The sink already has its keys at this point.
    ASSERT_TRUE(gatekeeper.SendFacility(
        [&](asn1per::Value& facility) { facility.Set("fastStart") = answer.At("fastStart"); }));
    ASSERT_TRUE(host.events.WaitFor("CSChannelStatus 12 0", 1));
    ExpectTone(sink);

    // The capability set and master/slave determination in one Facility.
    {
        // The controller is driven from the test's thread here, so the host's signalling lock is
        // held around building and sending. It is recursive, so a callback on this thread may take
        // it again. The block ends before the wait, so the lock is not held while polling.
        std::lock_guard<std::recursive_mutex> lock(host.SignalManagerLock());
        ASSERT_EQ(controller.BuildCaps(true), 0u);
        controller.SendBuffer();
    }
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        for (const auto& message : gatekeeper.Received())
            if (message.type == QX_Q931_FACILITY && message.Pdu().At("h245Control").items.size() == 2)
                return true;
        return false;
    }));
    // Audio, channel and listener are shut down before tshark is looked for, so the clean-up does
    // not depend on whether it is installed.
    controller.Audio().StopMedia(false);
    channel.terminate();
    GetMessageManager()->UnregisterListener(timers.GetListenerId());

    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    const std::vector<std::vector<uint8_t>> packets = gatekeeper.Packets();
    TestPeers::CPduDissector dissector("q931.tpkt", packets);
    EXPECT_EQ(dissector.Problems(), "");
    const std::vector<std::string> lines =
        dissector.Fields({"q931.message_type", "h225.fastStart", "h245.request", "h245.terminalType"});
    const std::string all = ::testing::PrintToString(lines);
    // Message type 0x05 is the Setup; its second column is the number of fastStart elements, the
    // 10 counted above. The whole list is searched because other packets lie around the expected
    // ones.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0x05\t10\t\t"), lines.end()) << all;
    // Message type 0x62 is a Facility. Repeated fields are joined by a comma: request 2 is the
    // capability set and 1 the master/slave determination, so "2,1" in one line proves that both
    // went in one packet, in that order. The Facility with the answer has no requests and cannot
    // match.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0x62\t\t2,1\t50"), lines.end()) << all;
}

} // namespace
