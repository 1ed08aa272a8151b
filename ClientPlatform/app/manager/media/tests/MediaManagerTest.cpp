// The media manager over the real audio manager and the kit's fake adaptor:
// mask routing, VoIP resource ids, the reorder and alert timers, the tone,
// alert, play-media, mute and capability requests (their video side over a
// video engine registered with the video manager), and the capability
// events.
#include "manager/media/MediaManager.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "media/MediaSession.h"
#include "media/VideoFormat.h"
#include "message/CallSessionMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/SettingsMessages.h"
#include "testing/FakeAudioAdaptor.h"
#include "testing/TestConfiguration.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Media::CMediaManager;
using Strings = std::vector<std::string>;

// The kit's fake adaptor giving every play a new id, with the last id
// stopped readable from another thread (the timers stop on the listener's).
class CPlayingAdaptor : public TestMedia::FakeAudioAdaptor {
public:
    // The comma operator runs the base call for its recording, drops its result and returns the
    // new id.
    uint32_t PlayTone(const Utils::CStringW& file, bool continuous) override
    {
        return FakeAudioAdaptor::PlayTone(file, continuous), Next();
    }
    uint32_t PlayTone(int tone, bool continuous) override
    {
        return FakeAudioAdaptor::PlayTone(tone, continuous), Next();
    }
    uint32_t PlayAlertAdvanced(int alert, bool continuous, int index, int device) override
    {
        return FakeAudioAdaptor::PlayAlertAdvanced(alert, continuous, index, device), Next();
    }
    int PlayFeedbackTone(int tone, int value, int repeat) override
    {
        return FakeAudioAdaptor::PlayFeedbackTone(tone, value, repeat), static_cast<int>(Next());
    }
    int PlayMessageWaitingTone(int tone, int value) override
    {
        return FakeAudioAdaptor::PlayMessageWaitingTone(tone, value), static_cast<int>(Next());
    }
    int StopPlay(uint32_t id, bool retain) override
    {
        const int result = FakeAudioAdaptor::StopPlay(id, retain);
        // Written after the base has recorded the call. A thread that polls this value and sees
        // the id can therefore rely on the StopPlay entry being in the list already.
        lastStopped = id;
        return result;
    }

    // 0 can't be mistaken for a play, as the ids given out begin at 101.
    std::atomic<uint32_t> lastStopped{0};

private:
    // Counts before returning: the first play of a test gets 101, the next 102. Distinct ids let
    // the timer tests tell which of two plays was stopped.
    uint32_t Next() { return ++m_lastPlayId; }
    uint32_t m_lastPlayId = 100;
};

// Joins a manager on the playing adaptor with a listener that records bus messages. Requests are
// normally handed to the manager directly, so their effects can be checked as soon as the call
// returns.
class MediaManagerTest : public ::testing::Test {
protected:
    // The configuration is one object for the whole process, so its parameter table is loaded once
    // before the first test. What a test changes there has to be put back in TearDown.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance()));
    }

    void SetUp() override
    {
        m_bus.SetCategories(
            bustest::Categories({Msg::MSG_CATEGORY_CALL, Msg::MSG_CATEGORY_AUDIO, Msg::MSG_CATEGORY_MEDIA_SESSION}));
        // Listening starts before the manager is initialized, so nothing it sends to these
        // categories during a test is missed.
        GetMessageManager()->AddMessageListener(&m_bus);
        // Kept for TearDown, because the desk phone test changes the login mode in the shared
        // configuration.
        m_loginMode = Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1);
        const Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
        const Utils::CAudioFormat pcma(8, 2, 8000, 2, 160, 1);
        // The adaptor needs formats before the manager asks for them; the capability test relies
        // on the audio list not being empty.
        m_adaptor.Capabilities().AddFormat(&pcmu);
        m_adaptor.Capabilities().AddFormat(&pcma);
        ASSERT_EQ(0, m_manager.Initialize(&m_adaptor, nullptr));
        // Initialize makes calls of its own to push the settings. They are dropped so that tests
        // can compare the complete call list with what they caused.
        m_adaptor.calls.clear();
    }
    void TearDown() override
    {
        // The manager stops first, while the adaptor and the listener it works with still exist.
        m_manager.Terminate();
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::LoginMode, m_loginMode);
        // Restored only where a test switched video on, so other tests leave the parameter
        // untouched.
        if (m_videoSwitchedOn)
            Config::CConfigurationManager::GetInstance()->RestoreDefaultParameterValue(Config::Param::EnableVideo);
    }

    // Hands the request to the manager as the test listener's and gives the
    // messages the manager sent back or posted meanwhile.
    std::vector<Msg::MessagePtr> Handle(Msg::CBaseRequest& request)
    {
        // The sender id names the recording listener as the receiver of the answer; that is how
        // the response gets into the returned list.
        request.senderId = m_bus.GetListenerId();
        request.requestId = ++m_requestId;
        // Cleared just before the call, so the result holds no messages of an earlier request.
        m_bus.Clear();
        m_manager.OnMessageReceived(&request);
        return m_bus.Messages();
    }

    // The first message of the class the manager sent, or null.
    template <class T>
    static std::shared_ptr<T> Find(const std::vector<Msg::MessagePtr>& messages)
    {
        // Goes through the messages in order of arrival and matches by dynamic type, so events
        // mixed in with the response are passed over.
        for (const Msg::MessagePtr& message : messages)
            if (auto typed = std::dynamic_pointer_cast<T>(message))
                return typed;
        return nullptr;
    }

    // Sends the request and picks out the response of the wanted class, checking that it carries
    // the request's id. A missing response comes back as null without a failure, so the caller
    // must test for it.
    template <class Response>
    std::shared_ptr<Response> Ask(Msg::CBaseRequest& request)
    {
        auto response = Find<Response>(Handle(request));
        if (response) {
            EXPECT_EQ(request.requestId, response->requestId);
        }
        return response;
    }

    // A video engine of client kVideoClient registered with the video
    // manager, offering H.261, with video switched on.
    static constexpr int32_t kVideoClient = 12;
    static Utils::CArray<Msg::CMediaFormat> H261Formats()
    {
        Utils::CArray<Msg::CMediaFormat> formats;
        Msg::CMediaFormat h261;
        h261.payloadType = 31;
        h261.codec = 26;
        // The presence of this part is what marks a format as video, even with no details filled
        // in.
        h261.videoFormat.SetPresent();
        formats.Add(h261);
        return formats;
    }
    void RegisterVideoEngine()
    {
        // Set before the parameter is changed, so TearDown restores it even if a later step here
        // fails.
        m_videoSwitchedOn = true;
        ASSERT_EQ(0, Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::EnableVideo, 1));
        ASSERT_TRUE(m_manager.GetVideoManager()->CreateRemoteAdaptor(H261Formats(), kVideoClient,
                                                                     static_cast<int32_t>(m_bus.GetListenerId())));
        ASSERT_TRUE(m_manager.GetVideoManager()->IsEnabled());
    }

    // Delivers the timer message by hand, so the alert tests need not wait for a real timer and
    // the stop happens on the test's own thread.
    void FireTimer(int timerId)
    {
        Msg::CTimerMessage timer;
        timer.Init(timerId, m_manager.GetListenerId(), 100, L"test", -2);
        m_manager.OnMessageReceived(&timer);
    }

    // Declared ahead of the manager, which keeps using it by address: members are destroyed in
    // reverse order, so the manager goes first.
    CPlayingAdaptor m_adaptor;
    CMediaManager m_manager;
    bustest::CRecordingListener m_bus;
    unsigned m_requestId = 0;
    int32_t m_loginMode = 1;
    bool m_videoSwitchedOn = false;
};

// Ids count up from 1 in a new manager and are taken before the outcome is known, so the failed
// video and combined calls use up 2 and 3.
TEST_F(MediaManagerTest, EveryCreateSessionTakesAVoipResourceIdWhateverTheMask)
{
    Utils::CMediaSession first(1);
    Utils::CMediaSession video(2);
    Utils::CMediaSession third(1);
    EXPECT_EQ(0, m_manager.CreateSession(&first, false, Media::MEDIA_FLAG_AUDIO));
    // The video manager has no engine: its half fails, and with it the call.
    EXPECT_EQ(1, m_manager.CreateSession(&video, false, Media::MEDIA_FLAG_VIDEO));
    EXPECT_EQ(1, m_manager.CreateSession(&third, true, Media::MEDIA_FLAG_BOTH));
    EXPECT_EQ(1, first.mediaSessionId);
    EXPECT_EQ(2, video.mediaSessionId);
    EXPECT_EQ(3, third.mediaSessionId);
    // The two adaptor calls belong to the first and third session: with both sides selected the
    // audio half is created even though the video half fails.
    EXPECT_EQ(2u, m_adaptor.CallsOf("CreateSession").size());
    EXPECT_EQ(1, m_manager.CreateSession(nullptr, false, Media::MEDIA_FLAG_AUDIO));
}

TEST_F(MediaManagerTest, VideoFormatSelectionKeepsTheFarEndsFormatsTheEngineReceives)
{
    Utils::CMediaSession session(Utils::MEDIA_SELECT_VIDEO);
    Utils::CBaseMediaConnection& video = *session.GetVideoConnection();
    Utils::CH263Format h263;
    Utils::CH261Format h261;
    h261.qcifMPI = 1;
    // The selection edits the transmit formats in place, so the far end's offer has to be refilled
    // before another try.
    auto offer = [&] {
        video.txCapabilities.RemoveAllFormats();
        video.txCapabilities.AddFormat(&h263);
        video.txCapabilities.AddFormat(&h261);
    };
    offer();
    EXPECT_EQ(1, m_manager.SelectVideoFormats(&session)) << "no video engine";

    RegisterVideoEngine();
    // This fills the session's receive formats from the engine. They are the side the far end's
    // offer is compared with, so the step must come before the selection.
    ASSERT_EQ(0, m_manager.GetMediaCapabilities(&session, 0, Media::MEDIA_FLAG_VIDEO));
    ASSERT_GT(video.rxCapabilities.GetFormatCount(), 0u);
    offer();
    EXPECT_EQ(0, m_manager.SelectVideoFormats(&session));
    ASSERT_EQ(1u, video.txCapabilities.GetFormatCount()) << "the engine receives H.261 only";
    // H.263 came first in the offer and is dropped all the same: what the engine can receive
    // decides, not the order.
    EXPECT_EQ(Utils::ENGINE_CODEC_H261, video.txCapabilities.GetFormatAt(0)->codecId);

    video.txCapabilities.RemoveAllFormats();
    video.txCapabilities.AddFormat(&h263);
    // With H.263 alone on offer and H.261 alone received, nothing is left to keep, and that counts
    // as a failure.
    EXPECT_EQ(1, m_manager.SelectVideoFormats(&session)) << "nothing in common";
}

TEST_F(MediaManagerTest, EndSessionClearsTheResourceIdOnlyForAudioWithoutRetaining)
{
    struct Case {
        int32_t mask;
        bool retain;
        int32_t result;
        int32_t idAfter;
        // How often the audio adaptor is asked to end the session: not at all when video alone is
        // selected.
        size_t adaptorEnds;
    };
    // Retaining still ends the session at the adaptor but keeps id 7 for later use. Ending video
    // succeeds even without an engine, unlike creating it, so both sides together give 0.
    const Case cases[] = {
        {Media::MEDIA_FLAG_AUDIO, false, 0, -1, 1},
        {Media::MEDIA_FLAG_AUDIO, true, 0, 7, 1},
        // The video manager (without an engine) answers for video alone.
        {Media::MEDIA_FLAG_VIDEO, false, 0, 7, 0},
        {Media::MEDIA_FLAG_BOTH, false, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " retain " << c.retain);
        m_adaptor.calls.clear();
        Utils::CMediaSession session(3);
        // The id is set by hand instead of by CreateSession, so a 7 found afterwards means it was
        // left alone and -1 that it was cleared.
        session.mediaSessionId = 7;
        EXPECT_EQ(c.result, m_manager.EndSession(&session, c.retain, 0, c.mask));
        EXPECT_EQ(c.idAfter, session.mediaSessionId);
        EXPECT_EQ(c.adaptorEnds, m_adaptor.CallsOf("EndSession").size());
    }
}

TEST_F(MediaManagerTest, SessionMuteGoesToEachSelectedSideAndPassesItsFailureOn)
{
    Utils::CMediaSession session(3);
    session.mediaSessionId = 4;
    // The video manager has no engine: its half fails.
    EXPECT_EQ(1, m_manager.MuteSession(&session, Media::MEDIA_FLAG_VIDEO));
    // The audio half is still carried out when the video half fails: the adaptor's list below
    // holds its MuteSession 4, while the combined result is 1.
    EXPECT_EQ(1, m_manager.MuteSession(&session, Media::MEDIA_FLAG_BOTH));
    // The fake uses this one result for muting and unmuting a session alike.
    m_adaptor.muteResult = 1;
    EXPECT_EQ(1, m_manager.UnMuteSession(&session, Media::MEDIA_FLAG_AUDIO));
    EXPECT_EQ((Strings{"MuteSession 4", "UnMuteSession 4"}), m_adaptor.calls);
}

TEST_F(MediaManagerTest, MutingAllAudioIsAnnouncedUnlessTheFarEndHoldsTheCall)
{
    // Counts just the events that announce muted audio; those with the flag false add nothing.
    const auto mutedEvents = [&] {
        size_t count = 0;
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (auto event = std::dynamic_pointer_cast<Msg::CMuteStateEvent>(message))
                count += event->audioMuted.Get() ? 1 : 0;
        return count;
    };
    m_bus.Clear();
    EXPECT_TRUE(m_manager.Mute(Media::MEDIA_FLAG_AUDIO));
    EXPECT_EQ(1u, mutedEvents());

    // The far end's hold silences the announcement, not the mute: the adaptor is still called, as
    // the last check shows.
    m_manager.SetFarEndHoldMute(true);
    EXPECT_TRUE(m_manager.IsMutedEventSuppressed());
    m_bus.Clear();
    EXPECT_TRUE(m_manager.Mute(Media::MEDIA_FLAG_AUDIO));
    EXPECT_EQ(0u, mutedEvents());
    EXPECT_EQ(1, m_manager.Mute(9, Media::MEDIA_FLAG_AUDIO)); // one session: no event of its own
    EXPECT_EQ(0u, mutedEvents());
    EXPECT_EQ((Strings{"Mute", "Mute", "Mute 9"}), m_adaptor.calls);
}

TEST_F(MediaManagerTest, MaskThreeNeitherPlaysNorStops)
{
    struct Case {
        const char* what;
        // Takes the mask as its argument, so the same operation can be run with both sides and
        // then with audio alone.
        std::function<int32_t(int32_t mask)> call;
        // The plays give 0, meaning no play id, while the stop gives 1.
        int32_t resultBoth;
        const char* audioCall;
    };
    const Case cases[] = {
        {"tone", [&](int32_t mask) { return m_manager.PlayTone(5, 1, mask); }, 0, "PlayTone 5 1"},
        {"alert", [&](int32_t mask) { return m_manager.PlayAlert(2, false, mask); }, 0, "PlayAlertAdvanced 2 0 9 4"},
        {"stop", [&](int32_t mask) { return m_manager.StopPlay(5, mask, 0); }, 1, "StopPlay 5 0"},
    };
    // Both sides selected means no action here, in contrast to muting a session, where the same
    // mask reaches audio and video. A caller who wants sound must pass the audio flag by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_adaptor.calls.clear();
        EXPECT_EQ(c.resultBoth, c.call(Media::MEDIA_FLAG_BOTH));
        EXPECT_TRUE(m_adaptor.calls.empty());
        c.call(Media::MEDIA_FLAG_AUDIO);
        EXPECT_EQ(Strings{c.audioCall}, m_adaptor.calls);
    }
}

TEST_F(MediaManagerTest, AlertTimerStopsOnlyTheNewestContinuousAlert)
{
    // The plays get ids 101 and 102, and the manager keeps the newer one for the timer.
    const int32_t first = m_manager.PlayAlert(0, true, Media::MEDIA_FLAG_AUDIO);
    const int32_t second = m_manager.PlayAlert(0, true, Media::MEDIA_FLAG_AUDIO);
    ASSERT_GT(first, 0);
    ASSERT_NE(first, second);
    // Stopping the older alert must not make the manager forget the newer one, so the timer below
    // still stops 102.
    m_manager.StopPlay(first, Media::MEDIA_FLAG_AUDIO, 0);
    m_adaptor.calls.clear();
    FireTimer(CMediaManager::ALERT_TIMER);
    EXPECT_EQ(Strings{"StopPlay " + std::to_string(second) + " 0"}, m_adaptor.calls);

    // Stopped already, or stopped by the caller, or played once: the timer
    // has nothing to stop.
    m_adaptor.calls.clear();
    FireTimer(CMediaManager::ALERT_TIMER);
    const int32_t third = m_manager.PlayAlert(0, true, Media::MEDIA_FLAG_AUDIO);
    // The caller's own stop clears the remembered id, so the timer that follows must not stop the
    // alert again.
    m_manager.StopPlay(third, Media::MEDIA_FLAG_AUDIO, 0);
    FireTimer(CMediaManager::ALERT_TIMER);
    m_manager.PlayAlert(0, false, Media::MEDIA_FLAG_AUDIO);
    FireTimer(CMediaManager::ALERT_TIMER);
    // The single entry is the caller's stop of the third alert; none of the three timers added
    // one.
    EXPECT_EQ(1u, m_adaptor.CallsOf("StopPlay").size());
}

TEST_F(MediaManagerTest, ReorderTimerStopsTheNewestReorderTone)
{
    // Unlike the alert test, this one lets the manager's real timer run out.
    Msg::CPlayToneRequest request;
    request.tone = L"Reorder";
    request.audio = true;
    auto first = Ask<Msg::CPlayToneResponse>(request);
    auto second = Ask<Msg::CPlayToneResponse>(request);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->audioToneId.IsSet() && second->audioToneId.IsSet());
    const auto newest = static_cast<uint32_t>(second->audioToneId.Get());
    // The stop comes on another thread, so the test polls the atomic id with a time limit. The
    // call list is read only after the id has been seen.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_adaptor.lastStopped == newest; }));
    // Two tones were played, yet there is one stop, for the second id, 102. The timer of the first
    // tone must not cut the newer one short.
    EXPECT_EQ(Strings{"StopPlay " + std::to_string(newest) + " 0"}, m_adaptor.CallsOf("StopPlay"));
}

TEST_F(MediaManagerTest, ToneRequestsPlayTheirTone)
{
    struct Case {
        const wchar_t* tone;
        int32_t repeat;
        const char* call; // none: nothing plays
    };
    // Names are matched exactly, including case: "Reorder" plays while "reorder" and the empty
    // name give reason 1 and no id. The request's repeat count reaches the feedback tones, as the
    // 3 of PushAlert shows.
    const Case cases[] = {
        {L"buttonClickEffect", 1, "PlayFeedbackTone 7 0 1"},
        {L"errorBeep", 1, "PlayFeedbackTone 8 0 1"},
        {L"IMTone", 1, "PlayFeedbackTone 12 0 1"},
        {L"PushAlert", 3, "PlayFeedbackTone 14 0 3"},
        {L"Reorder", 1, "PlayTone 0 0"},
        {L"AgentMsgWaiting", 1, "PlayMessageWaitingTone 9 0"},
        {L"NoAgentMsgWaiting", 1, "PlayMessageWaitingTone 10 0"},
        {L"agentAttention", 1, "PlayFeedbackTone 11 0 1"},
        {L"reorder", 1, nullptr},
        {L"", 1, nullptr},
    };
    for (const Case& c : cases) {
        // The position in the table names the case; this works because the loop takes its elements
        // by reference.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        m_adaptor.calls.clear();
        Msg::CPlayToneRequest request;
        request.tone = c.tone;
        request.audio = true;
        request.repeat = c.repeat;
        auto response = Ask<Msg::CPlayToneResponse>(request);
        ASSERT_TRUE(response);
        ASSERT_TRUE(response->reasonAudio.IsSet());
        EXPECT_EQ(c.call ? 0 : 1, response->reasonAudio.Get());
        // A tone id is given just when something was played, so its absence goes with reason 1.
        EXPECT_EQ(c.call != nullptr, response->audioToneId.IsSet());
        EXPECT_EQ(c.call ? Strings{c.call} : Strings{}, m_adaptor.calls);
    }

    // Without the audio flag the request is still answered, but with no reason, since no side was
    // asked to act.
    Msg::CPlayToneRequest notAudio;
    notAudio.tone = L"errorBeep";
    auto empty = Ask<Msg::CPlayToneResponse>(notAudio);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->reasonAudio.IsSet());
    EXPECT_TRUE(m_adaptor.calls.empty());
}

TEST_F(MediaManagerTest, AlertRequestsPlayTheirAlert)
{
    struct Case {
        const wchar_t* alertId;
        int32_t value;
        bool continuous;
        const char* call; // none: nothing plays
        // Not the same as having played something: pickup value 10 plays nothing in either form
        // and gives 1 when continuous but 0 when not.
        int32_t reason;
        // Set in the continuous pickup cases alone; the other alerts leave the id out even when
        // they succeed.
        bool alertIdSet;
    };
    // For PlayCallPickupAlerting a value such as 3 is passed on as the ring of alert 0, while 8
    // and 9 select alerts 1 and 5 with ring 0. For the stop requests the same field holds the play
    // id, so 7 becomes "StopPlay 7 0". An unknown name gives reason 5.
    const Case cases[] = {
        {L"PlayPersonalizedRinging", 3, true, "PlayAlertAdvanced 0 0 3 4", 0, false},
        {L"ringerVolume", 2, false, "PlayAlertAdvanced 0 0 9 4", 0, false},
        {L"PlayRingPingAlert", 5, false, "PlayAlertAdvanced 4 0 5 4", 0, false},
        {L"PlayCallPickupAlerting", 3, true, "PlayAlertAdvanced 0 1 3 4", 0, true},
        {L"PlayCallPickupAlerting", 8, true, "PlayAlertAdvanced 1 1 0 4", 0, true},
        {L"PlayCallPickupAlerting", 9, false, "PlayAlertAdvanced 5 0 0 4", 0, false},
        {L"PlayCallPickupAlerting", 10, true, nullptr, 1, true},
        {L"PlayCallPickupAlerting", 10, false, nullptr, 0, false},
        {L"xPlayTBCallPickupAlerting-icom", 4, true, "PlayAlertAdvanced 5 1 0 4", 0, true},
        {L"PlayTBCallPickupAlerting", 6, true, "PlayAlertAdvanced 0 1 6 4", 0, true},
        {L"StopCallPickupAlerting", 7, false, "StopPlay 7 0", 0, false},
        {L"StopTBCallPickupAlerting", 7, false, "StopPlay 7 0", 0, false},
        {L"PlayRingerAlert", 1, true, nullptr, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        m_adaptor.calls.clear();
        Msg::CPlayAlertRequest request;
        request.alertId = c.alertId;
        request.alertValue = c.value;
        // Not every alert honours this: PlayPersonalizedRinging asks for continuous play and the
        // adaptor still gets 0.
        request.continuous = c.continuous;
        request.audio = true;
        auto response = Ask<Msg::CPlayAlertResponse>(request);
        ASSERT_TRUE(response);
        ASSERT_TRUE(response->reasonAudio.IsSet());
        EXPECT_EQ(c.reason, response->reasonAudio.Get());
        EXPECT_EQ(c.alertIdSet, response->audioAlertId.IsSet());
        EXPECT_EQ(c.call ? Strings{c.call} : Strings{}, m_adaptor.calls);
    }
}

TEST_F(MediaManagerTest, PlayMediaPlaysTheFeedbackToneOfItsToneType)
{
    struct Case {
        etTONE_TYPE toneType;
        const char* call;
    };
    // These types lead to the same feedback tones as the names IMTone, buttonClickEffect,
    // errorBeep and PushAlert, each played once. Type 5 has no tone and gives reason 1.
    const Case cases[] = {
        {7, "PlayFeedbackTone 12 0 1"},
        {18, "PlayFeedbackTone 7 0 1"},
        {19, "PlayFeedbackTone 8 0 1"},
        {20, "PlayFeedbackTone 14 0 1"},
        {5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toneType);
        m_adaptor.calls.clear();
        Msg::CPlayMediaRequest request;
        // The audio flag is not needed here; the tone type alone decides.
        request.toneType.Set(c.toneType);
        auto response = Ask<Msg::CPlayMediaResponse>(request);
        ASSERT_TRUE(response);
        EXPECT_EQ(c.call ? 0 : 1, response->reasonAudio.Get());
        EXPECT_EQ(c.call != nullptr, response->audioPlaybackId.IsSet());
        EXPECT_EQ(c.call ? Strings{c.call} : Strings{}, m_adaptor.calls);
    }
}

TEST_F(MediaManagerTest, MuteResponsesGiveAReasonOnlyForTheSidesActedOn)
{
    struct Case {
        bool mute;
        bool audio;
        bool video;
        bool adaptorSucceeds; // only an unmute can fail in the fake
        const char* call;
    };
    const Case cases[] = {
        {true, true, false, true, "Mute"},    {true, false, true, true, nullptr},
        {true, false, false, true, nullptr},  {true, true, true, true, "Mute"},
        {false, true, false, true, "Unmute"}, {false, true, false, false, "Unmute"},
        {false, false, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        m_adaptor.calls.clear();
        m_adaptor.unmuteResult = c.adaptorSucceeds;
        // Both requests are filled alike, and the case decides which one is sent.
        Msg::CMuteMediaRequest mute;
        Msg::CUnMuteMediaRequest unmute;
        if (c.audio) {
            mute.audio.Set(true);
            unmute.audio.Set(true);
        }
        if (c.video) {
            mute.video.Set(true);
            unmute.video.Set(true);
        }
        // Set on the mute request alone, so that it can be found again in the mute event checked
        // below.
        mute.SCRemoteMessage.Set(true);
        const std::vector<Msg::MessagePtr> sent = c.mute ? Handle(mute) : Handle(unmute);
        Utils::COptional<int32_t> reasonAudio;
        Utils::COptional<int32_t> reasonVideo;
        // The two responses are different classes with the same pair of reasons, so these are
        // copied out and checked in one place.
        if (auto muted = Find<Msg::CMuteMediaResponse>(sent)) {
            reasonAudio = muted->reasonAudio;
            reasonVideo = muted->reasonVideo;
        } else if (auto unmuted = Find<Msg::CUnMuteMediaResponse>(sent)) {
            reasonAudio = unmuted->reasonAudio;
            reasonVideo = unmuted->reasonVideo;
        } else {
            ADD_FAILURE() << "no response";
        }
        // A reason is present exactly when its side was asked for. A request naming neither side
        // is still answered, with both reasons unset.
        EXPECT_EQ(c.audio, reasonAudio.IsSet());
        if (c.audio) {
            EXPECT_EQ(c.adaptorSucceeds ? 0 : 1, reasonAudio.Get());
        }
        EXPECT_EQ(c.video, reasonVideo.IsSet());
        if (c.video) {
            EXPECT_EQ(1, reasonVideo.Get()); // no video manager
        }
        EXPECT_EQ(c.call ? Strings{c.call} : Strings{}, m_adaptor.calls);
        // Muting audio always announces it, as caused by the shared control.
        std::shared_ptr<Msg::CMuteStateEvent> mutedEvent;
        for (const Msg::MessagePtr& message : sent)
            if (auto event = std::dynamic_pointer_cast<Msg::CMuteStateEvent>(message))
                if (event->audioMuted.Get())
                    mutedEvent = event;
        // A muted event needs both a mute and the audio side: muting video alone or unmuting must
        // not produce one.
        EXPECT_EQ(c.mute && c.audio, mutedEvent != nullptr);
        if (mutedEvent) {
            EXPECT_TRUE(mutedEvent->SCRemoteMessage.Get());
        }
    }
}

TEST_F(MediaManagerTest, DeskPhoneModeLeavesMuteRequestsUnanswered)
{
    m_adaptor.adaptorMuted = true;
    Msg::CGetMuteStateRequest state;
    // Asked first in the normal login mode, to show that silence later comes from the mode and not
    // from the request.
    auto answer = Ask<Msg::CGetMuteStateResponse>(state);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->audioMuted.IsSet() && answer->audioMuted.Get());
    // The video manager exists (no engine): its side is set, not muted.
    EXPECT_TRUE(answer->videoMuted.IsSet() && !answer->videoMuted.Get());

    // Changed while the manager is running: the mode is read when a request is handled, so the
    // next one already follows it.
    ASSERT_EQ(0, Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::LoginMode, 2));
    Msg::CMuteMediaRequest mute;
    mute.audio.Set(true);
    Msg::CUnMuteMediaRequest unmute;
    unmute.audio.Set(true);
    // The whole list has to be empty, which rules out an event as well as a response.
    EXPECT_TRUE(Handle(state).empty());
    EXPECT_TRUE(Handle(mute).empty());
    EXPECT_TRUE(Handle(unmute).empty());
    EXPECT_TRUE(m_adaptor.calls.empty());
}

// Each kind's formats once, in the order the request first names the kind:
// audio from the audio manager, video from the registered video engine.
TEST_F(MediaManagerTest, CapabilitiesAreListedOncePerMediaType)
{
    // Sums up a response as one letter per format, so order and repetition can be compared as
    // plain text.
    auto formatsFor = [&](std::initializer_list<etMEDIA_TYPE> types) {
        Msg::CGetMediaCapabilitiesRequest request;
        for (etMEDIA_TYPE type : types)
            request.mediaType.Add(type);
        auto response = Ask<Msg::CGetMediaCapabilitiesResponse>(request);
        EXPECT_TRUE(response);
        // A missing response counts as status 1, so this check fails instead of reading through a
        // null pointer.
        EXPECT_EQ(0u, response ? response->statusCode : 1u);
        std::string kinds; // "a" an audio format, "v" a video format
        for (unsigned i = 0; response && i < response->mediaFormats.GetCount(); ++i)
            kinds += response->mediaFormats.GetAt(static_cast<int>(i))->videoFormat.IsSet() ? "v" : "a";
        return kinds;
    };
    // The audio list is measured once and reused as the expected value, so the test does not
    // depend on how many formats there are.
    const std::string audio = formatsFor({0});
    EXPECT_EQ(std::string(audio.size(), 'a'), audio);
    EXPECT_FALSE(audio.empty());
    EXPECT_EQ(audio, formatsFor({0, 0}));
    EXPECT_EQ(audio, formatsFor({1, 0, 1})); // no video engine yet
    EXPECT_EQ("", formatsFor({1}));

    RegisterVideoEngine();
    EXPECT_EQ("v", formatsFor({1}));
    // Repeated kinds add nothing. If the audio list were "aa", this order would give "vaa" and the
    // next one "aav".
    EXPECT_EQ("v" + audio, formatsFor({1, 0, 1, 0}));
    // The unknown type 5 is passed over without a failing status and without disturbing the kinds
    // around it.
    EXPECT_EQ(audio + "v", formatsFor({0, 5, 1}));
}

// A client's video formats go to its remote video adaptor: accepted, the
// answer and the request to the sessions name video; refused (no video
// formats, or no adaptor of that client), status 1 and no media; without a
// video manager nothing is accepted and the request succeeds.
TEST_F(MediaManagerTest, SetCapabilitiesUpdateTheClientsVideoAdaptor)
{
    RegisterVideoEngine();
    Msg::CMediaFormat audioFormat;
    audioFormat.audioFormat.SetPresent();
    Msg::CMediaFormat h263;
    h263.payloadType = 34;
    h263.codec = 27;
    h263.videoFormat.SetPresent();
    struct Case {
        const char* name;
        bool withVideoManager;
        unsigned clientId;
        bool withVideoFormats;
        unsigned status;
        bool accepted;
    };
    // The order matters. The first case replaces the engine's H.261 by H.263, the two refused ones
    // must leave that set alone, and the last removes the video manager, so nothing that needs it
    // can follow.
    const Case cases[] = {
        {"video formats of the engine's client", true, kVideoClient, true, 0, true},
        {"no video formats", true, kVideoClient, false, 1, false},
        {"another client", true, kVideoClient + 1, true, 1, false},
        {"no video manager", false, kVideoClient, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withVideoManager) {
            // Takes down the video side alone; the manager goes on answering requests.
            ASSERT_EQ(0, m_manager.TerminateMedia(2));
        }
        Msg::CSetMediaCapabilitiesRequest request;
        request.clientId = c.clientId;
        // Every request carries an audio format, so the case without video formats is not simply
        // an empty list.
        request.mediaFormats.Add(audioFormat);
        if (c.withVideoFormats)
            request.mediaFormats.Add(h263);
        const std::vector<Msg::MessagePtr> sent = Handle(request);
        auto response = Find<Msg::CSetMediaCapabilitiesResponse>(sent);
        ASSERT_TRUE(response);
        EXPECT_EQ(c.status, response->statusCode);
        // The sessions are sent this request even when the formats were refused; its media list is
        // then empty.
        auto change = Find<Msg::CChangeSessionMediaCapabilitiesRequest>(sent);
        ASSERT_TRUE(change);
        EXPECT_EQ(0, change->action);
        // The manager sends it in its own name, not in that of the client whose request it is
        // handling.
        EXPECT_EQ(m_manager.GetListenerId(), change->senderId);
        // The answer and the request must agree: both name video, type 1, when the formats were
        // accepted and nothing otherwise.
        for (const auto* list : {&response->mediaType, &change->mediaType}) {
            ASSERT_EQ(c.accepted ? 1u : 0u, list->GetCount());
            if (c.accepted) {
                EXPECT_EQ(1, *list->GetAt(0));
            }
        }
        if (m_manager.GetVideoManager()) {
            // The engine's set is H.263 alone from the first case on.
            Utils::CMediaCapabilities formats;
            m_manager.GetVideoManager()->GetDefaultMediaCapabilities(formats);
            ASSERT_EQ(1u, formats.GetFormatCount());
            EXPECT_EQ(34, formats.GetFormatAt(0)->payloadType);
        }
    }
}

// The video halves of the mute-state, mute and unmute requests reach the
// registered video engine's adaptor.
TEST_F(MediaManagerTest, MuteRequestsForVideoMuteTheVideoEngine)
{
    RegisterVideoEngine();
    // Reads the state through the manager's own request, so the check covers the way back from the
    // engine too. A missing answer is recorded as a failure and read as not muted.
    const auto videoMuted = [&] {
        Msg::CGetMuteStateRequest state;
        auto answer = Ask<Msg::CGetMuteStateResponse>(state);
        EXPECT_TRUE(answer && answer->videoMuted.IsSet());
        return answer && answer->videoMuted.Get();
    };
    EXPECT_FALSE(videoMuted());
    Msg::CMuteMediaRequest mute;
    mute.video.Set(true);
    auto muted = Ask<Msg::CMuteMediaResponse>(mute);
    ASSERT_TRUE(muted);
    EXPECT_EQ(0, muted->reasonVideo.Get());
    // The audio reason stays unset because the request named video alone.
    EXPECT_FALSE(muted->reasonAudio.IsSet());
    EXPECT_TRUE(videoMuted());

    Msg::CUnMuteMediaRequest unmute;
    unmute.video.Set(true);
    auto unmuted = Ask<Msg::CUnMuteMediaResponse>(unmute);
    ASSERT_TRUE(unmuted);
    EXPECT_EQ(0, unmuted->reasonVideo.Get());
    EXPECT_FALSE(videoMuted());
    EXPECT_TRUE(m_adaptor.calls.empty()) << "audio untouched";
}

TEST_F(MediaManagerTest, CapabilityEventsGoToEachSubscriberOfTheKind)
{
    // Clears the recorded messages, runs the operation and keeps the capability events in their
    // order of arrival, so a result belongs to that one operation.
    auto eventsFor = [&](const std::function<void()>& operation) {
        m_bus.Clear();
        operation();
        std::vector<std::shared_ptr<Msg::CSignalCapabilitiesEvent>> events;
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (auto event = std::dynamic_pointer_cast<Msg::CSignalCapabilitiesEvent>(message))
                events.push_back(event);
        return events;
    };
    Utils::CMediaSession session(3);
    const auto start = [&] { m_manager.StartSession(&session, Media::MEDIA_FLAG_AUDIO); };
    // Without a subscriber a start sends no capability event at all.
    EXPECT_TRUE(eventsFor(start).empty());

    // A client's second subscription replaces its first.
    m_manager.AddSignalingCapsSubscription(7, false, true);
    // The flags stand for audio and then video. After this call client 7 follows audio alone, so
    // the audio start below reaches it and not client 8.
    m_manager.AddSignalingCapsSubscription(7, true, false);
    m_manager.AddSignalingCapsSubscription(8, false, true);
    auto events = eventsFor(start);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(7u, events[0]->clientId);
    // All three lists hold one entry for the one kind that was started; media type 0 is audio.
    for (const auto* list : {&events[0]->rx, &events[0]->tx, &events[0]->farEnd}) {
        ASSERT_EQ(1u, list->GetCount());
        EXPECT_EQ(0, list->GetAt(0)->mediaType);
    }

    Utils::CMediaSession previous(session);
    // An update of both sides reaches both clients, in the order 7 and 8. Client 8 follows video
    // alone, yet its event lists both kinds, audio at position 0 and video at 1.
    events = eventsFor([&] { m_manager.UpdateMediaSession(&previous, &session, Media::MEDIA_FLAG_BOTH); });
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(7u, events[0]->clientId);
    EXPECT_EQ(8u, events[1]->clientId);
    ASSERT_EQ(2u, events[1]->rx.GetCount());
    EXPECT_EQ(1, events[1]->rx.GetAt(1)->mediaType);

    // A failed audio start is reported all the same, to the audio subscriber.
    m_adaptor.sessionResult = 1;
    // With the audio side failing, the call returns 1 and client 8 hears nothing of video.
    events = eventsFor([&] { EXPECT_EQ(1, m_manager.StartSession(&session, Media::MEDIA_FLAG_BOTH)); });
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(7u, events[0]->clientId);
    m_adaptor.sessionResult = 0;

    // Client 7 moves from audio to video, which leaves no audio subscriber, so the same start is
    // silent again.
    m_manager.AddSignalingCapsSubscription(7, false, true);
    EXPECT_TRUE(eventsFor(start).empty());
}

TEST_F(MediaManagerTest, MessagesOnTheBusAreHandledOnItsListener)
{
    // An audio settings change (category 8) goes to the audio manager, which
    // pushes the settings into the adaptor; the tone request after it is
    // answered once both were handled, in order.
    Msg::CConfigurationUpdatedEvent settings;
    settings.configCategory = 10;
    Msg::CPlayToneRequest request;
    request.tone = L"errorBeep";
    request.audio = true;
    m_bus.Clear();
    // Sent over the bus, unlike in the other tests, so the manager handles both messages on its
    // listener's thread. The settings must go first, because the answer to the tone request then
    // proves that they were handled too.
    ASSERT_TRUE(m_bus.SendMessage(&settings));
    ASSERT_TRUE(m_bus.SendRequest(&request));
    std::shared_ptr<Msg::CPlayToneResponse> response;
    // The lambda keeps the response it finds, so it can be used once the wait is over.
    EXPECT_TRUE(
        TestThreads::WaitUntil([&] { return (response = Find<Msg::CPlayToneResponse>(m_bus.Messages())) != nullptr; }));
    ASSERT_TRUE(response);
    EXPECT_EQ(0, response->reasonAudio.Get());
    EXPECT_TRUE(m_adaptor.Called("SetAgentTone"));
    EXPECT_EQ(Strings{"PlayFeedbackTone 8 0 1"}, m_adaptor.CallsOf("PlayFeedbackTone"));

    // After Terminate nothing answers and no audio manager is left.
    m_manager.Terminate();
    EXPECT_EQ(nullptr, m_manager.GetAudioManager());
    // A play on a terminated manager gives 0, the value for nothing played, instead of failing on
    // the absent audio manager.
    EXPECT_EQ(0, m_manager.PlayTone(0, 0, Media::MEDIA_FLAG_AUDIO));
}

} // namespace
