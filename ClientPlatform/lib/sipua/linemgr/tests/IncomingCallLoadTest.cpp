// A burst of incoming calls: sipp sends 200 INVITEs at 50 a second straight
// to the started user agent's line set, over TCP so that finished
// transactions end at once instead of waiting out UDP's retransmissions.
// A thread of the test takes the INCOMING_CALL events: of every four calls
// it answers two, denies one with 486 and lets one ring, which sipp
// cancels. sipp acknowledges every final response and hangs up each
// answered call. Afterwards every call has ended, no line, transaction or
// transaction context is left, and the sanitizers find no leak.
#include "sipua/linemgr/tests/UserAgentLoopback.h"

#include "sip/txn/Transaction.h"
#include "sip/txn/TransactionContext.h"

#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/WaitUntil.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace ZHSIP {
namespace {

constexpr int kBurstCalls = 200;
constexpr int kBurstRate = 50; // calls a second
constexpr int32_t kBurstAnyInstance = -2;

// One call: INVITE with an SDP offer; a 486 is acknowledged on the INVITE's
// branch, a 200 with a new request and followed by a BYE; a call that only
// rings is cancelled and its 487 acknowledged.
constexpr char kBurstScenario[] = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="incoming call burst">
  <send start_rtd="setup">
    <![CDATA[
      INVITE sip:agent@127.0.0.1 SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      From: <sip:caller[call_number]@127.0.0.1>;tag=burst-[call_number]
      To: <sip:agent@127.0.0.1>
      Call-ID: [call_id]
      CSeq: 1 INVITE
      Contact: <sip:caller[call_number]@[local_ip]:[local_port];transport=[transport]>
      Content-Type: application/sdp
      Content-Length: [len]

      v=0
      o=caller 1 1 IN IP4 [media_ip]
      s=-
      c=IN IP4 [media_ip]
      t=0 0
      m=audio [media_port] RTP/AVP 0
      a=rtpmap:0 PCMU/8000
    ]]>
  </send>
  <recv response="100" optional="true"/>
  <recv response="180" optional="true"/>
  <recv response="486" optional="true" next="busy" timeout="2500" ontimeout="cancel"/>
  <recv response="200" rtd="setup" rrs="true"/>
  <send>
    <![CDATA[
      ACK [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 1 ACK
      Content-Length: 0
    ]]>
  </send>
  <pause milliseconds="100"/>
  <send>
    <![CDATA[
      BYE [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 2 BYE
      Content-Length: 0
    ]]>
  </send>
  <recv response="200" next="done"/>
  <label id="busy"/>
  <send>
    <![CDATA[
      ACK sip:agent@127.0.0.1 SIP/2.0
      [last_Via:]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 1 ACK
      Content-Length: 0
    ]]>
  </send>
  <nop next="done"/>
  <label id="cancel"/>
  <send>
    <![CDATA[
      CANCEL sip:agent@127.0.0.1 SIP/2.0
      [last_Via:]
      Max-Forwards: 70
      From: <sip:caller[call_number]@127.0.0.1>;tag=burst-[call_number]
      To: <sip:agent@127.0.0.1>
      Call-ID: [call_id]
      CSeq: 1 CANCEL
      Content-Length: 0
    ]]>
  </send>
  <recv response="200" optional="true"/>
  <recv response="487"/>
  <send>
    <![CDATA[
      ACK sip:agent@127.0.0.1 SIP/2.0
      [last_Via:]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 1 ACK
      Content-Length: 0
    ]]>
  </send>
  <label id="done"/>
</scenario>
)";

// Takes the burst's calls as their INCOMING_CALL events come, each on its
// own line, until stopped: of every four, two are answered, one denied and
// one alerted only.
class CBurstAnswerer {
public:
    explicit CBurstAnswerer(UALoopback::CEventReader& events) : m_events(events), m_thread([this] { Run(); }) {}
    ~CBurstAnswerer() { Stop(); }
    CBurstAnswerer(const CBurstAnswerer&) = delete;
    CBurstAnswerer& operator=(const CBurstAnswerer&) = delete;

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // After Stop: the lines of the calls taken, and the operations refused.
    const std::set<int32_t>& Lines() const { return m_lines; }
    int Refused() const { return m_refused; }

private:
    void Run()
    {
        UALoopback::SPcmuAudio audio;
        size_t taken = 0;
        while (!m_stop) {
            if (!m_events.WaitFor("INCOMING_CALL", taken + 1, std::chrono::milliseconds(50)))
                continue;
            const auto calls = m_events.Events("INCOMING_CALL");
            for (; taken < calls.size(); ++taken) {
                const int32_t line = UALoopback::LineNumberOf(calls[taken].payload);
                m_lines.insert(line);
                uint32_t result = kSuccessCode;
                switch (taken % 4) {
                case 2:
                    result = LineMgr_LineDeny(UALoopback::kLineSetName, line, 486, "Busy Here", kBurstAnyInstance);
                    break;
                case 3:
                    result = LineMgr_LineAlerting(UALoopback::kLineSetName, line, "Agent", kBurstAnyInstance);
                    break;
                default:
                    result = LineMgr_LineAnswer(UALoopback::kLineSetName, line, "Agent", &audio.stream, 1, nullptr, -1,
                                                0, nullptr, kBurstAnyInstance);
                }
                m_refused += IsFailure(result) ? 1 : 0;
            }
        }
    }

    UALoopback::CEventReader& m_events;
    std::atomic<bool> m_stop{false};
    std::set<int32_t> m_lines;
    int m_refused = 0;
    std::thread m_thread;
};

TEST(IncomingCallLoadTest, BurstOfCallsEndsEveryCallAndLeavesNothingBehind)
{
    const int32_t contextsBefore = com::qelto::sip::TransactionContext::getObjectCount();
    const int32_t transactionsBefore = com::qelto::sip::Transaction::getObjectCount();
    {
        UALoopback::CUserAgentRun agent;
        UALoopback::CEventReader events;
        std::string error;
        ASSERT_TRUE(agent.Start(error)) << error;
        ASSERT_TRUE(events.Start(error)) << error;
        ASSERT_TRUE(agent.AddLineSet(error)) << error;

        CBurstAnswerer answerer(events);
        TestPeers::CSippPeer sipp;
        if (!sipp.StartScenario(kBurstScenario, "127.0.0.1:" + std::to_string(agent.Port()), error,
                                {"-t", "t1", "-m", std::to_string(kBurstCalls), "-r", std::to_string(kBurstRate)}))
            QELTO_PEER_MISSING() << error;
        EXPECT_EQ(sipp.Wait(30000), 0) << sipp.Log();
        answerer.Stop();

        EXPECT_EQ(answerer.Lines().size(), static_cast<size_t>(kBurstCalls));
        EXPECT_EQ(answerer.Refused(), 0);
        // The answered calls are acknowledged and hung up, the ringing ones
        // cancelled.
        EXPECT_TRUE(events.WaitFor("REMOTE_DISCONNECT", kBurstCalls * 3 / 4));
        EXPECT_EQ(events.Events("REMOTE_DISCONNECT").size(), static_cast<size_t>(kBurstCalls * 3 / 4));
        EXPECT_EQ(events.Events("REMOTE_CONNECT_ACK").size(), static_cast<size_t>(kBurstCalls / 2));
        for (int32_t line : answerer.Lines())
            EXPECT_TRUE(TestThreads::WaitUntil([&] { return UALoopback::LineGone(line); })) << "line " << line;
        EXPECT_TRUE(TestThreads::WaitUntil([&] {
            return com::qelto::sip::TransactionContext::getObjectCount() == contextsBefore &&
                   com::qelto::sip::Transaction::getObjectCount() == transactionsBefore;
        })) << com::qelto::sip::TransactionContext::getObjectCount() - contextsBefore
            << " contexts and " << com::qelto::sip::Transaction::getObjectCount() - transactionsBefore
            << " transactions left";
    }
}

// A scenario of one call: an INVITE with an audio offer whose From tag
// starts with tagPrefix, then the steps that follow it.
std::string SingleCallScenario(const std::string& name, const std::string& tagPrefix, const std::string& afterInvite)
{
    return R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name=")" +
           name + R"(">
  <send>
    <![CDATA[
      INVITE sip:agent@127.0.0.1 SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      From: <sip:caller@127.0.0.1>;tag=)" +
           tagPrefix + R"(-[call_number]
      To: <sip:agent@127.0.0.1>
      Call-ID: [call_id]
      CSeq: 1 INVITE
      Contact: <sip:caller@[local_ip]:[local_port]>
      Content-Type: application/sdp
      Content-Length: [len]

      v=0
      o=caller 1 1 IN IP4 [media_ip]
      s=-
      c=IN IP4 [media_ip]
      t=0 0
      m=audio [media_port] RTP/AVP 0
      a=rtpmap:0 PCMU/8000
    ]]>
  </send>
)" + afterInvite +
           "</scenario>\n";
}

// An answered call whose BYE sipp sends twice on one branch, as when the
// first 200 is lost on UDP: the line has ended with the first, and the
// repeat still gets the same 200, not a 481. sipp takes an answer identical
// to one it has received as a retransmission (counted on its screen, and
// answered with its last request again), and fails the call on any other.
const std::string kRepeatedByeScenario = SingleCallScenario("repeated bye", "repeat", R"(  <recv response="100" optional="true"/>
  <recv response="200" rrs="true"/>
  <send>
    <![CDATA[
      ACK [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 1 ACK
      Content-Length: 0
    ]]>
  </send>
  <send>
    <![CDATA[
      BYE [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-bye-[call_number]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 2 BYE
      Content-Length: 0
    ]]>
  </send>
  <recv response="200"/>
  <send>
    <![CDATA[
      BYE [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-bye-[call_number]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 2 BYE
      Content-Length: 0
    ]]>
  </send>
  <pause milliseconds="500"/>
)");

TEST(IncomingCallLoadTest, RepeatedByeOverUdpGetsTheSameOk)
{
    UALoopback::CUserAgentRun agent;
    UALoopback::CCallAnswerer answerer;
    std::string error;
    ASSERT_TRUE(agent.Start(error)) << error;
    ASSERT_TRUE(answerer.Start(error)) << error;
    ASSERT_TRUE(agent.AddLineSet(error)) << error;
    TestPeers::CSippPeer sipp;
    if (!sipp.StartScenario(kRepeatedByeScenario, "127.0.0.1:" + std::to_string(agent.Port()), error, {"-t", "u1"}))
        QELTO_PEER_MISSING() << error;
    EXPECT_EQ(sipp.Wait(30000), 0) << sipp.Log();
    EXPECT_EQ(answerer.Count("REMOTE_DISCONNECT"), 1u);
    EXPECT_EQ(answerer.Refused(), 0u);
    // The second "200" row of sipp's screen is the BYE's: its retransmission
    // count is that of the repeat's answers.
    const std::string log = sipp.Log();
    std::vector<int> retransmissions;
    for (const TextPattern::Found& row : TextPattern::All(log, R"(\n\s*200 <-+\s+(\d+)\s+(\d+))"))
        retransmissions.push_back(std::stoi(row[2]));
    ASSERT_GE(retransmissions.size(), 2u) << log;
    EXPECT_GT(retransmissions[1], 0) << log;
}

// An answered call whose ACK never comes and whose caller never hangs up,
// as when sipp's ACK and BYE are both lost on UDP and it takes a late 200
// to the INVITE for its BYE's answer. The ACK sipp sends names another CSeq:
// it acknowledges nothing, but the INVITE's transaction takes it and stops
// waiting, so only the line's own wait can end the call. The 200 is re-sent
// until that wait (64 T1, 32 s) is over; then the user agent ends the call
// with a BYE of its own, which sipp answers, and the line is released.
const std::string kLostAckScenario = SingleCallScenario("no ack", "lost-ack", R"(  <recv response="100" optional="true"/>
  <recv response="200"/>
  <send>
    <![CDATA[
      ACK sip:agent@127.0.0.1 SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 7 ACK
      Content-Length: 0
    ]]>
  </send>
  <recv request="BYE" timeout="45000"/>
  <send>
    <![CDATA[
      SIP/2.0 200 OK
      [last_Via:]
      [last_From:]
      [last_To:]
      [last_Call-ID:]
      [last_CSeq:]
      Content-Length: 0
    ]]>
  </send>
  <pause milliseconds="500"/>
)");

TEST(IncomingCallLoadTest, AnsweredCallWithoutAckEndsWithOurBye)
{
    UALoopback::CUserAgentRun agent;
    UALoopback::CCallAnswerer answerer;
    std::string error;
    ASSERT_TRUE(agent.Start(error)) << error;
    ASSERT_TRUE(answerer.Start(error)) << error;
    ASSERT_TRUE(agent.AddLineSet(error)) << error;
    TestPeers::CSippPeer sipp;
    if (!sipp.StartScenario(kLostAckScenario, "127.0.0.1:" + std::to_string(agent.Port()), error,
                            {"-t", "u1", "-timeout", "60"}))
        QELTO_PEER_MISSING() << error;
    EXPECT_EQ(sipp.Wait(70000), 0) << sipp.Log();
    EXPECT_EQ(answerer.Count("INCOMING_CALL"), 1u);
    EXPECT_EQ(answerer.Count("REMOTE_ERROR"), 1u);
    for (int32_t line : answerer.Lines())
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return UALoopback::LineGone(line); })) << "line " << line;
}

// A call that rings with a reliable 180 (the INVITE requires 100rel): sipp
// acknowledges it with a PRACK, which gets its 200, then sends another PRACK
// of the same RAck, which acknowledges nothing that is still unacknowledged
// and gets 481. The call still rings: sipp cancels it, gets 200 and 487, and
// acknowledges the 487. Over UDP the first PRACK's transaction still lives
// when the second comes (until timer J); over TCP it has ended.
const std::string kDuplicatePrackScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="duplicate prack">
  <send>
    <![CDATA[
      INVITE sip:agent@127.0.0.1 SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-invite-[call_number]
      Max-Forwards: 70
      From: <sip:caller@127.0.0.1>;tag=prack-[call_number]
      To: <sip:agent@127.0.0.1>
      Call-ID: [call_id]
      CSeq: 1 INVITE
      Contact: <sip:caller@[local_ip]:[local_port];transport=[transport]>
      Require: 100rel
      Content-Type: application/sdp
      Content-Length: [len]

      v=0
      o=caller 1 1 IN IP4 [media_ip]
      s=-
      c=IN IP4 [media_ip]
      t=0 0
      m=audio [media_port] RTP/AVP 0
      a=rtpmap:0 PCMU/8000
    ]]>
  </send>
  <recv response="100" optional="true"/>
  <recv response="180" rrs="true"/>
  <send>
    <![CDATA[
      PRACK [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 2 PRACK
      RAck: 1 1 INVITE
      Content-Length: 0
    ]]>
  </send>
  <recv response="200"/>
  <send>
    <![CDATA[
      PRACK [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      Max-Forwards: 70
      [last_From:]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 3 PRACK
      RAck: 1 1 INVITE
      Content-Length: 0
    ]]>
  </send>
  <recv response="481" timeout="10000"/>
  <send>
    <![CDATA[
      CANCEL sip:agent@127.0.0.1 SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-invite-[call_number]
      Max-Forwards: 70
      From: <sip:caller@127.0.0.1>;tag=prack-[call_number]
      To: <sip:agent@127.0.0.1>
      Call-ID: [call_id]
      CSeq: 1 CANCEL
      Content-Length: 0
    ]]>
  </send>
  <recv response="200"/>
  <recv response="487"/>
  <send>
    <![CDATA[
      ACK sip:agent@127.0.0.1 SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-invite-[call_number]
      Max-Forwards: 70
      From: <sip:caller@127.0.0.1>;tag=prack-[call_number]
      [last_To:]
      Call-ID: [call_id]
      CSeq: 1 ACK
      Content-Length: 0
    ]]>
  </send>
</scenario>
)";

class DuplicatePrackTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DuplicatePrackTest, DuplicatePrackGets481AndLeavesNothingBehind)
{
    const int32_t contextsBefore = com::qelto::sip::TransactionContext::getObjectCount();
    const int32_t transactionsBefore = com::qelto::sip::Transaction::getObjectCount();
    {
        UALoopback::CUserAgentRun agent;
        UALoopback::CEventReader events;
        std::string error;
        ASSERT_TRUE(agent.Start(error)) << error;
        ASSERT_TRUE(events.Start(error)) << error;
        ASSERT_TRUE(agent.AddLineSet(error)) << error;
        TestPeers::CSippPeer sipp;
        if (!sipp.StartScenario(kDuplicatePrackScenario, "127.0.0.1:" + std::to_string(agent.Port()), error,
                                {"-t", GetParam()}))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(events.WaitFor("INCOMING_CALL", 1)) << sipp.Log();
        const int32_t line = UALoopback::LineNumberOf(events.Events("INCOMING_CALL")[0].payload);
        EXPECT_EQ(LineMgr_LineAlerting(UALoopback::kLineSetName, line, "Agent", kBurstAnyInstance), kSuccessCode);
        EXPECT_EQ(sipp.Wait(30000), 0) << sipp.Log();
        EXPECT_TRUE(events.WaitFor("REMOTE_DISCONNECT", 1));
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return UALoopback::LineGone(line); })) << "line " << line;
        // Over UDP the PRACKs' and the CANCEL's transactions wait out timer J
        // (32 s).
        EXPECT_TRUE(TestThreads::WaitUntil(
            [&] {
                return com::qelto::sip::TransactionContext::getObjectCount() == contextsBefore &&
                       com::qelto::sip::Transaction::getObjectCount() == transactionsBefore;
            },
            std::chrono::seconds(60)))
            << com::qelto::sip::TransactionContext::getObjectCount() - contextsBefore << " contexts and "
            << com::qelto::sip::Transaction::getObjectCount() - transactionsBefore << " transactions left";
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, DuplicatePrackTest, ::testing::Values("u1", "t1"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 'u' ? "udp" : "tcp");
                         });

} // namespace
} // namespace ZHSIP
