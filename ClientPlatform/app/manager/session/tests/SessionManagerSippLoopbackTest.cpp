// The session manager end to end against sipp on loopback: alice's station
// (the real signaling manager, signal interface, user agent and session
// manager of the shared loopback fixture) registered with kamailio, and
// sipp playing the far end from the scenarios in tests/sipp, through
// kamailio both ways (sipp registers as bob to be called). Each scenario
// checks the wire (statuses, status lines, headers, bodies); the test
// checks what the station reports on the bus.
#include "manager/session/tests/SessionLoopbackFixture.h"
#include "manager/session/tests/SippScenario.h"

#include "message/CallMiscMessages.h"
#include "testing/SippPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// How long one sipp run may take, in milliseconds.
constexpr int kSippLimitMs = 20000;
const char kBobPassword[] = "bob-pw-3";

// Error tone kinds the media manager is asked to play.
constexpr int32_t kToneReorder = 0;
constexpr int32_t kToneIntercept = 1;
constexpr int32_t kToneBusy = 2;

// sipp as the station's callee (tests/sipp/callee.xml): the INVITE's audio
// offered with `profile` and checked further by the `checks` actions, then
// the `answers` and the `ending` steps.
std::string CalleeScenario(const std::string& answers, const std::string& ending,
                           const std::string& profile = "RTP/AVP", const std::string& checks = std::string())
{
    return SippScenario("callee.xml",
                        {{"ANSWERS", answers}, {"ENDING", ending}, {"PROFILE", profile}, {"INVITE_CHECKS", checks}});
}

// A response of sipp's callee to the INVITE it took last, as a scenario
// step; with an SDP answer when `sdp` (its direction attribute `direction`
// when given). In the dialog (a re-INVITE) the To header has its tag.
std::string CalleeResponse(const std::string& statusLine, bool sdp, const std::string& direction = std::string(),
                           bool inDialog = false)
{
    std::string step = "  <send><![CDATA[\nSIP/2.0 " + statusLine + "\n[last_Via:]\n[last_From:]\n[last_To:]" +
                       (inDialog ? "" : ";tag=[pid]SIPpTag01[call_number]") +
                       "\n[last_Call-ID:]\n[last_CSeq:]\n[last_Record-Route:]\n"
                       "Contact: <sip:bob@[local_ip]:[local_port]>\n";
    if (sdp)
        step += "Content-Type: application/sdp\nContent-Length: [len]\n\nv=0\no=bob 1 1 IN IP4 [media_ip]\ns=-\n"
                "c=IN IP4 [media_ip]\nt=0 0\nm=audio [media_port] RTP/AVP 0\na=rtpmap:0 PCMU/8000\n" +
                (direction.empty() ? "" : "a=" + direction + "\n");
    else
        step += "Content-Length: 0\n\n";
    return step + "]]></send>\n";
}
// sipp's callee takes a re-INVITE that holds the call (its offer send-only).
const char kCalleeTakesHold[] = R"(  <recv request="INVITE">
    <action>
      <ereg regexp="a=sendonly" search_in="body" check_it="true" assign_to="hold"/>
    </action>
  </recv>
)";

// The callee's end of an answered call: the station's ACK, then its BYE,
// which sipp accepts.
const char kCalleeHungUpOn[] = R"(  <recv request="ACK"/>
  <recv request="BYE"/>
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
)";
// The callee's end of a hold it refused: the station's ACK.
const char kCalleeAck[] = "  <recv request=\"ACK\"/>\n";
// The callee's end of a refused call: the station's ACK of the refusal.
const char kCalleeRefused[] = "  <recv request=\"ACK\"/>\n";

class SessionManagerSippLoopback : public SessionLoopbackFixture {
protected:
    // kamailio alone, with bob as a subscriber for sipp; false (with the
    // reason) when it or sipp cannot run.
    bool StartKamailio(std::string& error, bool tls = false)
    {
        if (std::system("command -v sipp >/dev/null 2>&1") != 0) {
            error = "sipp is not installed";
            return false;
        }
        m_kamailio.AddSubscriber("bob", kBobPassword);
        if (tls)
            m_kamailio.EnableTls();
        return m_kamailio.Start(error);
    }
    std::string Registrar() const { return "127.0.0.1:" + std::to_string(m_kamailio.Port()); }
    // alice's own SIP address ("127.0.0.1:<port>") from the contact she
    // registered; empty before she did.
    std::string AliceContact() const
    {
        const std::string mark = "alice@127.0.0.1:";
        for (const auto& entry : m_kamailio.RegisterTrace()) {
            const size_t at = entry.contact.find(mark);
            if (entry.what == "REGISTER" && at != std::string::npos)
                return "127.0.0.1:" + std::to_string(std::atoi(entry.contact.c_str() + at + mark.size()));
        }
        return std::string();
    }

    // Runs a scenario that calls alice through kamailio (sipp as UAC).
    bool CallAlice(TestPeers::CSippPeer& sipp, const std::string& xml, std::string& error)
    {
        return sipp.StartScenario(xml, Registrar(), error, {"-s", "alice"});
    }
    // sipp calls alice with the answered scenario's Contact and further
    // headers; `check` judges the incoming event once alice alerts, then the
    // call is answered from the bus and sipp hangs up.
    void AnswerFromTheBus(const std::string& contact, const std::string& headers,
                          const std::function<void(const Msg::CIncomingSessionEvent&)>& check)
    {
        std::string error;
        TestPeers::CSippPeer sipp;
        ASSERT_TRUE(CallAlice(sipp, SippScenario("answered.xml", {{"CONTACT", contact}, {"HEADERS", headers}}), error))
            << error;
        const auto incoming = Await<Msg::CIncomingSessionEvent>();
        ASSERT_NE(nullptr, incoming) << sipp.Log() << PeerLogs();
        check(*incoming);
        Msg::CAcceptSessionRequest accept;
        accept.connectionId = incoming->connectionId;
        Send(accept);
        EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
        EXPECT_TRUE(AwaitNoCalls());
    }
    // Registers sipp as bob, then runs `xml` on the same port as bob's
    // user agent (sipp as UAS); false with the reason. A test runs every
    // scenario of bob's on one CSippPeer: kamailio would fork calls to each
    // port that registered.
    bool StartBob(TestPeers::CSippPeer& sipp, const std::string& xml, std::string& error,
                  const std::vector<std::string>& extra = {})
    {
        if (!sipp.StartScenario(SippScenario("register.xml"), Registrar(), error,
                                {"-s", "bob", "-au", "bob", "-ap", kBobPassword}))
            return false;
        if (sipp.Wait(kSippLimitMs) != 0) {
            error = "sipp did not register: " + sipp.Log();
            return false;
        }
        return sipp.StartScenario(xml, "", error, extra);
    }
    // An outgoing call to bob from the bus.
    void CallBob()
    {
        Msg::CCreateSessionRequest create;
        create.remoteAddress = L"bob";
        Send(create);
    }
    static void SetIntParameter(int32_t number, int32_t value)
    {
        ASSERT_EQ(0, Config::CConfigurationManager::GetInstance()->SetIntParameter(number, value));
    }
    static void SetBoolParameter(int32_t number, bool value)
    {
        ASSERT_EQ(0, Config::CConfigurationManager::GetInstance()->SetBoolParameter(number, value));
    }
    // The settings the tests change go back to what they were.
    void SetUp() override
    {
        Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
        m_savedLimit = config->GetIntValue(Config::Param::MaxSessionAppearances, 3);
        m_savedMessaging = config->GetBoolValue(Config::Param::InstantMsgEnabled, false);
        m_savedAccount = config->GetStringValue(Config::Param::SipUserAccount, L"");
        m_savedSrtp = config->GetBoolValue(Config::Param::EnableSRTP, false);
        m_savedEncryption = config->GetStringValue(Config::Param::MediaEncryptionParameters, L"");
        SessionLoopbackFixture::SetUp();
    }
    void TearDown() override
    {
        SessionLoopbackFixture::TearDown();
        SetIntParameter(Config::Param::MaxSessionAppearances, m_savedLimit);
        SetBoolParameter(Config::Param::InstantMsgEnabled, m_savedMessaging);
        SetAccount(m_savedAccount);
        SetEncryption(m_savedSrtp, m_savedEncryption);
    }
    // Media encryption on or off, with its list of options ("1" SRTP, "9"
    // none).
    static void SetEncryption(bool enabled, const Utils::CStringW& options)
    {
        SetBoolParameter(Config::Param::EnableSRTP, enabled);
        ASSERT_EQ(0, Config::CConfigurationManager::GetInstance()->SetParameter(
                         Config::Param::MediaEncryptionParameters, options, true, true));
    }
    static void SetAccount(const Utils::CStringW& account)
    {
        ASSERT_EQ(0, Config::CConfigurationManager::GetInstance()->SetParameter(Config::Param::SipUserAccount, account,
                                                                                true, true));
    }

    int32_t m_savedLimit = 3;
    bool m_savedMessaging = false;
    Utils::CStringW m_savedAccount;
    bool m_savedSrtp = false;
    Utils::CStringW m_savedEncryption;

    // The tone kinds the media manager was asked to play so far.
    std::vector<int32_t> ToneKinds()
    {
        std::vector<int32_t> kinds;
        m_master.Run([&](CSignalingManager&) {
            for (const auto& tone : m_media.tones)
                kinds.push_back(tone.kind);
            return 0;
        });
        return kinds;
    }
};

// Calls the station refuses before it alerts, each answered on the wire
// with its exact status line and never reported as an incoming call: over
// the session limit (486, announced as a rejected call), from the station's
// own address (403 "Decline"), on a line appearance the server did not give
// it (400 with the reason), and while the session manager is stopped (503,
// sent straight to the station since kamailio would pass it on as 500; last
// since it stops the station). The call over the limit comes while
// another rings with one session allowed.
TEST_F(SessionManagerSippLoopback, RefusedCallsAnswerWithTheirStatusLines)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    const std::string sippContact = "<sip:sipp@[local_ip]:[local_port]>";
    const auto refused = [&](const std::string& contact, const std::string& headers, const std::string& status,
                             const std::string& statusLine, const std::string& to = std::string()) {
        TestPeers::CSippPeer sipp;
        ASSERT_TRUE(sipp.StartScenario(SippScenario("refused.xml", {{"CONTACT", contact},
                                                                    {"HEADERS", headers},
                                                                    {"PROFILE", "RTP/AVP"},
                                                                    {"MEDIA_LINES", ""},
                                                                    {"STATUS", status},
                                                                    {"STATUS_LINE", statusLine}}),
                                       to.empty() ? Registrar() : to, error, {"-s", "alice"}))
            << error;
        EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
    };

    // One session allowed, and one ringing: the next call is refused.
    SetIntParameter(Config::Param::MaxSessionAppearances, 1);
    TestPeers::CSippPeer ringing;
    ASSERT_TRUE(CallAlice(ringing, SippScenario("answered.xml", {{"CONTACT", sippContact}, {"HEADERS", ""}}), error))
        << error;
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << ringing.Log() << PeerLogs();
    {
        SCOPED_TRACE("over the session limit");
        refused(sippContact, "", "486", "^SIP/2.0 486 Busy\r");
    }
    EXPECT_NE(nullptr, Await<Msg::CSessionRejectedEvent>());
    Msg::CAcceptSessionRequest accept;
    accept.connectionId = incoming->connectionId;
    Send(accept);
    EXPECT_EQ(0, ringing.Wait(kSippLimitMs)) << ringing.Log();
    ASSERT_TRUE(AwaitNoCalls());
    SetIntParameter(Config::Param::MaxSessionAppearances, m_savedLimit);
    {
        SCOPED_TRACE("from the station's own address");
        // The account the master's login sets; the fixture has no master.
        SetAccount(L"sip:alice@127.0.0.1");
        refused("<sip:alice@127.0.0.1>", "", "403", "^SIP/2.0 403 Decline\r");
    }
    {
        SCOPED_TRACE("on an unknown line appearance");
        m_master.Run([this](CSignalingManager&) {
            m_sessionManager->OnFeatureSetDiscovered(true);
            return 0;
        });
        refused(sippContact, "Accept-Contact: *;+qelto-zq-line=\"7\"", "400",
                "^SIP/2.0 400 Bad Request \\(Invalid qelto-zq-line\\)\r");
    }
    {
        SCOPED_TRACE("while stopped");
        m_master.Run([this](CSignalingManager&) {
            m_sessionManager->OnFeatureSetDiscovered(false);
            m_sessionManager->Stop(false);
            return 0;
        });
        // Straight to the station: a proxy turns a 503 into 500.
        refused(sippContact, "", "503", "^SIP/2.0 503 Service Unavailable\r", AliceContact());
    }
    EXPECT_EQ(1u, Taken<Msg::CIncomingSessionEvent>().size()) << "only the call that rang";
    EXPECT_EQ(1u, Taken<Msg::CSessionRejectedEvent>().size()) << "the call over the limit";
}

// A caller that gives up on a ringing call: the CANCEL ends the INVITE with
// 487, and the call ends here as a missed one.
TEST_F(SessionManagerSippLoopback, CancelledCallEndsWith487AsMissed)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(CallAlice(sipp, SippScenario("cancelled.xml"), error)) << error;
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << sipp.Log();
    EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended);
    EXPECT_EQ(incoming->connectionId, ended->connectionId);
    EXPECT_TRUE(ended->missed);
    EXPECT_TRUE(AwaitNoCalls());
}

// Alerting: an intercom call is answered at once (200 with an SDP answer)
// when AutoAnswerMode takes intercom calls; a call forwarded on busy
// alerts with its redirect reason and is answered from the bus.
TEST_F(SessionManagerSippLoopback, IntercomCallsAreAutoAnsweredAndRedirectedCallsCarryTheirReason)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());
    const std::string contact = "<sip:sipp@[local_ip]:[local_port]>";

    SetAutoAnswerMode(1);
    {
        TestPeers::CSippPeer sipp;
        ASSERT_TRUE(
            CallAlice(sipp,
                      SippScenario("answered.xml",
                                   {{"CONTACT", contact},
                                    {"HEADERS", "Alert-Info: <http://127.0.0.1/ring>;qelto-zq-alert-type=intercom"}}),
                      error))
            << error;
        EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
        const auto created = Await<Msg::CSessionCreatedEvent>();
        ASSERT_NE(nullptr, created);
        EXPECT_TRUE(created->isAutoAnswer);
        EXPECT_NE(nullptr, Await<Msg::CEstablishedEvent>());
        EXPECT_TRUE(Taken<Msg::CIncomingSessionEvent>().empty());
        EXPECT_TRUE(AwaitNoCalls()) << "sipp hung up";
    }
    SetAutoAnswerMode(0);
    AnswerFromTheBus(contact, "History-Info: <sip:carol@127.0.0.1?Reason=Redirection%3Bcause%3DCFB>;index=1",
                     [this](const Msg::CIncomingSessionEvent& incoming) {
                         ASSERT_TRUE(incoming.redirectReason.IsSet()) << SessionLogTail();
                         EXPECT_EQ(1, incoming.redirectReason.Get()) << "forwarded on busy";
                     });
}

// The station calling bob (sipp as the callee): provisional answers and the
// 200 as bob sends them, reported on the bus, and the call ended from the
// bus with a BYE that bob takes.
TEST_F(SessionManagerSippLoopback, OutgoingCallFollowsTheCalleesProvisionalAnswers)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    struct CAnswering {
        const char* name;
        std::string answers;
    };
    const std::vector<CAnswering> cases = {
        {"ringing, then answered", CalleeResponse("180 Ringing", false) + CalleeResponse("200 OK", true)},
        {"forwarded, early media, then answered without SDP", CalleeResponse("181 Call Is Being Forwarded", false) +
                                                                  CalleeResponse("183 Session Progress", true) +
                                                                  CalleeResponse("200 OK", false)},
    };
    // One sipp for every case: bob's registered contact stays the same.
    TestPeers::CSippPeer sipp;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(StartBob(sipp, CalleeScenario(cases[i].answers, kCalleeHungUpOn), error)) << error;
        CallBob();
        const auto established = Await<Msg::CEstablishedEvent>(i + 1);
        ASSERT_NE(nullptr, established) << sipp.Log() << PeerLogs() << SessionLogTail();
        EXPECT_NE(nullptr, Await<Msg::CDeliveredEvent>(i + 1));
        Msg::CEndSessionRequest end;
        end.connectionId = established->connectionId;
        Send(end);
        EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
        EXPECT_TRUE(AwaitNoCalls());
    }
}

// Final errors from bob end the call with the error tone of the status:
// busy for 486, intercept for 404, re-order for 503; the station
// acknowledges each.
TEST_F(SessionManagerSippLoopback, CalleeErrorsPlayTheirTones)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<std::pair<std::string, int32_t>> errors = {
        {"486 Busy Here", kToneBusy}, {"404 Not Found", kToneIntercept}, {"503 Service Unavailable", kToneReorder}};
    TestPeers::CSippPeer sipp;
    for (size_t i = 0; i < errors.size(); ++i) {
        SCOPED_TRACE(errors[i].first);
        ASSERT_TRUE(StartBob(sipp, CalleeScenario(CalleeResponse(errors[i].first, false), kCalleeRefused), error))
            << error;
        const size_t tonesBefore = ToneKinds().size();
        CallBob();
        EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return ToneKinds().size() > tonesBefore; }, kLoopLimit))
            << SessionLogTail();
        const std::vector<int32_t> tones = ToneKinds();
        EXPECT_NE(tones.end(), std::find(tones.begin() + static_cast<long>(tonesBefore), tones.end(), errors[i].second))
            << ::testing::PrintToString(tones);
        Msg::CEndSessionRequest end;
        end.connectionId = -1;
        const auto created = Await<Msg::CSessionCreatedEvent>(i + 1);
        ASSERT_NE(nullptr, created);
        end.connectionId = created->connectionId;
        Send(end);
        EXPECT_TRUE(AwaitNoCalls());
    }
}

// A page-mode instant message sent from the bus reaches bob with its text
// as HTML, and bob's 200 leaves nothing failed. (A MESSAGE to the station
// is answered 501 by the user agent, which has no way for it to the
// session manager yet.)
TEST_F(SessionManagerSippLoopback, PageMessageFromTheBusReachesTheCalleeAsHtml)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    SetBoolParameter(Config::Param::InstantMsgEnabled, true);
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    {
        TestPeers::CSippPeer sipp;
        ASSERT_TRUE(StartBob(sipp, SippScenario("page_callee.xml"), error)) << error;
        Msg::CSendIMMessageRequest page;
        page.remoteAddress.Set(L"sip:bob@127.0.0.1");
        page.message = L"Hello bob";
        Send(page);
        EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs() << SessionLogTail();
        EXPECT_TRUE(Taken<Msg::CIMMessageFailedEvent>().empty());
    }
}

// The far end holds the call with a send-only re-INVITE and takes it back
// with a send-receive one: the station answers receive-only, then both
// ways, and the call stays established throughout.
TEST_F(SessionManagerSippLoopback, FarEndHoldIsAnsweredReceiveOnlyAndResumed)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());
    SetAutoAnswerMode(3);

    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(CallAlice(sipp, SippScenario("held_by_far_end.xml"), error)) << error;
    EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
    EXPECT_TRUE(AwaitNoCalls());
    // The station holds nothing itself: no hold of its own is reported.
    EXPECT_TRUE(Taken<Msg::CHeldEvent>().empty());
    EXPECT_FALSE(Taken<Msg::CEstablishedEvent>().empty());
    EXPECT_NE(nullptr, Await<Msg::CSessionEndedEvent>());
}

// The station's hold of a call to bob: bob first answers 491 (a glare), so
// the station sends the hold again after its back-off (at least 2.1 s for
// a call it made); bob accepts it receive-only, and the call is reported
// held.
TEST_F(SessionManagerSippLoopback, HoldRefusedWith491IsRetriedAfterTheBackOff)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    const std::string ending = std::string(kCalleeAck) + kCalleeTakesHold +
                               CalleeResponse("491 Request Pending", false, "", true) + kCalleeAck + kCalleeTakesHold +
                               CalleeResponse("200 OK", true, "recvonly", true) + kCalleeHungUpOn;
    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(StartBob(
        sipp, CalleeScenario(CalleeResponse("180 Ringing", false) + CalleeResponse("200 OK", true), ending), error))
        << error;
    CallBob();
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << sipp.Log() << PeerLogs();
    Msg::CHoldSessionRequest hold;
    hold.connectionId = established->connectionId;
    const auto asked = std::chrono::steady_clock::now();
    Send(hold);
    const auto held = Await<Msg::CHeldEvent>();
    ASSERT_NE(nullptr, held) << sipp.Log() << SessionLogTail();
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(2100));
    EXPECT_EQ(established->connectionId, held->connectionId);
    ASSERT_TRUE(held->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnHold, held->lineAppearance.Get().state);

    Msg::CEndSessionRequest end;
    end.connectionId = established->connectionId;
    Send(end);
    EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
    EXPECT_TRUE(AwaitNoCalls());
}

// A call whose first Contact is a conference focus arrives as the
// conference event and is offered like any call: it alerts, is answered
// from the bus, and ends when sipp hangs up.
TEST_F(SessionManagerSippLoopback, FocusContactArrivesAsAConferenceCall)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    AnswerFromTheBus("<sip:sipp@[local_ip]:[local_port]>;isfocus", "", [this](const Msg::CIncomingSessionEvent&) {
        EXPECT_NE(std::string::npos, m_log.Text().find("Incoming conference event is received")) << SessionLogTail();
    });
}

// The station's hold of a call refused with 503 and "Retry-After: 2" is
// sent again once the two seconds have passed, then accepted receive-only
// and reported held. sipp calls the station directly: a proxy turns a 503
// into 500.
TEST_F(SessionManagerSippLoopback, HoldRefusedWith503IsSentAgainAfterRetryAfter)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());
    SetAutoAnswerMode(3);

    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(sipp.StartScenario(SippScenario("hold_retry_after.xml"), AliceContact(), error, {"-s", "alice"}))
        << error;
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << sipp.Log() << PeerLogs();
    Msg::CHoldSessionRequest hold;
    hold.connectionId = established->connectionId;
    const auto asked = std::chrono::steady_clock::now();
    Send(hold);
    const auto held = Await<Msg::CHeldEvent>();
    ASSERT_NE(nullptr, held) << sipp.Log() << SessionLogTail();
    // The bus counts its timers down in passes of 100 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1900));
    EXPECT_EQ(established->connectionId, held->connectionId);
    EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
    EXPECT_TRUE(AwaitNoCalls());
}

// The far end transfers the call with a REFER inside the dialog, to bob
// unattended or replacing a dialog of bob's (attended): the station takes
// it, calls bob (naming the dialog in Replaces when given) and reports
// bob's answers to the transferor by NOTIFY up to "200 OK"; the
// transferor's call is reported ended and ends with its hang-up, and the
// call with bob is up until it is ended from the bus.
TEST_F(SessionManagerSippLoopback, FarEndTransferCallsTheTargetAndReportsToTheTransferor)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());
    SetAutoAnswerMode(3);

    const std::string bob = "sip:bob@" + Registrar();
    struct CTransfer {
        const char* name;
        std::string referTo;
        std::string inviteChecks;
    };
    const std::vector<CTransfer> cases = {
        {"unattended", "<" + bob + ">",
         R"(      <ereg regexp="Replaces:" search_in="msg" check_it_inverse="true" assign_to="offer"/>)"},
        {"attended", "<" + bob + "?Replaces=call-7%40127.0.0.1%3Bto-tag%3Db1%3Bfrom-tag%3Da1>",
         R"(      <ereg regexp="call-7@127.0.0.1" search_in="hdr" header="Replaces:" check_it="true" assign_to="offer"/>)"},
    };
    // One sipp for bob in every case: his registered contact stays the same.
    TestPeers::CSippPeer target;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(StartBob(target,
                             CalleeScenario(CalleeResponse("180 Ringing", false) + CalleeResponse("200 OK", true),
                                            kCalleeHungUpOn, "RTP/AVP", cases[i].inviteChecks),
                             error))
            << error;
        TestPeers::CSippPeer transferor;
        ASSERT_TRUE(CallAlice(transferor, SippScenario("transferor.xml", {{"REFER_TO", cases[i].referTo}}), error))
            << error;
        const auto first = Await<Msg::CEstablishedEvent>(2 * i + 1);
        ASSERT_NE(nullptr, first) << transferor.Log() << PeerLogs();
        const auto toBob = Await<Msg::CEstablishedEvent>(2 * i + 2);
        ASSERT_NE(nullptr, toBob) << transferor.Log() << target.Log() << SessionLogTail();
        EXPECT_NE(first->connectionId, toBob->connectionId);
        EXPECT_EQ(0, transferor.Wait(kSippLimitMs)) << transferor.Log() << PeerLogs() << SessionLogTail();
        const auto ended = Taken<Msg::CSessionEndedEvent>();
        EXPECT_TRUE(std::any_of(ended.begin(), ended.end(),
                                [&](const auto& event) { return event->connectionId == first->connectionId; }));
        // Only the call with bob is left.
        EXPECT_TRUE(TestThreads::WaitUntil(
            [&] { return m_master.Run([&](CSignalingManager&) { return m_sessionList.GetCallSessionCount() == 1; }); },
            kLoopLimit))
            << SessionLogTail();

        Msg::CEndSessionRequest end;
        end.connectionId = toBob->connectionId;
        Send(end);
        EXPECT_EQ(0, target.Wait(kSippLimitMs)) << target.Log() << PeerLogs();
        EXPECT_TRUE(AwaitNoCalls());
    }
}

// A station on TLS that takes SRTP only refuses a plain RTP offer with 488
// before it alerts.
TEST_F(SessionManagerSippLoopback, PlainRtpOfferToASecureOnlyStationIsRefusedWith488)
{
    std::string error;
    if (!StartKamailio(error, true))
        QELTO_PEER_MISSING() << error;
    SetEncryption(true, L"1");
    StartAlice(kLoopTls);
    ASSERT_FALSE(HasFatalFailure());

    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(CallAlice(sipp,
                          SippScenario("refused.xml", {{"CONTACT", "<sip:sipp@[local_ip]:[local_port]>"},
                                                       {"HEADERS", ""},
                                                       {"PROFILE", "RTP/AVP"},
                                                       {"MEDIA_LINES", ""},
                                                       {"STATUS", "488"},
                                                       {"STATUS_LINE", "^SIP/2.0 488 Not Acceptable Here\r"}}),
                          error))
        << error;
    EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs() << SessionLogTail();
    EXPECT_NE(std::string::npos, m_log.Text().find("Incoming call session for SRTP only phone")) << SessionLogTail();
    EXPECT_TRUE(Taken<Msg::CIncomingSessionEvent>().empty());
    EXPECT_TRUE(AwaitNoCalls());
}

// A call from a station on TLS that offers SRTP but takes plain RTP too
// ("1,9"): bob refuses the RTP/SAVP offer with 488, the station calls again
// once with RTP/AVP, and bob answers that call.
TEST_F(SessionManagerSippLoopback, SecureOfferRefusedWith488IsRetriedOnceWithPlainRtp)
{
    std::string error;
    if (!StartKamailio(error, true))
        QELTO_PEER_MISSING() << error;
    SetEncryption(true, L"1,9");
    StartAlice(kLoopTls);
    ASSERT_FALSE(HasFatalFailure());

    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(StartBob(sipp, SippScenario("plain_rtp_callee.xml"), error, {"-m", "2"})) << error;
    CallBob();
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << sipp.Log() << PeerLogs() << SessionLogTail();
    Msg::CEndSessionRequest end;
    end.connectionId = established->connectionId;
    Send(end);
    EXPECT_EQ(0, sipp.Wait(kSippLimitMs)) << sipp.Log() << PeerLogs();
    EXPECT_TRUE(AwaitNoCalls());
}

} // namespace
