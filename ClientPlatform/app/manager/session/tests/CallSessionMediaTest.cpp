// The call session's media negotiation on fakes: reserving and preparing the
// media, bandwidth limits, the codec checks of an answer, early media, the
// far end's re-INVITEs (hold, resume, refusal), offerless re-INVITEs, ACKs,
// and the one retry with plain RTP after an SRTP offer is refused.
#include "CallSessionFixture.h"

#include "testing/LogCapture.h"
#include "media/AudioFormat.h"

#include <algorithm>
#include <initializer_list>

using Control::CCallSession;

namespace {

constexpr int32_t kMediaCodecPcmu = 4;
constexpr int32_t kMediaCodecPcma = 2;

Utils::CAudioFormat MediaFormat(int32_t codec)
{
    switch (codec) {
    case kMediaCodecPcmu:
        return Utils::CAudioFormat(0, codec, 8000, 20, 160, 1);
    case kMediaCodecPcma:
        return Utils::CAudioFormat(8, codec, 8000, 20, 160, 1);
    default:
        return Utils::CAudioFormat(101, codec, 8000, 0, 0, 1);
    }
}

void AddMediaFormats(Utils::CMediaCapabilities& set, std::initializer_list<int32_t> codecs)
{
    for (int32_t codec : codecs) {
        const Utils::CAudioFormat format = MediaFormat(codec);
        set.AddFormat(&format);
    }
}

// The far end's audio line: its direction as it declared it (seen from
// there), its formats and its bit rate limit.
Utils::CAudioConnection RemoteMediaAudio(int32_t declaredDirection, std::initializer_list<int32_t> codecs,
                                         int32_t bandwidth = -1)
{
    Utils::CAudioConnection audio;
    audio.remoteAddress = Utils::CHostAddress(L"127.0.0.2", 40000);
    audio.SetRemoteMediaDirection(declaredDirection, true);
    AddMediaFormats(audio.txCapabilities, codecs);
    audio.bandwidth = bandwidth;
    return audio;
}

Utils::CVideoConnection RemoteMediaVideo(int32_t bandwidth)
{
    Utils::CVideoConnection video;
    video.remoteAddress = Utils::CHostAddress(L"127.0.0.2", 40002);
    video.SetRemoteMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
    video.bandwidth = bandwidth;
    return video;
}

template <class TEvent>
TEvent MediaEvent(std::initializer_list<const Utils::CBaseMediaConnection*> connections)
{
    TEvent event;
    for (const Utils::CBaseMediaConnection* connection : connections)
        event.AddConnection(*connection);
    return event;
}

// An agreeing media manager that reserves resource 11 and reports audio
// negotiated with a valid video line.
class CNegotiatingMediaManager : public CAgreeingMediaManager {
public:
    bool refuseResources = false;

    CNegotiatingMediaManager() { negotiationBits = CCallSession::kAudioNegotiated | CCallSession::kVideoValid; }

    int32_t CreateSession(Utils::CMediaSession* session, bool incoming, int32_t flags) override
    {
        CFakeMediaManager::CreateSession(session, incoming, flags);
        if (refuseResources)
            return 1;
        session->mediaSessionId = 11;
        return 0;
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

class CallSessionMediaTest : public CCallSessionFixture {
protected:
    void TearDown() override
    {
        SetSessionConfigText(Config::Param::EnableSRTP, L"0");
        SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"9");
        SetSessionConfigText(Config::Param::SdpCapNeg, L"1");
        SetSessionConfigText(Config::Param::ForceLocalPayload, L"0");
    }

    // An outgoing call with an audio line offering PCMU and DTMF, its
    // resources reserved, in the given state.
    std::unique_ptr<CCallSession> OutgoingWithMedia(int32_t state = CSessionState::Active)
    {
        auto session = std::make_unique<CCallSession>(
            &observer, &mediaHelper, Utils::CStringW(L"sip:2002@example.test"),
            Utils::CStringW(L"sip:2002@example.test"), Utils::CStringW(L"Bob"), 1,
            Utils::CStringW(L"sip:2001@example.test"), CCallSession::kMediaAudio, -1, false);
        session->SetSleeper(sleeper);
        AddOwnAudio(*session);
        session->ReserveMedia();
        session->SetState(state);
        return session;
    }
    std::unique_ptr<CCallSession> IncomingWithMedia(bool offerHadSAVP)
    {
        Msg::CSignalIncomingCallEvent event = IncomingEvent();
        event.isSAVPInSDP = offerHadSAVP;
        auto session = std::make_unique<CCallSession>(&observer, &mediaHelper, event, false, CCallSession::kMediaAudio);
        session->SetSleeper(sleeper);
        AddOwnAudio(*session);
        return session;
    }
    static void AddOwnAudio(CCallSession& session)
    {
        Utils::CAudioConnection audio;
        audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 30000);
        audio.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
        AddMediaFormats(audio.rxCapabilities, {kMediaCodecPcmu, Utils::ENGINE_CODEC_DTMF});
        session.GetMediaSession().AddConnection(audio);
    }
    static int32_t OwnAudioDirection(const CCallSession& session)
    {
        const Utils::CMediaState& state = session.GetAudioConnection()->state;
        const int32_t active = Utils::MEDIA_STATE_ACTIVE;
        if (state.txState == active && state.rxState == active)
            return Utils::MEDIA_DIRECTION_SEND_RECEIVE;
        if (state.txState == active)
            return Utils::MEDIA_DIRECTION_SEND_ONLY;
        if (state.rxState == active)
            return Utils::MEDIA_DIRECTION_RECEIVE_ONLY;
        return Utils::MEDIA_DIRECTION_INACTIVE;
    }
    void UseSrtp(const wchar_t* suites, int32_t transport)
    {
        SetSessionConfigText(Config::Param::EnableSRTP, L"1");
        SetSessionConfigText(Config::Param::MediaEncryptionParameters, suites);
        si.answers["GetTransportType"] = transport;
    }

    CNegotiatingMediaManager negotiating;
    CCallSessionHelper mediaHelper{&si, &negotiating};
};

// --- reserving, preparing, bandwidth -------------------------------------------------

TEST_F(CallSessionMediaTest, ReserveMediaOnceAndReportsRefusal)
{
    auto session = OutgoingWithMedia();
    EXPECT_EQ(session->GetMediaSession().mediaSessionId, 11);
    EXPECT_EQ(session->ReserveMedia(), 0); // re-used
    EXPECT_EQ(negotiating.Count("CreateSession"), 1);

    auto bare =
        std::make_unique<CCallSession>(&observer, &mediaHelper, IncomingEvent(), false, CCallSession::kMediaAudio);
    EXPECT_EQ(bare->ReserveMedia(), 1); // nothing to reserve for

    negotiating.refuseResources = true;
    AddOwnAudio(*bare);
    LogCapture log;
    EXPECT_EQ(bare->ReserveMedia(), 528);
    EXPECT_TRUE(log.Contains("Unable to reserve VoIP resources."));
    EXPECT_EQ(bare->GetMediaSession().mediaSessionId, -1);
}

TEST_F(CallSessionMediaTest, PrepareMediaCapabilitiesTakesTheLinesAndDropsVideoNotWanted)
{
    const struct {
        bool incoming;
        int32_t direction;
        bool forced;
        bool videoGiven;
        int32_t expectedDirection;
    } cases[] = {
        // Video offered by the manager but not enabled; a group page
        // received only.
        {false, Utils::MEDIA_DIRECTION_SEND_RECEIVE, false, true, Utils::MEDIA_DIRECTION_SEND_RECEIVE},
        {true, Utils::MEDIA_DIRECTION_RECEIVE_ONLY, true, false, Utils::MEDIA_DIRECTION_RECEIVE_ONLY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.incoming);
        Utils::CMediaSession information;
        Utils::CAudioConnection audio;
        audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 0);
        audio.SetMediaDirection(c.direction, c.forced);
        information.AddConnection(audio);
        if (c.videoGiven)
            information.AddConnection(Utils::CVideoConnection());

        auto session = c.incoming ? std::make_unique<CCallSession>(&observer, &mediaHelper, IncomingEvent(), false,
                                                                   CCallSession::kMediaAudio)
                                  : std::make_unique<CCallSession>(&observer, &mediaHelper,
                                                                   Utils::CStringW(L"sip:2002@example.test"),
                                                                   Utils::CStringW(L"Bob"), 1, Utils::CStringW(),
                                                                   CCallSession::kMediaAudio, false);
        session->PrepareMediaCapabilities(information);

        ASSERT_NE(session->GetAudioConnection(), nullptr);
        EXPECT_EQ(session->GetVideoConnection(), nullptr);
        EXPECT_EQ(OwnAudioDirection(*session), c.expectedDirection);
        EXPECT_EQ(session->GetAudioConnection()->localAddress.GetAddress(), L"127.0.0.1");
        EXPECT_EQ(session->GetMediaSession().mediaSessionId, 11);

        // A second preparation (an answer after the offer) updates the line
        // in place.
        audio.SetMediaDirection(Utils::MEDIA_DIRECTION_INACTIVE, true);
        Utils::CMediaSession again;
        again.AddConnection(audio);
        session->PrepareMediaCapabilities(again);
        EXPECT_EQ(session->GetMediaSession().GetConnectionCount(), 1u);
        EXPECT_EQ(OwnAudioDirection(*session), Utils::MEDIA_DIRECTION_INACTIVE);
    }
    EXPECT_EQ(negotiating.Count("GetMediaCapabilities"), 4);
    EXPECT_EQ(negotiating.Count("CreateSession"), 2);
}

TEST_F(CallSessionMediaTest, SrtpIsOfferedOnlyWhenConfiguredOverTlsAndAsTheIncomingOfferAllows)
{
    const struct {
        const wchar_t* enable;
        const wchar_t* suites;
        int32_t transport;
        bool incoming;
        bool offerHadSAVP;
        bool offered;
    } cases[] = {
        {L"1", L"1", 2, false, false, true},   {L"1", L"1", 0, false, false, false}, // not over TLS
        {L"0", L"1", 2, false, false, false},                                        // SRTP off
        {L"1", L"9", 2, false, false, false},                                        // no suite, plain RTP only
        {L"1", L"1,9", 2, true, false, false},                                       // the caller offered RTP
        {L"1", L"1,9", 2, true, true, true},   {L"1", L"1", 2, true, false, true},   // SRTP required
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.suites << " transport " << c.transport << " incoming " << c.incoming);
        SetSessionConfigText(Config::Param::EnableSRTP, c.enable);
        SetSessionConfigText(Config::Param::MediaEncryptionParameters, c.suites);
        si.answers["GetTransportType"] = c.transport;
        auto session = c.incoming ? IncomingWithMedia(c.offerHadSAVP) : OutgoingWithMedia(CSessionState::Inactive);
        session->PrepareInitialMediaCaps(true, 1, false, false);
        EXPECT_EQ(session->GetAudioConnection()->protocol == Utils::MEDIA_PROTOCOL_SRTP, c.offered);
    }
}

TEST_F(CallSessionMediaTest, LocalBandwidthSplitsTheSessionMaximum)
{
    const struct {
        bool video;
        int32_t videoMax;
        int32_t session, audio, videoResult;
    } cases[] = {
        {false, 0, 64, 64, 0},
        {true, 768, 768, 64, 704},
        {true, -1, 64, 64, 0}, // a video line without a limit leaves the default budget
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.videoMax);
        auto session = OutgoingWithMedia();
        Utils::CMediaSession& media = session->GetMediaSession();
        if (c.video) {
            Utils::CVideoConnection video;
            video.bandwidth = c.videoMax;
            media.AddConnection(video);
        }
        session->SetMediaBandwidth(media);
        EXPECT_EQ(media.bandwidth, c.session);
        EXPECT_EQ(session->GetAudioConnection()->bandwidth, c.audio);
        if (c.video) {
            EXPECT_EQ(session->GetVideoConnection()->bandwidth, c.videoResult);
        }
    }
}

TEST_F(CallSessionMediaTest, RemoteBandwidthKeepsAllMediaUnderTheSessionMaximum)
{
    const struct {
        int32_t remoteSession, remoteAudio, remoteVideo;
        int32_t audio, video;
    } cases[] = {
        {100, -1, 1920, 64, 36}, // video scaled to what audio leaves
        {-1, 32, 512, 32, 512},  // the far end's smaller limits taken
        {50, -1, -1, 50, 0},     // audio capped, nothing left for video
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remoteSession);
        auto session = OutgoingWithMedia();
        Utils::CMediaSession& media = session->GetMediaSession();
        media.bandwidth = 1920;
        session->GetAudioConnection()->bandwidth = 64;
        Utils::CVideoConnection video;
        video.bandwidth = 1920;
        media.AddConnection(video);

        const Utils::CAudioConnection remoteAudio =
            RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, {kMediaCodecPcmu}, c.remoteAudio);
        const Utils::CVideoConnection remoteVideo = RemoteMediaVideo(c.remoteVideo);
        const auto event = MediaEvent<Msg::CSignalRemoteConnectEvent>({&remoteAudio, &remoteVideo});
        EXPECT_EQ(session->ProcessRemoteBandwidthInformation(c.remoteSession, event.GetConnections()), 3);
        EXPECT_EQ(session->GetAudioConnection()->bandwidth, c.audio);
        EXPECT_EQ(session->GetVideoConnection()->bandwidth, c.video);
    }
}

TEST_F(CallSessionMediaTest, OfferedPayloadTypesBecomeOursUnlessForcedLocal)
{
    const struct {
        const wchar_t* forceLocal;
        int32_t mode;
        int32_t dtmfPayload;
    } cases[] = {
        {L"0", CCallSession::kRemoteOfferNewCall, 96},  {L"0", CCallSession::kRemoteOfferInDialog, 96},
        {L"1", CCallSession::kRemoteOfferNewCall, 101}, // audio keeps its own numbers
        {L"2", CCallSession::kRemoteOfferNewCall, 96},  // only video is forced
        {L"0", CCallSession::kRemoteAnswer, 101},       // an answer maps nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forceLocal << " mode " << c.mode);
        SetSessionConfigText(Config::Param::ForceLocalPayload, c.forceLocal);
        auto session = OutgoingWithMedia();
        Utils::CAudioFormat dtmf = MediaFormat(Utils::ENGINE_CODEC_DTMF);
        dtmf.payloadType = 96;
        session->GetAudioConnection()->farEndCapabilities.AddFormat(&dtmf);
        EXPECT_TRUE(session->UpdateLocalPayloadInformation(session->GetMediaSession(), c.mode));
        const Utils::CMediaCapabilities& ours = session->GetAudioConnection()->rxCapabilities;
        EXPECT_EQ(ours.GetFormatAt(ours.FindFormat(Utils::ENGINE_CODEC_DTMF, -1))->payloadType, c.dtmfPayload);
        EXPECT_EQ(ours.GetFormatAt(0)->payloadType, 0); // PCMU not offered back: unchanged
    }
}

// --- answers and early media -----------------------------------------------------------

TEST_F(CallSessionMediaTest, AnswerWithoutAUsableCodecStartsNoMedia)
{
    const struct {
        std::initializer_list<int32_t> answered;
        const char* logged;
    } cases[] = {
        {{Utils::ENGINE_CODEC_DTMF}, "Unable to find a matching codec. DTMF only. Will not start the VoIP call."},
        {{}, "Unable to find a matching codec. No formats. Will not start the VoIP call."},
        {{kMediaCodecPcma, kMediaCodecPcmu}, "Asymmetric formats not supported. Will not start the VoIP call."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        observer.events.clear();
        negotiating.calls.clear();
        auto session = OutgoingWithMedia(CSessionState::Ringing);
        const Utils::CAudioConnection remote = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, c.answered);
        LogCapture log;
        bool finished = false;
        EXPECT_EQ(session->ProcessAnswerMedia(MediaEvent<Msg::CSignalRemoteConnectEvent>({&remote}), finished), 502);
        EXPECT_TRUE(finished);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(observer.Saw("SessionFailed(502,0)"));
        EXPECT_EQ(negotiating.Count("StartSession") + negotiating.Count("UpdateMediaSession"), 0);
        EXPECT_EQ(session->GetStateId(), CSessionState::Ringing);
    }

    // A usable answer updates the reserved streams and makes the call active.
    auto session = OutgoingWithMedia(CSessionState::Ringing);
    const Utils::CAudioConnection remote =
        RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, {kMediaCodecPcmu, Utils::ENGINE_CODEC_DTMF});
    bool finished = true;
    EXPECT_EQ(session->ProcessAnswerMedia(MediaEvent<Msg::CSignalRemoteConnectEvent>({&remote}), finished), 0);
    EXPECT_FALSE(finished);
    EXPECT_EQ(session->GetStateId(), CSessionState::Active);
    EXPECT_EQ(negotiating.Count("UpdateMediaSession"), 1);
    EXPECT_EQ(session->GetAudioCodec(), kMediaCodecPcmu);
}

TEST_F(CallSessionMediaTest, AnswerInHoldingCompletesTheHold)
{
    auto session = OutgoingWithMedia(CSessionState::Holding);
    const Utils::CAudioConnection remote = RemoteMediaAudio(Utils::MEDIA_DIRECTION_RECEIVE_ONLY, {kMediaCodecPcmu});
    bool finished = false;
    EXPECT_EQ(session->ProcessAnswerMedia(MediaEvent<Msg::CSignalRemoteConnectEvent>({&remote}), finished), 0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(session->GetStateId(), CSessionState::Held);
    EXPECT_TRUE(observer.Saw("SessionHeld"));
}

TEST_F(CallSessionMediaTest, EarlyMediaStartsOnceAndTheAnswerUpdatesIt)
{
    auto session = OutgoingWithMedia(CSessionState::Ringing);
    const Utils::CAudioConnection remote = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, {kMediaCodecPcmu});
    const auto alert = MediaEvent<Msg::CSignalRemoteAlertEvent>({&remote});

    EXPECT_EQ(session->ProcessEarlyMedia(alert), 0);
    EXPECT_EQ(negotiating.Count("StartSession"), 1);
    EXPECT_TRUE(session->HasEarlyMedia());
    // The description goes back to our offer for the final answer.
    EXPECT_EQ(session->GetAudioConnection()->txCapabilities.GetFormatCount(), 0u);
    EXPECT_EQ(session->GetMediaSession().mediaSessionId, 11);

    session->GetMediaSession().established = true;
    EXPECT_EQ(session->ProcessEarlyMedia(alert), 0);
    EXPECT_EQ(negotiating.Count("StartSession"), 1);
    EXPECT_EQ(negotiating.Count("UpdateMediaSession"), 1);

    bool finished = true;
    EXPECT_EQ(session->ProcessAnswerMedia(MediaEvent<Msg::CSignalRemoteConnectEvent>({&remote}), finished), 0);
    EXPECT_FALSE(session->HasEarlyMedia());
    EXPECT_EQ(negotiating.Count("UpdateMediaSession"), 2);
    EXPECT_EQ(session->GetStateId(), CSessionState::Active);
}

TEST_F(CallSessionMediaTest, StoppingTheRingbackReleasesToneZeroToo)
{
    auto session = OutgoingWithMedia(CSessionState::Ringing);
    negotiating.nextToneId = 0;
    session->PlaySessionTone(CCallSession::kToneRingback);
    ASSERT_EQ(session->GetToneId(), 0);
    session->StopRingbackTone();
    EXPECT_EQ(negotiating.stoppedTones, std::vector<int32_t>{0});
    EXPECT_EQ(session->GetToneId(), -1);
    session->EndTone(0);
    EXPECT_EQ(negotiating.stoppedTones.size(), 1u);
}

// --- the far end's re-INVITEs, ACKs and offerless re-INVITEs ----------------------------------

TEST_F(CallSessionMediaTest, FarEndHoldMutesAndItsResumeUnmutes)
{
    auto session = OutgoingWithMedia(CSessionState::Active);
    const Utils::CAudioConnection sendOnly = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_ONLY, {kMediaCodecPcmu});
    EXPECT_EQ(session->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&sendOnly})), 0);
    EXPECT_EQ(session->GetStateId(), CSessionState::Active);
    EXPECT_TRUE(session->IsHeldByFarEnd());
    EXPECT_TRUE(negotiating.farEndHoldMute);
    EXPECT_EQ(negotiating.Count("Mute"), 1);
    EXPECT_EQ(OwnAudioDirection(*session), Utils::MEDIA_DIRECTION_RECEIVE_ONLY);
    EXPECT_TRUE(si.Called("MediaAccept"));
    EXPECT_TRUE(session->IsResendCachedRequestOnAck());

    const Utils::CAudioConnection sendRecv = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, {kMediaCodecPcmu});
    EXPECT_EQ(session->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&sendRecv})), 0);
    EXPECT_FALSE(session->IsHeldByFarEnd());
    EXPECT_FALSE(negotiating.farEndHoldMute);
    EXPECT_EQ(negotiating.Count("Unmute"), 1);
    EXPECT_EQ(OwnAudioDirection(*session), Utils::MEDIA_DIRECTION_SEND_RECEIVE);
    EXPECT_TRUE(observer.Saw("SessionEstablished"));
}

TEST_F(CallSessionMediaTest, ReInviteWhileLocallyHeldKeepsTheHold)
{
    const struct {
        int32_t state;
        int32_t farEnd;
        int32_t answered;
        int32_t stateAfter;
        bool heldReported;
    } cases[] = {
        {CSessionState::Held, Utils::MEDIA_DIRECTION_SEND_RECEIVE, Utils::MEDIA_DIRECTION_SEND_ONLY,
         CSessionState::Held, false},
        {CSessionState::Held, Utils::MEDIA_DIRECTION_SEND_ONLY, Utils::MEDIA_DIRECTION_INACTIVE, CSessionState::Held,
         false},
        {CSessionState::Holding, Utils::MEDIA_DIRECTION_INACTIVE, Utils::MEDIA_DIRECTION_INACTIVE, CSessionState::Held,
         true},
        {CSessionState::Unholding, Utils::MEDIA_DIRECTION_SEND_RECEIVE, Utils::MEDIA_DIRECTION_SEND_RECEIVE,
         CSessionState::Active, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " far end " << c.farEnd);
        observer.events.clear();
        auto session = OutgoingWithMedia(c.state);
        if (c.state == CSessionState::Held)
            session->GetAudioConnection()->SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_ONLY, false);
        const Utils::CAudioConnection remote = RemoteMediaAudio(c.farEnd, {kMediaCodecPcmu});
        EXPECT_EQ(session->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&remote})), 0);
        EXPECT_EQ(OwnAudioDirection(*session), c.answered);
        EXPECT_EQ(session->GetStateId(), c.stateAfter);
        EXPECT_EQ(observer.Saw("SessionHeld"), c.heldReported);
    }
}

TEST_F(CallSessionMediaTest, ReInviteThatCannotBeUsedIsRefused)
{
    auto session = OutgoingWithMedia(CSessionState::Active);
    const Utils::CVideoConnection videoOnly = RemoteMediaVideo(512);
    EXPECT_EQ(session->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&videoOnly})),
              502);
    ASSERT_EQ(si.deniedSessions.size(), 1u);
    EXPECT_EQ(si.deniedSessions[0].statusCode, 488);
    EXPECT_EQ(si.deniedSessions[0].reason, L"Not Acceptable Here");
    EXPECT_TRUE(observer.Saw("SessionFailed(0,0)"));
    EXPECT_FALSE(si.Called("MediaAccept"));

    // Held by the far end without an address of its own or one known before.
    auto fresh = OutgoingWithMedia(CSessionState::Active);
    Utils::CAudioConnection noAddress = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_ONLY, {kMediaCodecPcmu});
    noAddress.remoteAddress = Utils::CHostAddress(L"0.0.0.0", 40000);
    EXPECT_EQ(fresh->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&noAddress})), 500);
    EXPECT_EQ(si.deniedSessions.size(), 2u);
}

TEST_F(CallSessionMediaTest, AckCompletesAHoldAndUnmutesAfterTheFarEndResumes)
{
    auto holding = OutgoingWithMedia(CSessionState::Holding);
    const Utils::CAudioConnection receiveOnly =
        RemoteMediaAudio(Utils::MEDIA_DIRECTION_RECEIVE_ONLY, {kMediaCodecPcmu});
    EXPECT_EQ(holding->ProcessRemoteAckEvent(MediaEvent<Msg::CSignalRemoteConnectAckEvent>({&receiveOnly})), 0);
    EXPECT_EQ(holding->GetStateId(), CSessionState::Held);
    EXPECT_TRUE(observer.Saw("SessionHeld"));

    auto active = OutgoingWithMedia(CSessionState::Active);
    negotiating.farEndHoldMute = true;
    const Utils::CAudioConnection sendRecv = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, {kMediaCodecPcmu});
    EXPECT_EQ(active->ProcessRemoteAckEvent(MediaEvent<Msg::CSignalRemoteConnectAckEvent>({&sendRecv})), 0);
    EXPECT_EQ(negotiating.Count("UpdateMediaSession"), 1);
    EXPECT_EQ(negotiating.Count("Unmute"), 1);
    EXPECT_FALSE(negotiating.farEndHoldMute);
    EXPECT_TRUE(observer.Saw("SessionUpdated"));

    // An ACK without SDP is accepted as it is.
    EXPECT_EQ(active->ProcessRemoteAckEvent(Msg::CSignalRemoteConnectAckEvent()), 0);
    EXPECT_EQ(negotiating.Count("UpdateMediaSession"), 1);
}

TEST_F(CallSessionMediaTest, OfferlessReInviteAfterFarEndHoldOffersSendReceive)
{
    auto session = OutgoingWithMedia(CSessionState::Active);
    const Utils::CAudioConnection sendOnly = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_ONLY, {kMediaCodecPcmu});
    session->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&sendOnly}));
    ASSERT_EQ(OwnAudioDirection(*session), Utils::MEDIA_DIRECTION_RECEIVE_ONLY);

    // The 200 OK with our offer is refused: the call fails and keeps its directions.
    si.answers["MediaAccept"] = 1;
    EXPECT_EQ(session->ProcessRemoteMediaQueryEvent(Msg::CSignalRemoteMediaQueryEvent()), 1);
    EXPECT_TRUE(observer.Saw("SessionFailed(48,0)"));
    EXPECT_EQ(session->GetUALineId(), -1);
    EXPECT_EQ(OwnAudioDirection(*session), Utils::MEDIA_DIRECTION_RECEIVE_ONLY);

    si.answers.erase("MediaAccept");
    EXPECT_EQ(session->ProcessRemoteMediaQueryEvent(Msg::CSignalRemoteMediaQueryEvent()), 0);
    EXPECT_EQ(OwnAudioDirection(*session), Utils::MEDIA_DIRECTION_SEND_RECEIVE);
    EXPECT_TRUE(session->IsResendCachedRequestOnAck());
}

// --- SRTP refused: one retry with plain RTP -------------------------------------------------

TEST_F(CallSessionMediaTest, RetryWithPlainRtpIsDueOnlyForARefusedSrtpOfferWhenRtpIsAllowed)
{
    const struct {
        const wchar_t* suites;
        int32_t code;
        bool incoming;
        bool due;
    } cases[] = {
        {L"1,9", 488, false, true}, {L"1,9", 415, false, true}, {L"1,9", 486, false, false},
        {L"1", 488, false, false},  {L"1,9", 488, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.suites << " " << c.code << " incoming " << c.incoming);
        UseSrtp(c.suites, 2);
        auto session = c.incoming ? IncomingWithMedia(true) : OutgoingWithMedia(CSessionState::Starting);
        session->PrepareInitialMediaCaps(true, 1, false, false);
        ASSERT_EQ(session->GetAudioConnection()->protocol, Utils::MEDIA_PROTOCOL_SRTP);
        EXPECT_EQ(session->IsRtpRetryDue(c.code), c.due);
    }
}

TEST_F(CallSessionMediaTest, RetryWithPlainRtpHappensOnce)
{
    UseSrtp(L"1,9", 2);
    SetSessionConfigText(Config::Param::SdpCapNeg, L"0");
    auto session = OutgoingWithMedia(CSessionState::Starting);
    session->PrepareInitialMediaCaps(true, 1, false, false);
    const size_t linesBefore = std::count(si.calls.begin(), si.calls.end(), "StartSession");
    ASSERT_TRUE(session->IsRtpRetryDue(488));

    // The fixture's manager answers 1: the failure stands.
    EXPECT_FALSE(session->RetryWithRtp(CSessionState::Starting));
    EXPECT_TRUE(observer.Saw("SessionHandleSRTPFailure(5)"));
    EXPECT_EQ(negotiating.Count("EndSession"), 1);
    EXPECT_EQ(session->GetMediaSession().mediaSessionId, 11); // resources kept for the retry
    EXPECT_EQ(session->GetAudioConnection()->protocol, Utils::MEDIA_PROTOCOL_RTP);
    EXPECT_EQ(session->GetStateId(), CSessionState::Inactive);
    EXPECT_EQ(static_cast<size_t>(std::count(si.calls.begin(), si.calls.end(), "StartSession")), linesBefore + 1);
    EXPECT_TRUE(session->IsRetryRtp());

    // The plain RTP offer refused again is not retried.
    EXPECT_FALSE(session->IsRtpRetryDue(488));
}

// --- video lines and linked calls in the negotiation -----------------------------------

TEST_F(CallSessionMediaTest, ReInviteAddingVideoGetsAVideoStreamOnlyWhenVideoIsEnabled)
{
    const Utils::CAudioConnection audio = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, {kMediaCodecPcmu});
    const Utils::CVideoConnection video = RemoteMediaVideo(384);

    negotiating.video.enabled = true;
    auto session = OutgoingWithMedia(CSessionState::Active);
    EXPECT_EQ(session->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&audio, &video})),
              0);
    ASSERT_NE(session->GetVideoConnection(), nullptr);
    EXPECT_EQ(negotiating.Count("CreateSession"), 2); // the call's, then the video stream's
    EXPECT_EQ(session->GetVideoConnection()->remoteAddress, video.remoteAddress);
    EXPECT_EQ(session->GetVideoConnection()->state.txState, Utils::MEDIA_STATE_ACTIVE);
    EXPECT_EQ(session->GetVideoConnection()->state.rxState, Utils::MEDIA_STATE_ACTIVE);
    EXPECT_TRUE(si.Called("MediaAccept"));

    // Without video the answer still carries the line, declined.
    negotiating.video.enabled = false;
    auto audioOnly = OutgoingWithMedia(CSessionState::Active);
    EXPECT_EQ(
        audioOnly->ProcessRemoteMediaChangeEvent(MediaEvent<Msg::CSignalRemoteMediaChangeEvent>({&audio, &video})), 0);
    ASSERT_NE(audioOnly->GetVideoConnection(), nullptr);
    EXPECT_EQ(audioOnly->GetVideoConnection()->state.txState, Utils::MEDIA_STATE_IDLE);
    EXPECT_EQ(negotiating.Count("CreateSession"), 3);
}

TEST_F(CallSessionMediaTest, AckGivesTheLinkedCallThisCallsMediaAndAcceptsIt)
{
    auto session = OutgoingWithMedia(CSessionState::Active);
    auto linked = OutgoingWithMedia(CSessionState::Active);
    session->SetLinkedSession(linked.get());
    const Utils::CAudioConnection sendRecv = RemoteMediaAudio(Utils::MEDIA_DIRECTION_SEND_RECEIVE, {kMediaCodecPcmu});

    EXPECT_EQ(session->ProcessRemoteAckEvent(MediaEvent<Msg::CSignalRemoteConnectAckEvent>({&sendRecv})), 0);

    EXPECT_EQ(linked->GetAudioConnection()->remoteAddress, sendRecv.remoteAddress);
    EXPECT_EQ(std::count(si.calls.begin(), si.calls.end(), "MediaAccept"), 1);
}

} // namespace

// --- promotion to a conference (the conference handling's tests) ---------------------

TEST_F(CallSessionMediaTest, OfferlessReInviteFromAFocusWithAConferenceCodeOffersThePromotion)
{
    Msg::CSignalRemoteMediaQueryEvent query;
    Msg::CURLData focus;
    focus.url = L"sip:4711@meet.example.test";
    focus.isfocus = true;
    query.contacts.Add(focus);
    for (const wchar_t* factory : {L"sip:factory@example.test", L""}) {
        observer.events.clear();
        SetSessionConfigText(Config::Param::ConferenceFactoryURI, factory);
        auto session = OutgoingWithMedia(CSessionState::Active);
        EXPECT_EQ(session->ProcessRemoteMediaQueryEvent(query), 0);
        SetSessionConfigText(Config::Param::ConferenceFactoryURI, L"");
        const bool offered = factory[0] == L'\0';
        EXPECT_EQ(observer.Saw("SessionPromotableToConference(sip:4711@meet.example.test)"), offered);
        EXPECT_EQ(session->IsCollectingConferenceCode(), offered);
    }
}
