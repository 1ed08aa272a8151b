// The local conference end to end on loopback (see
// manager/session/tests/SessionLoopbackFixture.h) with the real factory:
// alice calls carol, then dave (carol is held for it), starts a conference
// and moves both calls into it. Each party gets a re-INVITE that puts its
// media into the station's mix; one party leaving dissolves the conference
// into a two-party call; a hold of the two-party conference points the
// parties at each other; ending it with "continue" transfers them to each
// other. With the station's real audio (its media manager over the voice
// engine, a WAV device playing its tone) and each party playing a tone of
// its own, each party hears the station and the other party while both are
// in the conference, and the one left hears the station alone.
#include "manager/conference/ConferenceFactory.h"
#include "manager/session/tests/SessionLoopbackFixture.h"
#include "manager/session/tests/StationAudio.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ConferenceMessages.h"
#include "testing/RequirePeer.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/SipCapture.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using TestPeers::CSipCapture;

class LocalConferenceLoopback : public SessionLoopbackFixture {
protected:
    void SetUp() override
    {
        SessionLoopbackFixture::SetUp();
        m_extendPorts = [](Control::CSessionManagerPorts& ports) {
            ports.makeConferenceFactory = [](Control::IConferenceSessionObserver* conferences,
                                             Control::ISessionObserver* sessions, Control::ISessionHelper* helper,
                                             const Utils::CStringW& domain) {
                return std::unique_ptr<Control::IConferenceFactory>(
                    std::make_unique<Control::CConferenceFactory>(conferences, sessions, helper, domain));
            };
        };
    }
    void TearDown() override
    {
        SetContinue(false);
        SessionLoopbackFixture::TearDown();
    }

    static void SetContinue(bool on)
    {
        Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::SipConferenceContinue, on ? 1 : 0);
    }

    // kamailio, carol and dave (each with a capture of its port), alice
    // registered, a call to carol and one to dave, both moved into a new
    // conference; false when a peer is missing.
    bool StartConference()
    {
        std::string error;
        if (!StartPeers(error) || !StartDave(error) || !m_carolCapture.Start(m_carol.Port(), error) ||
            !m_daveCapture.Start(m_dave.Port(), error)) {
            m_missing = error;
            return false;
        }
        StartAlice();
        m_carolCall = CallCarol();
        m_daveCall = CallDave();
        EXPECT_NE(nullptr, Await<Msg::CHeldEvent>()) << "carol is held for the call to dave";
        Send(Msg::CCreateConferenceRequest());
        const auto created = Await<Msg::CConferenceCreatedEvent>();
        EXPECT_NE(nullptr, created) << PeerLogs();
        m_conferenceId = created ? created->conferenceId : -1;
        for (int32_t call : {m_carolCall, m_daveCall}) {
            Msg::CMoveSessionToConferenceRequest move;
            move.conferenceId = m_conferenceId;
            move.connectionId.Set(call);
            Send(move);
        }
        const auto moved = Await<Msg::CMoveSessionToConferenceResponse>(2);
        EXPECT_NE(nullptr, moved) << PeerLogs();
        for (const auto& response : Taken<Msg::CMoveSessionToConferenceResponse>())
            EXPECT_EQ(0u, response->statusCode) << response->connectionId;
        return true;
    }

    // The INVITEs (initial and re-INVITEs) the peer got, in order.
    static std::vector<std::string> InvitesTo(CSipCapture& capture, int port)
    {
        std::vector<std::string> invites;
        for (const auto& message : capture.Messages())
            if (message.destinationPort == port && message.text.rfind("INVITE ", 0) == 0)
                invites.push_back(message.text);
        return invites;
    }
    static std::vector<std::string> RequestsTo(CSipCapture& capture, int port, const std::string& method)
    {
        std::vector<std::string> requests;
        for (const auto& message : capture.Messages())
            if (message.destinationPort == port && message.text.rfind(method + " ", 0) == 0)
                requests.push_back(message.text);
        return requests;
    }
    // The audio port an SDP body names on its "m=audio" line; -1 without.
    static int AudioPort(const std::string& sip)
    {
        const std::vector<std::string> match = TextPattern::First(sip, "m=audio ([0-9]+) ");
        return match.empty() ? -1 : std::stoi(match[1]);
    }
    // The audio port the peer answered with in its 200 OK to the first
    // INVITE it got.
    static int AnsweredAudioPort(CSipCapture& capture, int port)
    {
        for (const auto& message : capture.Messages())
            if (message.sourcePort == port && message.text.rfind("SIP/2.0 200", 0) == 0 &&
                message.text.find("CSeq: ") != std::string::npos && message.text.find(" INVITE") != std::string::npos &&
                AudioPort(message.text) > 0)
                return AudioPort(message.text);
        return -1;
    }
    bool AwaitInvites(CSipCapture& capture, int port, size_t count)
    {
        return TestThreads::WaitUntil([&] { return InvitesTo(capture, port).size() >= count; }, kLoopLimit);
    }
    // Waits until the peer answered `count` INVITEs (initial and re-INVITEs)
    // with 200; a retransmitted answer counts once.
    bool AwaitAnswers(CSipCapture& capture, int port, size_t count)
    {
        return TestThreads::WaitUntil(
            [&] {
                std::set<std::string> answered;
                for (const auto& message : capture.Messages()) {
                    if (message.sourcePort != port || message.text.rfind("SIP/2.0 200", 0) != 0)
                        continue;
                    const std::vector<std::string> match = TextPattern::First(message.text, "CSeq: *([0-9]+) INVITE");
                    if (!match.empty())
                        answered.insert(match[1]);
                }
                return answered.size() >= count;
            },
            kLoopLimit);
    }

    CSipCapture m_carolCapture;
    CSipCapture m_daveCapture;
    std::string m_missing;
    int32_t m_carolCall = -1;
    int32_t m_daveCall = -1;
    int32_t m_conferenceId = -1;
};

// Both calls join: the held call to carol is resumed into the mix and the
// active call to dave is re-offered into it, each by a re-INVITE with
// two-way audio. dave hangs up: the conference reports its end and carol's
// call stays up, renegotiated out of the mix by one more re-INVITE.
TEST_F(LocalConferenceLoopback, BothCallsJoinAndALeavingPartyDissolvesTheConference)
{
    if (!StartConference())
        QELTO_PEER_MISSING() << m_missing;
    ASSERT_GT(m_conferenceId, 0);
    // carol: the call, its hold, its resume into the mix; dave: the call
    // and its re-offer into the mix.
    ASSERT_TRUE(AwaitInvites(m_carolCapture, m_carol.Port(), 3)) << PeerLogs();
    ASSERT_TRUE(AwaitInvites(m_daveCapture, m_dave.Port(), 2)) << PeerLogs();
    const std::string carolJoin = InvitesTo(m_carolCapture, m_carol.Port())[2];
    const std::string daveJoin = InvitesTo(m_daveCapture, m_dave.Port())[1];
    for (const std::string* invite : {&carolJoin, &daveJoin}) {
        EXPECT_EQ(std::string::npos, invite->find("a=sendonly")) << *invite;
        EXPECT_EQ(std::string::npos, invite->find("a=inactive")) << *invite;
    }

    ASSERT_TRUE(m_dave.HangUp()) << PeerLogs();
    const auto ended = Await<Msg::CConferenceEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(m_conferenceId, ended->conferenceId);
    EXPECT_TRUE(AwaitInvites(m_carolCapture, m_carol.Port(), 4)) << "renegotiated out of the mix\n" << PeerLogs();
    for (const auto& gone : Taken<Msg::CSessionEndedEvent>())
        EXPECT_NE(m_carolCall, gone->connectionId) << "carol's call goes on";
}

// A party added by number: the conference calls dave itself with two-way
// audio for the mix; the call is one of the station's, so dave's hang-up
// reaches it and the conference dissolves, carol's call going on.
TEST_F(LocalConferenceLoopback, PartyAddedByNumberIsCalledIntoTheConference)
{
    std::string error;
    if (!StartPeers(error) || !StartDave(error) || !m_daveCapture.Start(m_dave.Port(), error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    m_carolCall = CallCarol();
    Send(Msg::CCreateConferenceRequest());
    const auto created = Await<Msg::CConferenceCreatedEvent>();
    ASSERT_NE(nullptr, created) << PeerLogs();
    Msg::CMoveSessionToConferenceRequest move;
    move.conferenceId = created->conferenceId;
    move.connectionId.Set(m_carolCall);
    Send(move);
    ASSERT_NE(nullptr, Await<Msg::CMoveSessionToConferenceResponse>()) << PeerLogs();

    Msg::CAddParticipantRequest add;
    add.conferenceId = created->conferenceId;
    add.phoneNumber = L"dave";
    Send(add);
    const auto added = Await<Msg::CAddParticipantResponse>();
    ASSERT_NE(nullptr, added) << PeerLogs();
    EXPECT_EQ(0u, added->statusCode);
    ASSERT_TRUE(AwaitAnswers(m_daveCapture, m_dave.Port(), 1)) << PeerLogs();
    const std::string invite = InvitesTo(m_daveCapture, m_dave.Port())[0];
    EXPECT_EQ(std::string::npos, invite.find("a=sendonly")) << invite;
    EXPECT_EQ(std::string::npos, invite.find("a=inactive")) << invite;

    // dave's hang-up reaches his call, so the conference dissolves.
    ASSERT_TRUE(m_dave.HangUp()) << PeerLogs();
    EXPECT_NE(nullptr, Await<Msg::CConferenceEndedEvent>()) << PeerLogs();
    for (const auto& gone : Taken<Msg::CSessionEndedEvent>())
        EXPECT_NE(m_carolCall, gone->connectionId) << "carol's call goes on";
}

// A hold of the two-party conference: each party is offered the other
// party's media address (the port the other answered with), so the two
// send their audio to each other; the resume offers the station's own
// address again.
TEST_F(LocalConferenceLoopback, HoldingATwoPartyConferencePointsThePartiesAtEachOtherUntilTheResume)
{
    if (!StartConference())
        QELTO_PEER_MISSING() << m_missing;
    ASSERT_TRUE(AwaitInvites(m_carolCapture, m_carol.Port(), 3)) << PeerLogs();
    ASSERT_TRUE(AwaitInvites(m_daveCapture, m_dave.Port(), 2)) << PeerLogs();
    const int carolAudio = AnsweredAudioPort(m_carolCapture, m_carol.Port());
    const int daveAudio = AnsweredAudioPort(m_daveCapture, m_dave.Port());
    ASSERT_GT(carolAudio, 0);
    ASSERT_GT(daveAudio, 0);

    Msg::CConferenceHoldRequest hold;
    hold.conferenceId = m_conferenceId;
    Send(hold);
    ASSERT_TRUE(AwaitInvites(m_carolCapture, m_carol.Port(), 4)) << PeerLogs();
    ASSERT_TRUE(AwaitInvites(m_daveCapture, m_dave.Port(), 3)) << PeerLogs();
    const std::string toCarol = InvitesTo(m_carolCapture, m_carol.Port())[3];
    const std::string toDave = InvitesTo(m_daveCapture, m_dave.Port())[2];
    EXPECT_EQ(daveAudio, AudioPort(toCarol)) << toCarol;
    EXPECT_EQ(carolAudio, AudioPort(toDave)) << toDave;
    // Once both answered, the hold is done.
    const auto held = Await<Msg::CConferenceHoldResponse>();
    ASSERT_NE(nullptr, held) << PeerLogs();
    EXPECT_EQ(0u, held->statusCode);
    EXPECT_NE(nullptr, Await<Msg::CConferenceHeldEvent>()) << PeerLogs();

    // The resume puts each party's own offer back: the station's address.
    const int stationToCarol = AudioPort(InvitesTo(m_carolCapture, m_carol.Port())[0]);
    ASSERT_GT(stationToCarol, 0);
    Msg::CConferenceResumeRequest resume;
    resume.conferenceId = m_conferenceId;
    Send(resume);
    ASSERT_TRUE(AwaitInvites(m_carolCapture, m_carol.Port(), 5)) << PeerLogs();
    EXPECT_EQ(stationToCarol, AudioPort(InvitesTo(m_carolCapture, m_carol.Port())[4]));
    const auto resumed = Await<Msg::CConferenceResumeResponse>();
    ASSERT_NE(nullptr, resumed) << PeerLogs();
    EXPECT_EQ(0u, resumed->statusCode);
}

// Ending the conference with "continue" on: the calls are not hung up but
// carol is asked (REFER) to replace alice's dialog with dave's.
TEST_F(LocalConferenceLoopback, EndingWithContinueTransfersThePartiesToEachOther)
{
    SetContinue(true);
    if (!StartConference())
        QELTO_PEER_MISSING() << m_missing;
    ASSERT_TRUE(AwaitInvites(m_daveCapture, m_dave.Port(), 2)) << PeerLogs();
    Msg::CEndConferenceRequest end;
    end.conferenceId = m_conferenceId;
    Send(end);
    ASSERT_NE(nullptr, Await<Msg::CConferenceEndedEvent>()) << PeerLogs();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !RequestsTo(m_carolCapture, m_carol.Port(), "REFER").empty(); },
                                       kLoopLimit))
        << PeerLogs();
    const std::string refer = RequestsTo(m_carolCapture, m_carol.Port(), "REFER")[0];
    EXPECT_NE(std::string::npos, refer.find("Replaces")) << refer;
    EXPECT_NE(std::string::npos, refer.find("dave")) << refer;
}

constexpr double kStationToneHz = 1000.0;
constexpr double kCarolToneHz = 500.0;
constexpr double kDaveToneHz = 1400.0;
constexpr int kStationToneRate = 16000;
// The parties' tones at G.711's rate: baresip sends them as they are (its
// resampler would take 15 dB off a tone at 1400 Hz).
constexpr int kPartyToneRate = 8000;
// baresip ends a call when its file ends: longer than the test's calls.
constexpr int kPartyToneMs = 60000;
constexpr int kStationToneMs = 4000;
constexpr int16_t kConferenceToneAmplitude = 8000;
constexpr double kConferenceHeardDb = -40.0;
// How long each stretch of the call runs, and how much of a tone must be
// heard in it.
constexpr int kStretchMs = 3000;
constexpr int kStretchHeardMs = 1000;

// The conference with the station's real audio: its microphone (a WAV
// device) plays one tone, carol and dave each another into their calls;
// RTP to their ports is captured, so that what each party heard in a
// stretch of time is judged on the wire.
class LocalConferenceAudioLoopback : public LocalConferenceLoopback {
protected:
    void SetUp() override
    {
        LocalConferenceLoopback::SetUp();
        const std::string station = m_dir.Path() + "/station-tone.wav";
        ASSERT_TRUE(TestAudio::WriteTestWav(
            station, TestAudio::MakeTone(kStationToneRate, kStationToneHz, kStationToneMs, kConferenceToneAmplitude),
            kStationToneRate));
        std::string error;
        ASSERT_TRUE(m_audio.Start("conference-station", station, m_dir.Path() + "/station-heard.wav", error)) << error;
        UseMediaManager(&m_audio.Manager());
        PlayTone(m_carol, "carol", kCarolToneHz, m_carolRecords);
        PlayTone(m_dave, "dave", kDaveToneHz, m_daveRecords);
    }
    void TearDown() override
    {
        LocalConferenceLoopback::TearDown();
        m_audio.Stop();
    }

    // baresip plays the tone into its calls (and records them in the folder).
    void PlayTone(TestPeers::CBaresipPeer& peer, const std::string& name, double frequency, const TempDir& records)
    {
        const std::string tone = m_dir.Path() + "/" + name + "-tone.wav";
        ASSERT_TRUE(TestAudio::WriteTestWav(
            tone, TestAudio::MakeTone(kPartyToneRate, frequency, kPartyToneMs, kConferenceToneAmplitude),
            kPartyToneRate));
        peer.PlayAndRecord(tone, kPartyToneRate, records.Path());
    }
    // The ports of the party's RTP (and RTCP): those of its configuration
    // and the two around them.
    static std::vector<int> RtpPorts(const TestPeers::CBaresipPeer& peer)
    {
        std::vector<int> ports;
        for (int port = peer.Port() + 2; port <= peer.Port() + 7; ++port)
            ports.push_back(port);
        return ports;
    }
    // The RTP packets the station sent in its last started call.
    int32_t StationPacketsSent()
    {
        WEQMedia::CCallStatistics statistics;
        m_audio.Adaptor().GetRTCPReport(statistics);
        return statistics.packetsSent;
    }
    // Waits until the station's calls ran `ms` longer (one packet per 20 ms).
    bool AwaitStationTalked(int ms)
    {
        const int32_t from = StationPacketsSent();
        return TestThreads::WaitUntil([&] { return StationPacketsSent() >= from + ms / 20; }, kLoopLimit);
    }
    // How long the tone sounds in the RTP that reached the party between
    // the times.
    int HeardMs(const TestPeers::CBaresipPeer& peer, double frequency, int64_t from, int64_t to)
    {
        return TestAudio::ToneMs(m_rtp.PcmuAudio(RtpPorts(peer), from, to), 8000, frequency, kConferenceHeardDb);
    }
    static int64_t Now() { return TestPeers::CRtpCaptureCheck::NowMicros(); }

    TempDir m_dir;
    TempDir m_carolRecords;
    TempDir m_daveRecords;
    CStationAudio m_audio;
    TestPeers::CRtpCaptureCheck m_rtp;
};

// Both calls in the conference: carol hears the station and dave, dave
// hears the station and carol, neither hears itself. dave hangs up: carol,
// renegotiated out of the mix, hears the station alone.
TEST_F(LocalConferenceAudioLoopback, EachPartyHearsTheOtherAndTheStationUntilOneLeaves)
{
    std::vector<int> ports = RtpPorts(m_carol);
    for (int port : RtpPorts(m_dave))
        ports.push_back(port);
    std::string error;
    if (!m_rtp.Start(ports, error))
        QELTO_PEER_MISSING() << error;
    if (!StartConference())
        QELTO_PEER_MISSING() << m_missing;
    // carol's resume into the mix and dave's re-offer into it answered.
    ASSERT_TRUE(AwaitAnswers(m_carolCapture, m_carol.Port(), 3)) << PeerLogs();
    ASSERT_TRUE(AwaitAnswers(m_daveCapture, m_dave.Port(), 2)) << PeerLogs();
    const int64_t mixedFrom = Now();
    ASSERT_TRUE(AwaitStationTalked(kStretchMs)) << PeerLogs();
    const int64_t mixedTo = Now();

    ASSERT_TRUE(m_dave.HangUp()) << PeerLogs();
    ASSERT_NE(nullptr, Await<Msg::CConferenceEndedEvent>()) << PeerLogs();
    ASSERT_TRUE(AwaitAnswers(m_carolCapture, m_carol.Port(), 4)) << "renegotiated out of the mix\n" << PeerLogs();
    const int64_t aloneFrom = Now();
    ASSERT_TRUE(AwaitStationTalked(kStretchMs)) << PeerLogs();
    const int64_t aloneTo = Now();
    m_rtp.Stop();

    EXPECT_GE(HeardMs(m_carol, kStationToneHz, mixedFrom, mixedTo), kStretchHeardMs);
    EXPECT_GE(HeardMs(m_carol, kDaveToneHz, mixedFrom, mixedTo), kStretchHeardMs) << "carol hears dave";
    EXPECT_LT(HeardMs(m_carol, kCarolToneHz, mixedFrom, mixedTo), kStretchHeardMs / 10);
    EXPECT_GE(HeardMs(m_dave, kStationToneHz, mixedFrom, mixedTo), kStretchHeardMs);
    EXPECT_GE(HeardMs(m_dave, kCarolToneHz, mixedFrom, mixedTo), kStretchHeardMs) << "dave hears carol";
    EXPECT_LT(HeardMs(m_dave, kDaveToneHz, mixedFrom, mixedTo), kStretchHeardMs / 10);
    EXPECT_GE(HeardMs(m_carol, kStationToneHz, aloneFrom, aloneTo), kStretchHeardMs);
    EXPECT_LT(HeardMs(m_carol, kDaveToneHz, aloneFrom, aloneTo), kStretchHeardMs / 10);
    EXPECT_LT(HeardMs(m_carol, kCarolToneHz, aloneFrom, aloneTo), kStretchHeardMs / 10);
}

} // namespace
