// The local conference end to end on loopback (see
// manager/session/tests/SessionLoopbackFixture.h) with the real factory:
// alice calls carol, then dave (carol is held for it), starts a conference
// and moves both calls into it. Each party gets a re-INVITE that puts its
// media into the station's mix; one party leaving dissolves the conference
// into a two-party call; a hold of the two-party conference points the
// parties at each other; ending it with "continue" transfers them to each
// other.
#include "manager/conference/ConferenceFactory.h"
#include "manager/session/tests/SessionLoopbackFixture.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ConferenceMessages.h"
#include "testing/RequirePeer.h"
#include "testing/SipCapture.h"

#include <gtest/gtest.h>

#include <regex>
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
        std::smatch match;
        return std::regex_search(sip, match, std::regex("m=audio ([0-9]+) ")) ? std::stoi(match[1]) : -1;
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

} // namespace
