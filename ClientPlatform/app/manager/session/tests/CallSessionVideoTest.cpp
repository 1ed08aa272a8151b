// The call session's video, wideband formats, media-control requests and
// media shuffling between linked calls, on the call-session fakes; events
// the session posts itself are read from a listener on the bus.
#include "CallSessionFixture.h"
#include "SessionManagerFixture.h"

#include "testing/LogCapture.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "media/AudioFormat.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/SignalRequestEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Control::CCallSession;
using Utils::CBaseMediaConnection;
using Utils::CMediaState;

// Builds calls with hand-made media lines, runs one session method on them and checks three
// results: the line's new state, the calls recorded by the fake media manager and signalling, and
// the events posted on the message bus. A listener registered for the category below collects
// those events, so a test reads them back without supplying a handler. Tables run many cases in
// one test, which makes resetting the shared fakes between rows part of each case. Settings are
// process-wide text values that teardown puts back. The last test sends a request through the
// session manager instead of calling the session directly.
constexpr int kCallEventCategory = 7;

// The order is transmit first, then receive, seen from this end of the call. Swapping the
// arguments would turn send-only into receive-only in the tables below.
CMediaState Direction(int32_t tx, int32_t rx)
{
    CMediaState state;
    state.txState = tx;
    state.rxState = rx;
    return state;
}

// The same names also describe the offered line, still from this end's view: an offer of kSendOnly
// means this end may send while the far end does not, hence row names such as "far end stops
// sending".
const CMediaState kSendReceive = Direction(Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_ACTIVE);
const CMediaState kSendOnly = Direction(Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_MUTED);
const CMediaState kReceiveOnly = Direction(Utils::MEDIA_STATE_MUTED, Utils::MEDIA_STATE_ACTIVE);
// Inactive and idle are different results. Inactive is a line with both directions muted, idle is
// a line without running media, and the tests tell them apart by the text of the states.
const CMediaState kInactive = Direction(Utils::MEDIA_STATE_MUTED, Utils::MEDIA_STATE_MUTED);
const CMediaState kIdle = Direction(Utils::MEDIA_STATE_IDLE, Utils::MEDIA_STATE_IDLE);

// Comparing "transmit/receive" text instead of the structures checks both states at once and makes
// a failed expectation print readable names rather than raw bytes.
std::string DirectionText(const CMediaState& state)
{
    return CRecordingSessionObserver::Narrow(Utils::CStringW(CMediaState::StateToText(state.txState)) + L"/" +
                                             CMediaState::StateToText(state.rxState));
}

// Matches whole recorded names, so counting "MuteSession" does not pick up "UnMuteSession". The
// count covers everything since the list was last cleared, which is why later checks in a test
// expect running totals.
size_t CountOf(const std::vector<std::string>& calls, const char* name)
{
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
}

class CallSessionVideoTest : public CCallSessionFixture {
protected:
    // The base fixture is set up first, then the listener gets its category and is registered.
    // Events of other categories are not asked for, so a test that expects a new kind of event may
    // have to widen the set.
    void SetUp() override
    {
        CCallSessionFixture::SetUp();
        bus.SetCategories(bustest::Categories({kCallEventCategory}));
        GetMessageManager()->AddMessageListener(&bus);
    }
    // The listener is a member of the fixture, so it has to leave the message manager before the
    // fixture is destroyed, or the manager would keep a pointer to a dead object. The settings are
    // written back here rather than in the tests because a failed ASSERT leaves a test early. A
    // test that changes another setting has to restore it here too.
    void TearDown() override
    {
        GetMessageManager()->RemoveMessageListener(&bus);
        SetSessionConfigText(Config::Param::EnableG722, L"1");
        SetSessionConfigText(Config::Param::EnableG722dot2, L"0");
        SetSessionConfigText(Config::Param::VideoAutoStart, L"1");
        SetSessionConfigText(Config::Param::ShufflingEnabled, L"0");
        SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"9");
        SetSessionConfigText(Config::Param::EnableSRTP, L"0");
    }

    // A line of the kind with the direction, far-end address and start
    // mode; an address with a port makes a line that is not idle
    // established.
    template <class T>
    static T Line(const CMediaState& state, const wchar_t* address = L"127.0.0.2", uint16_t port = 5004,
                  int32_t startMode = Utils::USER_MEDIA_ON)
    {
        T line;
        line.state = state;
        line.remoteAddress = Utils::CHostAddress(Utils::CStringW(address), port);
        line.userMediaState = startMode;
        return line;
    }
    // Adds one format to both directions, so a test may look at either list. Rate, packet size and
    // channels are fixed, and even video lines get an audio format, because the tests using it
    // look at payload, codec or count. Payload comes first here, while FindFormat takes the codec
    // first.
    static void AddFormat(CBaseMediaConnection& line, int32_t payload, int32_t codec)
    {
        const Utils::CAudioFormat format(payload, codec, 8000, 0, 160, 1);
        line.rxCapabilities.AddFormat(&format);
        line.txCapabilities.AddFormat(&format);
    }

    // Picks the recorded events of one type in the order they arrived, including types derived
    // from it. It does not consume them: a second call returns the same events again, and events
    // of several calls in one test add up until the listener is cleared.
    template <class T>
    std::vector<std::shared_ptr<T>> Posted() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (const Msg::MessagePtr& message : bus.Messages())
            if (auto typed = std::dynamic_pointer_cast<T>(message))
                found.push_back(typed);
        return found;
    }

    bustest::CRecordingListener bus;
};

// ----- the local video direction after the far end's offer -----

struct SOfferRow {
    const char* name;
    // Decides how the local line starts: send-receive when true, idle when false. With an idle
    // start the outcome depends on the start mode.
    bool established;
    // As the row names show, 1 starts the video normally, 2 starts it muted and 3 means that no
    // video is wanted.
    int32_t startMode;
    bool adaptorMuted;
    // Passed in beside the video lines because it limits them: with audio send-only, a
    // send-receive video offer ends as send-only.
    CMediaState audio;
    CMediaState remote;
    // The line as it was before the offer. It is what reveals a change: a send-receive offer after
    // a send-only line gives an unmute indication, the same offer after a send-receive line gives
    // none.
    CMediaState previous;
    CMediaState expected;
    const char* indication; // the remote (un)mute indication, or none
    int32_t idleReason;     // -1: no idle event
};

TEST_F(CallSessionVideoTest, OfferStateSetsTheLocalVideoDirection)
{
    // Take "far end stops sending while muted": the offer mutes receive, start mode 2 mutes
    // transmit, and the line ends inactive with one mute indication and no idle event. "Far end
    // inactive" reaches the same state with start mode 1, but there the offer itself ends both
    // directions and an idle event with reason 1 is posted. The resulting state alone therefore
    // does not tell whether the event is due.
    const SOfferRow rows[] = {
        // established video, audio send-receive
        {"sendrecv stays", true, 1, false, kSendReceive, kSendReceive, kSendReceive, kSendReceive, nullptr, -1},
        {"sendrecv after a paused receive", true, 1, false, kSendReceive, kSendReceive, kSendOnly, kSendReceive,
         "RemoteUnMuteIndication", -1},
        {"sendrecv while muted", true, 2, false, kSendReceive, kSendReceive, kSendReceive, kReceiveOnly, nullptr, -1},
        {"sendrecv while the adaptor is muted", true, 1, true, kSendReceive, kSendReceive, kSendReceive, kReceiveOnly,
         nullptr, -1},
        {"far end stops sending", true, 1, false, kSendReceive, kSendOnly, kSendReceive, kSendOnly,
         "RemoteMuteIndication", -1},
        {"far end stops sending while muted", true, 2, false, kSendReceive, kSendOnly, kSendReceive, kInactive,
         "RemoteMuteIndication", -1},
        {"far end only sends", true, 1, false, kSendReceive, kReceiveOnly, kSendReceive, kReceiveOnly, nullptr, -1},
        {"far end inactive", true, 1, false, kSendReceive, kInactive, kSendReceive, kInactive, nullptr, 1},
        {"far end idle", true, 1, false, kSendReceive, kIdle, kSendReceive, kIdle, nullptr, 1},
        // video not established yet: by start mode
        {"new video sendrecv", false, 1, false, kSendReceive, kSendReceive, kIdle, kSendReceive, nullptr, -1},
        {"new video muted", false, 2, false, kSendReceive, kSendReceive, kIdle, kReceiveOnly, nullptr, -1},
        {"new video, adaptor muted", false, 1, true, kSendReceive, kSendReceive, kIdle, kReceiveOnly, nullptr, -1},
        {"new video, far end receives only", false, 1, false, kSendReceive, kSendOnly, kIdle, kSendOnly,
         "RemoteMuteIndication", -1},
        {"new muted video, far end receives only", false, 2, false, kSendReceive, kSendOnly, kIdle, kInactive, nullptr,
         -1},
        {"new video, far end sends only", false, 1, false, kSendReceive, kReceiveOnly, kIdle, kReceiveOnly,
         "RemoteMuteIndication", -1},
        {"no video wanted, far end sends only", false, 3, false, kSendReceive, kReceiveOnly, kIdle, kInactive, nullptr,
         0},
        // audio not send-receive: the video follows the audio
        {"audio on hold here", true, 1, false, kSendOnly, kSendReceive, kSendReceive, kSendOnly, nullptr, -1},
        {"audio sendonly, far end video inactive", true, 1, false, kSendOnly, kInactive, kSendReceive, kInactive,
         nullptr, 1},
        {"audio inactive", true, 1, false, kInactive, kSendReceive, kSendReceive, kInactive, nullptr, 1},
    };
    for (const SOfferRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, idle events of earlier rows would still be in the list and both the count
        // and idle[0] would be wrong for this row.
        bus.Clear();
        auto call = MakeOutgoing();
        // Cleared after the call is made, so that whatever its creation recorded does not count
        // towards this row.
        media.calls.clear();
        media.muted = row.adaptorMuted;
        const CMediaState local = row.established ? kSendReceive : kIdle;
        call->GetMediaSession().AddConnection(Line<Utils::CVideoConnection>(local, L"127.0.0.2", 5004, row.startMode));
        const auto remote = Line<Utils::CVideoConnection>(row.remote);
        const auto previous = Line<Utils::CVideoConnection>(row.previous);

        call->ProcessVideoOfferState(call->GetVideoConnection(), &remote, &previous, row.audio);

        EXPECT_EQ(DirectionText(row.expected), DirectionText(call->GetVideoConnection()->state));
        const size_t mutes = CountOf(media.calls, "RemoteMuteIndication");
        const size_t unmutes = CountOf(media.calls, "RemoteUnMuteIndication");
        // The condition groups as (indication set and equal to the name) ? 1 : 0. The null test
        // comes first and short-circuits, so no string is built from a null pointer in rows
        // without an indication.
        EXPECT_EQ(row.indication && std::string(row.indication) == "RemoteMuteIndication" ? 1u : 0u, mutes);
        EXPECT_EQ(row.indication && std::string(row.indication) == "RemoteUnMuteIndication" ? 1u : 0u, unmutes);
        const auto idle = Posted<Msg::CVideoSignalingIdleEvent>();
        // A wrong count ends the whole test here, so the remaining rows do not run. Fix the first
        // reported row before judging the later ones.
        ASSERT_EQ(row.idleReason < 0 ? 0u : 1u, idle.size());
        if (!idle.empty()) {
            EXPECT_EQ(call->GetSessionId(), idle[0]->connectionId);
            EXPECT_EQ(row.idleReason, idle[0]->videoidleReason);
        }
    }
}

TEST_F(CallSessionVideoTest, OfferWithoutVideoAddressKeepsThePreviousAddress)
{
    auto call = MakeOutgoing();
    call->GetMediaSession().AddConnection(Line<Utils::CVideoConnection>(kSendReceive, L"0.0.0.0", 0));
    const auto remote = Line<Utils::CVideoConnection>(kSendReceive);
    const auto previous = Line<Utils::CVideoConnection>(kSendReceive, L"127.0.0.9", 6000);

    call->ProcessVideoOfferState(call->GetVideoConnection(), &remote, &previous, kSendReceive);

    EXPECT_EQ(previous.remoteAddress, call->GetVideoConnection()->remoteAddress);
    EXPECT_EQ(DirectionText(kSendReceive), DirectionText(call->GetVideoConnection()->state));
}

// The answer path takes no previous line. An inactive answer to a muted video pauses it, with a
// mute indication for the far end but no idle event, since this end was already not sending by
// choice.
TEST_F(CallSessionVideoTest, AnswerStateWithBothSidesPausedWhileMutedReportsNoIdle)
{
    auto call = MakeOutgoing();
    call->GetMediaSession().AddConnection(
        Line<Utils::CVideoConnection>(kSendReceive, L"127.0.0.2", 5004, Utils::USER_MEDIA_MUTED));
    const auto remote = Line<Utils::CVideoConnection>(kInactive);

    call->ProcessVideoAnswerState(call->GetVideoConnection(), &remote, kSendReceive);

    EXPECT_EQ(DirectionText(kInactive), DirectionText(call->GetVideoConnection()->state));
    EXPECT_EQ(1u, CountOf(media.calls, "RemoteMuteIndication"));
    EXPECT_TRUE(Posted<Msg::CVideoSignalingIdleEvent>().empty());

    // Not muted here, the same answer stops the video and says so.
    auto other = MakeOutgoing();
    other->GetMediaSession().AddConnection(Line<Utils::CVideoConnection>(kSendReceive));
    other->ProcessVideoAnswerState(other->GetVideoConnection(), &remote, kSendReceive);
    EXPECT_EQ(DirectionText(kInactive), DirectionText(other->GetVideoConnection()->state));
    // The list was empty just before, so this single event belongs to the second call.
    EXPECT_EQ(1u, Posted<Msg::CVideoSignalingIdleEvent>().size());
}

TEST_F(CallSessionVideoTest, NewIncomingCallFollowsTheOfferedVideoDirection)
{
    struct SRow {
        const char* name;
        // The flags decide whether the offer is looked at: with the audio flag alone an inactive
        // offer leaves the own send-receive line untouched, while the video flag alone is enough
        // to apply it.
        int32_t flags;
        // An own line that is idle stays idle whatever is offered: the row offers inactive and
        // still expects idle, so an offer does not bring up video that this end does not have.
        CMediaState own;
        CMediaState offered;
        CMediaState expected;
    } rows[] = {
        {"offer sendrecv", CCallSession::kFlagBoth, kSendReceive, kSendReceive, kSendReceive},
        {"offer idle", CCallSession::kFlagBoth, kSendReceive, kIdle, kIdle},
        {"offer inactive", CCallSession::kFlagBoth, kSendReceive, kInactive, kInactive},
        {"far end receives only", CCallSession::kFlagBoth, kSendReceive, kSendOnly, kSendOnly},
        {"far end sends only", CCallSession::kFlagVideo, kSendReceive, kReceiveOnly, kReceiveOnly},
        {"own video idle", CCallSession::kFlagBoth, kIdle, kInactive, kIdle},
        {"audio call", CCallSession::kFlagAudio, kSendReceive, kInactive, kSendReceive},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto call = MakeIncoming();
        call->GetMediaSession().AddConnection(Line<Utils::CVideoConnection>(row.own));
        Msg::CSignalIncomingCallEvent offer;
        offer.AddConnection(Line<Utils::CVideoConnection>(row.offered));
        call->ProcessNewCallMediaState(offer.GetConnections(), row.flags);
        EXPECT_EQ(DirectionText(row.expected), DirectionText(call->GetVideoConnection()->state));
    }
}

// ----- the user start mode -----

TEST_F(CallSessionVideoTest, ApplyVideoMediaStateKeepsTheUsersEarlierChoice)
{
    // Type 1 turns the mode to 3 from both 1 and 2. Type 2 keeps an earlier 2 or 3, so a user who
    // muted or stopped the video is not overruled. Type 0 with mode 1 follows the auto-start
    // setting: "1" leaves 1, "0" gives 2. The last row shows that a muted adaptor does not change
    // the mode by itself while auto-start is on.
    struct SRow {
        int32_t mediaType;
        int32_t current;
        const wchar_t* autoStart;
        bool adaptorMuted;
        int32_t expected;
    } rows[] = {
        {2, 1, L"1", false, 1}, {1, 1, L"1", false, 3}, {0, 1, L"1", false, 1},
        {0, 1, L"0", false, 2}, {2, 3, L"1", false, 3}, {2, 2, L"1", false, 2},
        {1, 2, L"1", false, 3}, {2, 1, L"0", true, 2},  {2, 1, L"1", true, 1},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.mediaType << " current " << row.current << " auto "
                                        << CRecordingSessionObserver::Narrow(row.autoStart) << " muted "
                                        << row.adaptorMuted);
        // Both values are written for each row because they outlive the call, and a row would
        // otherwise inherit those of the row before.
        SetSessionConfigText(Config::Param::VideoAutoStart, row.autoStart);
        media.muted = row.adaptorMuted;
        auto call = MakeOutgoing();
        call->GetMediaSession().AddConnection(
            Line<Utils::CVideoConnection>(kSendReceive, L"127.0.0.2", 5004, row.current));
        EXPECT_TRUE(call->ApplyVideoMediaState(row.mediaType));
        EXPECT_EQ(row.expected, call->GetVideoConnection()->userMediaState);
    }
}

TEST_F(CallSessionVideoTest, ApplyVideoMediaStateMutesOrDisablesARunningVideo)
{
    auto call = MakeOutgoing();
    call->GetMediaSession().AddConnection(
        Line<Utils::CVideoConnection>(kSendReceive, L"127.0.0.2", 5004, Utils::USER_MEDIA_MUTED));
    // The mode is already muted, so the mode does not change here. What changes is the running
    // line, whose transmit is muted while receive stays active.
    call->ApplyVideoMediaState(2);
    EXPECT_EQ(DirectionText(kReceiveOnly), DirectionText(call->GetVideoConnection()->state));

    auto audioOnly = MakeOutgoing();
    auto video = Line<Utils::CVideoConnection>(kSendReceive);
    AddFormat(video, 109, Utils::ENGINE_CODEC_H264);
    // Set to a real value so that the -1 expected below shows a reset and not a default that was
    // never touched.
    video.bandwidth = 384;
    audioOnly->GetMediaSession().AddConnection(video);
    audioOnly->ApplyVideoMediaState(1);
    // The line is still there after being disabled. It is emptied in place, with idle state, no
    // formats and bandwidth -1, so code that looks up the video line must check its state and not
    // just the pointer.
    const CBaseMediaConnection* disabled = audioOnly->GetVideoConnection();
    EXPECT_EQ(DirectionText(kIdle), DirectionText(disabled->state));
    EXPECT_EQ(0u, disabled->rxCapabilities.GetFormatCount());
    EXPECT_EQ(-1, disabled->bandwidth);

    // Without a video line there is nothing to decide.
    auto noVideo = MakeOutgoing();
    EXPECT_TRUE(noVideo->ApplyVideoMediaState(2));
}

TEST_F(CallSessionVideoTest, AnswerStartsTheVideoAsTheAutoStartSettingSays)
{
    SetSessionConfigText(Config::Param::VideoAutoStart, L"0");
    auto call = MakeIncoming();
    call->GetMediaSession().AddConnection(Line<Utils::CVideoConnection>(kSendReceive));

    // The line enters with start mode on, and answering replaces that mode with muted because
    // auto-start is off. The direction follows at once: the call still receives video but does not
    // send.
    EXPECT_EQ(0, call->Answer(0, Utils::CStringW()));

    EXPECT_EQ(Utils::USER_MEDIA_MUTED, call->GetVideoConnection()->userMediaState);
    EXPECT_EQ(DirectionText(kReceiveOnly), DirectionText(call->GetVideoConnection()->state));
}

// ----- the user's media requests -----

TEST_F(CallSessionVideoTest, StartingVideoAddsAVideoLineAndOffersIt)
{
    // Needed before the action, because with video disabled an added video line is declined and
    // stays idle without a stream.
    media.video.enabled = true;
    auto call = MakeOutgoing();
    call->GetMediaSession().AddConnection(Line<Utils::CAudioConnection>(kSendReceive));
    media.calls.clear();

    EXPECT_TRUE(call->ProcessMediaAction(CCallSession::kActionStartVideo, CCallSession::kFlagVideo));

    ASSERT_NE(nullptr, call->GetVideoConnection());
    EXPECT_EQ(DirectionText(kSendReceive), DirectionText(call->GetVideoConnection()->state));
    EXPECT_EQ(1u, CountOf(media.calls, "CreateSession"));
    EXPECT_EQ(1u, CountOf(si.calls, "RenegotiateMedia"));

    // Once the far end answered, a second start changes nothing.
    call->GetVideoConnection()->remoteAddress = Utils::CHostAddress(L"127.0.0.2", 5006);
    EXPECT_TRUE(call->ProcessMediaAction(CCallSession::kActionStartVideo, CCallSession::kFlagVideo));
    EXPECT_EQ(1u, CountOf(media.calls, "CreateSession"));
    EXPECT_EQ(1u, CountOf(si.calls, "RenegotiateMedia"));

    // Stopping it ends its stream and offers the call without it.
    EXPECT_TRUE(call->ProcessMediaAction(CCallSession::kActionStopVideo, CCallSession::kFlagVideo));
    // Stopping keeps the line in the call as idle, so the pointer is still valid. The new offer
    // brings the total to two: one for the start, none for the repeated start, one for the stop.
    EXPECT_EQ(DirectionText(kIdle), DirectionText(call->GetVideoConnection()->state));
    EXPECT_EQ(Utils::USER_MEDIA_STOPPED, call->GetVideoConnection()->userMediaState);
    EXPECT_EQ(1u, CountOf(media.calls, "EndSession"));
    EXPECT_EQ(2u, CountOf(si.calls, "RenegotiateMedia"));

    // Without audio or video flags nothing is done.
    EXPECT_FALSE(call->ProcessMediaAction(CCallSession::kActionStartVideo, 0));
}

// The call has no lines at the start, so the action has to add the video line itself. The
// adaptor's mute ends up in the stored start mode as well as in the direction.
TEST_F(CallSessionVideoTest, StartingVideoWhileTheAdaptorIsMutedStartsItMuted)
{
    media.video.enabled = true;
    media.muted = true;
    auto call = MakeOutgoing();
    EXPECT_TRUE(call->ProcessMediaAction(CCallSession::kActionStartVideo, CCallSession::kFlagVideo));
    EXPECT_EQ(Utils::USER_MEDIA_MUTED, call->GetVideoConnection()->userMediaState);
    EXPECT_EQ(DirectionText(kReceiveOnly), DirectionText(call->GetVideoConnection()->state));
}

// The second mute leaves transmit as it was, so no new offer is sent, yet the media manager is
// still told. That gives two MuteSession calls and one UnMuteSession, but two offers in all: first
// mute and unmute.
TEST_F(CallSessionVideoTest, MutingVideoRenegotiatesOnlyWhenItsTransmitChanges)
{
    auto call = MakeOutgoing();
    call->GetMediaSession().AddConnection(Line<Utils::CVideoConnection>(kSendReceive));

    EXPECT_TRUE(call->ProcessMediaAction(CCallSession::kActionMute, CCallSession::kFlagVideo));
    EXPECT_EQ(DirectionText(kReceiveOnly), DirectionText(call->GetVideoConnection()->state));
    EXPECT_EQ(Utils::USER_MEDIA_MUTED, call->GetVideoConnection()->userMediaState);
    EXPECT_EQ(1u, CountOf(si.calls, "RenegotiateMedia"));

    EXPECT_TRUE(call->ProcessMediaAction(CCallSession::kActionMute, CCallSession::kFlagVideo));
    EXPECT_EQ(1u, CountOf(si.calls, "RenegotiateMedia"));

    EXPECT_TRUE(call->ProcessMediaAction(CCallSession::kActionUnmute, CCallSession::kFlagVideo));
    EXPECT_EQ(DirectionText(kSendReceive), DirectionText(call->GetVideoConnection()->state));
    EXPECT_EQ(2u, CountOf(si.calls, "RenegotiateMedia"));
    EXPECT_EQ(2u, CountOf(media.calls, "MuteSession"));
    EXPECT_EQ(1u, CountOf(media.calls, "UnMuteSession"));
}

TEST_F(CallSessionVideoTest, AddedLinesAreDeclinedUnlessVideoIsEnabled)
{
    auto call = MakeOutgoing();
    const Utils::CVideoConnection video;
    // Declining counts as success: the call returns true and keeps an idle line, without creating
    // a stream. Callers cannot read the return value as "video is running".
    EXPECT_TRUE(call->AddNewMediaToSession(&video));
    EXPECT_EQ(DirectionText(kIdle), DirectionText(call->GetVideoConnection()->state));
    EXPECT_EQ(0u, CountOf(media.calls, "CreateSession"));

    const Utils::CApplicationConnection application;
    EXPECT_TRUE(call->AddNewMediaToSession(&application));
    EXPECT_NE(nullptr, call->GetMediaSession().GetConnection(Utils::MEDIA_CONNECTION_APPLICATION, 0));

    EXPECT_FALSE(call->AddNewMediaToSession(nullptr));
    const Utils::CAudioConnection audio;
    // Audio is not accepted as added media, and a null line is refused in the same way, with false
    // instead of a crash.
    EXPECT_FALSE(call->AddNewMediaToSession(&audio));

    // A video stream the media manager refuses leaves no video line.
    media.video.enabled = true;
    // Any non-zero result of the fake stands for a refusal. A fresh call is needed because the
    // first one already holds a video line, and the check is that none is left behind.
    media.result = 7;
    auto refused = MakeOutgoing();
    EXPECT_FALSE(refused->AddNewMediaToSession(&video));
    EXPECT_EQ(nullptr, refused->GetVideoConnection());
}

// ----- wideband audio formats -----

TEST_F(CallSessionVideoTest, WidebandFormatsFollowTheConfiguration)
{
    auto call = MakeOutgoing();
    auto audio = Line<Utils::CAudioConnection>(kSendReceive);
    // This one format is neither of the wideband codecs, so it survives all the switching below
    // and accounts for the count of 1 after disabling.
    AddFormat(audio, 0, 5);
    call->GetMediaSession().AddConnection(audio);
    // A reference into the call's own line, so the checks below see later changes without fetching
    // the list again.
    const Utils::CMediaCapabilities& formats = call->GetAudioConnection()->rxCapabilities;

    // Wideband is on at first: enabling again changes nothing.
    EXPECT_TRUE(call->SetAudioWideBandCapabilities(true));
    EXPECT_EQ(1u, formats.GetFormatCount());

    // Wideband has to be switched off first, because enabling while it is on returns early without
    // reading the changed setting. After that the count is 1 + 2 = 3, with both wideband formats
    // enabled.
    EXPECT_TRUE(call->SetAudioWideBandCapabilities(false));
    SetSessionConfigText(Config::Param::EnableG722dot2, L"1");
    EXPECT_TRUE(call->SetAudioWideBandCapabilities(true));
    ASSERT_EQ(3u, formats.GetFormatCount());
    // FindFormat takes the codec and then the payload, with -1 matching any payload, and returns
    // an index. The cast is needed to reach the fields that belong to audio formats.
    const auto* g722 = dynamic_cast<const Utils::CAudioFormat*>(formats.GetFormatAt(formats.FindFormat(6, -1)));
    ASSERT_NE(nullptr, g722);
    EXPECT_EQ(9, g722->payloadType);
    // G.722 is announced with an RTP clock of 8000 although it samples at 16000 Hz, so this value
    // must not be raised to match the codec's real rate.
    EXPECT_EQ(8000, g722->sampleRate);
    EXPECT_EQ(160, g722->packetSize);
    EXPECT_EQ(1, g722->channels);
    const auto* amrWideband = dynamic_cast<const Utils::CAudioFormat*>(formats.GetFormatAt(formats.FindFormat(24, -1)));
    ASSERT_NE(nullptr, amrWideband);
    EXPECT_EQ(100, amrWideband->payloadType);
    EXPECT_EQ(16000, amrWideband->sampleRate);
    EXPECT_EQ(320, amrWideband->packetSize);

    // Disabling removes both; with G.722 switched off, enabling removes an
    // existing G.722 format and adds only G.722.2.
    EXPECT_TRUE(call->SetAudioWideBandCapabilities(false));
    EXPECT_EQ(1u, formats.GetFormatCount());
    AddFormat(*call->GetAudioConnection(), 9, 6);
    SetSessionConfigText(Config::Param::EnableG722, L"0");
    EXPECT_TRUE(call->SetAudioWideBandCapabilities(true));
    // A negative index means not found, and index 0 is a valid hit, so these checks compare with 0
    // instead of testing for true or false.
    EXPECT_LT(formats.FindFormat(6, -1), 0);
    EXPECT_GE(formats.FindFormat(24, -1), 0);

    auto noAudio = MakeOutgoing();
    EXPECT_FALSE(noAudio->SetAudioWideBandCapabilities(false));
}

// ----- media control -----

const wchar_t kFastUpdate[] = L"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                              L"<media_control><vc_primitive><stream_id>1</stream_id><to_encoder>"
                              L"<picture_fast_update/></to_encoder></vc_primitive></media_control>";

TEST_F(CallSessionVideoTest, MediaControlFastUpdateSendsAKeyFrameOnAVideoCall)
{
    auto call = MakeOutgoing();
    // The media type has to be set, because it decides whether a fast update reaches the encoder.
    // The audio call below accepts the same body and sends nothing.
    call->SetMediaType(CCallSession::kMediaVideo);
    Msg::CSignalRemoteInfoEvent info;
    info.contentType = Msg::CSignalRemoteInfoEvent::CONTENT_MEDIA_CONTROL;
    info.body = kFastUpdate;

    EXPECT_EQ(0, call->ProcessRemoteInfoEvent(info));
    EXPECT_EQ(1u, CountOf(media.video.calls, "SendVideoKeyFrame"));
    // The observer is told about the remote info in both cases. Its count goes from 1 to 2 with
    // the other content type, while the key frame count stays at 1.
    EXPECT_EQ(1u, observer.events.size());

    // Another content type is only reported.
    info.contentType = Msg::CSignalRemoteInfoEvent::CONTENT_OTHER;
    call->ProcessRemoteInfoEvent(info);
    EXPECT_EQ(1u, CountOf(media.video.calls, "SendVideoKeyFrame"));
    EXPECT_EQ(2u, observer.events.size());

    // An audio call has no video encoder to refresh.
    auto audioCall = MakeOutgoing();
    EXPECT_TRUE(audioCall->ProcessMediaControlUpdate(kFastUpdate));
    EXPECT_EQ(1u, CountOf(media.video.calls, "SendVideoKeyFrame"));

    // A failing key frame request turns the result into false, so an accepted body alone is not
    // enough for success on a video call.
    media.video.result = 1;
    EXPECT_FALSE(call->ProcessMediaControlUpdate(kFastUpdate));
}

TEST_F(CallSessionVideoTest, MediaControlBodiesOtherThanAFastUpdate)
{
    auto call = MakeOutgoing();
    // Made a video call so that the empty list at the end is due to the bodies and not to the
    // media type.
    call->SetMediaType(CCallSession::kMediaVideo);
    struct SRow {
        // The request counts when the elements nest as media_control, vc_primitive, to_encoder,
        // picture_fast_update. A missing closing tag, an empty to_encoder or a bare
        // picture_fast_update is refused. A general error is accepted, although its only effect
        // checked here is a log line with its text.
        const wchar_t* body;
        bool accepted;
    } rows[] = {
        {L"<media_control><general_error>encoder busy</general_error></media_control>", true},
        {L"<media_control><vc_primitive><to_encoder></to_encoder></vc_primitive>", false}, // malformed
        {L"<media_control><vc_primitive><to_encoder/></vc_primitive></media_control>", false},
        {L"<media_control><other/></media_control>", false},
        {L"<picture_fast_update/>", false},
        {L"not xml at all", false},
        {L"", false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(CRecordingSessionObserver::Narrow(row.body));
        // Created inside the loop, so a message logged for an earlier row cannot satisfy this
        // row's check.
        LogCapture log;
        EXPECT_EQ(row.accepted, call->ProcessMediaControlUpdate(row.body));
        EXPECT_TRUE(log.Contains(row.accepted ? "General Error Received from the Remote end: encoder busy."
                                              : "ProcessMediaControlUpdate: "));
    }
    EXPECT_TRUE(media.video.calls.empty());
}

// ----- shuffling between linked calls -----

TEST_F(CallSessionVideoTest, ShuffleTakesTheLinkedCallsMedia)
{
    auto call = MakeOutgoing();
    auto linked = MakeOutgoing(L"sip:4004@example.test");
    call->GetMediaSession().AddConnection(Line<Utils::CAudioConnection>(kSendReceive, L"127.0.0.2", 5004));
    auto linkedAudio = Line<Utils::CAudioConnection>(kSendReceive, L"127.0.0.7", 7000);
    // Payload 18 with codec 13, looked up below as FindFormat(13, 18). The result 0 means it
    // stands first in the list.
    AddFormat(linkedAudio, 18, 13);
    linkedAudio.bandwidth = 32;
    linked->GetMediaSession().AddConnection(linkedAudio);
    auto linkedVideo = Line<Utils::CVideoConnection>(kSendReceive, L"127.0.0.7", 7002);
    AddFormat(linkedVideo, 109, Utils::ENGINE_CODEC_H264);
    linked->GetMediaSession().AddConnection(linkedVideo);

    EXPECT_EQ(0, call->SetMediaForShuffle(linked.get()));
    const CBaseMediaConnection* audio = call->GetAudioConnection();
    EXPECT_EQ(linkedAudio.remoteAddress, audio->remoteAddress);
    EXPECT_EQ(32, audio->bandwidth);
    EXPECT_EQ(0, audio->txCapabilities.FindFormat(13, 18));
    // The call had no video line of its own, so the shuffle has to add one from the linked call
    // and not just update existing lines.
    ASSERT_NE(nullptr, call->GetVideoConnection());
    EXPECT_EQ(linkedVideo.remoteAddress, call->GetVideoConnection()->remoteAddress);

    // No linked call is not an error: the result is 0. A call without an audio line gives 1, but
    // posts no failure event, unlike the encryption mismatch in the next test.
    EXPECT_EQ(0, call->SetMediaForShuffle(nullptr));
    auto bare = MakeOutgoing();
    EXPECT_EQ(1, bare->SetMediaForShuffle(linked.get()));
    EXPECT_TRUE(Posted<Msg::CFailedEvent>().empty());
}

TEST_F(CallSessionVideoTest, ShuffleOfAnSrtpCallIntoAPlainCallFailsWith22018)
{
    auto call = MakeOutgoing();
    auto linked = MakeOutgoing(L"sip:4004@example.test");
    call->GetMediaSession().AddConnection(Line<Utils::CAudioConnection>(kSendReceive, L"127.0.0.2", 5004));
    auto linkedAudio = Line<Utils::CAudioConnection>(kSendReceive, L"127.0.0.7", 7000);
    AddFormat(linkedAudio, 0, 5);
    linkedAudio.EnableSRTP(true);
    linked->GetMediaSession().AddConnection(linkedAudio);

    // Plain RTP allowed beside SRTP: the formats are taken, no failure.
    SetSessionConfigText(Config::Param::EnableSRTP, L"1");
    SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"1,9");
    // The linked line uses SRTP and the own line does not. With both entries in the list the
    // mismatch is tolerated, and the same linked call is refused once the list is cut to "1".
    EXPECT_EQ(0, call->SetMediaForShuffle(linked.get()));
    EXPECT_TRUE(Posted<Msg::CFailedEvent>().empty());

    SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"1");
    // A fresh call, because the first one has already taken over the linked call's media and would
    // no longer be a plain one to test.
    auto plain = MakeOutgoing();
    plain->GetMediaSession().AddConnection(Line<Utils::CAudioConnection>(kSendReceive, L"127.0.0.3", 5008));
    EXPECT_EQ(1, plain->SetMediaForShuffle(linked.get()));
    const auto failed = Posted<Msg::CFailedEvent>();
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ(plain->GetSessionId(), failed[0]->connectionId);
    EXPECT_EQ(22018, failed[0]->errorCode);
    EXPECT_EQ(Utils::CHostAddress(L"127.0.0.3", 5008), plain->GetAudioConnection()->remoteAddress);
}

TEST_F(CallSessionVideoTest, ShuffleBetweenTwoSrtpCallsTakesTheLinkedMasterKey)
{
    // An SRTP audio line whose first crypto entry carries a key starting
    // with the byte.
    auto srtpAudio = [](uint8_t keyByte) {
        auto audio = Line<Utils::CAudioConnection>(kSendReceive);
        AddFormat(audio, 0, 5);
        audio.EnableSRTP(true);
        Utils::CKeyParam key;
        // The first byte is what tells the two calls' keys apart, so it is enough to check that
        // byte later.
        key.masterKey[0] = keyByte;
        Utils::CCryptoParam crypto(Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, 0, 1, 1);
        // The parts are put together from the inside out, key into crypto entry, entry into
        // configuration, configuration into the line, so that each is complete before it is handed
        // on.
        crypto.AddKeyParam(key);
        Utils::CCapabilityCfg configuration(1, 1);
        configuration.AddCryptoParam(crypto);
        audio.rxCapabilities.AddCapabilityCfg(configuration);
        return audio;
    };
    auto call = MakeOutgoing();
    auto linked = MakeOutgoing(L"sip:4004@example.test");
    call->GetMediaSession().AddConnection(srtpAudio(0x11));
    linked->GetMediaSession().AddConnection(srtpAudio(0x22));

    EXPECT_EQ(0, call->SetMediaForShuffle(linked.get()));

    const Utils::CCapabilityCfg* configuration = call->GetAudioConnection()->rxCapabilities.GetCapabilityCfgAt(0);
    ASSERT_NE(nullptr, configuration);
    // Exactly one entry proves that the linked entry replaced the own one. Had it been appended,
    // the old key 0x11 would still be offered beside 0x22.
    ASSERT_EQ(1u, configuration->cryptoParams.GetCount());
    EXPECT_EQ(0x22, configuration->cryptoParams.GetAt(0)->keyParams.GetAt(0)->masterKey[0]);
}

TEST_F(CallSessionVideoTest, DirectMediaNeedsShufflingOrTwoCallsWithoutMediaProxy)
{
    auto call = MakeOutgoing();
    EXPECT_FALSE(call->IsDirectMedia());
    auto linked = MakeOutgoing(L"sip:4004@example.test");
    call->SetLinkedSession(linked.get());
    EXPECT_FALSE(call->IsDirectMedia()); // both keep their media proxy
    SetSessionConfigText(Config::Param::ShufflingEnabled, L"1");
    // The link is removed so that the shuffling setting is left as the sole reason for direct
    // media.
    call->SetLinkedSession(nullptr);
    EXPECT_TRUE(call->IsDirectMedia());
}

TEST_F(CallSessionVideoTest, SetActiveResumesAHeldConferenceMember)
{
    auto call = MakeOutgoing();
    call->GetMediaSession().AddConnection(Line<Utils::CAudioConnection>(kInactive));
    call->GetMediaSession().AddConnection(Line<Utils::CVideoConnection>(kSendOnly));
    // The state is set directly, without a hold request, so the media lines keep the directions
    // given above.
    call->SetState(CSessionState::Held);

    call->SetActive();

    EXPECT_EQ(CSessionState::Active, call->GetStateId());
    EXPECT_TRUE(observer.Saw("SessionResumed"));
    // Resuming does not restore an earlier direction: inactive audio and send-only video both
    // become send-receive. Two lines are resumed, yet a single CreateSession call is expected.
    EXPECT_EQ(DirectionText(kSendReceive), DirectionText(call->GetAudioConnection()->state));
    EXPECT_EQ(DirectionText(kSendReceive), DirectionText(call->GetVideoConnection()->state));
    EXPECT_EQ(1u, CountOf(media.calls, "CreateSession"));
}

// ----- the user's media request through the session manager -----

class SessionMediaActionTest : public SessionManagerFixture {};

TEST_F(SessionMediaActionTest, TheActiveCallCarriesOutTheAction)
{
    Control::CCallSession* call = AddCall(CSessionState::Active, 5);
    auto request = Request<Msg::CSessionMediaActionRequest>();
    // The request names its call by session id, and the manager uses the id to find the session
    // that carries out the action.
    request.connectionId = call->GetSessionId();
    request.action = CCallSession::kActionMute;
    request.mediaType.Add(CCallSession::kMediaAudio);

    Deliver(request);
    // The same request is sent again and just the fake's result differs, so the second status
    // comes from the media manager's refusal.
    media.result = 1; // the media manager refuses the mute
    Deliver(request);

    const auto responses = Posted<Msg::CSessionMediaActionResponse>();
    // A refused action is answered too, with status 1 instead of 0, so the requester is not left
    // waiting. Both requests reach the media manager, even though the audio was already muted by
    // the first.
    ASSERT_EQ(2u, responses.size());
    EXPECT_EQ(0u, responses[0]->statusCode);
    EXPECT_EQ(1u, responses[1]->statusCode);
    EXPECT_EQ(2u, CountOf(media.calls, "MuteSession"));
}

} // namespace
