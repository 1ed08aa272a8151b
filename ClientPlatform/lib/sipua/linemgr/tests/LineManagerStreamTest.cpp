// The whole user agent's TCP side against a peer that writes SIP messages
// cut and joined at will: each complete OPTIONS gets its 200 on the
// connection it came on, whatever the reads held; keep-alives between
// messages are passed over; an oversized message is refused, its
// connection closed without its body ever read as requests, and the next
// connection is served.
#include "UserAgentLoopback.h"

#include "testing/RequirePeer.h"
#include "testing/SipStreamPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using UALoopback::OptionsRequest;
using StreamExpected = std::vector<std::pair<std::string, std::string>>; // connection, Call-ID

// An OPTIONS over TCP whose Via names the peer's listening port: an answer
// sent to the Via rather than on the request's connection shows up as
// arriving at "listener".
std::string StreamOptions(const std::string& callId)
{
    return OptionsRequest(callId, "TCP");
}

// An OPTIONS carrying a body that makes it larger than any message the
// user agent assembles (31744 bytes).
std::string OversizedOptions(const std::string& callId)
{
    std::string request = StreamOptions(callId);
    const std::string body(40000, 'x');
    request.replace(request.find("Content-Length: 0"), 17,
                    "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()));
    return request + body;
}

struct SStreamCase {
    const char* name;
    std::function<void(TestPeers::CSipStreamPeer&)> plan;
    StreamExpected replies;
    const char* closedByServer = nullptr; // a connection the user agent closes
};

std::vector<SStreamCase> StreamCases()
{
    return {
        {"one message in three writes with pauses",
         [](TestPeers::CSipStreamPeer& peer) {
             const std::string m = StreamOptions("split");
             peer.Connect("a");
             peer.Send("a", m.substr(0, 30));
             peer.Pause(150);
             peer.Send("a", m.substr(30, 100));
             peer.Pause(150);
             peer.Send("a", m.substr(130));
             peer.Expect("a", 1);
         },
         {{"a", "split"}}},
        {"two and a half messages in one write, then the rest",
         [](TestPeers::CSipStreamPeer& peer) {
             const std::string third = StreamOptions("third");
             peer.Connect("a");
             peer.Send("a", StreamOptions("first") + StreamOptions("second") + third.substr(0, third.size() / 2));
             peer.Expect("a", 2);
             peer.Send("a", third.substr(third.size() / 2));
             peer.Expect("a", 3);
         },
         {{"a", "first"}, {"a", "second"}, {"a", "third"}}},
        {"keep-alives before, between and after messages, and alone",
         [](TestPeers::CSipStreamPeer& peer) {
             peer.Connect("a");
             peer.Send("a", "\r\n\r\n" + StreamOptions("one") + "\r\n\r\n" + StreamOptions("two") + "\r\n\r\n");
             peer.Expect("a", 2);
             peer.Send("a", "\r\n\r\n");
             peer.Pause(100);
             peer.Send("a", StreamOptions("three"));
             peer.Expect("a", 3);
         },
         {{"a", "one"}, {"a", "two"}, {"a", "three"}}},
        {"an oversized message, then a new connection",
         [](TestPeers::CSipStreamPeer& peer) {
             peer.Connect("a");
             peer.Send("a", OversizedOptions("oversized"));
             peer.Pause(300);
             peer.Connect("b");
             peer.Send("b", StreamOptions("next"));
             peer.Expect("b", 1);
             peer.Pause(200);
         },
         {{"b", "next"}}},
        {"an oversized message in pieces with a request in its body, then a new connection",
         [](TestPeers::CSipStreamPeer& peer) { UALoopback::PlanOversizedCarrierThenNewConnection(peer, "next"); },
         {{"b", "next"}},
         "a"},
    };
}

class LineManagerStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_ua.Start(error)) << error;
    }

    UALoopback::CUserAgentRun m_ua;
};

TEST_F(LineManagerStreamTest, AnswersEachCompleteMessageOnItsConnection)
{
    for (const SStreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.name);
        TestPeers::CSipStreamPeer peer;
        c.plan(peer);
        std::string error;
        if (!peer.Run(m_ua.Port(), error))
            QELTO_PEER_MISSING() << error;
        EXPECT_TRUE(peer.Completed()) << peer.Log();
        StreamExpected got;
        for (const TestPeers::SStreamReply& reply : peer.Replies()) {
            EXPECT_EQ(reply.status, 200) << peer.Log();
            got.emplace_back(reply.where, reply.callId);
        }
        EXPECT_EQ(got, c.replies) << peer.Log();
        if (c.closedByServer != nullptr) {
            EXPECT_TRUE(peer.ServerClosed(c.closedByServer)) << peer.Log();
        }
    }
}

} // namespace
