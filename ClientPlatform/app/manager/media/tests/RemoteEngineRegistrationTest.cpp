// A remote engine registers its audio and video formats with the media
// manager over the bus: it gets a remote audio and a remote video adaptor,
// the media manager's sessions reach it, and its disconnection removes both.
#include "manager/media/MediaManager.h"
#include "manager/media/RemoteAudioAdaptor.h"
#include "manager/media/tests/VideoFixture.h"
#include "message/SettingsMessages.h"
#include "message/SignalLineEvents.h"

namespace remoteregistrationtest {

constexpr unsigned kRegisteringClient = 9;

class RemoteEngineRegistrationTest : public videotest::VideoTest {
protected:
    void TearDown() override
    {
        media.Terminate();
        VideoTest::TearDown();
    }
    // Sends the message to the media manager's listener as the engine.
    void SendAsEngine(Msg::CBaseMessage& message)
    {
        message.senderId = engine.ListenerId();
        message.clientId = kRegisteringClient;
        GetMessageManager()->SendMessage(&message, media.GetListenerId());
    }

    Media::CMediaManager media;
};

TEST_F(RemoteEngineRegistrationTest, ARegisteredEngineGetsAudioAndVideoAdaptorsUntilItDisconnects)
{
    Set(Config::Param::EnableVideo, L"1");
    ASSERT_EQ(media.Initialize(nullptr, nullptr), 0);
    Media::CAudioManager& audio = *media.GetAudioManager();
    Media::CVideoManager& video = *media.GetVideoManager();
    EXPECT_FALSE(audio.IsEnabled());

    Msg::CRegisterMediaCapabilitiesRequest registration;
    Msg::CMediaFormat pcmu;
    pcmu.payloadType = 0;
    pcmu.codec = 0;
    pcmu.audioFormat.SetPresent();
    registration.mediaFormats.Add(pcmu);
    const Utils::CArray<Msg::CMediaFormat> videoFormats = VideoFormats(false);
    registration.mediaFormats.Add(*videoFormats.GetAt(0));
    SendAsEngine(registration);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return audio.IsEnabled() && video.IsEnabled(); }));
    EXPECT_EQ(audio.FindRemoteAdaptor(kRegisteringClient), 0);
    EXPECT_EQ(video.FindRemoteAdaptor(kRegisteringClient), 0);

    // A call's audio goes to the engine, named with its client id.
    engine.Answer<Msg::CCreateMediaSessionResponse>(Msg::eMSG_CREATE_MEDIA_SESSION_REQUEST);
    Utils::CMediaSession session(Utils::MEDIA_SELECT_AUDIO);
    session.callSessionId = 70;
    EXPECT_EQ(media.CreateSession(&session, false, Media::MEDIA_FLAG_AUDIO), 0);
    const auto creates = engine.Of<Msg::CCreateMediaSessionRequest>();
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0]->clientId, kRegisteringClient);
    EXPECT_EQ(creates[0]->connectionId, 70);

    Msg::CClientDisconnectedEvent disconnected;
    disconnected.disconnectedClientId = static_cast<int32_t>(kRegisteringClient);
    SendAsEngine(disconnected);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !audio.IsEnabled() && !video.IsAvailable(); }));
}

// With a video engine registered, the media manager routes the video bit
// of a call's operations to the video manager: a video session is created
// and started at the engine, `Stop` ends it (resources kept) only when the
// mask is video alone, and the engine's shared-control line going removes
// its video adaptor.
TEST_F(RemoteEngineRegistrationTest, VideoOperationsReachTheVideoEngineUntilItsDeskPhoneLineGoes)
{
    Set(Config::Param::EnableVideo, L"1");
    ASSERT_EQ(media.Initialize(nullptr, nullptr), 0);
    Media::CVideoManager& video = *media.GetVideoManager();
    Msg::CRegisterMediaCapabilitiesRequest registration;
    const Utils::CArray<Msg::CMediaFormat> videoFormats = VideoFormats(false);
    registration.mediaFormats.Add(*videoFormats.GetAt(0));
    SendAsEngine(registration);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return video.IsEnabled(); }));
    AnswerSessions();

    Utils::CMediaSession session = VideoSession(-1, 71);
    EXPECT_EQ(media.CreateSession(&session, false, Media::MEDIA_FLAG_VIDEO), 0);
    EXPECT_EQ(media.StartSession(&session, Media::MEDIA_FLAG_VIDEO), 0);
    EXPECT_EQ(engine.Of<Msg::CCreateMediaSessionRequest>().size(), 1u);
    EXPECT_EQ(engine.Of<Msg::CStartMediaSessionRequest>().size(), 1u);

    for (const int32_t mask : {Media::MEDIA_FLAG_AUDIO, Media::MEDIA_FLAG_BOTH})
        EXPECT_FALSE(media.Stop(&session, mask)) << mask;
    EXPECT_TRUE(engine.Of<Msg::CStopMediaSessionRequest>().empty());
    engine.Answer<Msg::CStopMediaSessionResponse>(Msg::eMSG_STOP_MEDIA_SESSION_REQUEST);
    EXPECT_TRUE(media.Stop(&session, Media::MEDIA_FLAG_VIDEO));
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return engine.Of<Msg::CStopMediaSessionRequest>().size() == 1; }));
    EXPECT_TRUE(engine.Of<Msg::CTerminateMediaSessionRequest>().empty());

    Msg::CSignalSCRemoteDisconnectEvent gone;
    SendAsEngine(gone);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !video.IsAvailable(); }));
}

} // namespace remoteregistrationtest
