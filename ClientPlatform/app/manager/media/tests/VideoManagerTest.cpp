// The video manager over remote video adaptors and a remote engine on the
// bus: its adaptors, the steps of UpdateMediaSession, cameras and events.
#include "manager/media/VideoManager.h"
#include "testing/LogCapture.h"
#include "manager/media/MediaManager.h"
#include "manager/media/tests/VideoFixture.h"
#include "message/VideoMessages.h"

#include <functional>

namespace videomanagertest {

// Both the client id Register gives its adaptor and, by its value 1, the first registration in the
// tests that spell the ids out.
constexpr int32_t kEngineClient = 1;

// Each test gets its own manager with video switched on but no adaptor yet. Tests that need one
// call Register, so the cases without an engine can start from the bare manager.
class VideoManagerTest : public videotest::VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        Set(Config::Param::EnableVideo, L"1");
    }
    // The manager is a member and outlives TearDown, so it is terminated here by hand, while the
    // base fixture it works with is still up.
    void TearDown() override
    {
        video.Terminate();
        VideoTest::TearDown();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    void Register()
    {
        ASSERT_TRUE(video.CreateRemoteAdaptor(VideoFormats(false), kEngineClient, engine.ListenerId()));
        // GetCurrentAdaptor hands out the adaptor interface, while the wait time is set on the
        // remote class. The cast gives null both for no adaptor and for one of another class.
        auto* remote = dynamic_cast<Media::CRemoteVideoAdaptor*>(video.GetCurrentAdaptor());
        ASSERT_NE(remote, nullptr);
        remote->SetWaitMilliseconds(videotest::kVideoAnswerWaitMs);
    }

    Media::CVideoManager video;
};

// With no adaptor the session calls return 1, Mute returns false, and nothing may reach the
// engine.
TEST_F(VideoManagerTest, WithoutARemoteEngineThereIsNoVideo)
{
    EXPECT_FALSE(video.IsAvailable());
    EXPECT_FALSE(video.IsEnabled());
    Utils::CMediaSession session = VideoSession(1, 10);
    EXPECT_EQ(video.CreateSession(&session, false), 1);
    EXPECT_EQ(video.MuteSession(&session), 1);
    EXPECT_EQ(video.SendVideoKeyFrame(&session), 1);
    EXPECT_FALSE(video.Mute());
    EXPECT_TRUE(engine.Requests().empty());
}

TEST_F(VideoManagerTest, TheFirstRegisteredEngineIsCurrentUntilItIsRemoved)
{
    // An empty format list is refused and leaves client id 1 free, so the next line can still
    // register it.
    EXPECT_FALSE(video.CreateRemoteAdaptor(Utils::CArray<Msg::CMediaFormat>(), 1, engine.ListenerId()));
    ASSERT_TRUE(video.CreateRemoteAdaptor(VideoFormats(false), 1, engine.ListenerId()));
    Media::IBaseVideoAdaptor* first = video.GetCurrentAdaptor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPortLow(), 6000);
    EXPECT_EQ(first->GetPortHigh(), 6010);
    EXPECT_TRUE(first->GetVideoAutoStart()); // VideoAutoStart defaults to on
    EXPECT_TRUE(video.IsEnabled());
    // A client id registers only once. A second client is accepted, but the current adaptor stays
    // the first one.
    EXPECT_FALSE(video.CreateRemoteAdaptor(VideoFormats(false), 1, engine.ListenerId()));
    ASSERT_TRUE(video.CreateRemoteAdaptor(VideoFormats(false), 2, engine.ListenerId()));
    EXPECT_EQ(video.GetCurrentAdaptor(), first);
    // Client 2 came second and is found as 1, so the result is a position counted from 0 and not
    // the client id.
    EXPECT_EQ(video.FindRemoteAdaptor(2), 1);
    EXPECT_TRUE(video.UpdateRemoteAdaptor(VideoFormats(true), 2));
    EXPECT_FALSE(video.UpdateRemoteAdaptor(VideoFormats(true), 3));

    // Removing the current adaptor does not promote the remaining one. Client 2 still makes video
    // available, yet there is no current adaptor, so CreateSession fails with 1.
    EXPECT_TRUE(video.RemoveRemoteAdaptor(1));
    EXPECT_EQ(video.GetCurrentAdaptor(), nullptr);
    EXPECT_TRUE(video.IsAvailable());
    Utils::CMediaSession session = VideoSession(1, 10);
    EXPECT_EQ(video.CreateSession(&session, false), 1);
    EXPECT_FALSE(video.RemoveRemoteAdaptor(1));
}

TEST_F(VideoManagerTest, VideoIsOffWhileTheParametersSwitchItOff)
{
    Register();
    // SetUp has set EnableVideo to 1, so this shows that the user's switch alone is enough to turn
    // video off. The adaptor stays registered: available remains true while enabled becomes false.
    Set(Config::Param::UserEnableVideo, L"0");
    EXPECT_TRUE(video.IsAvailable());
    EXPECT_FALSE(video.IsEnabled());
    Utils::CMediaSession session = VideoSession(1, 10);
    EXPECT_EQ(video.CreateSession(&session, false), 1);
    EXPECT_TRUE(engine.Requests().empty());
}

// Each row edits a pair of equal sessions, old and new, and names the one reaction expected:
// nothing, a start request or an update request. A row must change just what its name says, since
// any other difference between the two could select another step.
TEST_F(VideoManagerTest, UpdateMediaSessionTakesTheStepTheChangeCallsFor)
{
    Register();
    AnswerSessions();
    using Sessions = std::function<void(Utils::CMediaSession&, Utils::CMediaSession&)>;
    // The fields after the edit are expectations: the value of the changed flag on return, the
    // number of start and update requests the engine sees, and whether the new session's transmit
    // formats are emptied.
    struct Case {
        const char* name;
        Sessions change;
        bool changed;
        size_t starts;
        size_t updates;
        bool farEndCleared;
    } cases[] = {
        {"no video connection in the old session",
         [](auto& previous, auto&) { previous.RemoveConnection(Utils::MEDIA_CONNECTION_VIDEO); }, false, 0, 0, false},
        {"neither established",
         [](auto& previous, auto& next) {
             // Both sides are idle, so no request goes out and the flag is false, but the new
             // session's transmit formats are still cleared. In the next row only the new side is
             // idle, which does count as a change.
             previous.GetVideoConnection()->state.SetIdle(true);
             next.GetVideoConnection()->state.SetIdle(true);
         },
         false, 0, 0, true},
        {"video rejected", [](auto&, auto& next) { next.GetVideoConnection()->state.SetIdle(true); }, true, 0, 0, true},
        {"incoming video offer",
         [](auto& previous, auto&) { previous.GetVideoConnection()->txCapabilities.RemoveAllFormats(); }, true, 1, 0,
         false},
        {"address change",
         [](auto&, auto& next) { next.GetVideoConnection()->remoteAddress = Utils::CHostAddress(L"10.0.0.9", 6100); },
         true, 1, 0, false},
        {"capability change",
         [](auto&, auto& next) {
             Utils::CH263Format h263;
             h263.payloadType = 34;
             next.GetVideoConnection()->txCapabilities.AddFormat(&h263);
         },
         false, 0, 1, false},
        {"bit rate change", [](auto&, auto& next) { next.GetVideoConnection()->bandwidth = 768; }, false, 0, 1, false},
        {"old session without a call id", [](auto& previous, auto&) { previous.callSessionId = -1; }, false, 0, 1,
         false},
        {"nothing changed, no call ids",
         [](auto& previous, auto& next) {
             // Equal ids of -1 are no difference. The row before sets only the old one to -1, and
             // that alone costs one update request.
             previous.callSessionId = -1;
             next.callSessionId = -1;
         },
         false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so a log line found below comes from this row.
        LogCapture log;
        Utils::CMediaSession next = VideoSession(3, 30);
        // The running video session: created and started on the engine;
        // the new negotiation starts as a copy of it.
        ASSERT_EQ(video.CreateSession(&next, false), 0);
        ASSERT_EQ(video.StartSession(&next), 0);
        Utils::CMediaSession previous(next);
        // Drops the requests of the create and start above. Without it the address change row
        // would count two start requests instead of one.
        engine.Clear();
        c.change(previous, next);
        // Starts as the opposite of the expected value, so the check passes only if
        // UpdateMediaSession writes the flag. A row expecting false enters with true.
        bool changed = !c.changed;
        EXPECT_EQ(video.UpdateMediaSession(&previous, &next, changed), 0);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(engine.Of<Msg::CStartMediaSessionRequest>().size(), c.starts);
        EXPECT_EQ(engine.Of<Msg::CUpdateMediaSessionRequest>().size(), c.updates);
        // Checked only where clearing is expected; a row with false here makes no statement about
        // the formats.
        if (c.farEndCleared) {
            EXPECT_EQ(next.GetVideoConnection()->txCapabilities.GetFormatCount(), 0u);
        }
        // Holds for the row that removes only the old id; with both ids at -1 the log is not
        // checked.
        if (previous.callSessionId == -1 && next.callSessionId != -1) {
            EXPECT_TRUE(log.Contains("Updating Active Session with Valid Id (Old Session Id: -1)"));
        }
        // Frees the adaptor for the next case.
        Utils::CMediaSession end = VideoSession(3, 30);
        // Ends through a fresh session with the same ids, 3 and 30, because the row may have set
        // the connection in next to idle.
        video.EndSession(&end, false, 0);
    }
}

TEST_F(VideoManagerTest, CamerasAreAskedOfTheAdaptorWithAutoAsTheFallback)
{
    LogCapture log;
    Utils::CArray<Utils::CStringW> devices;
    EXPECT_FALSE(video.GetDevices(devices, Media::CVideoManager::DEVICE_KIND_CAMERA)); // no adaptor
    Register();
    // A kind that is no camera and an empty camera list both return false; the log texts tell the
    // two apart.
    EXPECT_FALSE(video.GetDevices(devices, 2));
    EXPECT_TRUE(log.Contains("CVideoManager::GetDevices():  Unable to List Capture Devices!"));
    // The remote engine lists no camera here.
    EXPECT_FALSE(video.GetDevices(devices, Media::CVideoManager::DEVICE_KIND_CAMERA));
    EXPECT_TRUE(log.Contains("CVideoManager::GetDevices():  No Available Capture Devices!"));

    // The unknown name leads to the fallback first. With no camera to fall back to, that fails as
    // well, so both lines are logged and the last one still names the requested device.
    EXPECT_FALSE(video.SelectDevice(L"Front camera", Media::CVideoManager::DEVICE_KIND_CAMERA));
    EXPECT_TRUE(log.Contains("Selected Device Not Available - Falling Back to Selecting Best Alternative!"));
    EXPECT_TRUE(log.Contains("CVideoManager::SelectDevice(): Failed to Select Device Front camera!"));
    // The old text proves that the call empties the name. Having no selected camera still counts
    // as success; only the unknown kind below returns false.
    Utils::CStringW name = L"stale";
    EXPECT_TRUE(video.GetCurrentDevice(name, Media::CVideoManager::DEVICE_KIND_CAMERA));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(video.GetCurrentDevice(name, 0));
}

TEST_F(VideoManagerTest, MuteAndTheAdaptorsReportsBecomeEvents)
{
    Register();
    AnswerSessions();
    Utils::CMediaSession session = VideoSession(4, 40);
    ASSERT_EQ(video.CreateSession(&session, false), 0);
    ASSERT_EQ(video.StartSession(&session), 0);
    // Removes what create and start put on the bus, so the counts below cover only the calls that
    // follow.
    bus.Clear();
    EXPECT_EQ(video.MuteSession(&session), 0);
    EXPECT_EQ(video.UnMuteSession(&session), 0);
    EXPECT_EQ(video.RemoteMuteIndication(&session), 0);
    EXPECT_TRUE(video.Mute()); // the adaptor reports it back
    video.OnRemoteResolutionChanged(640, 480);

    // The events come in call order: session mute, session unmute, then the mute of the whole
    // adaptor. The remote mute has an event type of its own and is not among the three.
    const auto mutes = bus.Of<Msg::CMuteStateEvent>();
    ASSERT_EQ(mutes.size(), 3u);
    // VideoSession(4, 40) shows up here as session 4 and connection 40. The third event belongs to
    // no single connection and carries -1.
    EXPECT_EQ(mutes[0]->connectionId, 40);
    EXPECT_EQ(mutes[0]->sessionId, 4);
    EXPECT_TRUE(mutes[0]->videoMuted.Get());
    EXPECT_FALSE(mutes[1]->videoMuted.Get());
    EXPECT_EQ(mutes[2]->connectionId, -1);
    EXPECT_TRUE(mutes[2]->videoMuted.Get());
    const auto remoteMutes = bus.Of<Msg::CSessionRemoteMuteEvent>();
    ASSERT_EQ(remoteMutes.size(), 1u);
    EXPECT_TRUE(remoteMutes[0]->videoMuted.Get());
    const auto resolutions = bus.Of<Msg::CVideoResolutionChangeEvent>();
    ASSERT_EQ(resolutions.size(), 1u);
    EXPECT_TRUE(resolutions[0]->isRemote);
    EXPECT_EQ(resolutions[0]->width, 640);
}

TEST_F(VideoManagerTest, StartingAVideoSessionReportsItsActivityAndAsksForAKeyFrame)
{
    Register();
    AnswerSessions();
    Utils::CMediaSession session = VideoSession(5, 50);
    ASSERT_EQ(video.CreateSession(&session, false), 0);
    ASSERT_EQ(video.StartSession(&session), 0);
    EXPECT_TRUE(session.GetVideoConnection()->engineResourcesActive);
    // The bus is not cleared in this test, so the one event found is all that create and start
    // reported together.
    const auto activity = bus.Of<Msg::CSessionMediaVideoActivityEvent>();
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_TRUE(activity[0]->videoActive);
    EXPECT_FALSE(activity[0]->videoLocalMuted.Get());
    EXPECT_EQ(bus.Of<Msg::CRequestSendVideoKeyFrameRequest>().size(), 1u);
    // Waits until all three requests are in, so the count of key frame requests does not depend on
    // timing.
    ASSERT_TRUE(engine.WaitForRequests(3)); // create, start, key frame
    EXPECT_EQ(engine.Of<Msg::CSendVideoKeyFrameRequest>().size(), 1u);

    EXPECT_EQ(video.EndSession(&session, false, 0), 0);
    // The list still holds the event from the start, so the end is the second entry. Its local
    // mute is not set at all, unlike the start, which reports an explicit false.
    const auto ended = bus.Of<Msg::CSessionMediaVideoActivityEvent>();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_FALSE(ended[1]->videoActive);
    EXPECT_FALSE(ended[1]->videoLocalMuted.IsSet());
}

// Runs without the fixture, so neither a remote engine nor the video parameter is set up. The
// manager exists between InitializeMedia and TerminateMedia, with video not enabled, and the
// getter returns null afterwards.
TEST(VideoManagerOfTheMediaManagerTest, InitializeCreatesTheVideoManager)
{
    Media::CMediaManager media;
    ASSERT_EQ(media.InitializeMedia(Media::CMediaManager::MEDIA_KIND_VIDEO, nullptr), 0);
    ASSERT_NE(media.GetVideoManager(), nullptr);
    EXPECT_FALSE(media.GetVideoManager()->IsVideoEnabled());
    EXPECT_EQ(media.TerminateMedia(Media::CMediaManager::MEDIA_KIND_VIDEO), 0);
    EXPECT_EQ(media.GetVideoManager(), nullptr);
}

} // namespace videomanagertest
