// Video against the test gatekeeper over the real call-signalling channel:
// its capability set with H.263 and the master/slave determination lead to
// the station's video proposal, which the gatekeeper accepts or refuses;
// with the gatekeeper's own channel accepted too, the station's mute and
// unmute go out as logical channel indications and the gatekeeper's reach
// the media manager. tshark reads every packet.
#include "manager/h323/H323Timer.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "media/VideoFormat.h"
#include "testing/FakeMediaManager.h"
#include "testing/LogCapture.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "testing/h323/ChannelHost.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/GatekeeperH245.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::vector<uint8_t>>;

QxStatus VnStartTimer(uint32_t, void** handle, void*, QxH245SE*, void*, uint32_t)
{
    static int slot;
    *handle = &slot;
    return 0;
}

QxStatus VnStopTimer(void*, void*)
{
    return 0;
}

class VideoNegotiation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        GetMessageManager()->AddMessageListener(&timers);
        H323::CH323Timer::Instance().SetDestinationListenerId(timers.GetListenerId());
        Utils::CH263Format h263;
        h263.qcifMPI = 1;
        h263.maxBitRate = 384;
        media.videoFormats.AddFormat(&h263);
        media.onCreateSession = [](Utils::CMediaSession* session) {
            if (session->GetAudioConnection())
                session->GetAudioConnection()->localAddress.SetPort(41000);
            if (session->GetVideoConnection())
                session->GetVideoConnection()->localAddress.SetPort(42000);
        };
        controller.SetTimerServices({VnStartTimer, VnStopTimer});
        controller.SetFacilitySender([this](const Messages& messages) {
            asn1per::Value pdu = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "H323-UU-PDU");
            asn1per::Value& list = pdu.Set("h245Control");
            for (const std::vector<uint8_t>& message : messages)
                list.Append().octets = message;
            channel.sendFacilityMsg(nullptr, &list, false);
        });
        controller.SetFastStartSender([this](const Messages& elements, bool proposal) {
            asn1per::Value body = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Facility-UUIE");
            asn1per::Value& list = body.Set("fastStart");
            for (const std::vector<uint8_t>& element : elements)
                list.Append().octets = element;
            channel.sendFacilityMsg(&list, nullptr, proposal);
        });
        H245::SAudioSettings settings;
        settings.localAddress = L"127.0.0.1";
        ASSERT_TRUE(controller.Initialize(true, &media, settings));
        ASSERT_TRUE(controller.openMediaInResources(0x0100007F, 0, 0x0100007F));

        h245 = std::make_unique<TestPeers::CGatekeeperH245>(gatekeeper);
        ASSERT_TRUE(gatekeeper.Listen());
        ASSERT_TRUE(channel.initialize(&host, &controller, &host, &host));
        gatekeeper.AnswerSetup();
        channel.getCallSigPort();
        channel.setServerAddress(L"127.0.0.1", gatekeeper.Port());
        ASSERT_TRUE(channel.establishSignalingChannel());
        ASSERT_TRUE(
            TestThreads::WaitUntil([&] { return channel.getCallState() == H323::CH225Q931CallControl::kU10Active; }));
    }

    void TearDown() override
    {
        channel.terminate();
        GetMessageManager()->UnregisterListener(timers.GetListenerId());
    }

    bool Saw(const std::string& what)
    {
        return TestThreads::WaitUntil([&] {
            const std::vector<std::string> seen = h245->Seen();
            return std::find(seen.begin(), seen.end(), what) != seen.end();
        });
    }
    int32_t TxState()
    {
        std::lock_guard<std::recursive_mutex> lock(host.SignalManagerLock());
        return controller.Video().TxState().State();
    }
    bool MediaCalled(const std::string& name)
    {
        return TestThreads::WaitUntil([&] {
            std::lock_guard<std::recursive_mutex> lock(host.SignalManagerLock());
            return std::find(media.calls.begin(), media.calls.end(), name) != media.calls.end();
        });
    }
    // The fields of every packet tshark reads, one line a packet.
    std::vector<std::string> Dissected(const std::vector<std::string>& fields)
    {
        TestPeers::CPduDissector dissector("q931.tpkt", gatekeeper.Packets());
        EXPECT_EQ(dissector.Problems(), "");
        return dissector.Fields(fields);
    }

    // Each expected line among the lines, in that order.
    static void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
    {
        auto next = lines.begin();
        for (const std::string& line : expected) {
            next = std::find(next, lines.end(), line);
            ASSERT_NE(next, lines.end()) << line << " in order in " << ::testing::PrintToString(lines);
            ++next;
        }
    }

    bustest::CRecordingListener timers;
    CFakeMediaManager media;
    // Destroyed after the gatekeeper, whose thread runs its steps.
    std::unique_ptr<TestPeers::CGatekeeperH245> h245;
    TestPeers::CGatekeeperCallSignalling gatekeeper;
    CChannelHost host;
    H323::CH225Q931CallControl channel;
    H245::CH245Controller controller;
};

TEST_F(VideoNegotiation, CapabilitiesAndDeterminationLeadToTheProposalThatTheAcceptanceOpensAndMuteIsAnnounced)
{
    ASSERT_TRUE(h245->SendCapabilitySet());
    ASSERT_TRUE(Saw("response terminalCapabilitySetAck"));
    ASSERT_TRUE(Saw("request terminalCapabilitySet"));
    ASSERT_TRUE(Saw("request masterSlaveDetermination"));
    ASSERT_TRUE(Saw("fastStart 40 videoData")) << ::testing::PrintToString(h245->Seen());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return TxState() == H245::COLCState::kOpenActive; }));

    // The gatekeeper's own channel 7 (its proposal; the flag that marks a
    // Facility's structures as a proposal comes from the station control).
    {
        std::lock_guard<std::recursive_mutex> lock(host.SignalManagerLock());
        ASSERT_EQ(controller.processFastStart(TestPeers::CGatekeeperH245::VideoProposal(7, 2, 5007), true),
                  H245::CH245Controller::kVideoTaken);
    }
    ASSERT_TRUE(Saw("fastStart 7 videoData")) << "the station's acceptance";
    {
        std::lock_guard<std::recursive_mutex> lock(host.SignalManagerLock());
        EXPECT_EQ(controller.Video().CallInfo().TxState(), H245::CVideoCallInfo::kActive) << "transmitting";
        ASSERT_TRUE(controller.Video().muteVideo());
    }
    ASSERT_TRUE(Saw("indication miscellaneousIndication logicalChannelInactive 40"));
    {
        std::lock_guard<std::recursive_mutex> lock(host.SignalManagerLock());
        ASSERT_TRUE(controller.Video().UnmuteVideo());
    }
    ASSERT_TRUE(Saw("indication miscellaneousIndication logicalChannelActive 40"));

    ASSERT_TRUE(h245->SendLCIndication(7, false));
    EXPECT_TRUE(MediaCalled("RemoteMuteIndication"));
    ASSERT_TRUE(h245->SendLCIndication(7, true));
    EXPECT_TRUE(MediaCalled("RemoteUnMuteIndication"));

    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    const std::vector<std::string> lines =
        Dissected({"q931.message_type", "h245.request", "h245.response", "h245.indication", "h245.type",
                   "h245.forwardLogicalChannelNumber", "h245.mediaChannel"});
    // Facilities in this order, among others: message type, request,
    // response, indication, its type, channel numbers, media channel.
    const std::vector<std::string> expected = {
        "0x62\t2\t\t\t\t\t",   // the gatekeeper's terminalCapabilitySet
        "0x62\t2,1\t\t\t\t\t", // the station's set and masterSlaveDetermination
        "0x62\t\t3,1\t\t\t\t", // both acknowledged
        "0x62\t\t\t\t\t40\t",  // the station's proposal, no RTP address of its own
        "0x62\t\t\t\t\t40\t0", // the gatekeeper's acceptance with its RTP address
        "0x62\t\t\t\t\t7\t0",  // the station's acceptance of channel 7
        "0x62\t\t\t9\t1\t\t",  // logicalChannelInactive (the station's mute)
        "0x62\t\t\t9\t0\t\t",  // logicalChannelActive
        "0x62\t\t\t9\t1\t\t",  // the gatekeeper's
        "0x62\t\t\t9\t0\t\t",
    };
    ExpectInOrder(lines, expected);
}

TEST_F(VideoNegotiation, ARefusedProposalLeavesTheTransmitChannelIdle)
{
    h245->AcceptVideo(false);
    LogCapture log;
    ASSERT_TRUE(h245->SendCapabilitySet());
    ASSERT_TRUE(Saw("fastStart 40 videoData"));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("Video Cancelled by far end"); })) << log.Text();
    EXPECT_EQ(TxState(), H245::COLCState::kIdle);

    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    const std::vector<std::string> lines =
        Dissected({"q931.message_type", "h245.forwardLogicalChannelNumber", "h245.dataType"});
    // The proposal (videoData, 2) and the gatekeeper's refusal (nullData, 1).
    const std::vector<std::string> expected = {"0x62\t40\t2", "0x62\t40\t1"};
    ExpectInOrder(lines, expected);
}

} // namespace
