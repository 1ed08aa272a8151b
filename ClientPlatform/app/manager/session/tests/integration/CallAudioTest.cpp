// Calls with two-way audio end to end on loopback, through every layer of
// the station: session manager, signaling manager, SIP adaptor, user agent,
// SIP stack, media manager, audio manager, local audio adaptor and voice
// engine, with kamailio and baresip (carol). The station plays one tone
// from its WAV device, carol another from her WAV file; each tone must be
// heard in what the other side recorded: the station's device output, and
// the audio carol decoded from the call. Plain RTP, and SRTP with SDES keys
// in each suite the station offers.
#include "manager/session/tests/SessionLoopbackFixture.h"
#include "manager/session/tests/SippScenario.h"
#include "manager/session/tests/StationAudio.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"

#include "message/AudioMessages.h"
#include "message/FeatureAgentMessages.h"
#include "testing/BaresipControl.h"
#include "testing/FileTimeline.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "voiceengine/audio/AudioFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kStationToneHz = 800.0;
constexpr double kCarolToneHz = 1400.0;
constexpr double kDaveToneHz = 1900.0;
constexpr int kToneRate = 16000;
// Carol ends her call when her file ends: longer than any test's call.
constexpr int kCarolToneMs = 60000;
constexpr int kStationToneMs = 4000;
constexpr int16_t kToneAmplitude = 8000;
constexpr double kHeardDb = -40.0;
// How much of each tone the other side must have heard.
constexpr int kHeardMs = 1000;
// How long each call carries audio before it is judged.
constexpr int kTalkMs = 2500;
// How long one sipp run may take, in milliseconds.
constexpr int kSippLimitMs = 20000;

// A call of the table: who calls, and the media the station offers or
// accepts: plain RTP, or SDES SRTP in one suite (the media-encryption list:
// 1 AES_CM_128_HMAC_SHA1_80, 2 AES_CM_128_HMAC_SHA1_32).
struct SCallCase {
    const char* name;
    bool outgoing;
    const wchar_t* encryption; // null: plain RTP
};

class CallAudioTest : public SessionLoopbackFixture {
protected:
    void SetUp() override
    {
        SessionLoopbackFixture::SetUp();
        ASSERT_TRUE(TestAudio::WriteTestWav(
            StationTone(), TestAudio::MakeTone(kToneRate, kStationToneHz, kStationToneMs, kToneAmplitude), kToneRate));
        ASSERT_TRUE(TestAudio::WriteTestWav(
            CarolTone(), TestAudio::MakeTone(kToneRate, kCarolToneHz, kCarolToneMs, kToneAmplitude), kToneRate));
        std::string error;
        ASSERT_TRUE(m_audio.Start("station", StationTone(), StationHeard(), error)) << error;
        UseMediaManager(&m_audio.Manager());
    }
    void TearDown() override
    {
        SessionLoopbackFixture::TearDown();
        m_audio.Stop();
        UseMediaEncryption(nullptr);
    }

    std::string StationTone() const { return m_dir.Path() + "/station-tone.wav"; }
    std::string CarolTone() const { return m_dir.Path() + "/carol-tone.wav"; }
    std::string StationHeard() const { return m_dir.Path() + "/station-heard.wav"; }
    std::string CarolRecords() const { return m_records.Path(); }

    // kamailio and carol, who plays her tone into her calls and records
    // them; with SRTP, carol takes SDES SRTP only and kamailio serves TLS
    // too, since the station offers keys only over TLS. False (with the
    // reason) when a peer cannot run.
    bool StartCarol(bool srtp, std::string& error)
    {
        m_carol.PlayAndRecord(CarolTone(), kToneRate, CarolRecords());
        if (srtp) {
            m_carol.EncryptMedia();
            m_kamailio.EnableTls();
        }
        return StartPeers(error);
    }

    // The audio carol decoded in this test so far: one file per stream
    // (baresip starts a new one when a re-INVITE restarts the stream).
    std::vector<std::string> CarolHeardFiles() const
    {
        std::vector<std::string> found;
        for (const std::string& name : TestFiles::NamesIn(CarolRecords()))
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "-dec.wav") == 0)
                found.push_back(CarolRecords() + "/" + name);
        return found;
    }

    // The bytes of all her recordings; 0 when none.
    size_t CarolReceivedBytes() const
    {
        size_t bytes = 0;
        for (const std::string& file : CarolHeardFiles())
            bytes += TestFiles::ReadFileText(file).size();
        return bytes;
    }
    // Waits (at most `limit`) until carol's recording has grown by `ms` of
    // audio (16-bit samples at the narrowest rate, 8 kHz) beyond `from`
    // bytes.
    bool CarolReceived(int ms, size_t from = 44, std::chrono::milliseconds limit = kLoopLimit)
    {
        return TestThreads::WaitUntil([&] { return CarolReceivedBytes() >= from + 16u * static_cast<size_t>(ms); },
                                      limit);
    }

    // The RTP packets the station's call has sent.
    int32_t PacketsSent()
    {
        WEQMedia::CCallStatistics statistics;
        m_audio.Adaptor().GetRTCPReport(statistics);
        return statistics.packetsSent;
    }

    // Hands an event to the session manager on its thread, as its
    // signaling manager does with the device's key events.
    void Deliver(const Msg::CBaseMessage& event)
    {
        m_master.Run([&](CSignalingManager&) { return m_sessionManager->OnMessageReceived(event) ? 1 : 0; });
    }

    // How long the tone is heard in the WAV file, in milliseconds.
    static int HeardMs(const std::string& path, double frequency)
    {
        std::vector<int16_t> samples; // at the engine's rate
        std::string error;
        if (!qvoe::ReadAudioFile(path, qvoe::kFileFormatWavFile, samples, error)) {
            ADD_FAILURE() << path << ": " << error;
            return 0;
        }
        const double durationMs = 1000.0 * static_cast<double>(samples.size()) / qvoe::kEngineRate;
        return static_cast<int>(TestAudio::ToneFraction(samples, qvoe::kEngineRate, frequency, kHeardDb) * durationMs);
    }

    // Ends the call from the bus and waits for carol to close it.
    void EndCall(int32_t call)
    {
        const size_t closed = CarolLogCount("session closed") + 1;
        Msg::CEndSessionRequest end;
        end.connectionId = call;
        Send(end);
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return CarolLogCount("session closed") >= closed; }, kLoopLimit))
            << PeerLogs();
    }

    // Stops the station's audio and checks each side heard the other.
    void ExpectEachHeardTheOther()
    {
        StopAlice();
        m_audio.Stop();
        EXPECT_GE(HeardMs(StationHeard(), kCarolToneHz), kHeardMs) << "the station did not hear carol";
        int carolHeardMs = 0;
        for (const std::string& file : CarolHeardFiles())
            carolHeardMs += HeardMs(file, kStationToneHz);
        EXPECT_GE(carolHeardMs, kHeardMs) << "carol did not hear the station" << PeerLogs();
    }

    TempDir m_dir;
    TempDir m_records;
    CStationAudio m_audio;
};

class CallAudioCases : public CallAudioTest, public ::testing::WithParamInterface<SCallCase> {};

} // namespace

// A call from the station to carol or from carol to the station (answered
// at once in the auto-answer mode) carries each side's tone to the other,
// in the clear or in SRTP.
TEST_P(CallAudioCases, CallCarriesAudioBothWays)
{
    const SCallCase& call = GetParam();
    ASSERT_TRUE(UseMediaEncryption(call.encryption));
    std::string error;
    if (!StartCarol(call.encryption != nullptr, error))
        QELTO_PEER_MISSING() << error;
    StartAlice(call.encryption != nullptr ? kLoopTls : kLoopUdp);
    int32_t connection = -1;
    if (call.outgoing) {
        connection = CallCarol();
    } else {
        SetAutoAnswerMode(3);
        ASSERT_TRUE(m_carol.Dial(AliceAddress()));
        const auto established = Await<Msg::CEstablishedEvent>();
        connection = established ? established->connectionId : -1;
    }
    ASSERT_GT(connection, 0) << PeerLogs();
    EXPECT_TRUE(CarolReceived(kTalkMs)) << PeerLogs();
    EndCall(connection);
    ExpectEachHeardTheOther();
}

// In a call with carol: a key pressed reaches her as RFC 4733 events; the
// call's statistics count what went each way; a hold stops the station's
// sending (her recording stops growing) and the resume restores it.
TEST_F(CallAudioTest, KeysStatisticsAndHoldInACall)
{
    std::string error;
    if (!StartCarol(false, error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    TestPeers::CBaresipControl control(m_carol.ControlPort());
    ASSERT_TRUE(control.Connect());
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);
    ASSERT_TRUE(CarolReceived(500)) << PeerLogs();

    // Dial-pad key 19 is the digit 0.
    Msg::CDigitPressedEvent pressed;
    pressed.digit = 19 + 7;
    Deliver(pressed);
    EXPECT_EQ("7", control.AwaitEventParam("CALL_DTMF_START", 1, 5000)) << PeerLogs();

    WEQMedia::CCallStatistics statistics;
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        m_audio.Adaptor().GetRTCPReport(statistics);
        return statistics.packetsSent > 25 && statistics.packetsReceived > 25;
    })) << "sent "
        << statistics.packetsSent << ", received " << statistics.packetsReceived;
    EXPECT_GT(statistics.bytesSent, 0);
    EXPECT_GT(statistics.bytesReceived, 0);
    EXPECT_FALSE(statistics.transmitCodec.empty());

    Msg::CHoldSessionRequest hold;
    hold.connectionId = call;
    Send(hold);
    ASSERT_NE(nullptr, Await<Msg::CHeldEvent>()) << PeerLogs();
    // From then on at most two more packets leave within a second (one may
    // have been on its way); the resume sends again. Counted by the
    // station's own call statistics: baresip records nothing of a stream
    // after a re-INVITE restarted it.
    const int32_t held = PacketsSent();
    EXPECT_FALSE(TestThreads::WaitUntil([&] { return PacketsSent() > held + 2; }, std::chrono::milliseconds(1000)))
        << "the station kept sending on hold: " << PacketsSent() - held << " packets";

    Msg::CUnholdSessionRequest resume;
    resume.connectionId = call;
    Send(resume);
    ASSERT_NE(nullptr, Await<Msg::CUnheldEvent>()) << PeerLogs();
    const int32_t resumed = PacketsSent();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return PacketsSent() >= resumed + 25; }))
        << "the resume did not restore the sending" << PeerLogs();
    EndCall(call);
}

// A station that takes SRTP only but signals over UDP never sends keys: it
// refuses an SRTP offer (with the far end's key) with 488, neither
// answering it with RTP/SAVP and no key nor falling back to plain RTP; also
// when the offer has a video line besides, which this station (no video
// engine) would answer with port 0.
TEST_F(CallAudioTest, SrtpOfferToASecureOnlyStationOnUdpIsRefused)
{
    const char kCrypto[] = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:d0RmdmcmVCspeEc3QGZiNWpVLFJhQX1cfHAwJSoj";
    struct Case {
        const char* name;
        std::string mediaLines;
    };
    const Case cases[] = {
        {"audio alone", kCrypto},
        {"audio and video",
         std::string(kCrypto) + "\nm=video [media_port+2] RTP/SAVP 96\na=rtpmap:96 H264/90000\n" + kCrypto},
    };
    ASSERT_TRUE(UseMediaEncryption(L"1"));
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    StartAlice(kLoopUdp);
    ASSERT_FALSE(HasFatalFailure());
    SetAutoAnswerMode(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPeers::CSippPeer sipp;
        ASSERT_TRUE(
            sipp.StartScenario(SippScenario("refused.xml", {{"CONTACT", "<sip:sipp@[local_ip]:[local_port]>"},
                                                            {"HEADERS", ""},
                                                            {"PROFILE", "RTP/SAVP"},
                                                            {"MEDIA_LINES", c.mediaLines},
                                                            {"STATUS", "488"},
                                                            {"STATUS_LINE", "^SIP/2.0 488 Not Acceptable Here\r"}}),
                               "127.0.0.1:" + std::to_string(m_kamailio.Port()), error, {"-s", "alice"}))
            << error;
        EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << SessionLogTail();
        EXPECT_TRUE(Taken<Msg::CEstablishedEvent>().empty());
        EXPECT_TRUE(AwaitNoCalls());
    }
}

// Two stations call each other through kamailio with SRTP, and each hears
// the other: alice in this process, dave in a process of his own.
TEST_F(CallAudioTest, TwoStationsHearEachOtherOverSrtp)
{
    ASSERT_TRUE(UseMediaEncryption(L"1"));
    std::string error;
    m_kamailio.EnableTls();
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    const std::string daveTone = m_dir.Path() + "/dave-tone.wav";
    const std::string daveHeard = m_dir.Path() + "/dave-heard.wav";
    const std::string daveLog = m_dir.Path() + "/dave.log";
    const std::string daveStop = m_dir.Path() + "/dave.stop";
    ASSERT_TRUE(TestAudio::WriteTestWav(
        daveTone, TestAudio::MakeTone(kToneRate, kDaveToneHz, kStationToneMs, kToneAmplitude), kToneRate));
    // alice first: her signaling ports are bound before dave draws his.
    StartAlice(kLoopTls);
    TestPeers::CPeerProcess dave;
    ASSERT_TRUE(
        dave.Start({TestTree::BuildPath(QELTO_LOOPBACK_STATION), "dave", kDavePassword,
                    std::to_string(m_kamailio.TlsPort()), m_kamailio.TlsCaFile(), daveTone, daveHeard, "1", daveStop},
                   error, daveLog))
        << error;
    ASSERT_TRUE(dave.WaitUntil([&] {
        return TestFiles::ReadFileText(daveLog).find("station ready") != std::string::npos;
    })) << TestFiles::ReadFileText(daveLog);

    Msg::CCreateSessionRequest create;
    create.remoteAddress = L"dave";
    Send(create);
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << TestFiles::ReadFileText(daveLog) << PeerLogs();
    WEQMedia::CCallStatistics statistics;
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        m_audio.Adaptor().GetRTCPReport(statistics);
        return statistics.packetsReceived > kTalkMs / 20;
    })) << "received "
        << statistics.packetsReceived;
    // What alice received went through her call's SRTP receive context (the
    // test's first call has the media manager's first resource id, 1).
    {
        // Held only here: the call keeps the engine, whose device writes its
        // recording once it goes.
        const auto call = WEQMedia::CIPSessionsPool::Instance()->Get(1);
        ASSERT_NE(nullptr, call);
        EXPECT_GT(call->GetSRTPContexts()->receiveSRTP.GetHighestIndex(), 0u);
    }
    Msg::CEndSessionRequest end;
    end.connectionId = established->connectionId;
    Send(end);
    EXPECT_TRUE(AwaitNoCalls());
    std::ofstream(daveStop) << "stop\n";
    EXPECT_EQ(0, dave.WaitExit(30000)) << TestFiles::ReadFileText(daveLog);
    StopAlice();
    m_audio.Stop();

    EXPECT_GE(HeardMs(StationHeard(), kDaveToneHz), kHeardMs) << "alice did not hear dave";
    EXPECT_GE(HeardMs(daveHeard, kStationToneHz), kHeardMs) << "dave did not hear alice";
}

INSTANTIATE_TEST_SUITE_P(Calls, CallAudioCases,
                         ::testing::Values(SCallCase{"OutgoingRtp", true, nullptr},
                                           SCallCase{"IncomingRtp", false, nullptr},
                                           SCallCase{"OutgoingSrtp80", true, L"1"},
                                           SCallCase{"OutgoingSrtp32", true, L"2"},
                                           SCallCase{"IncomingSrtp", false, L"1,2"}),
                         [](const ::testing::TestParamInfo<SCallCase>& info) { return info.param.name; });
