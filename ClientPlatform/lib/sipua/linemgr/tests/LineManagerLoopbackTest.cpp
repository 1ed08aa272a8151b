// The whole user agent on loopback against sipsak: the requests it refuses
// get their exact status and reason phrase over UDP and over TCP, a UDP
// body without Content-Length is taken, and a failing ACK gets no answer at
// all.
#include "UserAgentLoopback.h"

#include "sip/testing/MessageText.h"
#include "testing/RequirePeer.h"
#include "testing/SipStreamPeer.h"
#include "testing/SipsakPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UALoopback::CUserAgentRun;
using UALoopback::Request;
using UALoopback::WithMaxForwards;

// A request-URI whose text after "sip:" is `length` characters long.
std::string UriOfLength(size_t length)
{
    const std::string host = "@127.0.0.1";
    return "sip:" + std::string(length - host.size(), 'a') + host;
}

// The request with its request line's version replaced.
std::string WithVersion(std::string request, const std::string& version)
{
    request.replace(request.find(" SIP/2.0\r\n"), 10, " " + version + "\r\n");
    return request;
}

// An INVITE with the body after the header lines it brings.
std::string InviteWithBody(const std::string& uri, const std::string& callId, const std::string& headers,
                           const std::string& body)
{
    std::string request = Request("INVITE", uri, callId, headers);
    request.replace(request.find("Content-Length: 0"), 17, "Content-Length: " + std::to_string(body.size()));
    return request + body;
}

// An INVITE whose body is a multipart body holding a multipart body, `depth`
// levels down to a plain text part; see nestedMultipart for the boundaries.
std::string NestedMultipartInvite(const std::string& uri, int depth, const std::string& suffix = "z")
{
    const com::qelto::sip::NestedMultipart body = com::qelto::sip::nestedMultipart(depth, suffix);
    return InviteWithBody(uri, "nested" + suffix, body.headers, body.content);
}

struct SRefusalRow {
    const char* name;
    std::string uri;     // sipsak's target
    std::string request; // empty: sipsak's own OPTIONS
    int status;
    const char* reason;
};

std::vector<SRefusalRow> RefusalRows()
{
    const std::string agent = UALoopback::kLineSetName;
    return {
        {"OPTIONS that no line set claims", "sip:nobody@127.0.0.1", "", 200, "OK"},
        {"Max-Forwards 0", agent, WithMaxForwards(Request("INFO", agent, "hops"), "0"), 483, "Too many hops"},
        {"NOTIFY of an unknown event package", agent, Request("NOTIFY", agent, "event", "Event: foo\r\n"), 489,
         "Bad Event"},
        {"CSeq method other than the request's", agent, Request("INFO", agent, "cseq", "", "BYE"), 400,
         "Bad Request (CSeq Method Mismatch)"},
        {"request-URI of 1025 characters", agent, Request("OPTIONS", UriOfLength(1025), "long"), 400,
         "Bad Request (Request URI Length Exceeded)"},
        {"request-URI of 1024 characters", agent, Request("OPTIONS", UriOfLength(1024), "limit"), 200, "OK"},
        {"REFER outside a dialog, not over TLS", agent,
         Request("REFER", agent, "refer", "Refer-To: <sip:other@127.0.0.1>\r\n"), 400,
         "Bad Request(Via Protocol Mismatch)"},
        {"BYE of no line", agent, Request("BYE", agent, "bye", "", "", "gone"), 481,
         "Call Leg/Transaction does not exist"},
        {"unknown method", agent, Request("FROB", agent, "frob"), 501, "Not Implemented"},
        {"SIP version 3.0", agent, WithVersion(Request("INFO", agent, "version"), "SIP/3.0"), 505,
         "Version Not Supported"},
        {"OPTIONS whose CSeq names INVITE", agent, Request("OPTIONS", agent, "cseq-options", "", "INVITE"), 400,
         "Bad Request (CSeq Method Mismatch)"},
        {"PRACK outside any dialog", agent, Request("PRACK", agent, "prack", "RAck: 1 1 INVITE\r\n", "", "t-prack"),
         481, "Call Leg/Transaction does not exist"},
        {"INVITE with multipart bodies nested 50 deep", agent, NestedMultipartInvite(agent, 50), 400,
         "Bad Request (Body Nested Too Deep)"},
        {"INVITE with multipart bodies nested 50 deep, boundaries beginning others", agent,
         NestedMultipartInvite(agent, 50, ""), 400, "Bad Request (Body Nested Too Deep)"},
        {"INVITE whose multipart body never closes", agent,
         InviteWithBody(agent, "unclosed", "Content-Type: multipart/mixed;boundary=b1\r\n",
                        "--b1\r\nContent-Type: text/plain\r\n\r\nx\r\n--b10--\r\n"),
         400, "Bad Request"},
    };
}

// The user agent with the tests' line set.
class LineManagerLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_ua.Start(error)) << error;
        ASSERT_TRUE(m_ua.AddLineSet(error)) << error;
    }

    CUserAgentRun m_ua;
};

// Over each transport sipsak speaks.
class LineManagerRefusalTest : public LineManagerLoopbackTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LineManagerRefusalTest, SipsakGetsEachRefusalWithItsReasonPhrase)
{
    for (const SRefusalRow& row : RefusalRows()) {
        SCOPED_TRACE(row.name);
        TestPeers::CSipsakPeer sipsak;
        std::string error;
        if (!sipsak.Send(row.request, row.uri, m_ua.Port(), GetParam(), error))
            QELTO_PEER_MISSING() << error;
        EXPECT_EQ(sipsak.Status(), row.status) << sipsak.Log();
        EXPECT_EQ(sipsak.Reason(), row.reason) << sipsak.Log();
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, LineManagerRefusalTest, ::testing::Values("udp", "tcp"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Over UDP a body may go without Content-Length: it is the rest of the
// datagram. Such an INFO passes the checks and, matching no line, gets
// the answer of an INFO without a line.
TEST_F(LineManagerLoopbackTest, UdpBodyWithoutContentLengthIsTheRestOfTheDatagram)
{
    std::string request = Request("INFO", UALoopback::kLineSetName, "no-length", "Content-Type: text/plain\r\n");
    request.replace(request.find("Content-Length: 0\r\n"), 19, "");
    TestPeers::CSipsakPeer sipsak;
    std::string error;
    if (!sipsak.Send(request + "hello", UALoopback::kLineSetName, m_ua.Port(), "udp", error))
        QELTO_PEER_MISSING() << error;
    EXPECT_EQ(sipsak.Status(), 481) << sipsak.Log();
}

// An ACK whose Via has no branch is dropped unanswered: sent before an
// OPTIONS, the first answer is the OPTIONS' 200 and nothing else comes.
std::string BadAckRequest(const std::string& transport)
{
    return UALoopback::WithVia(Request("ACK", UALoopback::kLineSetName, "ack", "", "", "t-ack"), transport, "");
}

TEST_F(LineManagerLoopbackTest, FailingAckGetsNoAnswerOverUdp)
{
    UALoopback::CUdpSipSocket peer;
    ASSERT_TRUE(peer.Send(BadAckRequest("UDP"), m_ua.Port()));
    ASSERT_TRUE(peer.Send(UALoopback::OptionsRequest("after-ack"), m_ua.Port()));
    const std::string first = peer.Receive(5000);
    EXPECT_EQ(UALoopback::StatusOf(first), 200) << first;
    EXPECT_EQ(UALoopback::CallIdOf(first), "after-ack") << first;
    EXPECT_EQ(peer.Receive(300), "");
}

TEST_F(LineManagerLoopbackTest, FailingAckGetsNoAnswerOverTcp)
{
    TestPeers::CSipStreamPeer peer;
    peer.Connect("a");
    peer.Send("a", BadAckRequest("TCP"));
    peer.Send("a", UALoopback::OptionsRequest("after-ack", "TCP"));
    peer.Expect("a", 1);
    peer.Pause(300);
    std::string error;
    if (!peer.Run(m_ua.Port(), error))
        QELTO_PEER_MISSING() << error;
    EXPECT_TRUE(peer.Completed()) << peer.Log();
    const auto replies = peer.Replies();
    ASSERT_EQ(replies.size(), 1u) << peer.Log();
    EXPECT_EQ(replies[0].status, 200);
    EXPECT_EQ(replies[0].callId, "after-ack");
}

} // namespace
