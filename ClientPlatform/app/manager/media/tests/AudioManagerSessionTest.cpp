// The audio manager's adaptor and a call's audio session: set-up, start and
// modify with their SDES texts and written parameters, end, mute events,
// the restart rules of an update and the QoS reset of the old flows.
#include "AudioManagerFixture.h"

#include "testing/LogCapture.h"
#include "manager/network/QoSManager.h"
#include "message/MediaSessionMessages.h"

#include <memory>
#include <string>

namespace audiomanagertest {
namespace {

using Media::CAudioManager;

// With a null adaptor Initialize and StartSession both answer 0, so neither result tells whether
// audio works. IsEnabled and the session's audioStarted flag are what a caller has to read.
TEST_F(AudioManagerTest, WithoutAdaptorNothingIsEnabledAndSessionsAreSkipped)
{
    EXPECT_EQ(manager.Initialize(nullptr), 0);
    EXPECT_FALSE(manager.IsEnabled());
    EXPECT_FALSE(manager.IsAvailable());
    Utils::CMediaSession session = AudioSession(1, 1);
    EXPECT_EQ(manager.StartSession(&session), 0);
    EXPECT_FALSE(session.audioStarted);
    // Unlike the session calls, the capability call gives a distinct non-zero result, 10, when no
    // adaptor is there to list formats.
    EXPECT_EQ(manager.AddSRTPCapabilities(session.GetAudioConnection()->rxCapabilities, 1), 10);
    Utils::CStringA metrics;
    EXPECT_FALSE(manager.GetCurrentSessionAudioMetrics(metrics));
}

TEST_F(AudioManagerTest, InitializeHandsTheAdaptorPortsDefaultDeviceModesAndItself)
{
    struct Case {
        const wchar_t* path;
        const char* device;
    };
    // Each case builds its own adaptor and manager after the parameters are set, because the port
    // range and default device go to the adaptor while Initialize runs.
    for (const Case& c : {Case{L"1", "speaker"}, Case{L"2", "headset"}}) {
        SCOPED_TRACE(c.device);
        Set(Config::Param::DefaultAudioPath, c.path);
        Set(Config::Param::RtpPortLow, L"20000");
        Set(Config::Param::RtpPortRange, L"100");
        TestMedia::FakeAudioAdaptor fake;
        CAudioManager audio;
        ASSERT_EQ(audio.Initialize(&fake), 0);
        EXPECT_TRUE(audio.IsEnabled());
        EXPECT_EQ(fake.Observer(), &audio);
        // The upper port is derived from the low port plus the range: 20000 + 100 = 20100.
        EXPECT_EQ(fake.CallsOf("SetMediaPortRange"), std::vector<std::string>{"SetMediaPortRange 20000 20100"});
        EXPECT_EQ(fake.CallsOf("SetDefaultAudioDevice"),
                  std::vector<std::string>{std::string("SetDefaultAudioDevice ") + c.device});
        EXPECT_EQ(fake.CallsOf("SetAudioOperationalModes"), std::vector<std::string>{"SetAudioOperationalModes 2 1"});
        EXPECT_TRUE(fake.Called("SetTelephoneEventSupport")); // the settings were pushed
        // The adaptor is declared before the manager and so outlives it. Terminate has to take the
        // observer pointer back, or the adaptor would go on pointing at a destroyed manager.
        audio.Terminate();
        EXPECT_EQ(fake.Observer(), nullptr);
        EXPECT_FALSE(audio.IsEnabled());
    }
}

TEST_F(AudioManagerTest, StartAndModifyGiveTheSdesTextsOfTheirIdentity)
{
    Set(Config::Param::SipUserAccount, L"4711");
    Set(Config::Param::SipUserId, L"agent7");
    struct Case {
        const wchar_t* allocation;
        bool modify;
        // The expected text up to the product version, which is appended at the comparison.
        const char* texts;
    };
    // A start picks its identity by the signaling allocation: 0 gives "exs" with the account 4711,
    // 2 gives a SIP address with the user id agent7. A modify takes the SIP form even under
    // allocation 0, where a start would not.
    const Case cases[] = {
        // No separator after "exs".
        {L"0", false, "SetSDESParamValues exs4711@10.0.0.1 4711 "},
        {L"2", false, "SetSDESParamValues sip:agent7@10.0.0.1 agent7 "},
        {L"0", true, "SetSDESParamValues sip:agent7@10.0.0.1 agent7 "},
    };
    Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts);
        Set(Config::Param::SignalingProtocolAllocation, c.allocation);
        // Dropping the earlier calls lets the size check below prove that one start or modify
        // sends the SDES texts exactly once.
        adaptor.calls.clear();
        // The session is new in every case, so the modify case runs on audio that was not started
        // before. The texts still follow the method the caller used.
        Utils::CMediaSession session = AudioSession(3, 3);
        EXPECT_EQ(c.modify ? manager.ModifySession(&session) : manager.StartSession(&session), 0);
        const std::vector<std::string> texts = adaptor.CallsOf("SetSDESParamValues");
        ASSERT_EQ(texts.size(), 1u);
        // The version is read from the configuration instead of being written out, so the expected
        // text follows whatever product version the loaded parameters hold.
        EXPECT_EQ(texts[0], c.texts + std::string(Utils::WideToUtf8(Configuration().GetProductVersion()).GetString()));
    }
}

TEST_F(AudioManagerTest, MonitoringServerGivenByTheMediaManagerReplacesTheConfiguredOne)
{
    Set(Config::Param::RtcpMonitoringIpAddress, L"192.0.2.9");
    Initialize();
    Utils::CMediaSession session = AudioSession(1, 1);
    manager.StartSession(&session);
    manager.SetRtcpMonitorParameters(L"127.0.0.5", 7000, 3);
    manager.StartSession(&session);
    EXPECT_EQ(adaptor.CallsOf("SetRtcpMonitorParameters"),
              (std::vector<std::string>{"SetRtcpMonitorParameters 192.0.2.9 5005",
                                        "SetRtcpMonitorParameters 127.0.0.5 7000"}));
}

TEST_F(AudioManagerTest, OnlyASuccessfulStartWritesTheCallParametersAndMarksAudioStarted)
{
    Initialize();
    Set(Config::Param::FarEndAudioIpAddress, L"192.0.2.1");
    Utils::CMediaSession session = AudioSession(5, 5);

    adaptor.sessionResult = 23;
    // The adaptor's own result, 23, comes back to the caller unchanged.
    EXPECT_EQ(manager.StartSession(&session), 23);
    EXPECT_FALSE(session.audioStarted);
    EXPECT_EQ(Configuration().GetStringValue(Config::Param::FarEndAudioIpAddress, L""), L"192.0.2.1");
    // Not started: a modify starts it.
    adaptor.sessionResult = 0;
    EXPECT_EQ(manager.ModifySession(&session), 0);
    EXPECT_TRUE(session.audioStarted);
    EXPECT_EQ(Configuration().GetStringValue(Config::Param::FarEndAudioIpAddress, L""), L"0.0.0.0");
    // Started: a modify updates it.
    EXPECT_EQ(manager.ModifySession(&session), 0);
    // One of the two starts is the failed one, the other came from the first modify. ModifySession
    // chooses between start and update by audioStarted, so that flag must stay false after a
    // failure.
    EXPECT_EQ(adaptor.CallsOf("StartSession").size(), 2u);
    EXPECT_EQ(adaptor.CallsOf("UpdateSession"), std::vector<std::string>{"UpdateSession 5"});
}

TEST_F(AudioManagerTest, TheAdaptorStartsACallInSrtpOnlyWhenItsOwnKeysWereAgreed)
{
    Initialize();
    Utils::CMediaSession plain = AudioSession(1, 1);
    Utils::CMediaSession secure = AudioSession(2, 2);
    // The agreed keys travel as a chosen configuration in the receive capabilities: an SRTP
    // protocol with one crypto parameter. The plain session has no such configuration, and that is
    // the difference under test.
    Utils::CCapabilityCfg chosen(1, 0);
    chosen.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    chosen.AddCryptoParam(Utils::CCryptoParam(Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, 0, 1, 1));
    secure.GetAudioConnection()->rxCapabilities.AddCapabilityCfg(chosen);
    // The secure call starts first, so the 0 that follows shows that SRTP is set anew for the next
    // call and does not carry over from the one before.
    manager.StartSession(&secure);
    manager.StartSession(&plain);
    EXPECT_EQ(adaptor.CallsOf("SetSRTP"), (std::vector<std::string>{"SetSRTP 1", "SetSRTP 0"}));
}

TEST_F(AudioManagerTest, ALocalConferenceReachesTheAdaptorAtOnceOrWhenTheSessionStarts)
{
    Initialize();
    // Without VoIP resources there is nothing to mix yet: the start joins.
    Utils::CMediaSession session = AudioSession(-1, 3);
    // A session id of -1 stands for missing VoIP resources. The conference number stays in the
    // session, where the later start finds it.
    session.localConference = 7;
    EXPECT_EQ(manager.UpdateLocalConference(&session), 0);
    EXPECT_FALSE(adaptor.Called("SetLocalConference"));
    // With an id in place the start passes on the waiting conference: session 3 joins 7.
    session.mediaSessionId = 3;
    manager.StartSession(&session);
    EXPECT_EQ(adaptor.CallsOf("SetLocalConference"), std::vector<std::string>{"SetLocalConference 3 7"});
    // With them, the adaptor hears of each change, leaving too.
    session.localConference = -1;
    EXPECT_EQ(manager.UpdateLocalConference(&session), 0);
    adaptor.sessionResult = 23;
    session.localConference = 8;
    // The adaptor's refusal is returned to the caller, and the attempt is still recorded, which is
    // why 8 appears in the list below.
    EXPECT_EQ(manager.UpdateLocalConference(&session), 23);
    EXPECT_EQ(
        adaptor.CallsOf("SetLocalConference"),
        (std::vector<std::string>{"SetLocalConference 3 7", "SetLocalConference 3 -1", "SetLocalConference 3 8"}));
    // A start outside any conference says nothing of one.
    Utils::CMediaSession alone = AudioSession(4, 4);
    adaptor.sessionResult = 0;
    manager.StartSession(&alone);
    // The count is still the three calls from above, so this start added none.
    EXPECT_EQ(adaptor.CallsOf("SetLocalConference").size(), 3u);
}

TEST_F(AudioManagerTest, EndSessionEmptiesTheTransmitSetAndWritesTheFarEndWhenNoCallIsLeft)
{
    Initialize();
    Utils::CMediaSession session = AudioSession(4, 4);
    manager.StartSession(&session);
    // The address is set after the start, because a successful start writes this parameter too and
    // would hide what EndSession does.
    Set(Config::Param::FarEndAudioIpAddress, L"192.0.2.1");
    // The adaptor still reports a session, so the far-end address of the remaining call must not
    // be overwritten.
    adaptor.sessionCount = 1;
    EXPECT_EQ(manager.EndSession(&session, false, 1), 0);
    EXPECT_EQ(adaptor.CallsOf("EndSession"), std::vector<std::string>{"EndSession 4 0 1"});
    EXPECT_EQ(session.GetAudioConnection()->txCapabilities.GetFormatCount(), 0u);
    // The flag must drop with the session, since ModifySession would otherwise update audio that
    // no longer runs.
    EXPECT_FALSE(session.audioStarted);
    EXPECT_EQ(Configuration().GetStringValue(Config::Param::FarEndAudioIpAddress, L""), L"192.0.2.1");
    adaptor.sessionCount = 0;
    // The same session is ended a second time without harm. With the adaptor's count at 0 the
    // far-end address is now reset to 0.0.0.0.
    manager.EndSession(&session, false, 0);
    EXPECT_EQ(Configuration().GetStringValue(Config::Param::FarEndAudioIpAddress, L""), L"0.0.0.0");
}

TEST_F(AudioManagerTest, MuteEventsFollowOnlyWhatTheAdaptorDid)
{
    Initialize();
    Utils::CMediaSession session = AudioSession(8, 3);
    EXPECT_EQ(manager.MuteSession(&session), 0);
    // From here the adaptor refuses. The unmute hands back its 1, and no event may claim a state
    // that was not reached.
    adaptor.muteResult = 1;
    EXPECT_EQ(manager.UnMuteSession(&session), 1);
    adaptor.unmuteResult = false;
    EXPECT_FALSE(manager.Unmute(true));
    adaptor.unmuteResult = true;
    EXPECT_TRUE(manager.Unmute(true));

    const auto events = bus.Of<Msg::CMuteStateEvent>();
    // Four operations were made and two of them succeeded, the first and the last, so exactly two
    // events are expected.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0]->audioMuted.Get());
    // A session's event carries that session's ids, 8 and 3, and leaves the remote-control mark
    // unset. The unmute of all audio names no session, so its ids are -1, and its true argument
    // arrives as the mark.
    EXPECT_EQ(events[0]->connectionId, 3);
    EXPECT_EQ(events[0]->sessionId, 8);
    EXPECT_FALSE(events[0]->SCRemoteMessage.IsSet());
    EXPECT_FALSE(events[1]->audioMuted.Get());
    EXPECT_EQ(events[1]->connectionId, -1);
    EXPECT_EQ(events[1]->sessionId, -1);
    EXPECT_TRUE(events[1]->SCRemoteMessage.Get());
}

TEST_F(AudioManagerTest, UpdateRestartsOnlyWhenTheMediaChanged)
{
    struct Case {
        const char* name;
        // Applied to the new session alone, so the two sessions differ in just the property the
        // case names. The lambdas capture nothing and therefore fit a plain function pointer.
        void (*change)(Utils::CMediaSession& session);
        bool restart;
    };
    // The first two cases must leave running audio alone; the others differ in what is sent, where
    // it goes or how it is protected, or ask for the restart outright. A new local address does
    // not count as changed media.
    const Case cases[] = {
        {"nothing", [](Utils::CMediaSession&) {}, false},
        {"local address only",
         [](Utils::CMediaSession& s) { s.GetAudioConnection()->localAddress = Utils::CHostAddress(L"10.0.0.1", 5002); },
         false},
        {"codec", [](Utils::CMediaSession& s) { s.GetAudioConnection()->txCapabilities.GetFormatAt(0)->codecId = 2; },
         true},
        {"payload type",
         [](Utils::CMediaSession& s) { s.GetAudioConnection()->txCapabilities.GetFormatAt(0)->payloadType = 8; }, true},
        {"bit rate",
         [](Utils::CMediaSession& s) { s.GetAudioConnection()->txCapabilities.GetFormatAt(0)->maxBitRate = 32; }, true},
        {"bandwidth", [](Utils::CMediaSession& s) { s.GetAudioConnection()->bandwidth = 80; }, true},
        {"remote port",
         [](Utils::CMediaSession& s) {
             // The sessions otherwise send to port 6000 on the same host, so the port alone is
             // enough for a restart.
             s.GetAudioConnection()->remoteAddress = Utils::CHostAddress(L"10.0.0.2", 6002);
         },
         true},
        {"protocol", [](Utils::CMediaSession& s) { s.GetAudioConnection()->protocol = Utils::MEDIA_PROTOCOL_SRTP; },
         true},
        {"restart flag", [](Utils::CMediaSession& s) { s.mediaRestart = true; }, true},
    };
    Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adaptor.calls.clear();
        Utils::CMediaSession previous = AudioSession(6, 2);
        Utils::CMediaSession next = AudioSession(6, 2);
        c.change(next);
        // Starting from true proves that the call writes the flag itself: the cases without a
        // restart must turn it to false.
        bool changed = true;
        EXPECT_EQ(manager.UpdateMediaSession(&previous, &next, changed), 0);
        EXPECT_EQ(changed, c.restart);
        // Either call counts as a restart, because a modify starts audio that is not running and
        // updates audio that is. Unchanged media must cause neither.
        EXPECT_EQ(adaptor.Called("StartSession") || adaptor.Called("UpdateSession"), c.restart);
    }
}

TEST_F(AudioManagerTest, UpdateRekeysWhenTheAgreedSrtpKeyChanged)
{
    Initialize();
    // Builds sessions that are alike except for the first byte of the SRTP master key. Two
    // sessions made with the same byte are separate objects, so they compare equal only if the key
    // contents are compared.
    auto keyed = [](uint8_t first) {
        Utils::CMediaSession session = AudioSession(6, 2);
        Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
        audio.protocol = Utils::MEDIA_PROTOCOL_SRTP;
        Utils::CKeyParam key;
        key.masterKey[0] = first;
        Utils::CCryptoParam crypto(Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, 0, 1, 1);
        crypto.AddKeyParam(key);
        Utils::CCapabilityCfg configuration(1, 0);
        configuration.protocol = Utils::MEDIA_PROTOCOL_SRTP;
        configuration.AddCryptoParam(crypto);
        audio.rxCapabilities.AddCapabilityCfg(configuration);
        return session;
    };
    Utils::CMediaSession previous = keyed(1);
    Utils::CMediaSession same = keyed(1);
    Utils::CMediaSession rekeyed = keyed(2);
    // The flag goes from true to false and back to true, so both calls are seen to write it.
    bool changed = true;
    manager.UpdateMediaSession(&previous, &same, changed);
    EXPECT_FALSE(changed);
    manager.UpdateMediaSession(&previous, &rekeyed, changed);
    EXPECT_TRUE(changed);
}

TEST_F(AudioManagerTest, UpdateWithoutVoiceFormatsOrConnections)
{
    Initialize();
    Utils::CMediaSession previous = AudioSession(6, 2);
    Utils::CMediaSession next = AudioSession(6, 2);
    // Removing the transmit formats is what makes a session count as having no voice; its audio
    // connection stays.
    previous.GetAudioConnection()->txCapabilities.RemoveAllFormats();
    bool changed = false;
    // The old session had no voice format: the new one starts.
    EXPECT_EQ(manager.UpdateMediaSession(&previous, &next, changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(adaptor.Called("StartSession 6"));
    // The new one has none: nothing to run.
    EXPECT_EQ(manager.UpdateMediaSession(&next, &previous, changed), 0);
    EXPECT_FALSE(changed);
    // A session selected for video alone covers the case of no usable audio connection, which also
    // ends with 0 and no change.
    Utils::CMediaSession video(Utils::MEDIA_SELECT_VIDEO);
    EXPECT_EQ(manager.UpdateMediaSession(&next, &video, changed), 0);
    EXPECT_FALSE(changed);
}

TEST_F(AudioManagerTest, UpdateReservesANewSessionAndReportsAFailedReservation)
{
    Initialize();
    // The id -1 in the new session marks it as not yet reserved, so it must be created at the
    // adaptor before it can start.
    Utils::CMediaSession previous = AudioSession(-1, 2);
    Utils::CMediaSession next = AudioSession(-1, 2);
    // Both sessions are otherwise alike, and without this flag the update would find nothing to
    // do.
    next.mediaRestart = true;
    bool changed = false;
    adaptor.sessionResult = 1;
    // A failed reservation is reported as 528, not as the adaptor's own 1, and the start is not
    // attempted.
    EXPECT_EQ(manager.UpdateMediaSession(&previous, &next, changed), 528);
    EXPECT_FALSE(adaptor.Called("StartSession"));
    adaptor.sessionResult = 0;
    EXPECT_EQ(manager.UpdateMediaSession(&previous, &next, changed), 0);
    // The start is the last call, after the reservation. Its id is still -1, as the fake adaptor
    // assigns none.
    EXPECT_EQ(adaptor.calls.back(), "StartSession -1");
}

TEST_F(AudioManagerTest, LoginModeThreeReservesButNeverRuns)
{
    Set(Config::Param::LoginMode, L"3");
    Initialize();
    Utils::CMediaSession previous = AudioSession(-1, 2);
    Utils::CMediaSession unreserved = AudioSession(-1, 2);
    // This one already has id 9, so nothing is left to reserve.
    Utils::CMediaSession reserved = AudioSession(9, 2);
    unreserved.mediaRestart = true;
    reserved.mediaRestart = true;
    bool changed = false;
    EXPECT_EQ(manager.UpdateMediaSession(&previous, &unreserved, changed), 0);
    EXPECT_EQ(manager.UpdateMediaSession(&previous, &reserved, changed), 0);
    // One reservation for two updates: the session with id -1 is created, the one with id 9 is
    // skipped. Neither is started, although both ask for a restart.
    EXPECT_EQ(adaptor.CallsOf("CreateSession"), std::vector<std::string>{"CreateSession -1"});
    EXPECT_FALSE(adaptor.Called("StartSession") || adaptor.Called("UpdateSession"));
}

// Turns every reset into a line of the form "source > destination transport" and reports success,
// so a test can compare the flows as text.
class RecordingQoS : public Network::IBaseQoSAdaptor {
public:
    bool ResetQOS(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int transport) override
    {
        resets.push_back(std::string(Utils::WideToUtf8(source.ToString()).GetString()) + " > " +
                         Utils::WideToUtf8(destination.ToString()).GetString() + " " + std::to_string(transport));
        return true;
    }
    std::vector<std::string> resets;
};

TEST_F(AudioManagerTest, AMovedFarEndClearsTheMarkingOfTheOldRtpAndRtcpFlows)
{
    auto qos = std::make_unique<RecordingQoS>();
    // The reference is taken before ownership moves to the QoS manager. Moving the pointer leaves
    // the object in place, but the reference is good only while the QoS manager keeps the adaptor,
    // so the last read comes before Stop.
    RecordingQoS& recorded = *qos;
    // The QoS manager is shared by the whole process, so the test has to stop it again at the end.
    Network::CQoSManager::GetInstance().Initialize(std::move(qos));
    Initialize();
    Utils::CMediaSession previous = AudioSession(6, 2);
    Utils::CMediaSession moved = AudioSession(6, 2);
    moved.GetAudioConnection()->remoteAddress = Utils::CHostAddress(L"10.0.0.3", 7000);
    bool changed = false;
    EXPECT_EQ(manager.UpdateMediaSession(&previous, &moved, changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(recorded.resets,
              (std::vector<std::string>{"10.0.0.2:6000 > 10.0.0.1:5000 1", "10.0.0.2:6001 > 10.0.0.1:5001 1"}));
    // A restart at the same addresses leaves the marking alone.
    recorded.resets.clear();
    Utils::CMediaSession recoded = AudioSession(6, 2);
    // A new codec forces a restart, as the update cases show, while both addresses stay the same.
    recoded.GetAudioConnection()->txCapabilities.GetFormatAt(0)->codecId = 2;
    manager.UpdateMediaSession(&previous, &recoded, changed);
    EXPECT_TRUE(recorded.resets.empty());
    Network::CQoSManager::GetInstance().Stop();
}

TEST_F(AudioManagerTest, ARemoteAdaptorWithoutFormatsIsNotKept)
{
    Initialize();
    // An empty format list makes the creation fail, and client 12 must leave no trace: finding it
    // gives -1, and removing or updating it fails.
    EXPECT_FALSE(manager.CreateRemoteAdaptor(Utils::CArray<Msg::CMediaFormat>(), 12, 3));
    EXPECT_EQ(manager.FindRemoteAdaptor(12), -1);
    EXPECT_FALSE(manager.RemoveRemoteAdaptor(12));
    EXPECT_FALSE(manager.UpdateRemoteAdaptor(Utils::CArray<Msg::CMediaFormat>(), 12));
    EXPECT_TRUE(manager.IsEnabled()); // the local adaptor stays current
}

TEST_F(AudioManagerTest, TonesAlertsAndDigitsPassTheirArgumentsThrough)
{
    Initialize();
    EXPECT_EQ(manager.PlayAlert(4, true), 11);
    EXPECT_EQ(manager.PlayFeedbackTone(7, 2), 0);
    EXPECT_EQ(manager.PlayDTMF(33, 150), 11);
    EXPECT_TRUE(manager.SendDTMF(24, nullptr));
    EXPECT_EQ(manager.QueryAdaptorValue(3), -1);
    // Preset to the opposite of the expected answer, so the query is seen to write it. The return
    // value tells that the query worked, the argument holds the answer.
    bool flag = true;
    EXPECT_TRUE(manager.QueryAdaptorFlag(flag, 0));
    EXPECT_FALSE(flag);
    // The manager adds arguments of its own: an alert gains 9 and 4, and a feedback tone gets a 0
    // between the tone 7 and the repeat 2. The two queries leave no entry.
    EXPECT_EQ(adaptor.calls, (std::vector<std::string>{"PlayAlertAdvanced 4 1 9 4", "PlayFeedbackTone 7 0 2",
                                                       "PlayDTMF 33 150", "SendDTMF 24"}));
}

} // namespace
} // namespace audiomanagertest
