// The remote video adaptor against a remote engine on the bus: the engine's
// session id in every later request, the one-session reservation, the
// requests sent without waiting, successive time-outs and capability
// updates.
#include "manager/media/RemoteVideoAdaptor.h"
#include "testing/LogCapture.h"
#include "manager/media/tests/VideoFixture.h"
#include "manager/message/CoreMsgManager.h"

namespace remotevideotest {

using videotest::kEngineSessionId;

// Runs the remote video adaptor against a fake engine on the message bus and checks both what the
// adaptor returns and which requests the engine took. Each test scripts the engine's answers,
// drives one or two sessions through create, start and stop or end, and then reads the recorded
// requests. The adaptor keeps two things between calls: the engine's id for each session, learned
// from the create answer, and the one session that holds the adaptor from its start until it stops
// or ends. Requests that get no answer may still be on their way when a call returns, so tests
// wait for a total count before reading them.
class RemoteVideoAdaptorTest : public videotest::VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        remote.SetWaitMilliseconds(videotest::kVideoAnswerWaitMs);
        ASSERT_EQ(remote.Initialize(), 0);
    }
    void TearDown() override
    {
        // The adaptor goes down before the base fixture, the reverse of the order in SetUp.
        remote.Terminate();
        VideoTest::TearDown();
    }
    // Waits until the engine took `count` requests in all.
    void WaitForRequests(size_t count) { ASSERT_TRUE(engine.WaitForRequests(count)); }

    // A capability update must carry client id 7 to be taken. The engine is a member of the base
    // class, so it exists before its listener id is read here and outlives the adaptor.
    Media::CRemoteVideoAdaptor remote{7, engine.ListenerId()};
};

TEST_F(RemoteVideoAdaptorTest, TheEnginesSessionIdNamesTheSessionInEveryLaterRequest)
{
    AnswerSessions();
    Utils::CMediaSession session = VideoSession(3, 30);
    ASSERT_EQ(remote.CreateSession(session), 0);
    EXPECT_EQ(remote.GetRemoteSessionId(3), kEngineSessionId);
    const Utils::CBaseMediaConnection& video = *session.GetVideoConnection();
    EXPECT_EQ(video.localAddress.GetAddress(), L"10.2.2.2");
    EXPECT_EQ(video.localAddress.GetPort(), 8000);
    EXPECT_EQ(video.bandwidth, 512);
    const auto creates = engine.Of<Msg::CCreateMediaSessionRequest>();
    ASSERT_EQ(creates.size(), 1u);
    // The create goes out before the engine has given an id, so it carries the local id 3; the
    // requests after it carry 17.
    EXPECT_EQ(creates[0]->sessionId, 3);
    EXPECT_EQ(creates[0]->mediaType, -1);

    ASSERT_EQ(remote.StartSession(session), 0);
    EXPECT_EQ(remote.GetReservedSession(), 3);
    ASSERT_EQ(remote.UpdateSession(session), 0);
    ASSERT_EQ(remote.SendVideoKeyFrame(session), 0);
    ASSERT_EQ(remote.StopSession(session, 1), 0);
    EXPECT_EQ(remote.GetReservedSession(), -1);
    // AnswerSessions sets up no answer for key frames and stops, so both calls can return before
    // the engine has taken the request. The five are create, start, update, key frame and stop;
    // without the wait, at(0) could meet an empty list.
    WaitForRequests(5);

    EXPECT_EQ(engine.Of<Msg::CStartMediaSessionRequest>().at(0)->sessionId, kEngineSessionId);
    EXPECT_EQ(engine.Of<Msg::CUpdateMediaSessionRequest>().at(0)->sessionId, kEngineSessionId);
    EXPECT_EQ(engine.Of<Msg::CSendVideoKeyFrameRequest>().at(0)->sessionId, kEngineSessionId);
    const auto stop = engine.Of<Msg::CStopMediaSessionRequest>().at(0);
    EXPECT_EQ(stop->sessionId, kEngineSessionId);
    EXPECT_EQ(stop->mediaType, 1);
    EXPECT_EQ(stop->mediaDirection, 1); // transmit
}

TEST_F(RemoteVideoAdaptorTest, AKeyFrameBeforeACreateIsRefusedForWantOfAnEngineSession)
{
    LogCapture log;
    AnswerSessions();
    const Utils::CMediaSession session = VideoSession(4, 40);
    ASSERT_EQ(remote.StartSession(session), 0); // holds the adaptor, no engine session yet
    // The session already holds the adaptor, so the refusal comes from the missing engine id,
    // which reads as -1 until a create has been answered.
    EXPECT_EQ(remote.SendVideoKeyFrame(session), 1);
    EXPECT_TRUE(log.Contains("CRemoteVideoAdaptor::SendVideoKeyFrame(): Failed no valid remote sessionId[-1]"));
    EXPECT_TRUE(engine.Of<Msg::CSendVideoKeyFrameRequest>().empty());
}

TEST_F(RemoteVideoAdaptorTest, OneSessionHoldsTheAdaptorUntilItStopsOrEnds)
{
    AnswerSessions();
    Utils::CMediaSession first = VideoSession(1, 10);
    Utils::CMediaSession second = VideoSession(2, 20);
    EXPECT_EQ(remote.MuteSession(first), 1); // nobody holds it yet
    // Creating reserves nothing, so both sessions can be created; the first start takes the
    // adaptor.
    ASSERT_EQ(remote.CreateSession(first), 0);
    ASSERT_EQ(remote.CreateSession(second), 0);
    ASSERT_EQ(remote.StartSession(first), 0);
    EXPECT_EQ(remote.StartSession(second), 1);
    EXPECT_EQ(remote.MuteSession(second), 1);
    EXPECT_EQ(remote.UpdateSession(second), 1);
    EXPECT_EQ(remote.EndSession(second, false, false), 1);
    EXPECT_EQ(remote.MuteSession(first), 0);
    EXPECT_EQ(remote.UnMuteSession(first), 0);

    // Ending without keeping resources stops, terminates, forgets the
    // engine's session and frees the adaptor.
    ASSERT_EQ(remote.EndSession(first, false, false), 0);
    EXPECT_EQ(remote.GetRemoteSessionId(1), -1);
    EXPECT_EQ(remote.GetReservedSession(), -1);
    EXPECT_EQ(remote.StartSession(second), 0);
    // create x2, start, mute, unmute, stop, terminate, start
    WaitForRequests(8);
    const auto mutes = engine.Of<Msg::CMuteMediaRequest>();
    // Two mutes were refused and one accepted, so a single request shows that a refused call sends
    // nothing. The unmute is a different message type and is not counted here.
    ASSERT_EQ(mutes.size(), 1u);
    EXPECT_TRUE(mutes[0]->video.Get());
    EXPECT_EQ(engine.Of<Msg::CTerminateMediaSessionRequest>().size(), 1u);
    EXPECT_EQ(engine.Of<Msg::CTerminateMediaSessionRequest>()[0]->mediaType, -1);
}

TEST_F(RemoteVideoAdaptorTest, EndingWithResourcesKeptOnlyStops)
{
    AnswerSessions();
    const Utils::CMediaSession session = VideoSession(5, 50);
    ASSERT_EQ(remote.CreateSession(session), 0);
    ASSERT_EQ(remote.StartSession(session), 0);
    ASSERT_EQ(remote.EndSession(session, true, false), 0);
    // Id 17 stays on record because the engine was not told to terminate its session.
    EXPECT_EQ(remote.GetRemoteSessionId(5), kEngineSessionId);
    WaitForRequests(3);
    const auto stops = engine.Of<Msg::CStopMediaSessionRequest>();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]->mediaDirection, 2); // both
    EXPECT_TRUE(engine.Of<Msg::CTerminateMediaSessionRequest>().empty());
}

TEST_F(RemoteVideoAdaptorTest, ACreateInAMutedStateMutesTheAdaptor)
{
    AnswerSessions(2); // "muted"
    Utils::CMediaSession session = VideoSession(6, 60);
    ASSERT_EQ(remote.CreateSession(session), 0);
    EXPECT_EQ(session.GetVideoConnection()->state.txState, Utils::MEDIA_STATE_MUTED);
    // The muted answer is recorded in two places, on the connection and in the adaptor. Unmute
    // takes no session, so it has no connection to change, and IsMuted stays true for this one.
    EXPECT_TRUE(remote.IsAdaptorMuted());
    EXPECT_TRUE(remote.IsMuted(session));
    EXPECT_TRUE(remote.Unmute());
    EXPECT_TRUE(remote.IsMuted(session)); // the connection stays marked
}

TEST_F(RemoteVideoAdaptorTest, TheFourthTimeOutInARowIsReportedAndAnAnswerResetsTheCount)
{
    LogCapture log;
    // No answer is set up yet, so each create waits the full 100 ms and returns 6; the short wait
    // keeps the four of them brief.
    remote.SetWaitMilliseconds(videotest::kVideoShortWaitMs);
    const Utils::CMediaSession session = VideoSession(8, 80);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(remote.CreateSession(session), 6);
    EXPECT_FALSE(log.Contains("successive timeouts"));
    EXPECT_EQ(remote.CreateSession(session), 6);
    EXPECT_TRUE(log.Contains("CRemoteVideoAdaptor::WaitForResponse(): 4 successive timeouts"));
    EXPECT_EQ(remote.GetSuccessiveTimeouts(), 4);

    AnswerSessions();
    // The long wait must be back before the answered create, or a slow machine could time out once
    // more and raise the count to 5.
    remote.SetWaitMilliseconds(videotest::kVideoAnswerWaitMs);
    EXPECT_EQ(remote.CreateSession(session), 0);
    EXPECT_EQ(remote.GetSuccessiveTimeouts(), 0);
}

TEST_F(RemoteVideoAdaptorTest, TheEnginesCapabilityUpdatesReplaceTheFormats)
{
    ASSERT_TRUE(remote.SetMediaCapabilities(VideoFormats(false)));
    auto update = [](unsigned clientId, const Utils::CArray<Msg::CMediaFormat>& formats) {
        Msg::CGetMediaCapabilitiesResponse message;
        message.clientId = clientId;
        message.mediaFormats = formats;
        return message;
    };
    auto count = [&] { return remote.CopySupportedMediaCapabilities().GetFormatCount(); };
    // The cases build on each other: the set starts with one format, the first two updates must
    // leave it alone, and the third replaces it with two.
    struct Case {
        const char* name;
        unsigned clientId;
        bool formats;
        unsigned expected;
    } cases[] = {
        {"another engine's", 8, true, 1},
        {"an empty list", 7, false, 1},
        {"its own", 7, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto message = update(c.clientId, c.formats ? VideoFormats(true) : Utils::CArray<Msg::CMediaFormat>());
        remote.OnMessageReceived(&message);
        EXPECT_EQ(count(), c.expected);
    }
    // Over the bus, on the default listener's thread.
    const auto message = update(7, VideoFormats(false));
    // The set holds two formats after the last case, so a count of one can only come from this
    // message. It is handled on another thread, hence the wait.
    GetMessageManager()->SendMessage(&message, GetDefaultListener()->GetListenerId());
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return count() == 1; }));
}

} // namespace remotevideotest
