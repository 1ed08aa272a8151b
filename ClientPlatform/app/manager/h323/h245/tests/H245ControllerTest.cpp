#include "manager/h323/h245/H245Controller.h"
#include "asn1per/testing/SamplePdus.h"
#include "manager/h323/h245/LogicalChannel.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "media/VideoFormat.h"
#include "message/CallEventMessages.h"
#include "signal/dorvanix/QxASN1PduTypes.h"
#include "testing/FakeMediaManager.h"
#include "testing/LogCapture.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::vector<uint8_t>>;

// Timer services that note what the entities start.
struct SCtTimers {
    int starts = 0;
    uint32_t lastCode = 0;
};
SCtTimers g_ctTimers;

QxStatus CtTestStart(uint32_t code, void** handle, void*, QxH245SE*, void*, uint32_t)
{
    ++g_ctTimers.starts;
    g_ctTimers.lastCode = code;
    *handle = &g_ctTimers;
    return 0;
}

QxStatus CtTestStop(void*, void*)
{
    return 0;
}

class H245ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ctTimers = SCtTimers();
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        controller.SetTimerServices({CtTestStart, CtTestStop});
        controller.SetFacilitySender([this](const Messages& messages) { facilities.push_back(messages); });
        media.onCreateSession = [](Utils::CMediaSession* session) {
            session->GetAudioConnection()->localAddress.SetPort(41000);
        };
        H245::SAudioSettings settings;
        settings.localAddress = L"127.0.0.1";
        ASSERT_TRUE(controller.Initialize(false, &media, settings));
    }

    // The media resources opened, and the far end's fast-start answer to
    // their proposal: its first pair, as offered.
    void PrepareFastStartAnswer(asn1per::Value& setup)
    {
        H323::IH245Link& link = controller;
        ASSERT_TRUE(link.openMediaInResources(0x0100007F, 0x0100007F, 0x0200007F));
        setup = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Setup-UUIE");
        ASSERT_TRUE(link.prepareFastStartProposal(setup.Set("fastStart")));
        setup.Set("fastStart").items.resize(2);
    }
    // How often the media session's audio was ended.
    long AudioEnds() const { return std::count(media.calls.begin(), media.calls.end(), "EndSession"); }

    std::vector<std::string> Dissect(const Messages& messages, const std::vector<std::string>& fields)
    {
        TestPeers::CPduDissector dissector("h245dg", messages);
        EXPECT_EQ(dissector.Problems(), "");
        return dissector.Fields(fields);
    }

    // The far end's message, tunnelled to the controller.
    void Receive(const asn1per::Value& message)
    {
        QxASN1Context coding;
        ASSERT_EQ(QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H245), 0u);
        std::vector<uint8_t> octets;
        ASSERT_EQ(coding.world.Encode(message, octets), 0);
        controller.processIncomingMsg(octets);
    }
    static asn1per::Value Message()
    {
        return asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL",
                                  "MultimediaSystemControlMessage");
    }

    CFakeMediaManager media;
    H245::CH245Controller controller;
    std::vector<Messages> facilities;
};

TEST(TCSState, Transitions)
{
    const struct {
        std::vector<int> steps;
        int expected;
    } cases[] = {
        {{1}, 1}, {{1, 2}, 2}, {{2}, 0}, {{1, 2, 2}, 0}, {{1, 1}, 1}, {{1, 7}, 1}, {{1, 2, 0}, 0},
    };
    for (const auto& c : cases) {
        H245::CTCSState state("Send");
        for (int step : c.steps)
            state.SetState(step);
        EXPECT_EQ(state.State(), c.expected) << c.steps.size() << " steps, last " << c.steps.back();
    }
    EXPECT_STREQ(H245::CTCSState::Name(2), "TCS_ACK_VALID");
    EXPECT_STREQ(H245::CTCSState::Name(9), "INVALID");
}

TEST_F(H245ControllerTest, CapabilitySetAndMasterSlaveDeterminationLeaveInOneFacility)
{
    ASSERT_EQ(controller.BuildCaps(true), 0u);
    controller.SendBuffer();
    ASSERT_EQ(facilities.size(), 1u);
    ASSERT_EQ(facilities[0].size(), 2u);
    EXPECT_EQ(g_ctTimers.starts, 2);
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    const std::vector<std::string> lines =
        Dissect(facilities[0], {"h245.request", "h245.protocolIdentifier", "h245.sequenceNumber", "h245.terminalType"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2\t0.0.8.245.0.3\t1\t") << "terminalCapabilitySet";
    EXPECT_EQ(lines[1], "1\t\t\t50") << "masterSlaveDetermination";

    // A determination under way is not started again.
    EXPECT_EQ(controller.BuildCaps(true), 2u);
}

TEST_F(H245ControllerTest, WithVideoTheSetOffersTheFormatsTheVideoManagerReceives)
{
    Utils::CH263Format h263;
    h263.qcifMPI = 1;
    h263.maxBitRate = 384;
    h263.rtpPacking = Utils::CH263Format::PACKING_RFC_2190 | Utils::CH263Format::PACKING_RFC_2429;
    Utils::CH261Format h261;
    h261.cifMPI = 1;
    h261.maxBitRate = 384;
    media.videoFormats.AddFormat(&h263);
    media.videoFormats.AddFormat(&h261);
    controller.SetVideoAvailable(true);
    ASSERT_EQ(controller.BuildCaps(false), 0u);
    EXPECT_EQ(controller.SendState().State(), H245::CTCSState::kSentValid);
    controller.SendBuffer();
    ASSERT_EQ(facilities.size(), 1u);
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    EXPECT_EQ(Dissect(facilities[0], {"h245.capabilityTableEntryNumber", "h245.qcifMPI", "h245.rfc_number",
                                      "h245.maximumAudioDelayJitter"}),
              (std::vector<std::string>{"1,2\t1\t2190,2429\t48"}))
        << "entries 1 (H.263) and 2 (H.261), with both packings of the H.263 format";
}

TEST_F(H245ControllerTest, TheMasterSlaveTimeOutSendsNothingAndTheCapabilityTimeOutSendsTheRelease)
{
    ASSERT_EQ(controller.BuildCaps(true), 0u);
    controller.SendBuffer();
    facilities.clear();
    controller.timerExpired(H245::CH245Controller::kMsdTimerCode, nullptr);
    EXPECT_TRUE(facilities.empty());
    controller.timerExpired(H245::CH245Controller::kCeseOutTimerCode, nullptr);
    ASSERT_EQ(facilities.size(), 1u);
    ASSERT_EQ(facilities[0].size(), 1u);
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    EXPECT_EQ(Dissect(facilities[0], {"h245.terminalCapabilitySetRelease_element"}).size(), 1u);
    TestPeers::CPduDissector dissector("h245dg", facilities[0]);
    EXPECT_NE(dissector.Verbose().find("terminalCapabilitySetRelease"), std::string::npos);
}

TEST_F(H245ControllerTest, TheSetupProposalAndTheFarEndsPairThroughTheLink)
{
    H323::IH245Link& link = controller;
    ASSERT_TRUE(link.openMediaInResources(0x0100007F, 0x0100007F, 0x0200007F));
    asn1per::Value fastStart = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Setup-UUIE");
    asn1per::Value& list = fastStart.Set("fastStart");
    ASSERT_TRUE(link.prepareFastStartProposal(list));
    EXPECT_EQ(list.items.size(), 10u);

    // The far end answers with the first pair of the proposal, as offered.
    asn1per::Value answer = fastStart;
    answer.Set("fastStart").items.resize(2);
    EXPECT_EQ(link.processFastStart(answer.At("fastStart"), false), 0);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "StartSession"), 1);

    asn1per::Value nulls = fastStart;
    nulls.Set("fastStart").items.clear();
    ASSERT_TRUE(link.buildAudioNullOLCs(nulls.Set("fastStart")));
    EXPECT_EQ(link.processFastStart(nulls.At("fastStart"), false), 4);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "EndSession"), 1);

    asn1per::Value garbage = fastStart;
    garbage.Set("fastStart").items.resize(1);
    garbage.Set("fastStart").items[0].octets = {0xFF};
    EXPECT_EQ(link.processFastStart(garbage.At("fastStart"), false), 6);
}

// The audio started for a call stops once a call's removal leaves none
// active (the lamps ended it; the session stays for the next answer); the
// removal of another call while one is active, or with no audio running,
// stops nothing.
TEST_F(H245ControllerTest, TheAudioStopsWhenTheRemovedCallLeavesNoneActive)
{
    H323::IH245Link& link = controller;
    asn1per::Value setup;
    ASSERT_NO_FATAL_FAILURE(PrepareFastStartAnswer(setup));
    const auto ends = [this] { return AudioEnds(); };

    controller.SetActiveCall(2);
    ASSERT_EQ(link.processFastStart(setup.At("fastStart"), false), 0);
    ASSERT_TRUE(controller.Audio().IsMediaStarted());
    controller.RemoveCall(5);
    EXPECT_EQ(ends(), 0) << "another call removed while call 2 is active";

    // Call 2 ends: the call table made it inactive before removing it.
    controller.SetActiveCall(-1);
    controller.RemoveCall(2);
    EXPECT_EQ(ends(), 1);
    EXPECT_FALSE(controller.Audio().IsMediaStarted());
    controller.RemoveCall(3);
    EXPECT_EQ(ends(), 1) << "no audio runs any more";

    // The next call's answer starts the audio again in the same session.
    controller.SetActiveCall(4);
    ASSERT_EQ(link.processFastStart(setup.At("fastStart"), false), 0);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "StartSession"), 2);
    controller.RemoveCall(4);
    EXPECT_EQ(ends(), 2) << "the active call itself removed";
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "CreateSession"), 1);
}

// The calls the running audio serves, as the station control reports them:
// each removal either keeps the audio, stops it, or finds none running.
enum class eAudioCallOp { Active, Conference, ToRegular, Remove, Answer, Close, Open };
enum class eAudioAfter { Keeps, Stops, NoneRuns };
struct SAudioCallStep {
    eAudioCallOp op;
    int call = -1;
    int other = -1; // a conference's call, or the call it turns back into
    eAudioAfter after = eAudioAfter::Keeps;
};
struct SAudioCallsRow {
    const char* name;
    std::vector<SAudioCallStep> steps;
};
void PrintTo(const SAudioCallsRow& row, std::ostream* out)
{
    *out << row.name;
}

using Op = eAudioCallOp;
using After = eAudioAfter;
const SAudioCallsRow kAudioCallsRows[] = {
    // The call server left the held call's channels open.
    {"a held call and a call rung beside it",
     {{Op::Active, 2},
      {Op::Answer},
      {Op::Active, -1},
      {Op::Remove, 5, -1, After::Keeps},
      {Op::Active, 2},
      {Op::Remove, 2, -1, After::Stops}}},
    {"a call answered while another is held",
     {{Op::Active, 2},
      {Op::Answer},
      {Op::Active, -1},
      {Op::Active, 4},
      {Op::Remove, 2, -1, After::Keeps},
      {Op::Remove, 4, -1, After::Stops}}},
    // The conference goes before the station reports its call as the plain call.
    {"a conference back to its call",
     {{Op::Active, 2},
      {Op::Answer},
      {Op::Conference, 7, 2},
      {Op::Remove, 7, -1, After::Keeps},
      {Op::ToRegular, 7, 2},
      {Op::Remove, 2, -1, After::Stops}}},
    // The call table reports a conference's call as the active one.
    {"a conference ended by its lamps",
     {{Op::Active, 2},
      {Op::Answer},
      {Op::Conference, 7, 2},
      {Op::Active, 2},
      {Op::Active, -1},
      {Op::Remove, 2, -1, After::Keeps},
      {Op::Remove, 7, -1, After::Stops}}},
    {"audio that no call took", {{Op::Answer}, {Op::Remove, 3, -1, After::Stops}}},
    // The channel's close ended the session, which opens again for the next call.
    {"a session closed and opened again",
     {{Op::Active, 2}, {Op::Answer}, {Op::Close}, {Op::Open}, {Op::Remove, 2, -1, After::NoneRuns}}},
};

class H245AudioCallsTest : public H245ControllerTest, public ::testing::WithParamInterface<SAudioCallsRow> {};

TEST_P(H245AudioCallsTest, TheAudioStopsWithTheLastCallItServes)
{
    H323::IH245Link& link = controller;
    asn1per::Value setup;
    ASSERT_NO_FATAL_FAILURE(PrepareFastStartAnswer(setup));
    const auto ends = [this] { return AudioEnds(); };
    for (const SAudioCallStep& step : GetParam().steps) {
        const auto before = ends();
        switch (step.op) {
        case Op::Active:
            controller.SetActiveCall(step.call);
            break;
        case Op::Conference: {
            Utils::CArray<int> calls;
            calls.Add(step.other);
            controller.SetConferenceCall(step.call, calls);
            break;
        }
        case Op::ToRegular:
            controller.SetConfToRegularCall(step.call, step.other);
            break;
        case Op::Answer:
            ASSERT_EQ(link.processFastStart(setup.At("fastStart"), false), 0);
            ASSERT_TRUE(controller.Audio().IsMediaStarted());
            break;
        case Op::Close:
            link.closeMediaInResources();
            break;
        case Op::Open:
            ASSERT_TRUE(link.openMediaInResources(0x0100007F, 0x0100007F, 0x0200007F));
            break;
        case Op::Remove:
            controller.RemoveCall(step.call);
            EXPECT_EQ(ends() - before, step.after == After::Stops ? 1 : 0) << "call " << step.call << " removed";
            EXPECT_EQ(controller.Audio().IsMediaStarted(), step.after == After::Keeps)
                << "call " << step.call << " removed";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, H245AudioCallsTest, ::testing::ValuesIn(kAudioCallsRows),
                         [](const ::testing::TestParamInfo<SAudioCallsRow>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(H245ControllerTest, AnAcknowledgementWhileANewSetIsAskedForSendsTheNewSet)
{
    controller.SetVideoAvailable(true);
    ASSERT_EQ(controller.BuildCaps(true), 0u);
    controller.SendBuffer();
    facilities.clear();

    asn1per::Value request = Message();
    request.Select("command").Select("sendTerminalCapabilitySet").Select("genericRequest");
    Receive(request);
    EXPECT_TRUE(controller.IsCapabilitySetPending()) << "the station's set still waits for its acknowledgement";
    EXPECT_TRUE(facilities.empty());

    asn1per::Value ack = Message();
    ack.Select("response").Select("terminalCapabilitySetAck").Set("sequenceNumber").number =
        controller.Context().ceseOut.sequenceNumber;
    Receive(ack);
    EXPECT_FALSE(controller.IsCapabilitySetPending());
    ASSERT_EQ(facilities.size(), 1u);
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    const std::vector<std::string> lines = Dissect(facilities[0], {"h245.request", "h245.sequenceNumber"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "2\t2") << "a new terminalCapabilitySet, not the OLC procedures";
}

TEST_F(H245ControllerTest, CommandsAndIndicationsReachTheVideoControl)
{
    LogCapture log;
    asn1per::Value flow = Message();
    asn1per::Value& command = flow.Select("command").Select("flowControlCommand");
    command.Set("scope").Select("logicalChannelNumber").number = 40;
    command.Set("restriction").Select("maximumBitRate").number = 3000;
    Receive(flow);
    EXPECT_TRUE(log.Contains("H245VideoControl::TxOLCState SID(0) Error OLC_IDLE: ModifyBitrate - wrong state"))
        << log.Text();

    asn1per::Value misc = Message();
    asn1per::Value& indication = misc.Select("indication").Select("miscellaneousIndication");
    indication.Set("logicalChannelNumber").number = 1;
    indication.Set("type").Select("logicalChannelInactive");
    Receive(misc);
    EXPECT_TRUE(log.Contains("Audio: Far End Muted Audio")) << "not a video channel";

    asn1per::Value other = Message();
    other.Select("indication").Select("userInput").Select("alphanumeric").SetText("1");
    Receive(other);
    EXPECT_TRUE(log.Contains("CH245Controller::IncomingMsg: ignoring indication"));
    EXPECT_TRUE(facilities.empty());

    controller.processIncomingMsg({0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(log.Contains("ERROR: CH245Controller::processIncomingMsg: QxH245ParseMsg FAIL")) << log.Text();
}

TEST_F(H245ControllerTest, TheFarEndsSetGivesItsVideoFormatsAndIsAcknowledged)
{
    struct Row {
        std::vector<int> rfcs; // the set's RTP payload descriptors
        int32_t codec;
        uint16_t packing;
    };
    const Row rows[] = {
        {{2429}, Utils::ENGINE_CODEC_H263_1998, Utils::CH263Format::PACKING_RFC_2429},
        {{2190}, Utils::ENGINE_CODEC_H263, Utils::CH263Format::PACKING_RFC_2190},
        {{}, Utils::ENGINE_CODEC_H263, Utils::CH263Format::PACKING_RFC_2190},
    };
    for (const Row& row : rows) {
        asn1per::Value set = asn1per::samples::TerminalCapabilitySet();
        asn1per::Value tcs = set.Alternative().Alternative();
        asn1per::Value& entry = tcs.Set("capabilityTable").Append();
        entry.Set("capabilityTableEntryNumber").number = 3;
        asn1per::Value& h263 = entry.Set("capability").Select("receiveVideoCapability").Select("h263VideoCapability");
        h263.Set("qcifMPI").number = 1;
        h263.Set("maxBitRate").number = 3840;
        tcs.Set("capabilityDescriptors").items[0].Set("simultaneousCapabilities").items[0].Append().number = 3;
        if (!row.rfcs.empty()) {
            asn1per::Value& payloads = tcs.Set("multiplexCapability")
                                           .Select("h2250Capability")
                                           .Set("mediaPacketizationCapability")
                                           .Set("rtpPayloadType");
            for (int rfc : row.rfcs)
                payloads.Append().Set("payloadDescriptor").Select("rfc-number").number = rfc;
        }
        set.Select("request").Select("terminalCapabilitySet") = tcs;
        facilities.clear();
        Receive(set);
        const Utils::CBaseMediaConnection* connection = controller.Video().CallInfo().Connection();
        ASSERT_NE(connection, nullptr);
        ASSERT_EQ(connection->farEndCapabilities.GetFormatCount(), 1u) << "the audio entries are skipped";
        const auto* format = dynamic_cast<const Utils::CH263Format*>(connection->farEndCapabilities.GetFormatAt(0));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->codecId, row.codec);
        EXPECT_EQ(format->rtpPacking, row.packing);
        EXPECT_EQ(format->maxBitRate, 384);
        EXPECT_EQ(controller.RecvState().State(), H245::CTCSState::kAckValid);
        ASSERT_EQ(facilities.size(), 1u);
        std::string why;
        if (!TestPeers::CPduDissector::Available(why))
            QELTO_PEER_MISSING() << why;
        EXPECT_EQ(Dissect(facilities[0], {"h245.response"}), (std::vector<std::string>{"3"}))
            << "terminalCapabilitySetAck";
    }
}

TEST_F(H245ControllerTest, ASetWithoutCapabilitiesIsAcknowledgedAndUndoesTheDetermination)
{
    asn1per::Value set = asn1per::samples::TerminalCapabilitySet();
    asn1per::Value tcs = set.Alternative().Alternative();
    tcs.Clear("capabilityTable");
    tcs.Clear("capabilityDescriptors");
    set.Select("request").Select("terminalCapabilitySet") = tcs;
    Receive(set);
    EXPECT_EQ(controller.RecvState().State(), H245::CTCSState::kNull);
    EXPECT_FALSE(controller.IsMsdDone());
    ASSERT_EQ(facilities.size(), 1u);
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    EXPECT_EQ(Dissect(facilities[0], {"h245.response"}), (std::vector<std::string>{"3"})) << "terminalCapabilitySetAck";
}

// The far end's video structure of channel 7 in session 2, encoded as a
// fast-start element.
std::vector<uint8_t> CtVideoElement(const char* dataType)
{
    QxASN1Context coding;
    EXPECT_EQ(QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H245_OLC), 0u);
    asn1per::Value olc = coding.world.Make("MULTIMEDIA-SYSTEM-CONTROL", "OpenLogicalChannel");
    olc.Set("forwardLogicalChannelNumber").number = 7;
    asn1per::Value& parameters = olc.Set("forwardLogicalChannelParameters");
    asn1per::Value& type = parameters.Set("dataType").Select(dataType);
    if (std::string(dataType) == "videoData") {
        asn1per::Value& h263 = type.Select("h263VideoCapability");
        h263.Set("qcifMPI").number = 1;
        h263.Set("maxBitRate").number = 2560;
    }
    asn1per::Value& h2250 = parameters.Set("multiplexParameters").Select("h2250LogicalChannelParameters");
    h2250.Set("sessionID").number = 2;
    asn1per::Value& rtcp = h2250.Set("mediaControlChannel").Select("unicastAddress").Select("iPAddress");
    rtcp.Set("network").octets = {127, 0, 0, 1};
    rtcp.Set("tsapIdentifier").number = 5007;
    std::vector<uint8_t> octets;
    EXPECT_EQ(coding.world.Encode(olc, octets), 0) << coding.world.ErrorText();
    return octets;
}

TEST_F(H245ControllerTest, ASetWithoutVideoEndsTheCallsVideoAndSaysSoUnlessTheUserStoppedIt)
{
    bustest::CRecordingListener events;
    events.SetCategories(bustest::Categories({7}));
    GetMessageManager()->AddMessageListener(&events);
    controller.SetVideoAvailable(true);
    controller.SetActiveCall(3);
    controller.Video().CallInfo().SetActiveCall(3);
    asn1per::Value set = asn1per::samples::TerminalCapabilitySet();
    asn1per::Value tcs = set.Alternative().Alternative();
    tcs.Clear("capabilityTable");
    tcs.Clear("capabilityDescriptors");
    set.Select("request").Select("terminalCapabilitySet") = tcs;
    LogCapture log;
    Receive(set);
    EXPECT_TRUE(log.Contains("processNewCaps()   NULL Caps received")) << log.Text();
    const auto idle = events.Await<Msg::CVideoSignalingIdleEvent>(1, std::chrono::milliseconds(10000));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->connectionId, 3);
    EXPECT_EQ(idle->videoidleReason, 1);

    controller.Video().CallInfo().SetUserMediaState(H245::CVideoCallInfo::kUserVideoStopped);
    tcs.Set("sequenceNumber").number = 2;
    set.Select("request").Select("terminalCapabilitySet") = tcs;
    Receive(set);
    EXPECT_EQ(events.Await<Msg::CVideoSignalingIdleEvent>(2, std::chrono::milliseconds(200)), nullptr);
    GetMessageManager()->RemoveMessageListener(&events);
}

TEST_F(H245ControllerTest, TheUsersVideoRequestsWithoutAVideoChannel)
{
    bustest::CRecordingListener events;
    events.SetCategories(bustest::Categories({7}));
    GetMessageManager()->AddMessageListener(&events);
    controller.SetActiveCall(4);
    controller.Video().CallInfo().SetActiveCall(4);
    H245::CVideoCallInfo& info = controller.Video().CallInfo();

    // No channel up yet: the capability exchange starts the video.
    EXPECT_TRUE(controller.StartVideo());
    EXPECT_EQ(info.UserMediaState(), H245::CVideoCallInfo::kUserVideoOn);
    ASSERT_EQ(facilities.size(), 1u);
    EXPECT_EQ(facilities[0].size(), 2u) << "the set with the determination";

    LogCapture log;
    EXPECT_FALSE(controller.MuteRequest()) << "nothing transmitted to mute";
    EXPECT_TRUE(log.Contains("ERROR: CH245Controller MuteRequest: Failed to Mute Video")) << log.Text();
    EXPECT_EQ(info.UserMediaState(), H245::CVideoCallInfo::kUserVideoOn);

    EXPECT_TRUE(controller.StopVideo());
    EXPECT_EQ(info.UserMediaState(), H245::CVideoCallInfo::kUserVideoStopped);
    EXPECT_EQ(controller.SendState().State(), H245::CTCSState::kNull);
    EXPECT_EQ(facilities.size(), 1u) << "nothing was transmitted, so no empty set";
    const auto idle = events.Await<Msg::CVideoSignalingIdleEvent>(1, std::chrono::milliseconds(10000));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->connectionId, 4);
    EXPECT_EQ(idle->videoidleReason, 0);
    GetMessageManager()->RemoveMessageListener(&events);
}

TEST_F(H245ControllerTest, TheFarEndsVideoStructuresGoToTheVideoControl)
{
    std::vector<std::pair<Messages, bool>> fastStarts;
    controller.SetFastStartSender(
        [&](const Messages& elements, bool proposal) { fastStarts.emplace_back(elements, proposal); });
    asn1per::Value list = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Facility-UUIE");
    list.Set("fastStart").Append().octets = CtVideoElement("videoData");

    EXPECT_EQ(controller.processFastStart(list.At("fastStart"), true), 6) << "without video nothing is taken";
    EXPECT_TRUE(fastStarts.empty());

    controller.SetVideoAvailable(true);
    ASSERT_TRUE(controller.openMediaInResources(0x0100007F, 0, 0x0100007F));
    LogCapture log;
    EXPECT_EQ(controller.processFastStart(list.At("fastStart"), true), H245::CH245Controller::kVideoRefused)
        << "the video manager receives no H.263";
    EXPECT_TRUE(log.Contains("Sent Null Acceptance")) << log.Text();
    ASSERT_EQ(fastStarts.size(), 1u);
    EXPECT_FALSE(fastStarts[0].second) << "an acceptance";
    EXPECT_EQ(controller.Video().RxState().State(), H245::COLCState::kIdle);

    Utils::CH263Format h263;
    h263.qcifMPI = 1;
    media.videoFormats.AddFormat(&h263);
    EXPECT_EQ(controller.processFastStart(list.At("fastStart"), true), H245::CH245Controller::kVideoTaken);
    ASSERT_EQ(fastStarts.size(), 2u);
    EXPECT_FALSE(fastStarts[1].second);
    ASSERT_EQ(fastStarts[1].first.size(), 1u);
    QxASN1Context coding;
    ASSERT_EQ(QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H245_OLC), 0u);
    H245::CLogicalChannel acceptance(coding);
    ASSERT_EQ(acceptance.DecodeFastStartElement(fastStarts[1].first[0].data(),
                                                static_cast<uint32_t>(fastStarts[1].first[0].size())),
              0);
    EXPECT_EQ(acceptance.ChannelNumber(), 7);
    EXPECT_EQ(acceptance.SessionId(), 2);
    uint32_t address = 0;
    uint16_t port = 0;
    EXPECT_TRUE(acceptance.GetRTPInfo(address, port)) << "the acceptance names where to send";
    EXPECT_EQ(address, 0x0100007Fu);
    EXPECT_EQ(controller.Video().RxState().State(), H245::COLCState::kOpenActive);

    // Closing the far end's channel, and an answer to no proposal of the station's.
    asn1per::Value nulls = list;
    nulls.Set("fastStart").items[0].octets = CtVideoElement("nullData");
    EXPECT_EQ(controller.processFastStart(nulls.At("fastStart"), true), H245::CH245Controller::kVideoTaken);
    EXPECT_EQ(controller.processFastStart(nulls.At("fastStart"), false), H245::CH245Controller::kVideoTaken);
    EXPECT_TRUE(log.Contains("Received NULL acceptance outside proposal"));
    EXPECT_EQ(controller.processFastStart(list.At("fastStart"), false), H245::CH245Controller::kVideoRefused)
        << "an acceptance of no proposal";
}

} // namespace
