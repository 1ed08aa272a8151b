// The remote audio adaptor against a remote engine on the bus: response
// matching, time-outs and late answers, several waiters at once, the
// requests of the session operations, mute, plays and DTMF; and the audio
// manager's remote adaptors.
#include "manager/media/RemoteAudioAdaptor.h"
#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "testing/RemoteMediaEngine.h"
#include "manager/config/ResultCodes.h"
#include "manager/media/tests/AudioManagerFixture.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"

#include <gtest/gtest.h>

#include <thread>

namespace remoteaudiotest {

// The fixture's adaptor is built with this id, and the matching test uses the next one, 42, as the
// foreign id. The manager's adaptors further down use 1 and 2, so the client id in a request tells
// which adaptor sent it.
constexpr int32_t kClientId = 41;
// Long enough for any answer on a loaded machine; the time-out tests use
// kShortWaitMs.
constexpr uint32_t kAnswerWaitMs = 30000;
// A case that expects a time-out waits this long in full, so the value is kept small. Do not use
// it where an answer must arrive, because a slow machine could then turn a good answer into a
// time-out.
constexpr uint32_t kShortWaitMs = 100;

// An engine format list: PCMU and, when asked, telephone events.
Utils::CArray<Msg::CMediaFormat> EngineFormats(bool telephoneEvents)
{
    // The list has one entry without telephone events and two with them; the capability test
    // counts on exactly these sizes.
    Utils::CArray<Msg::CMediaFormat> formats;
    Msg::CMediaFormat pcmu;
    pcmu.payloadType = 0;
    pcmu.codec = 0;
    pcmu.audioFormat.SetPresent();
    formats.Add(pcmu);
    if (telephoneEvents) {
        Msg::CMediaFormat events;
        // 101 lies in RTP's dynamic payload range, 96 to 127, whereas PCMU has the fixed payload
        // type 0.
        events.payloadType = 101;
        events.codec = 23;
        events.audioFormat.SetPresent();
        formats.Add(events);
    }
    return formats;
}

// Google Test builds a new fixture for each test, so responders, recorded requests and the
// adaptor's mute flag do not carry over from one test to the next.
class RemoteAudioAdaptorTest : public audiomanagertest::AudioManagerTest {
protected:
    // The base fixture is set up first. If the assertion on Initialize fails, Google Test skips
    // the test body but still runs TearDown, so Terminate must also cope with an adaptor that did
    // not start.
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        remote.SetWaitMilliseconds(kAnswerWaitMs);
        ASSERT_EQ(remote.Initialize(), 0);
    }
    // Undoes SetUp in reverse order: the adaptor is stopped while the base fixture and the engine
    // still exist.
    void TearDown() override
    {
        remote.Terminate();
        AudioManagerTest::TearDown();
    }
    // A create answer reserving 10.1.1.1 and port 7000 + the session id, in
    // the given state.
    void AnswerCreate(etMEDIA_STATE state = 1)
    {
        // The state is captured by value because the responder runs after AnswerCreate has
        // returned. The port depends on the request's session id, so an answer given to the wrong
        // waiter shows: session 3 must end up with 7003 and no other port.
        engine.Answer<Msg::CCreateMediaSessionResponse>(
            Msg::eMSG_CREATE_MEDIA_SESSION_REQUEST, [state](auto& response, const Msg::CBaseRequest& request) {
                // The cast holds because this responder is registered for the create request's
                // type id alone.
                const auto& create = static_cast<const Msg::CCreateMediaSessionRequest&>(request);
                CMediaInformation entry;
                entry.mediaType = 0;
                entry.localIPAddress = L"10.1.1.1";
                entry.localRtpPort = 7000 + create.sessionId;
                entry.mediaState = state;
                response.mediaInfoIn.Add(entry);
            });
    }

    // Must stay declared before the adaptor, whose initializer asks the engine for its listener
    // id. Members are destroyed in reverse order, so the engine also outlives the adaptor.
    TestMedia::RemoteMediaEngine engine;
    Media::CRemoteAudioAdaptor remote{kClientId, engine.ListenerId()};
};

// --- matching, time-outs, waiters -------------------------------------------

TEST_F(RemoteAudioAdaptorTest, OnlyAResponseNamingRequestClientAndTypeCompletesTheWait)
{
    // Each failing row spoils one of the three matching fields and leaves the other two right, so
    // a check that skipped any one field would let its row return 0. Result 6 is the time-out: a
    // response that does not match is ignored and the caller goes on waiting.
    struct Case {
        const char* name;
        unsigned clientId; // 0: the request's
        unsigned requestOffset;
        bool otherType;
        int expected;
    } cases[] = {
        {"all three match", 0, 0, false, 0},
        {"another client id", kClientId + 1, 0, false, 6},
        {"another request id", 0, 1000, false, 6},
        {"another type id", 0, 0, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remote.SetWaitMilliseconds(c.expected == 0 ? kAnswerWaitMs : kShortWaitMs);
        // The case is copied into the responder, which stays installed in the engine after the
        // local table has gone out of scope.
        engine.SetResponder(Msg::eMSG_STOP_MEDIA_SESSION_REQUEST, [c](const Msg::CBaseRequest& request) {
            std::unique_ptr<Msg::CBaseResponse> response;
            if (c.otherType)
                response = std::make_unique<Msg::CTerminateMediaSessionResponse>();
            else
                response = std::make_unique<Msg::CStopMediaSessionResponse>();
            response->clientId = c.clientId;
            response->requestId = request.requestId + c.requestOffset;
            return response;
        });
        const Utils::CMediaSession session = AudioSession(5, 50);
        EXPECT_EQ(remote.StopSession(session, Media::CRemoteAudioAdaptor::STOP_BOTH), c.expected);
    }
    const auto requests = engine.Of<Msg::CStopMediaSessionRequest>();
    // The three calls that timed out had sent their requests too, so all four are recorded.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0]->clientId, static_cast<unsigned>(kClientId));
    // Two calls for the same session still get different request ids; without that, a late answer
    // to the first could complete the second.
    EXPECT_NE(requests[0]->requestId, requests[1]->requestId);
}

TEST_F(RemoteAudioAdaptorTest, AnAnswerAfterTheTimeOutIsDroppedAndTheNextRequestGetsItsOwn)
{
    LogCapture log;
    AnswerCreate();
    // Holding must begin before the request goes out, so that the answer exists but cannot arrive
    // within the caller's wait.
    engine.Hold(true);
    remote.SetWaitMilliseconds(kShortWaitMs);
    Utils::CMediaSession late = AudioSession(1, 10);
    EXPECT_EQ(remote.CreateSession(late), 6);
    EXPECT_TRUE(log.Contains("CALL[10]: CreateSession(audio): Request Timed out to Remote Adaptor."));
    // The caller may give up before the engine has handled the request. Waiting here makes sure
    // there is a late answer to release; otherwise the test could pass without one.
    ASSERT_TRUE(engine.WaitForHeld(1));
    // This also ends the holding: the next create gets its answer without another release.
    engine.ReleaseHeld();

    // The late answer reached the adaptor before this one; it completed
    // nothing and changed nothing.
    remote.SetWaitMilliseconds(kAnswerWaitMs);
    Utils::CMediaSession next = AudioSession(2, 20);
    EXPECT_EQ(remote.CreateSession(next), 0);
    // 7002 is 7000 plus session id 2. A port of 7001 would mean that the late answer for session 1
    // had completed this request.
    EXPECT_EQ(next.GetAudioConnection()->localAddress.GetPort(), 7002);
    // 5000 is the port the session had before the call, so the late answer did not write into a
    // session whose caller had already returned.
    EXPECT_EQ(late.GetAudioConnection()->localAddress.GetPort(), 5000);
}

TEST_F(RemoteAudioAdaptorTest, SeveralCallersWaitAtOnceEachForItsOwnAnswer)
{
    AnswerCreate();
    engine.Hold(true);
    constexpr int kCallers = 4;
    // Filled completely before the first thread starts. Adding an element later could move the
    // sessions while a thread holds a reference to one.
    std::vector<Utils::CMediaSession> sessions;
    for (int i = 0; i < kCallers; ++i)
        sessions.push_back(AudioSession(i + 1, i + 100));
    std::vector<int> results(kCallers, -1);
    std::vector<std::thread> callers;
    // The index is captured by value because the loop changes it while threads run. Each thread
    // touches only its own session and result element, so the vectors need no lock.
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&, i] { results[i] = remote.CreateSession(sessions[i]); });
    // Every caller is waiting when the answers come, last request first.
    const bool allHeld = engine.WaitForHeld(kCallers);
    // Answering in reverse makes pairing by arrival order fail: with four callers, every session
    // would get another one's port.
    engine.ReleaseHeld(true);
    for (std::thread& caller : callers)
        caller.join();
    // Checked only after the joins. A failed ASSERT returns from the test at once, and destroying
    // a thread that is still joinable ends the whole process.
    ASSERT_TRUE(allHeld);
    for (int i = 0; i < kCallers; ++i) {
        EXPECT_EQ(results[i], 0) << i;
        EXPECT_EQ(sessions[i].GetAudioConnection()->localAddress.GetPort(), 7000 + i + 1) << i;
    }
}

// --- the session operations' requests -----------------------------------------

TEST_F(RemoteAudioAdaptorTest, CreateTakesTheReservedAddressAndAMutedStateMutesTheAdaptor)
{
    AnswerCreate(2); // "muted"
    Utils::CMediaSession session = AudioSession(3, 30);
    ASSERT_EQ(remote.CreateSession(session), 0);
    const auto requests = engine.Of<Msg::CCreateMediaSessionRequest>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->connectionId, 30);
    EXPECT_EQ(requests[0]->sessionId, 3);
    EXPECT_EQ(requests[0]->mediaType, 0);
    const Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
    EXPECT_EQ(audio.localAddress.GetAddress(), L"10.1.1.1");
    EXPECT_EQ(audio.localAddress.GetPort(), 7003);
    // The one state in the answer shows up in several places: the connection's transmit state, its
    // user mute flag and the adaptor's own mute flag, which is not tied to this session.
    EXPECT_EQ(audio.state.txState, Utils::MEDIA_STATE_MUTED);
    EXPECT_TRUE(audio.txMutedByUser);
    EXPECT_TRUE(remote.IsAdaptorMuted());
    EXPECT_TRUE(remote.IsMuted(session));
}

// The error line names the call's connection and the status's own text,
// whatever reason the engine gave.
TEST_F(RemoteAudioAdaptorTest, CreateAnsweredWithAnErrorReturnsItsStatus)
{
    LogCapture log;
    engine.Answer<Msg::CCreateMediaSessionResponse>(Msg::eMSG_CREATE_MEDIA_SESSION_REQUEST,
                                                    [](auto& response, const auto&) {
                                                        response.statusCode = 48;
                                                        response.reason = L"engine's own words";
                                                    });
    Utils::CMediaSession session = AudioSession(3, 30);
    EXPECT_EQ(remote.CreateSession(session), 48);
    // An error answer leaves the session's local address as it was; 5000 is the port from before
    // the call.
    EXPECT_EQ(session.GetAudioConnection()->localAddress.GetPort(), 5000);
    // The text is looked up, not spelled out, so rewording the result table does not break the
    // test. The reason set above differs from it and would not match.
    const std::string text = Utils::WideToUtf8(Config::ResultCodeToText(48)).GetString();
    EXPECT_TRUE(log.Contains("CALL[30]: CreateSession(audio): Media engine returned error (code= 48) for audio. "
                             "Error message= " +
                             text + "."))
        << log.Text();
}

TEST_F(RemoteAudioAdaptorTest, StartSendsBothDirectionsWithTheSrtpKeysInBase64)
{
    engine.Answer<Msg::CStartMediaSessionResponse>(Msg::eMSG_START_MEDIA_SESSION_REQUEST);
    Utils::CMediaSession session = AudioSession(4, 40);
    Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
    audio.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    audio.state.SetSendReceive(true);
    uint8_t key[Utils::CKeyParam::kMasterKeySize];
    uint8_t salt[Utils::CKeyParam::kMasterSaltSize];
    // Counting bytes give a key and a salt whose Base64 forms are easy to check by hand, and any
    // swapped or dropped byte changes the text.
    for (int i = 0; i < Utils::CKeyParam::kMasterKeySize; ++i)
        key[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < Utils::CKeyParam::kMasterSaltSize; ++i)
        salt[i] = static_cast<uint8_t>(i);
    Utils::CCapabilityCfg configuration(1, 1);
    configuration.AddCryptoParam(Utils::CCryptoParam(Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80,
                                                     Utils::SRTP_KEY_METHOD_INLINE, key, salt, 0, {0, 0, 0}, 1, 1));
    // Only the transmit side receives a configuration with keys, so the two directions of the
    // request can be told apart below.
    audio.txCapabilities.AddCapabilityCfg(configuration);
    audio.txCapabilities.AddCapabilityCfg(Utils::CCapabilityCfg(2, 1)); // no crypto entry: left out

    LogCapture log;
    ASSERT_EQ(remote.StartSession(session), 0);
    EXPECT_TRUE(log.Contains("CALL[40]: StartSession(audio): Starting session on the Remote Adaptor (Session Id: 4)"));
    EXPECT_TRUE(log.Contains("CALL[40]: StartSession(audio): Response code: success."));
    const auto requests = engine.Of<Msg::CStartMediaSessionRequest>();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0]->mediaInfoTx.GetCount(), 1u);
    ASSERT_EQ(requests[0]->mediaInfoRx.GetCount(), 1u);
    const CMediaInformation& tx = *requests[0]->mediaInfoTx.GetAt(0);
    EXPECT_EQ(tx.protocol, L"SRTP");
    EXPECT_EQ(tx.mediaState, 1);
    EXPECT_EQ(tx.remoteIPAddress, L"10.0.0.2");
    EXPECT_EQ(tx.remoteRtpPort, 6000);
    EXPECT_EQ(tx.remoteRTCPPort, 6001);
    ASSERT_EQ(tx.mediaFormats.GetCount(), 1u);
    // Two configurations went in and one comes out, as only the first holds a crypto entry.
    ASSERT_EQ(tx.cryptoAttrs.GetCount(), 1u);
    const CCryptoAttributes& crypto = *tx.cryptoAttrs.GetAt(0);
    EXPECT_EQ(crypto.cryptoSuite, 1);
    ASSERT_EQ(crypto.keys.GetCount(), 1u);
    EXPECT_EQ(crypto.keys.GetAt(0)->method, 0);
    // Bytes 0 to 15 encode to 24 characters: 16 bytes are five groups of three and one left over,
    // hence two padding signs. The salt has 14 bytes, four groups and two left over, so it takes
    // 20 characters with one padding sign.
    EXPECT_EQ(crypto.keys.GetAt(0)->encodedMasterKey, L"AAECAwQFBgcICQoLDA0ODw==");
    EXPECT_EQ(crypto.keys.GetAt(0)->encodedMasterSalt, L"AAECAwQFBgcICQoLDA0=");
    EXPECT_EQ(requests[0]->mediaInfoRx.GetAt(0)->cryptoAttrs.GetCount(), 0u);
    // The keys never reach a log.
    const std::wstring logged = requests[0]->SerializeForLog().GetString();
    // Finding the address first proves that the log text really has the request's content; an
    // empty text would pass the key check below for the wrong reason.
    EXPECT_NE(logged.find(L"10.0.0.2"), std::wstring::npos);
    EXPECT_EQ(logged.find(L"AAECAwQFBgcICQoLDA0ODw=="), std::wstring::npos);

    Utils::CMediaSession noAudio(Utils::MEDIA_SELECT_VIDEO);
    // A session without audio is refused with 1 before anything is sent, so the request count
    // below stays at one.
    EXPECT_EQ(remote.StartSession(noAudio), 1);
    EXPECT_EQ(engine.Of<Msg::CStartMediaSessionRequest>().size(), 1u);
}

TEST_F(RemoteAudioAdaptorTest, UpdateSendsTheDirectionsThatHaveFormats)
{
    engine.Answer<Msg::CUpdateMediaSessionResponse>(Msg::eMSG_UPDATE_MEDIA_SESSION_REQUEST);
    // The first row is the special one: with no formats on either side the request still carries
    // one transmit entry. An empty transmit side is left out only when the receive side has
    // formats.
    struct Case {
        const char* name;
        bool transmit;
        bool receive;
        unsigned txInfo;
        unsigned rxInfo;
    } cases[] = {
        {"no formats", false, false, 1, 0},
        {"transmit only", true, false, 1, 0},
        {"receive only", false, true, 0, 1},
        {"both", true, true, 1, 1},
    };
    const Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of the previous case so that each case finds exactly one. The
        // responder set before the loop has to survive this, since it serves all four cases.
        engine.Clear();
        Utils::CMediaSession session = AudioSession(6, 60);
        Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
        // The session comes with a transmit format already, which would spoil the cases that
        // expect none.
        audio.txCapabilities.RemoveAllFormats();
        if (c.transmit)
            audio.txCapabilities.AddFormat(&pcmu);
        if (c.receive)
            audio.rxCapabilities.AddFormat(&pcmu);
        ASSERT_EQ(remote.UpdateSession(session), 0);
        const auto requests = engine.Of<Msg::CUpdateMediaSessionRequest>();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]->txMediaInfo.GetCount(), c.txInfo);
        EXPECT_EQ(requests[0]->rxMediaInfo.GetCount(), c.rxInfo);
    }
}

TEST_F(RemoteAudioAdaptorTest, EndSessionRetainingResourcesOnlyStopsBothDirections)
{
    engine.Answer<Msg::CStopMediaSessionResponse>(Msg::eMSG_STOP_MEDIA_SESSION_REQUEST);
    engine.Answer<Msg::CTerminateMediaSessionResponse>(Msg::eMSG_TERMINATE_MEDIA_SESSION_REQUEST);
    const Utils::CMediaSession session = AudioSession(7, 70);
    // The second argument asks to keep the resources; it turns the call into a stop of both
    // directions, sent as direction 2, with no terminate request.
    EXPECT_EQ(remote.EndSession(session, true, false), 0);
    auto stops = engine.Of<Msg::CStopMediaSessionRequest>();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]->mediaDirection, 2);
    EXPECT_EQ(stops[0]->sessionId, 7);
    EXPECT_TRUE(engine.Of<Msg::CTerminateMediaSessionRequest>().empty());

    LogCapture log;
    EXPECT_EQ(remote.EndSession(session, false, false), 0);
    EXPECT_TRUE(log.Contains("CALL[70]: EndSession(audio). Response code: success."));
    EXPECT_EQ(engine.Of<Msg::CTerminateMediaSessionRequest>().size(), 1u);
    // Still the one stop from before: ending a session for good sends the terminate request alone,
    // not a stop followed by a terminate.
    EXPECT_EQ(engine.Of<Msg::CStopMediaSessionRequest>().size(), 1u);

    // Transmit and receive stops name their own direction.
    EXPECT_EQ(remote.StopSession(session, Media::CRemoteAudioAdaptor::STOP_TRANSMIT), 0);
    EXPECT_EQ(remote.StopSession(session, Media::CRemoteAudioAdaptor::STOP_RECEIVE), 0);
    // The earlier list is a copy taken at that time, so it must be fetched again to see the new
    // stops. Entry 0 is the stop sent by the retaining EndSession.
    stops = engine.Of<Msg::CStopMediaSessionRequest>();
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[1]->mediaDirection, 1);
    EXPECT_EQ(stops[2]->mediaDirection, 0);
}

TEST_F(RemoteAudioAdaptorTest, MuteAsksTheEngineAndSucceedsOnlyOnItsSuccess)
{
    engine.Answer<Msg::CMuteMediaResponse>(Msg::eMSG_MUTE_MEDIA_REQUEST);
    engine.Answer<Msg::CUnMuteMediaResponse>(Msg::eMSG_UN_MUTE_MEDIA_REQUEST,
                                             [](auto& response, const auto&) { response.statusCode = 1; });
    const Utils::CMediaSession session = AudioSession(8, 80);
    EXPECT_EQ(remote.MuteSession(session), 0);
    EXPECT_EQ(remote.UnMuteSession(session), 1);
    const auto mutes = engine.Of<Msg::CMuteMediaRequest>();
    ASSERT_EQ(mutes.size(), 1u);
    // Both halves matter: the audio field must be present and true, while video stays absent
    // instead of being sent as false.
    EXPECT_TRUE(mutes[0]->audio.IsSet() && mutes[0]->audio.Get());
    EXPECT_FALSE(mutes[0]->video.IsSet());

    engine.SetResponder(Msg::eMSG_MUTE_MEDIA_REQUEST, nullptr); // the engine stays silent
    remote.SetWaitMilliseconds(kShortWaitMs);
    // A time-out comes back here as the plain failure 1, whereas StopSession and CreateSession
    // return 6 for it.
    EXPECT_EQ(remote.MuteSession(session), 1);

    // The adaptor-level flag: unmute answers the resulting state.
    EXPECT_TRUE(remote.Mute());
    EXPECT_TRUE(remote.IsAdaptorMuted());
    // False here means not muted, not that the call failed; a caller must not read it as an error.
    EXPECT_FALSE(remote.Unmute());
    EXPECT_FALSE(remote.IsAdaptorMuted());
}

// --- plays and DTMF -------------------------------------------------------------

TEST_F(RemoteAudioAdaptorTest, PlaysSendTheMappedToneAndReturnTheEnginesPlaybackId)
{
    engine.Answer<Msg::CPlayMediaResponse>(Msg::eMSG_PLAY_MEDIA_REQUEST, [](auto& response, const auto&) {
        response.reasonAudio.Set(0);
        response.audioPlaybackId.Set(77);
    });
    EXPECT_EQ(remote.PlayAlert(2, true), 0); // no tone for alert type 2
    EXPECT_EQ(remote.PlayDTMF(22, 100), 0u); // not a digit
    // Must be checked before the first valid play. It shows that an unmapped alert and a non-digit
    // are refused without a request, not sent and then rejected.
    EXPECT_TRUE(engine.Requests().empty());

    EXPECT_EQ(remote.PlayAlert(0, true), 77);
    EXPECT_EQ(remote.PlayTone(Media::TONE_DIAL, false), 77u);
    EXPECT_EQ(remote.PlayDTMF(23, 100), 77u);
    EXPECT_EQ(remote.PlayTone(L"/tmp/ring.wav", false), 77u);
    EXPECT_EQ(remote.PlayTone(Utils::CStringW(), false), 0u); // neither tone nor file
    // The recorded plays follow the order of the calls: 0 is the alert, 1 the dial tone, 2 the
    // digit and 3 the file. Refused calls leave no entry, so they do not shift these indexes.
    const auto plays = engine.Of<Msg::CPlayMediaRequest>();
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0]->toneType.Get(), 1); // "IncomingCallInternal"
    EXPECT_TRUE(plays[0]->continuous);
    EXPECT_EQ(plays[1]->toneType.Get(), 13); // "Dial"
    EXPECT_EQ(ToneTypeToText(plays[2]->toneType.Get()), L"DtmfZero");
    EXPECT_EQ(plays[2]->duration.Get(), 100u);
    // Duration is an optional field: the digit play sets it to its 100, while the continuous alert
    // leaves it out.
    EXPECT_FALSE(plays[0]->duration.IsSet());
    // A play names either a tone or a file, so the file play must leave the tone type unset.
    EXPECT_FALSE(plays[3]->toneType.IsSet());
    EXPECT_EQ(plays[3]->filePath.Get(), L"/tmp/ring.wav");
    for (const auto& play : plays)
        EXPECT_TRUE(play->audio);
}

TEST_F(RemoteAudioAdaptorTest, PlayAndStopResultsComeFromTheReasons)
{
    // The answer carries both playback ids in every case, 5 for audio and 9 for video. The reason
    // that is present decides which id is returned; with neither, the result is 8 and the id is
    // set to -1.
    struct Case {
        const char* name;
        bool audio;
        bool video;
        int expectedResult;
        int32_t expectedId;
    } cases[] = {
        {"audio reason", true, false, 0, 5},
        {"video reason", false, true, 0, 9},
        {"neither", false, false, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Answer<Msg::CPlayMediaResponse>(Msg::eMSG_PLAY_MEDIA_REQUEST, [c](auto& response, const auto&) {
            if (c.audio)
                response.reasonAudio.Set(0);
            if (c.video)
                response.reasonVideo.Set(0);
            response.audioPlaybackId.Set(5);
            response.videoPlaybackId.Set(9);
        });
        Msg::CPlayMediaRequest request;
        // Starts at 0 so that the -1 of the last case is seen to be written by PlayMedia.
        int32_t id = 0;
        EXPECT_EQ(remote.PlayMedia(request, id), c.expectedResult);
        EXPECT_EQ(id, c.expectedId);
    }
    remote.SetWaitMilliseconds(kShortWaitMs);
    // No responder is set for stop requests, so the call runs into its time-out, but the request
    // with the playback id has still gone out.
    EXPECT_EQ(remote.StopPlay(5, false), 6); // the engine never answers stops
    const auto stops = engine.Of<Msg::CStopMediaRequest>();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]->audioPlaybackId.Get(), 5);
}

TEST_F(RemoteAudioAdaptorTest, SendDtmfPlaysTheDigitInTheSession)
{
    engine.Answer<Msg::CPlayRemoteMediaResponse>(Msg::eMSG_PLAY_REMOTE_MEDIA_REQUEST,
                                                 [](auto& response, const auto&) { response.reasonAudio.Set(0); });
    const Utils::CMediaSession session = AudioSession(9, 90);
    // A value that is no digit is refused before sending, which is why only one request is
    // recorded below.
    EXPECT_FALSE(remote.SendDTMF(39, session));
    EXPECT_TRUE(remote.SendDTMF(24, session));
    const auto requests = engine.Of<Msg::CPlayRemoteMediaRequest>();
    ASSERT_EQ(requests.size(), 1u);
    // The digit value goes out unchanged as the tone type. It is in the same numbering as
    // PlayDTMF, where 23 plays the zero.
    EXPECT_EQ(requests[0]->toneType.Get(), 24);
    EXPECT_EQ(requests[0]->sessionId, 9u);
    EXPECT_TRUE(requests[0]->audio);
}

TEST_F(RemoteAudioAdaptorTest, CapabilitiesTakeTheEnginesFormatsAndTelephoneEvents)
{
    // An empty list is refused, so an adaptor cannot be given an engine without formats.
    EXPECT_FALSE(remote.SetMediaCapabilities(Utils::CArray<Msg::CMediaFormat>()));
    ASSERT_TRUE(remote.SetMediaCapabilities(EngineFormats(false)));
    EXPECT_EQ(remote.GetSupportedMediaCapabilities().GetFormatCount(), 1u);
    EXPECT_FALSE(remote.IsTelephoneEventSupported());
    ASSERT_TRUE(remote.SetMediaCapabilities(EngineFormats(true)));
    // The second list replaces the first. If the formats were added up, the count would be three.
    EXPECT_EQ(remote.GetSupportedMediaCapabilities().GetFormatCount(), 2u);
    EXPECT_TRUE(remote.IsTelephoneEventSupported());
}

// --- the audio manager's remote adaptors ---------------------------------------

TEST_F(RemoteAudioAdaptorTest, TheAudioManagerMakesTheFirstRemoteAdaptorCurrent)
{
    ASSERT_EQ(manager.Initialize(nullptr), 0);
    // An empty format list creates nothing and does not use up the client id: the next call
    // succeeds with the same id 1.
    EXPECT_FALSE(manager.CreateRemoteAdaptor(Utils::CArray<Msg::CMediaFormat>(), 1, engine.ListenerId()));
    EXPECT_FALSE(manager.IsEnabled());
    ASSERT_TRUE(manager.CreateRemoteAdaptor(EngineFormats(false), 1, engine.ListenerId()));
    EXPECT_TRUE(manager.IsEnabled());
    // A client id can be registered once only; the repeat is refused even though its formats are
    // valid.
    EXPECT_FALSE(manager.CreateRemoteAdaptor(EngineFormats(false), 1, engine.ListenerId()));
    ASSERT_TRUE(manager.CreateRemoteAdaptor(EngineFormats(false), 2, engine.ListenerId()));
    // The result for client id 2 is 1, so it must not be used as a client id.
    EXPECT_EQ(manager.FindRemoteAdaptor(2), 1);
    // An update needs both a registered client id and a list that is not empty; the two calls
    // after this one each break one of these conditions.
    EXPECT_TRUE(manager.UpdateRemoteAdaptor(EngineFormats(true), 2));
    EXPECT_FALSE(manager.UpdateRemoteAdaptor(Utils::CArray<Msg::CMediaFormat>(), 2));
    EXPECT_FALSE(manager.UpdateRemoteAdaptor(EngineFormats(true), 3));

    // A session of the manager reaches the current engine adaptor, stamped
    // with its client id.
    AnswerCreate();
    Utils::CMediaSession session = AudioSession(11, 110);
    EXPECT_EQ(manager.CreateSession(&session, false), 0);
    const auto creates = engine.Of<Msg::CCreateMediaSessionRequest>();
    ASSERT_EQ(creates.size(), 1u);
    // Id 1 shows that adding the second adaptor did not displace the first as the current one. The
    // fixture's own adaptor shares this engine but would have sent 41.
    EXPECT_EQ(creates[0]->clientId, 1u);

    EXPECT_TRUE(manager.RemoveRemoteAdaptor(1));
    EXPECT_FALSE(manager.IsEnabled()); // no other remote adaptor takes over
    // The first removal took the entry out, so removing the same id again finds nothing and
    // returns false.
    EXPECT_FALSE(manager.RemoveRemoteAdaptor(1));
}

} // namespace remoteaudiotest
