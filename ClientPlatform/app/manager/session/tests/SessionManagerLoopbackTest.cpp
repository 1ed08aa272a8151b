// The session manager end to end on loopback (see SessionLoopbackFixture.h):
// calls between alice's real stack and baresip as carol, made, answered,
// held and ended from the bus or by the far end.
#include "manager/session/tests/SessionLoopbackFixture.h"

#include "testing/RequirePeer.h"
#include "testing/SipCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SessionManagerLoopback : public SessionLoopbackFixture {};

// A call created from the bus reaches carol through kamailio: the manager
// reports it created, ringing and answered, on a line appearance that
// follows the call, with G.711 µ-law negotiated (baresip offers it first);
// ended from the bus, baresip gets the BYE.
TEST_F(SessionManagerLoopback, OutgoingCallIsDeliveredEstablishedAndEndedFromTheBus)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);
    const auto created = Await<Msg::CSessionCreatedEvent>();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(call, created->connectionId);
    EXPECT_TRUE(created->outgoing);
    ASSERT_TRUE(created->lineAppearance.IsSet());
    EXPECT_EQ(kLoopConnecting, created->lineAppearance.Get().state);
    const auto delivered = Await<Msg::CDeliveredEvent>();
    ASSERT_NE(nullptr, delivered);
    EXPECT_EQ(call, delivered->connectionId);
    ASSERT_TRUE(delivered->lineAppearance.IsSet());
    EXPECT_EQ(kLoopRinging, delivered->lineAppearance.Get().state);
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_TRUE(established->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnCall, established->lineAppearance.Get().state);
    EXPECT_EQ(created->lineAppearance.Get().id, established->lineAppearance.Get().id);
    const auto response = Await<Msg::CCreateSessionResponse>();
    ASSERT_NE(nullptr, response);
    EXPECT_EQ(0, response->statusCode);
    EXPECT_EQ(call, response->connectionId);

    EXPECT_TRUE(CarolLogged("Call established")) << PeerLogs();
    EXPECT_TRUE(CarolLogged("Set audio encoder: PCMU")) << PeerLogs();
    m_master.Run([&](CSignalingManager&) {
        EXPECT_EQ(std::vector<Utils::CStringW>{L"G.711 Mu-Law"}, m_media.negotiatedCodecs);
        return 0;
    });

    Msg::CEndSessionRequest end;
    end.connectionId = call;
    Send(end);
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(call, ended->connectionId);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    const auto endAnswer = Await<Msg::CEndSessionResponse>();
    ASSERT_NE(nullptr, endAnswer);
    EXPECT_EQ(0u, endAnswer->statusCode);
    EXPECT_TRUE(CarolLogged("session closed")) << "baresip heard the BYE" << PeerLogs();
    // The station went busy with the call and idle with its end.
    EXPECT_EQ(1u, Taken<Msg::CCallStateActiveEvent>().size());
    EXPECT_NE(nullptr, Await<Msg::CCallStateIdleEvent>());
}

// An outgoing call that rings at carol's and is ended from the bus is
// cancelled there, and ends here with its event.
TEST_F(SessionManagerLoopback, RingingOutgoingCallEndedFromTheBusIsCancelled)
{
    std::string error;
    if (!StartPeers(error, false))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    Msg::CCreateSessionRequest create;
    create.remoteAddress = L"carol";
    Send(create);
    const auto delivered = Await<Msg::CDeliveredEvent>();
    ASSERT_NE(nullptr, delivered) << PeerLogs();
    Msg::CEndSessionRequest end;
    end.connectionId = delivered->connectionId;
    Send(end);
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(delivered->connectionId, ended->connectionId);
    EXPECT_TRUE(CarolLogged("session closed")) << "baresip got the CANCEL" << PeerLogs();
    EXPECT_TRUE(Taken<Msg::CEstablishedEvent>().empty());
    EXPECT_TRUE(AwaitNoCalls());
}

// A hold and a resume from the bus each renegotiate the call with a
// re-INVITE that carol answers: held, then resumed, on the same line
// appearance. On the wire carol is offered send-only media, then both
// directions again.
TEST_F(SessionManagerLoopback, HoldAndResumeFromTheBusRenegotiateTheCall)
{
    std::string error;
    TestPeers::CSipCapture capture;
    if (!StartPeersCapturingCarol(capture, error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);

    Msg::CHoldSessionRequest hold;
    hold.connectionId = call;
    Send(hold);
    const auto held = Await<Msg::CHeldEvent>();
    ASSERT_NE(nullptr, held) << PeerLogs();
    EXPECT_EQ(call, held->connectionId);
    ASSERT_TRUE(held->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnHold, held->lineAppearance.Get().state);

    Msg::CUnholdSessionRequest resume;
    resume.connectionId = call;
    Send(resume);
    const auto resumed = Await<Msg::CUnheldEvent>();
    ASSERT_NE(nullptr, resumed) << PeerLogs();
    EXPECT_EQ(call, resumed->connectionId);
    ASSERT_TRUE(resumed->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnCall, resumed->lineAppearance.Get().state);
    EXPECT_EQ(held->lineAppearance.Get().id, resumed->lineAppearance.Get().id);
    EXPECT_EQ(2u, CarolLogCount("got re-INVITE")) << PeerLogs();

    capture.Stop();
    const auto captured = capture.Messages();
    std::vector<std::string> offers;
    for (const auto& message : captured)
        if (message.destinationPort == m_carol.Port() && message.text.rfind("INVITE ", 0) == 0)
            offers.push_back(message.text);
    ASSERT_EQ(3u, offers.size()) << "the call, the hold and the resume; captured " << captured.size() << " messages"
                                 << capture.Problems();
    EXPECT_EQ(std::string::npos, offers[0].find("a=sendonly"));
    EXPECT_NE(std::string::npos, offers[1].find("a=sendonly")) << offers[1];
    EXPECT_EQ(std::string::npos, offers[2].find("a=sendonly")) << offers[2];
    EXPECT_EQ(std::string::npos, offers[2].find("a=inactive")) << offers[2];
}

// carol hangs up an established call: the session ends with its event and
// leaves the list.
TEST_F(SessionManagerLoopback, FarEndHangingUpEndsTheSession)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);

    ASSERT_TRUE(m_carol.HangUp());
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(call, ended->connectionId);
    EXPECT_FALSE(ended->missed);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    EXPECT_TRUE(AwaitNoCalls());
}

// A call from carol is answered at once in the auto-answer mode that takes
// every call: created as an incoming call, established, never alerted.
TEST_F(SessionManagerLoopback, IncomingCallIsAnsweredAtOnceInTheAutoAnswerMode)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    SetAutoAnswerMode(3);

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << PeerLogs();
    const auto created = Await<Msg::CSessionCreatedEvent>();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(established->connectionId, created->connectionId);
    EXPECT_FALSE(created->outgoing);
    EXPECT_TRUE(created->isAutoAnswer);
    EXPECT_TRUE(Taken<Msg::CIncomingSessionEvent>().empty());
    EXPECT_TRUE(CarolLogged("Call established")) << PeerLogs();
}

// Without auto-answer a call from carol alerts on a line appearance, rings
// at her end, and is answered by the accept request.
TEST_F(SessionManagerLoopback, IncomingCallAlertsAndIsAnsweredByTheAcceptRequest)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    ASSERT_TRUE(incoming->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIncomingRinging, incoming->lineAppearance.Get().state);
    EXPECT_NE(std::string::npos, std::string(Utils::WideToUtf8(incoming->remoteAddress).GetString()).find("carol"));
    EXPECT_TRUE(CarolLogged("180 Ringing")) << PeerLogs();
    EXPECT_TRUE(Taken<Msg::CEstablishedEvent>().empty());

    Msg::CAcceptSessionRequest accept;
    accept.connectionId = incoming->connectionId;
    Send(accept);
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << PeerLogs();
    EXPECT_EQ(incoming->connectionId, established->connectionId);
    ASSERT_TRUE(established->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnCall, established->lineAppearance.Get().state);
    EXPECT_EQ(incoming->lineAppearance.Get().id, established->lineAppearance.Get().id);
    const auto answered = Await<Msg::CAcceptSessionResponse>();
    ASSERT_NE(nullptr, answered);
    EXPECT_EQ(0u, answered->statusCode);
    EXPECT_TRUE(CarolLogged("Call established")) << PeerLogs();
}

// A ringing call from carol ended from the bus is refused with 487 and
// ends here with its event.
TEST_F(SessionManagerLoopback, RingingIncomingCallEndedFromTheBusIsRefused)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    Msg::CEndSessionRequest end;
    end.connectionId = incoming->connectionId;
    Send(end);
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(incoming->connectionId, ended->connectionId);
    EXPECT_TRUE(CarolLogged("487 Request Terminated")) << PeerLogs();
    EXPECT_TRUE(AwaitNoCalls());
}

// carol gives up before the call from her is answered: it ends here as a
// missed call.
TEST_F(SessionManagerLoopback, IncomingCallTheFarEndGivesUpOnIsMissed)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    ASSERT_TRUE(m_carol.HangUp());
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(incoming->connectionId, ended->connectionId);
    EXPECT_TRUE(ended->missed);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    EXPECT_TRUE(AwaitNoCalls());
}

// A deny request refuses the ringing call from carol with 403
// "Authorization Denied", whatever reason the request gives.
TEST_F(SessionManagerLoopback, DenyRequestRefusesTheCallWithTheExactStatus)
{
    std::string error;
    TestPeers::CSipCapture capture;
    if (!StartPeersCapturingCarol(capture, error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    Msg::CDenySessionRequest deny;
    deny.connectionId = incoming->connectionId;
    deny.denialCode = 1;
    deny.reason = L"Not now";
    Send(deny);
    const auto answered = Await<Msg::CDenySessionResponse>();
    ASSERT_NE(nullptr, answered);
    EXPECT_EQ(0u, answered->statusCode);
    EXPECT_EQ(incoming->connectionId, answered->connectionId);
    EXPECT_TRUE(CarolLogged("403 Authorization Denied")) << PeerLogs();
    // The refused call ends here too: reported ended on an idle appearance,
    // its ring alert stopped, out of the list.
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended);
    EXPECT_EQ(incoming->connectionId, ended->connectionId);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    m_master.Run([&](CSignalingManager&) {
        EXPECT_EQ(0u, m_sessionList.GetCallSessionCount());
        EXPECT_FALSE(m_media.tones.empty());
        EXPECT_EQ(std::vector<int32_t>{m_media.nextToneId - 1}, m_media.stoppedTones) << "the ring alert";
        return 0;
    });

    capture.Stop();
    // The status lines of the answers carol got.
    std::vector<std::string> answers;
    for (const auto& message : capture.Messages())
        if (message.destinationPort == m_carol.Port() && message.text.rfind("SIP/2.0 ", 0) == 0)
            answers.push_back(message.text.substr(0, message.text.find("\r\n")));
    EXPECT_NE(answers.end(), std::find(answers.begin(), answers.end(), "SIP/2.0 403 Authorization Denied"))
        << ::testing::PrintToString(answers);
}

} // namespace
