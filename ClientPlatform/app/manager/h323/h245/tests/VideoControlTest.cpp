/*
 * Exercises the H.245 video channel control and the video call information beneath it, with a fake
 * media manager and a recorder in place of the network. One fixture drives the whole control:
 * helpers open the transmit and receive channels, and the tests compare the returned results, the
 * channel states, the recorded messages, the media calls and the log. The other fixture drives the
 * call information alone, so that the choice of format, the bit rates and the user's mute choice
 * can be checked without any channel signalling. A separate table walks the channel state machine
 * by itself. Several operations depend on order: a stream starts only once both directions are
 * open, and recorded messages are cleared just before the step under test.
 */
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/h245/H245VideoControl.h"
#include "media/VideoFormat.h"
#include "signal/dorvanix/QxASN1PduTypes.h"
#include "testing/FakeMediaManager.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using H245::COLCState;
using H245::CVideoCallInfo;

// What the control sent, one line per message.
class CVcRecordedSignalling : public H245::IVideoSignalling {
public:
    // Kept in sending order, which the tests rely on when they compare whole lists. Tests clear it
    // after their preparation, so that the messages from opening the channels do not count.
    std::vector<std::string> sent;

    // The flag is turned into a word because a null structure can close either direction: "null
    // proposal" for the station's own channel, "null acceptance" for the far end's.
    bool SendNullOLC(uint32_t sid, uint16_t channel, bool proposal) override
    {
        return Note("null " + std::string(proposal ? "proposal" : "acceptance"), sid, channel);
    }
    // The format is not recorded, so a matching "acceptance" line proves only the session and
    // channel, not which codec or rate was accepted.
    bool SendAcceptance(const Utils::CMediaFormat&, uint32_t sid, uint16_t channel) override
    {
        return Note("acceptance", sid, channel);
    }
    // The rate is written as it arrives, in units of 100 bit/s, while formats and the call
    // information count kbit/s: 200 kbit/s appears here as 2000.
    bool SendFlowControlIndication(uint32_t sid, uint16_t channel, uint32_t rate) override
    {
        return Note("flowControlIndication " + std::to_string(rate), sid, channel);
    }
    bool SendFlowControlCommand(uint32_t sid, uint16_t channel, uint32_t rate) override
    {
        return Note("flowControlCommand " + std::to_string(rate), sid, channel);
    }
    bool SendLCIndication(uint32_t sid, uint16_t channel, bool active) override
    {
        return Note(active ? "logicalChannelActive" : "logicalChannelInactive", sid, channel);
    }
    bool SendFastUpdateRequest(uint32_t sid, uint16_t channel) override
    {
        return Note("videoFastUpdatePicture", sid, channel);
    }

private:
    // Builds lines such as "acceptance sid 2 lc 7" and reports success each time, so no test here
    // covers a message that fails to go out.
    bool Note(const std::string& what, uint32_t sid, uint16_t channel)
    {
        sent.push_back(what + " sid " + std::to_string(sid) + " lc " + std::to_string(channel));
        return true;
    }
};

// The rate is in kbit/s. Zero serves where only the codec matters, as in the list of receivable
// formats.
Utils::CMediaFormat VcFormat(int32_t kbits)
{
    Utils::CMediaFormat format;
    format.codecId = Utils::ENGINE_CODEC_H263;
    format.maxBitRate = kbits;
    return format;
}

// The fake video manager receives H.263.
void VcReceiveH263(CFakeMediaManager& media)
{
    Utils::CMediaFormat h263 = VcFormat(0);
    media.videoFormats.AddFormat(&h263);
}

constexpr uint32_t kVcFarAddress = 0x0100007F; // 127.0.0.1, network order

class VideoControl : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so no channel state passes from one test to
    // the next. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        ASSERT_EQ(QxASN1InitContext(&olcCoding, QX_ASN1_PDUTYPE_H245_OLC), 0u);
        // The parameters have to be loaded because the control falls back on them for the maximum
        // bit rate when the call server gives no limit.
        ASSERT_TRUE(TestConfig::LoadParameterTable(configuration));
        control.SetConfiguration(&configuration);
        ASSERT_TRUE(control.initialize(&media));
        VcReceiveH263(media);
        control.SetLocalAddress(kVcFarAddress);
        control.SetSignalling(&signalling);
        control.SetMaxNonAudioBitRate(8000); // video up to 4000 (400 kbit/s)
    }
    // The station's proposal (session 2, 384 kbit/s) accepted.
    void OpenTransmit(uint32_t sid = 2)
    {
        // Passing the format directly skips the choice among far-end capabilities, so this helper
        // works without any far-end profile being set.
        ASSERT_TRUE(control.BeginFastStartProposal(VcFormat(384), sid));
        ASSERT_EQ(control.processFastStartAcceptance(sid, kVcFarAddress, 5004, kVcFarAddress, 5005), 0);
        ASSERT_EQ(control.CallInfo().TxState(), CVideoCallInfo::kIdle) << "no receive channel yet: the stream waits";
    }
    // The far end's proposal of its channel 7 (session 2, 256 kbit/s) accepted.
    void OpenReceive()
    {
        // The last argument is the proposal's rate in 100 bit/s, 2560 for 256 kbit/s. It is what
        // gets compared with the video limit: under the 4000 from SetUp it passes, under a limit
        // of 2000 it brings a flow control command.
        ASSERT_EQ(control.processFastStartProposal(VcFormat(256), 2, 7, kVcFarAddress, 5007, 2560), 0);
    }

    // The control is handed the addresses of the configuration, the media manager and the
    // signalling. Members are destroyed in reverse order, so the control must stay declared after
    // them to go first.
    Config::CConfigurationManager configuration;
    CFakeMediaManager media;
    CVcRecordedSignalling signalling;
    QxASN1Context olcCoding;
    H245::CH245VideoControl control;
};

TEST(VideoOLCState, TransitionsAllowedOnlyFromTheirStatesAndRefusedOnesLogged)
{
    struct Row {
        int32_t from;
        int32_t requested;
        bool allowed;
        const char* refusal;
    };
    // Each refused row also gives the text of the error. The last row uses 7, a value outside the
    // known states, which must be refused by the state check itself and not by an illegal
    // transition.
    const Row rows[] = {
        {COLCState::kOpenActive, COLCState::kIdle, true, nullptr},
        {COLCState::kIdle, COLCState::kOpening, true, nullptr},
        {COLCState::kOpenInactive, COLCState::kOpening, false, "OLCState Illegal transition to OLC_OPENING"},
        {COLCState::kOpening, COLCState::kOpenInactive, true, nullptr},
        {COLCState::kOpenActive, COLCState::kOpenInactive, true, nullptr},
        {COLCState::kIdle, COLCState::kOpenInactive, false, "OLCState Illegal transition to OLC_OPEN_INACTIVE"},
        {COLCState::kOpening, COLCState::kOpenActive, true, nullptr},
        {COLCState::kOpenInactive, COLCState::kOpenActive, true, nullptr},
        {COLCState::kIdle, COLCState::kOpenActive, false, "OLCState Illegal transition to OLC_OPEN_ACTIVE"},
        {COLCState::kOpening, 7, false, "OLCState Unknown State"},
    };
    // The path that reaches each starting state.
    auto reach = [](COLCState& state, int32_t target) {
        // Starts from idle and goes through opening, because the open states are refused directly
        // from idle. The results are ignored here; the assertion after the call confirms that the
        // starting state was reached.
        state.Set(COLCState::kIdle);
        if (target == COLCState::kIdle)
            return;
        state.Set(COLCState::kOpening);
        if (target != COLCState::kOpening)
            state.Set(target);
    };
    for (const char* direction : {"Tx", "Rx"}) {
        for (const Row& row : rows) {
            // A new state for each row and direction, so a refused transition in one row cannot
            // affect the next.
            COLCState state(direction);
            reach(state, row.from);
            ASSERT_EQ(state.State(), row.from);
            // Opened after the starting state is reached, so that the transitions on the way there
            // are not mistaken for the one under test.
            LogCapture log;
            EXPECT_EQ(state.Set(row.requested), row.allowed) << direction << " " << row.from << " -> " << row.requested;
            EXPECT_EQ(state.State(), row.allowed ? row.requested : row.from);
            // The attempted transition is logged even when it is refused. The second line then
            // gives the state that results, which after a refusal is still the starting one.
            const std::string transition = std::string("H245: ") + direction + " OLC State transition " +
                                           COLCState::Name(row.from) + " -> " + COLCState::Name(row.requested);
            EXPECT_TRUE(log.Contains(transition)) << log.Text();
            EXPECT_TRUE(
                log.Contains(std::string("H245: ") + direction + " OLC State " + COLCState::Name(state.State())));
            // The direction and the refusal text join without a space, giving for example
            // "TxOLCState Illegal transition to OLC_OPENING".
            if (row.refusal)
                EXPECT_TRUE(log.Contains(std::string("ERROR: H245: ") + direction + row.refusal)) << log.Text();
            else
                EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
        }
    }
}

TEST_F(VideoControl, OperationsInTheWrongStateAreReportedAndChangeNothing)
{
    // One capture spans the whole test, so each expected text includes the name of its operation;
    // an earlier error cannot satisfy a later check.
    LogCapture log;
    EXPECT_FALSE(control.muteVideo());
    EXPECT_TRUE(log.Contains("ERROR: H245: H245VideoControl::TxOLCState SID(0) Error OLC_IDLE: muteVideo"));
    EXPECT_FALSE(control.UnmuteVideo());
    EXPECT_TRUE(log.Contains("Error OLC_IDLE: UnmuteVideo"));
    EXPECT_FALSE(control.SendVideoFastUpdateRequest());
    EXPECT_TRUE(
        log.Contains("ERROR: H245: H245VideoControl::RxOLCState SID(0) Error OLC_IDLE: SendVideoFastUpdateRequest"));
    // The rate is passed by reference and normally comes back converted to kbit/s. In the wrong
    // state it must come back untouched, still 3000.
    uint32_t rate = 3000;
    control.ModifyBitrate(rate);
    EXPECT_TRUE(log.Contains("Error OLC_IDLE: ModifyBitrate - wrong state"));
    EXPECT_EQ(rate, 3000u);

    OpenTransmit();
    OpenReceive();
    // The first indication is valid and makes the receive channel inactive. The repeated one is
    // reported as an error and leaves the state as it was.
    control.ProcessLCInactive(7);
    ASSERT_EQ(control.RxState().State(), COLCState::kOpenInactive);
    control.ProcessLCInactive(7);
    EXPECT_TRUE(log.Contains("RxOLCState SID(2) Error OLC_OPEN_INACTIVE: ProcessLCInactive"));
    EXPECT_EQ(control.RxState().State(), COLCState::kOpenInactive);
    // Channel 40 is the station's own transmit channel, and activity indications are taken only
    // for the far end's channel. Accepting it would wrongly reactivate channel 7.
    control.ProcessLCActive(40);
    EXPECT_TRUE(log.Contains("ProcessLCActive - Received LC active for Tx or invalid channel"));
    EXPECT_EQ(control.RxState().State(), COLCState::kOpenInactive);
    // The log still names session 2, not the requested 12: a refused proposal must not replace the
    // session of the open channel.
    EXPECT_FALSE(control.BeginFastStartProposal(VcFormat(384), 12));
    EXPECT_TRUE(
        log.Contains("TxOLCState SID(2) Error OLC_OPEN_ACTIVE: prepareFastStartProposal - Tx OLC not in IDLE State"));
}

TEST_F(VideoControl, MaximumBitRateFromTheCallServerElseFromTheConfiguration)
{
    // Video gets half of the call server's limit, both in 100 bit/s: 4000 gives 2000. A limit of 0
    // means none was given, and the configuration decides instead.
    control.SetMaxNonAudioBitRate(4000);
    EXPECT_EQ(control.DetermineMaxBitRate(), 2000u);
    control.SetMaxNonAudioBitRate(0);
    EXPECT_EQ(control.DetermineMaxBitRate(), 18560u) << "(1920 - 64) x 10";
    namespace P = Config::Param;
    // The session rate of 32 is below the audio share of 64, so the difference would be negative.
    // The result has to stop at 0 rather than wrap round to a huge unsigned number.
    ASSERT_EQ(configuration.SetIntParameter(P::SessionMaxBitRate, 32), 0);
    EXPECT_EQ(control.DetermineMaxBitRate(), 0u) << "an audio share above the session's leaves nothing";
}

TEST_F(VideoControl, BitRateChangesAreCappedAndAnInactiveChannelsIsSentWhenItIsActiveAgain)
{
    control.SetMaxNonAudioBitRate(4000);
    OpenTransmit();
    OpenReceive();
    ASSERT_EQ(control.TxState().State(), COLCState::kOpenActive);
    ASSERT_EQ(control.CallInfo().TxState(), CVideoCallInfo::kActive);
    signalling.sent.clear();

    // The argument goes in as 100 bit/s and comes out as kbit/s: 5000 is capped at half of 4000,
    // which is 2000, and returned as 200.
    uint32_t rate = 5000;
    control.ModifyBitrate(rate);
    EXPECT_EQ(rate, 200u) << "5000 capped at 2000, in kbit/s";
    EXPECT_EQ(control.CallInfo().TxBitRate(), 200);
    ASSERT_EQ(signalling.sent.size(), 1u);
    EXPECT_EQ(signalling.sent[0], "flowControlIndication 2000 sid 2 lc 40") << "the indication counts 100 bit/s";

    // While the channel is inactive, a new rate is stored and marked as pending; 1500 becomes 150
    // kbit/s at once in the returned value.
    ASSERT_TRUE(control.muteVideo());
    EXPECT_EQ(control.TxState().State(), COLCState::kOpenInactive);
    rate = 1500;
    control.ModifyBitrate(rate);
    EXPECT_EQ(rate, 150u);
    EXPECT_TRUE(control.IsBitRateChangePending());
    // Cleared after the change and before the unmute, so the list shows only what the unmute
    // sends: first the channel is announced active, then the pending rate follows.
    signalling.sent.clear();
    ASSERT_TRUE(control.UnmuteVideo());
    EXPECT_FALSE(control.IsBitRateChangePending());
    EXPECT_EQ(signalling.sent,
              (std::vector<std::string>{"logicalChannelActive sid 2 lc 40", "flowControlIndication 1500 sid 2 lc 40"}));
}

TEST_F(VideoControl, MuteAndUnmuteAnnounceTheChannelsActivity)
{
    OpenTransmit();
    OpenReceive();
    signalling.sent.clear();
    // Opening the channels already called the media manager, so these calls are dropped to leave
    // just the mute and the unmute.
    media.calls.clear();
    ASSERT_TRUE(control.muteVideo());
    EXPECT_EQ(control.CallInfo().TxState(), CVideoCallInfo::kMuted);
    ASSERT_TRUE(control.UnmuteVideo());
    EXPECT_EQ(control.CallInfo().TxState(), CVideoCallInfo::kActive);
    EXPECT_EQ(signalling.sent,
              (std::vector<std::string>{"logicalChannelInactive sid 2 lc 40", "logicalChannelActive sid 2 lc 40"}));
    EXPECT_EQ(media.calls, (std::vector<std::string>{"MuteSession", "UnMuteSession"}));

    // The far end's indications on its channel.
    control.ProcessLCInactive(7);
    // The far end's mute is tracked on the receive channel, apart from the station's own mute,
    // which acts on the transmit channel.
    EXPECT_TRUE(control.CallInfo().IsFarEndMuted());
    control.ProcessLCActive(7);
    EXPECT_FALSE(control.CallInfo().IsFarEndMuted());
    EXPECT_EQ(control.RxState().State(), COLCState::kOpenActive);
}

TEST_F(VideoControl, AcceptanceOfTheProposalStartsTheStreamAndOldSessionsAreIgnored)
{
    // With the receive channel already open, the later acceptance starts the stream at once
    // instead of leaving it waiting.
    OpenReceive();
    signalling.sent.clear();
    ASSERT_TRUE(control.BeginFastStartProposal(VcFormat(384), 12));
    EXPECT_EQ(control.TxState().State(), COLCState::kOpening);
    EXPECT_EQ(control.CallInfo().GetTxChannel(), 40);

    LogCapture log;
    // Session 2 is not the session of the current proposal, 12, so the answer is dropped with
    // result 1 and the proposal stays open for its real answer.
    EXPECT_EQ(control.processFastStartAcceptance(2, kVcFarAddress, 5004, kVcFarAddress, 5005), 1);
    EXPECT_TRUE(log.Contains("Cur SID 12 - Recv SID 2 - Old SID received ignoring")) << log.Text();
    EXPECT_TRUE(signalling.sent.empty()) << "no null structure for an old session";
    EXPECT_EQ(control.TxState().State(), COLCState::kOpening);

    EXPECT_EQ(control.processFastStartAcceptance(12, kVcFarAddress, 5004, kVcFarAddress, 5005), 0);
    EXPECT_EQ(control.TxState().State(), COLCState::kOpenActive);
    EXPECT_EQ(control.CallInfo().TxState(), CVideoCallInfo::kActive);
    // The lower of the two rates wins: 384 kbit/s was proposed for sending and the receive channel
    // carries 256.
    EXPECT_EQ(control.CallInfo().Connection()->bandwidth, 256) << "sent at most at the far end's receive rate";

    // A second answer outside a proposal closes the channel again.
    EXPECT_EQ(control.processFastStartAcceptance(12, kVcFarAddress, 5004, kVcFarAddress, 5005), 1);
    ASSERT_FALSE(signalling.sent.empty());
    // Result 1 covers both an ignored answer and this closing one, so the null message and the
    // idle state are what tell them apart.
    EXPECT_EQ(signalling.sent[0], "null proposal sid 12 lc 40");
    EXPECT_EQ(control.TxState().State(), COLCState::kIdle);
}

TEST_F(VideoControl, FarEndProposalsAcceptedOnlyOnAnIdleReceiveChannel)
{
    // Lowers the video limit to 2000, below the 2560 that the far end proposes. The proposal is
    // still accepted, and the command to send less follows the acceptance.
    control.SetMaxNonAudioBitRate(4000);
    OpenReceive();
    EXPECT_EQ(control.RxState().State(), COLCState::kOpenActive);
    EXPECT_EQ(signalling.sent,
              (std::vector<std::string>{"acceptance sid 2 lc 7", "flowControlCommand 2000 sid 2 lc 7"}))
        << "a proposal above the limit is asked to send less";

    signalling.sent.clear();
    // The receive channel is still open, so a second proposal for it is refused, and the refusal
    // also closes the existing channel.
    EXPECT_EQ(control.processFastStartProposal(VcFormat(256), 2, 7, kVcFarAddress, 5007, 0), 1);
    EXPECT_EQ(signalling.sent, (std::vector<std::string>{"null acceptance sid 2 lc 7"}));
    EXPECT_EQ(control.RxState().State(), COLCState::kIdle);

    EXPECT_FALSE(control.sendFastStartNullOLC(2, 41, true)) << "neither 40 nor the receive channel";
    // Channel 40 is accepted even though this test has made no proposal of its own.
    EXPECT_TRUE(control.sendFastStartNullOLC(2, 40, true));
}

TEST_F(VideoControl, NewFarEndFormatsDuringACallKeepReplaceOrCloseTheTransmitChannel)
{
    Utils::CH263Format h263;
    h263.qcifMPI = 1;
    h263.maxBitRate = 384;
    Utils::CH261Format h261;
    h261.qcifMPI = 1;
    h261.maxBitRate = 384;
    struct Row {
        std::vector<const Utils::CMediaFormat*> farEnd; // the new set
        bool accepted;                                  // the far end accepted the proposal
        bool inactive;                                  // and the transmit channel is muted
        bool h261Received;                              // the video manager receives H.261 too
        int result;
        bool closed; // a null proposal went out
        bool restarted;
    };
    // Result 7 occurs both when the channel is kept and when it is closed for want of a common
    // format, so the closed column is checked separately.
    const Row rows[] = {
        {{}, true, false, true, 4, true, false},
        {{&h263}, true, false, true, 7, false, false}, // the profile still fits
        {{&h261}, true, false, false, 7, true, false}, // nothing to choose
        {{&h261}, true, true, true, 0, false, false},  // muted: only the profile changes
        {{&h261}, false, false, true, 0, true, true},  // closed for a new proposal
    };
    for (const Row& row : rows) {
        int restarts = 0;
        // Set again at the start of each row, because the previous callback refers to that row's
        // counter, which no longer exists.
        control.SetProposalRestart([&restarts] { ++restarts; });
        // All rows share one control. Without the reset, the transmit channel left open by the
        // second row would make the next proposal fail.
        control.Reset();
        // Removes the H.261 added by an earlier row. If it stayed, the third row would find a
        // format to choose and would not close the channel.
        media.videoFormats.RemoveAllFormats();
        VcReceiveH263(media);
        if (row.h261Received)
            media.videoFormats.AddFormat(&h261);
        control.CallInfo().ClearFarEndCaps();
        control.CallInfo().AddFarEndProfile(h263);
        H245::CLogicalChannel channel(olcCoding, 2, 1);
        // Unlike the helper above, this path picks the format from the far end's profiles, so the
        // H.263 profile has to be added first.
        ASSERT_TRUE(control.prepareFastStartProposal(channel));
        if (row.accepted)
            ASSERT_EQ(control.processFastStartAcceptance(2, kVcFarAddress, 5004, kVcFarAddress, 5005), 0);
        // Opening the receive channel starts the stream, so the mute acts on a running
        // transmission.
        if (row.inactive) {
            OpenReceive();
            ASSERT_TRUE(control.muteVideo());
        }
        control.CallInfo().ClearFarEndCaps();
        for (const Utils::CMediaFormat* format : row.farEnd)
            control.CallInfo().AddFarEndProfile(*format);
        // Cleared last, so that the first recorded message, if there is one, comes from the
        // handling of the new formats.
        signalling.sent.clear();
        EXPECT_EQ(control.processNewVideoCaps(), row.result) << row.farEnd.size() << " formats";
        const bool closed = !signalling.sent.empty() && signalling.sent[0] == "null proposal sid 2 lc 40";
        EXPECT_EQ(closed, row.closed) << ::testing::PrintToString(signalling.sent);
        EXPECT_EQ(restarts > 0, row.restarted);
        if (row.closed)
            EXPECT_TRUE(control.TxState().Is(COLCState::kIdle));
    }
}

// The call information over a video manager that receives H.263.
class VideoCallInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        VcReceiveH263(media);
        info.initialize(&media);
    }

    CFakeMediaManager media;
    CVideoCallInfo info;
};

TEST_F(VideoCallInfo, TheVideoManagerChoosesAmongTheFarEndsFormats)
{
    Utils::CH261Format h261;
    Utils::CH263Format h263;
    h263.maxBitRate = 384;
    EXPECT_FALSE(info.DetermineVideoTxCap()) << "no far-end formats";
    // A format is usable only if both sides have it. H.261 alone is not enough here, since the
    // fake manager lists just H.263.
    info.AddFarEndProfile(h261);
    EXPECT_FALSE(info.DetermineVideoTxCap()) << "the video manager does not receive H.261";
    info.AddFarEndProfile(h263);
    ASSERT_TRUE(info.DetermineVideoTxCap());
    EXPECT_EQ(info.TxProfile()->codecId, Utils::ENGINE_CODEC_H263);
    EXPECT_EQ(info.TxBitRate(), 384);
    ASSERT_EQ(info.Connection()->txCapabilities.GetFormatCount(), 1u);
    EXPECT_TRUE(info.IsTxProfileSupported());
    // The transmit profile was chosen as H.263. Once the far end offers only H.261, that choice is
    // no longer supported.
    info.ClearFarEndCaps();
    info.AddFarEndProfile(h261);
    EXPECT_FALSE(info.IsTxProfileSupported());
    EXPECT_FALSE(info.SetRxProfile(h261));
    EXPECT_EQ(info.RxProfile(), nullptr);
}

TEST_F(VideoCallInfo, AConferenceBecomingACallKeepsARunningStreamsChoice)
{
    info.SetVideoAutoStart(false);
    info.SetActiveCall(4);
    // Set to on so that the change is visible: with automatic start off and no stream running, the
    // conversion puts the choice back to muted.
    info.SetUserMediaState(CVideoCallInfo::kUserVideoOn);
    info.SetConfToRegularCall(9, 4);
    EXPECT_EQ(info.UserMediaState(), CVideoCallInfo::kUserVideoMuted) << "nothing runs: VideoAutoStart's default";

    info.SetUserMediaState(CVideoCallInfo::kUserVideoOn);
    // Transmission needs the far end's addresses and a profile for each direction; together they
    // make this the running stream whose choice must survive.
    info.SetRemoteAddresses(kVcFarAddress, 5004, kVcFarAddress, 5005);
    info.SetTxProfile(VcFormat(384));
    ASSERT_TRUE(info.SetRxProfile(VcFormat(384)));
    ASSERT_EQ(info.StartTransmit(), CVideoCallInfo::kActive);
    info.SetConfToRegularCall(9, 4);
    EXPECT_EQ(info.UserMediaState(), CVideoCallInfo::kUserVideoOn) << "the running stream's choice stays";
    info.SetConfToRegularCall(9, 5);
    EXPECT_EQ(info.SavedUserMediaState(5), 0) << "not the active call";
}

TEST_F(VideoCallInfo, BitRatesInKbitPerSecond)
{
    info.SetTxProfile(VcFormat(512));
    // The limit is given in 100 bit/s and returned in kbit/s: 3840 becomes 384, which also lowers
    // the profile's 512.
    EXPECT_EQ(info.SetMaxTxBitRate(3840), 384);
    EXPECT_EQ(info.TxProfile()->maxBitRate, 384);
    EXPECT_EQ(info.SetMaxTxBitRate(0), 0);
    // A negative rate is stored as 0.
    EXPECT_EQ(info.StoreTxBitRate(-10), 0);
    ASSERT_TRUE(info.SetRxProfile(VcFormat(256)));
    // The argument true reports a rate of 0 without losing the profile's own rate, since false
    // brings back 256 afterwards.
    EXPECT_EQ(info.UpdateRxBitRate(true), 0);
    EXPECT_EQ(info.UpdateRxBitRate(false), 256);
}

TEST_F(VideoCallInfo, TransmitStartsAtTheLowerRateAndMutedByTheUsersChoice)
{
    EXPECT_EQ(info.StartTransmit(), 0) << "no far-end address yet";
    info.SetRemoteAddresses(kVcFarAddress, 5004, kVcFarAddress, 5005);
    info.SetTxProfile(VcFormat(384));
    ASSERT_TRUE(info.SetRxProfile(VcFormat(256)));
    // Addresses and both profiles are now present, so the remaining 0 can come only from the
    // user's choice. Stopped prevents the start, whereas muted starts the stream in the muted
    // state, with its bandwidth set to the lower of 384 and 256.
    info.SetUserMediaState(CVideoCallInfo::kUserVideoStopped);
    EXPECT_EQ(info.StartTransmit(), 0) << "stopped by the user";
    info.SetUserMediaState(CVideoCallInfo::kUserVideoMuted);
    EXPECT_EQ(info.StartTransmit(), CVideoCallInfo::kMuted);
    EXPECT_EQ(info.Connection()->bandwidth, 256);
    EXPECT_EQ(info.Connection()->state.txState, Utils::MEDIA_STATE_MUTED);
}

TEST_F(VideoCallInfo, StoppingTheOnlyRunningStreamEndsTheVideoCall)
{
    ASSERT_TRUE(info.CreateSession());
    info.SetRemoteAddresses(kVcFarAddress, 5004, kVcFarAddress, 5005);
    info.SetTxProfile(VcFormat(384));
    ASSERT_TRUE(info.SetRxProfile(VcFormat(384)));
    ASSERT_EQ(info.StartTransmit(), CVideoCallInfo::kActive);
    // Leaves only the calls made by the stop. The expected list is a single EndSession: with no
    // other stream running, the whole session ends and both profiles are dropped.
    media.calls.clear();
    EXPECT_EQ(info.StopTransmit(), CVideoCallInfo::kStopped);
    EXPECT_EQ(media.calls, (std::vector<std::string>{"EndSession"}));
    EXPECT_FALSE(info.IsSessionCreated());
    EXPECT_EQ(info.TxProfile(), nullptr);
    EXPECT_EQ(info.RxProfile(), nullptr);
}

TEST_F(VideoCallInfo, TheUsersChoiceIsKeptPerCall)
{
    info.SetVideoAutoStart(false);
    info.SetActiveCall(3);
    EXPECT_EQ(info.UserMediaState(), CVideoCallInfo::kUserVideoMuted) << "VideoAutoStart off";
    EXPECT_EQ(info.SavedUserMediaState(3), CVideoCallInfo::kUserVideoMuted);
    info.SetUserMediaState(CVideoCallInfo::kUserVideoStopped);

    // Automatic start is switched on between the calls: the new call 5 begins with video on, while
    // call 3 must return to its saved choice and not to the new default.
    info.SetVideoAutoStart(true);
    info.SetActiveCall(5);
    EXPECT_EQ(info.UserMediaState(), CVideoCallInfo::kUserVideoOn);
    info.SetActiveCall(3);
    EXPECT_EQ(info.UserMediaState(), CVideoCallInfo::kUserVideoStopped) << "the held call's choice comes back";
    info.RemoveCall(3);
    EXPECT_EQ(info.SavedUserMediaState(3), 0);

    info.SetActiveCall(0);
    LogCapture log;
    // The expected message names call 0, made active just before, and not the -1 passed in.
    info.SaveActiveCallState(-1);
    EXPECT_TRUE(log.Contains("Failed to preserve User Media State (1) for Held Call[0]")) << log.Text();
}

} // namespace
