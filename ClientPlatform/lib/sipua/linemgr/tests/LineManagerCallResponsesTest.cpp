// A call made by the started user agent to a scripted answering peer over
// UDP on loopback: the exact responses the peer sends, the ACK, PRACK,
// CANCEL and BYE the user agent sends back, and the named events it raises.
#include "UserAgentLoopback.h"

#include "testing/SipUdpUasPeer.h"
#include "testing/WaitUntil.h"
#include "sipua/lineset/tests/LineSetEventQueue.h"
#include "sipua/sdp/Sdp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using UALoopback::kLineSetName;

// The head of a response to the peer's last request of the method; the To
// tag is added when given.
std::string Answer(const std::string& status, const std::string& toTag, const std::string& extra = "")
{
    return "SIP/2.0 " + status + "\n{via}\nFrom: {from}\nTo: {to}" + (toTag.empty() ? "" : ";tag=" + toTag) +
           "\nCall-ID: {call_id}\nCSeq: {cseq}\nContact: <{contact}>\n" + extra;
}

// An SDP body with the media lines.
std::string Body(const std::string& media)
{
    return "\nv=0\no=- 7 7 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n" + media;
}
const std::string kAudio = "m=audio 4000 RTP/AVP 0\n";
const std::string kVideo = "m=video 4002 RTP/AVP 96\na=rtpmap:96 H264/90000\n";

std::vector<std::string> MethodsOf(const std::vector<TestPeers::SUasRequest>& requests)
{
    std::vector<std::string> methods;
    for (const auto& request : requests)
        methods.push_back(request.method);
    return methods;
}

class LineManagerCallResponsesTest : public ::testing::Test {
protected:
    // The agent's events reach a queue of user 0; the user agent runs as
    // user 1 so that the managers outlive it.
    void SetUp() override
    {
        ASSERT_TRUE(m_events.Open(0, UALoopback::CUserAgentRun::kEventType));
        std::string error;
        ASSERT_TRUE(m_agent.Start(error)) << error;
        ASSERT_TRUE(m_agent.AddLineSet(error)) << error;
    }
    void TearDown() override
    {
        m_agent.Stop();
        m_events.Close();
    }

    // An audio call to the peer: the line ID.
    int32_t Call(int peerPort)
    {
        int32_t lineId = -1;
        EXPECT_TRUE(ZHSIP::IsSuccess(LineMgr_LineReserve(kLineSetName, &lineId, nullptr, nullptr, 0)));
        EXPECT_TRUE(ZHSIP::IsSuccess(LineMgr_LineConnectDirect(kLineSetName, lineId, "127.0.0.1", peerPort, 0)));
        UALoopback::SPcmuAudio audio;
        const std::string target = "sip:bob@127.0.0.1:" + std::to_string(peerPort);
        EXPECT_TRUE(
            ZHSIP::IsSuccess(LineMgr_LineMakeCall(kLineSetName, lineId, target.c_str(), &audio.stream, 1, nullptr, 0, nullptr,
                                                  nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0)));
        return lineId;
    }

    // The names of the events raised so far, once `count` came (or the
    // wait ran out); their payloads are kept in m_payloads.
    std::vector<std::string> Events(size_t count)
    {
        TestThreads::WaitUntil([&] {
            for (const std::string& event : m_events.TakeEvents())
                m_payloads.push_back(event);
            return m_payloads.size() >= count;
        });
        std::vector<std::string> names;
        for (const std::string& event : m_payloads)
            names.push_back(event.substr(0, event.find(' ')));
        return names;
    }

    ZHSIP::testing::CLineSetEventQueue m_events;
    UALoopback::CUserAgentRun m_agent{1};
    std::vector<std::string> m_payloads;
};

TEST_F(LineManagerCallResponsesTest, ReliableRingingIsAcknowledgedInOrderThenTheCallConnects)
{
    TestPeers::CSipUdpUasPeer peer;
    const std::string reliable = "Require: 100rel\n";
    peer.Expect("INVITE");
    peer.Reply("INVITE", Answer("100 Trying", ""));
    peer.Reply("INVITE", Answer("180 Ringing", "b1", reliable + "RSeq: 1\n"));
    peer.Expect("PRACK");
    peer.Reply("PRACK", Answer("200 OK", "b1"));
    peer.Reply("INVITE", Answer("180 Ringing", "b1", reliable + "RSeq: 1\n")); // a repeat
    peer.Reply("INVITE", Answer("183 Session Progress", "b1", reliable + "RSeq: 2\nContent-Type: application/sdp\n") +
                             Body(kAudio));
    peer.Expect("PRACK");
    peer.Reply("PRACK", Answer("200 OK", "b1"));
    peer.Pause(200);
    peer.Reply("INVITE", Answer("200 OK", "b1"));
    peer.Expect("ACK");
    peer.Pause(200);
    std::string error;
    ASSERT_TRUE(peer.Start(error)) << error;
    Call(peer.Port());
    ASSERT_TRUE(peer.Finish()) << peer.Log();

    const auto requests = peer.Requests();
    ASSERT_EQ(MethodsOf(requests), (std::vector<std::string>{"INVITE", "PRACK", "PRACK", "ACK"})) << peer.Log();
    EXPECT_EQ(requests[1].rack, "1 1 INVITE");
    EXPECT_EQ(requests[2].rack, "2 1 INVITE");
    EXPECT_EQ(requests[1].cseq, "2 PRACK");
    EXPECT_NE(requests[1].branch.find("_P"), std::string::npos) << requests[1].branch;
    EXPECT_NE(requests[3].branch.find("_A"), std::string::npos) << requests[3].branch;
    EXPECT_EQ(requests[3].toTag, "b1");
    EXPECT_EQ(Events(3), (std::vector<std::string>{"REMOTE_ALERT", "REMOTE_ALERT", "REMOTE_CONNECT"}));
    EXPECT_NE(m_payloads[1].find("&mediaRetrieval=2&media[7]audio:1"), std::string::npos) << m_payloads[1];
}

TEST_F(LineManagerCallResponsesTest, AnswerThatDoesNotFitIsAcknowledgedAndTheCallEnded)
{
    TestPeers::CSipUdpUasPeer peer;
    peer.Expect("INVITE");
    peer.Reply("INVITE", Answer("200 OK", "b1", "Content-Type: application/sdp\n") + Body(kAudio + kVideo));
    peer.Expect("ACK");
    peer.Expect("BYE");
    peer.Reply("BYE", Answer("200 OK", ""));
    peer.Pause(200);
    std::string error;
    ASSERT_TRUE(peer.Start(error)) << error;
    Call(peer.Port());
    ASSERT_TRUE(peer.Finish()) << peer.Log();

    const auto requests = peer.Requests();
    ASSERT_EQ(MethodsOf(requests), (std::vector<std::string>{"INVITE", "ACK", "BYE"})) << peer.Log();
    EXPECT_EQ(requests[2].toTag, "b1");
    EXPECT_EQ(requests[2].cseq, "2 BYE");
    EXPECT_EQ(Events(2), (std::vector<std::string>{"REMOTE_ERROR", "LOCAL_DISCONNECT"}));
}

TEST_F(LineManagerCallResponsesTest, HangupBeforeAnyResponseCancelsOnTheFirstProvisional)
{
    TestPeers::CSipUdpUasPeer peer;
    peer.Expect("INVITE");
    peer.Pause(300);
    peer.Reply("INVITE", Answer("180 Ringing", "b1"));
    peer.Expect("CANCEL");
    peer.Reply("CANCEL", Answer("200 OK", "b1"));
    peer.Reply("INVITE", Answer("487 Request Terminated", "b1"));
    peer.Expect("ACK");
    peer.Pause(200);
    std::string error;
    ASSERT_TRUE(peer.Start(error)) << error;
    const int32_t lineId = Call(peer.Port());
    EXPECT_TRUE(ZHSIP::IsSuccess(LineMgr_LineHangup(kLineSetName, lineId, 0, 0)));
    ASSERT_TRUE(peer.Finish()) << peer.Log();

    const auto requests = peer.Requests();
    ASSERT_EQ(MethodsOf(requests), (std::vector<std::string>{"INVITE", "CANCEL", "ACK"})) << peer.Log();
    EXPECT_EQ(requests[1].branch, requests[0].branch);
    EXPECT_EQ(requests[1].cseq, "1 CANCEL");
    EXPECT_EQ(requests[1].toTag, "");
    EXPECT_EQ(requests[2].branch, requests[0].branch);
    // No ringing is reported for a call the user already ended.
    EXPECT_EQ(Events(0), std::vector<std::string>{});
}

} // namespace
