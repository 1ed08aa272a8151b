// Calls of a registered line set through a real proxy to a real user agent:
// the line manager on its own sockets registers its line set with kamailio,
// which record-routes the line set's INVITE to baresip, registered there
// too. tshark captures everything that passes kamailio's port; the test
// reads the line set's named events from its event type's queue and checks
// the captured messages: the dialog's requests follow the route set and the
// far end's Contact, and the dissector finds every message well formed.
#include "sipua/linemgr/tests/LineManagerTesting.h"
#include "sipua/linemgr/tests/UserAgentLoopback.h"
#include "sipua/lineset/tests/LineSetEventQueue.h"

#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/SipCapture.h"
#include "testing/WaitUntil.h"
#include "sipua/events/TokenScope.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/sdp/Sdp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ZHSIP {
namespace {

constexpr char kCallAgent[] = "sip:agent@127.0.0.1";
constexpr char kCallee[] = "sip:carol@127.0.0.1";
constexpr int32_t kCallEventType = 10203;

using CapturedMessage = TestPeers::CSipCapture::SMessage;

// The value of the first header of that name ("" when it has none).
std::string HeaderOf(const std::string& message, const std::string& name)
{
    std::istringstream lines(message);
    std::string line;
    while (std::getline(lines, line) && line != "\r") {
        if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
            line[name.size()] == ':') {
            std::string value = line.substr(name.size() + 1);
            value.erase(0, value.find_first_not_of(' '));
            return value.substr(0, value.find_last_not_of("\r ") + 1);
        }
    }
    return std::string();
}

// The items of a header value split at the separator, without blanks.
std::set<std::string> ItemsOf(const std::string& value, char separator = ',')
{
    std::set<std::string> items;
    std::istringstream parts(value);
    std::string item;
    while (std::getline(parts, item, separator)) {
        item.erase(0, item.find_first_not_of(' '));
        items.insert(item.substr(0, item.find_last_not_of(' ') + 1));
    }
    return items;
}

// The URI between the angle brackets of an address ("" without them).
std::string UriOf(const std::string& address)
{
    const size_t open = address.find('<');
    const size_t close = address.find('>', open);
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                   : address.substr(open + 1, close - open - 1);
}

// The request-URI of a request.
std::string RequestUriOf(const std::string& request)
{
    const size_t from = request.find(' ') + 1;
    return request.substr(from, request.find(' ', from) - from);
}

// "INVITE" for a request, "200 INVITE" for a response (code and CSeq method).
std::string SummaryOf(const std::string& message)
{
    if (message.rfind("SIP/2.0 ", 0) == 0) {
        const std::string cseq = HeaderOf(message, "CSeq");
        return message.substr(8, 3) + " " + cseq.substr(cseq.find(' ') + 1);
    }
    return message.substr(0, message.find(' '));
}

// The branch parameter of the top Via.
std::string BranchOf(const std::string& message)
{
    const std::string via = HeaderOf(message, "Via");
    const size_t at = via.find("branch=");
    return at == std::string::npos ? std::string() : via.substr(at + 7, via.find_first_of(";,", at) - at - 7);
}

class CallLoopbackTest : public ::testing::Test {
protected:
    // Brings up kamailio, the capture on its port, baresip registered with
    // it (answering calls, or letting them ring) and the line manager with
    // its line set registered.
    void StartCall(bool calleeAnswers)
    {
        std::string error;
        if (!m_kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        if (!m_capture.Start(m_kamailio.Port(), error))
            QELTO_PEER_MISSING() << error;
        // kamailio has no subscribers: it takes every registration.
        m_baresip.RegisterWith(m_kamailio.Port(), "carol-Pw");
        if (!calleeAnswers)
            m_baresip.LetCallsRing();
        if (!m_baresip.Start(error))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_baresip.Log().find("200 OK") != std::string::npos; }))
            << m_baresip.Log();

        ASSERT_TRUE(m_events.Open(0, kCallEventType));
        m_eventsOpen = true;
        CLineManager& manager = m_running.manager;
        manager.SetLineSetFactory([](int32_t index) { return new CLineSet(index); });
        m_localPort = TestPeers::FreeUdpTcpPort();
        ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", m_localPort, nullptr, 0, 0), kSuccessCode);
        m_managerStarted = true;
        ASSERT_EQ(manager.InitializeLineSet("127.0.0.1", kCallAgent, kTransportUdp, "agent", kCallEventType, 0, 0, 0,
                                            m_localPort),
                  kSuccessCode);

        const std::string registrar = "sip:127.0.0.1:" + std::to_string(m_kamailio.Port());
        sLMRegAttributes binding;
        binding.contactUri = kCallAgent;
        binding.contactPort = m_localPort;
        binding.expires = 600;
        ASSERT_EQ(OnLineSet([&](CLineSet& lineSet) {
                      return lineSet.Register(registrar.c_str(), "agent", nullptr, nullptr, kTransportUdp, &binding,
                                              nullptr, 0, 0, nullptr, nullptr);
                  }),
                  kSuccessCode);
        ASSERT_TRUE(WaitForEvent("REGISTER_RESPONSE", "responseCode=200")) << m_kamailio.Log();

        ASSERT_EQ(manager.LineReserve(kCallAgent, &m_lineId, nullptr, nullptr, 0), kSuccessCode);
        ASSERT_EQ(manager.LineMakeCall(kCallAgent, m_lineId, kCallee, &m_audio, 1, nullptr, 0, nullptr, nullptr,
                                       nullptr, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
                  kSuccessCode);
    }

    void TearDown() override
    {
        if (m_managerStarted) {
            EXPECT_EQ(m_running.manager.Shutdown(0), kSuccessCode);
        }
        if (m_eventsOpen)
            m_events.Close();
    }

    // Runs the operation on the line set under the line manager's token.
    uint32_t OnLineSet(const std::function<uint32_t(CLineSet&)>& operation)
    {
        CTokenScope token(m_running.manager, true);
        CLineSet* lineSet = token.Held() ? m_running.manager.FindLineSet(kCallAgent, 0) : nullptr;
        return lineSet != nullptr ? operation(*lineSet) : kGeneralFailureCode;
    }

    // The state of the call's line, -1 once it is gone.
    int32_t LineState()
    {
        int32_t state = -1;
        OnLineSet([&](CLineSet& lineSet) {
            SessionCtxt* line = lineSet.FindLine(m_lineId);
            state = line != nullptr ? line->mLineState : -1;
            return kSuccessCode;
        });
        return state;
    }

    // True once an event of that name whose payload holds the text came.
    bool WaitForEvent(const std::string& name, const std::string& text = "")
    {
        return TestThreads::WaitUntil([&] {
            for (const std::string& event : m_events.TakeEvents())
                m_received.push_back(event);
            for (const std::string& event : m_received)
                if (event.rfind(name + " ", 0) == 0 && event.find(text) != std::string::npos)
                    return true;
            return false;
        });
    }

    // The names of the events so far; each of the call's line names it.
    std::vector<std::string> EventNames()
    {
        for (const std::string& event : m_events.TakeEvents())
            m_received.push_back(event);
        std::vector<std::string> names;
        for (const std::string& event : m_received) {
            names.push_back(event.substr(0, event.find(' ')));
            if (names.back() != "REGISTER_RESPONSE") {
                EXPECT_NE(event.find("&lineNumber=" + std::to_string(m_lineId) + "&"), std::string::npos) << event;
            }
        }
        return names;
    }

    // Stops the capture: the messages that the line manager sent to
    // kamailio or got from it, in order, and what tshark found wrong in any
    // captured message.
    std::vector<CapturedMessage> UserAgentMessages(std::string& problems)
    {
        m_capture.Stop();
        problems = m_capture.Problems();
        std::vector<CapturedMessage> ours;
        for (const CapturedMessage& message : m_capture.Messages())
            if (message.sourcePort != m_baresip.Port() && message.destinationPort != m_baresip.Port())
                ours.push_back(message);
        return ours;
    }

    // The summaries of the messages, 100 responses and repeated messages
    // left out.
    static std::vector<std::string> Flow(const std::vector<CapturedMessage>& messages)
    {
        std::vector<std::string> flow;
        for (const CapturedMessage& message : messages) {
            const std::string summary = SummaryOf(message.text);
            if (summary.rfind("100 ", 0) != 0 && (flow.empty() || flow.back() != summary))
                flow.push_back(summary);
        }
        return flow;
    }

    // The messages of that summary ("INVITE", "200 INVITE") that went to
    // the line manager, or left it when `sent`: their indexes, the first of
    // each CSeq only (a repeated one is a retransmission).
    std::vector<int> Find(const std::vector<CapturedMessage>& messages, const std::string& summary, bool sent) const
    {
        std::vector<int> found;
        std::set<std::string> seen;
        for (int i = 0; i < static_cast<int>(messages.size()); ++i)
            if ((messages[i].destinationPort == m_kamailio.Port()) == sent && SummaryOf(messages[i].text) == summary &&
                seen.insert(HeaderOf(messages[i].text, "CSeq")).second)
                found.push_back(i);
        return found;
    }

    TestPeers::CKamailioPeer m_kamailio;
    TestPeers::CSipCapture m_capture;
    TestPeers::CBaresipPeer m_baresip;
    testing::CLineSetEventQueue m_events;
    bool m_eventsOpen = false;
    testing::SRunningLineManager m_running;
    bool m_managerStarted = false;
    int m_localPort = 0;
    int32_t m_lineId = -1;
    UALoopback::SPcmuAudio m_media;
    sLMMediaConnection& m_audio = m_media.stream;
    std::vector<std::string> m_received;
};

TEST_F(CallLoopbackTest, CallIsAnsweredHeldResumedAndHungUpAlongTheRouteSet)
{
    StartCall(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForEvent("REMOTE_CONNECT")) << m_baresip.Log();
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return LineState() == LINESTATE_CONNECTED; }));

    // Hold, then resume: each re-INVITE is answered and acknowledged.
    for (const auto& step :
         {std::make_pair(kDirectionSendOnly, kPurposeHold), std::make_pair(kDirectionSendRecv, kPurposeUnhold)}) {
        m_audio.nDirection = step.first;
        EXPECT_EQ(OnLineSet([&](CLineSet& lineSet) {
                      return lineSet.RenegotiateMedia(m_lineId, &m_audio, 1, nullptr, 0, 0, step.second, nullptr,
                                                      nullptr);
                  }),
                  kSuccessCode);
        EXPECT_TRUE(TestThreads::WaitUntil([this] { return LineState() == LINESTATE_CONNECTED; })) << LineState();
    }

    EXPECT_EQ(m_running.manager.LineHangup(kCallAgent, m_lineId, 0, 0), kSuccessCode);
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return m_baresip.Log().find("session closed") != std::string::npos; }))
        << m_baresip.Log();
    // The 200 to the BYE ends the line.
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return LineState() == -1; })) << LineState();

    std::string problems;
    const std::vector<CapturedMessage> messages = UserAgentMessages(problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"REGISTER_RESPONSE", "REMOTE_ALERT", "REMOTE_CONNECT",
                                                      "REMOTE_CONNECT", "REMOTE_CONNECT", "LOCAL_DISCONNECT"}));
    const std::vector<std::string> flow = Flow(messages);
    EXPECT_EQ(flow, (std::vector<std::string>{"REGISTER", "200 REGISTER", "INVITE", "180 INVITE", "200 INVITE", "ACK",
                                              "INVITE", "200 INVITE", "ACK", "INVITE", "200 INVITE", "ACK", "BYE",
                                              "200 BYE"}));

    const std::vector<int> invites = Find(messages, "INVITE", true);
    const std::vector<int> oks = Find(messages, "200 INVITE", false);
    const std::vector<int> acks = Find(messages, "ACK", true);
    const std::vector<int> byes = Find(messages, "BYE", true);
    ASSERT_TRUE(invites.size() == 3 && oks.size() == 3 && acks.size() == 3 && byes.size() == 1)
        << ::testing::PrintToString(flow);

    // The INVITE offers the line set's methods and extensions (reliable
    // provisional responses are on by default) and its own address.
    const std::string& invite = messages[invites[0]].text;
    EXPECT_EQ(RequestUriOf(invite), kCallee);
    EXPECT_EQ(ItemsOf(HeaderOf(invite, "Allow")),
              (std::set<std::string>{"INVITE", "ACK", "OPTIONS", "BYE", "CANCEL", "SUBSCRIBE", "NOTIFY", "MESSAGE",
                                     "REFER", "INFO", "PRACK", "PUBLISH", "UPDATE"}));
    EXPECT_EQ(ItemsOf(HeaderOf(invite, "Supported")),
              (std::set<std::string>{"eventlist", "100rel", "replaces", "feature-ref", "tdialog"}));
    EXPECT_EQ(UriOf(HeaderOf(invite, "Contact")).rfind("sip:agent@127.0.0.1:" + std::to_string(m_localPort), 0), 0u)
        << HeaderOf(invite, "Contact");
    EXPECT_EQ(HeaderOf(invite, "Route"), "");

    // Every later request of the dialog goes to the callee's Contact
    // through kamailio, which record-routed it.
    const std::string& ok = messages[oks[0]].text;
    const std::string calleeContact = UriOf(HeaderOf(ok, "Contact"));
    const std::string recordRoute = UriOf(HeaderOf(ok, "Record-Route"));
    ASSERT_NE(recordRoute.find(";lr"), std::string::npos) << ok;
    for (int sent : {invites[1], invites[2], acks[0], acks[1], acks[2], byes[0]}) {
        SCOPED_TRACE(messages[sent].text);
        EXPECT_EQ(RequestUriOf(messages[sent].text), calleeContact);
        EXPECT_EQ(UriOf(HeaderOf(messages[sent].text, "Route")), recordRoute);
    }

    // The re-INVITEs carry the direction and announce hold and resume.
    const std::string& hold = messages[invites[1]].text;
    const std::string& resume = messages[invites[2]].text;
    EXPECT_NE(hold.find("a=sendonly"), std::string::npos) << hold;
    EXPECT_EQ(resume.find("a=sendonly"), std::string::npos) << resume;
    EXPECT_EQ(ItemsOf(HeaderOf(hold, "Reason"), ';'),
              (std::set<std::string>{"qelto-action", "text=\"Hold\"", "cause=1"}));
    EXPECT_EQ(ItemsOf(HeaderOf(resume, "Reason"), ';'),
              (std::set<std::string>{"qelto-action", "text=\"Unhold\"", "cause=7"}));
}

TEST_F(CallLoopbackTest, RingingCallIsCancelled)
{
    StartCall(false);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForEvent("REMOTE_ALERT", "responseCode=180")) << m_baresip.Log();

    EXPECT_EQ(m_running.manager.LineHangup(kCallAgent, m_lineId, 0, 0), kSuccessCode);
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return LineState() == -1; })) << LineState();

    std::string problems;
    const std::vector<CapturedMessage> messages = UserAgentMessages(problems);
    EXPECT_EQ(problems, "");
    // The cancelled call ends without a further event.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"REGISTER_RESPONSE", "REMOTE_ALERT"}));
    const std::vector<std::string> flow = Flow(messages);
    // The 200 to the CANCEL and the 487 may pass each other.
    ASSERT_GE(flow.size(), 8u) << ::testing::PrintToString(flow);
    EXPECT_EQ(std::vector<std::string>(flow.begin(), flow.begin() + 5),
              (std::vector<std::string>{"REGISTER", "200 REGISTER", "INVITE", "180 INVITE", "CANCEL"}));
    EXPECT_EQ(std::set<std::string>(flow.begin() + 5, flow.end() - 1),
              (std::set<std::string>{"200 CANCEL", "487 INVITE"}));
    EXPECT_EQ(flow.back(), "ACK");

    // The CANCEL and the ACK of the 487 belong to the INVITE's transaction.
    const std::vector<int> invites = Find(messages, "INVITE", true);
    const std::vector<int> cancels = Find(messages, "CANCEL", true);
    const std::vector<int> acks = Find(messages, "ACK", true);
    ASSERT_TRUE(invites.size() == 1 && cancels.size() == 1 && acks.size() == 1) << ::testing::PrintToString(flow);
    const std::string& invite = messages[invites[0]].text;
    for (int sent : {cancels[0], acks[0]}) {
        SCOPED_TRACE(messages[sent].text);
        EXPECT_EQ(RequestUriOf(messages[sent].text), RequestUriOf(invite));
        EXPECT_EQ(BranchOf(messages[sent].text), BranchOf(invite));
        const std::string cseq = HeaderOf(invite, "CSeq");
        EXPECT_EQ(HeaderOf(messages[sent].text, "CSeq"),
                  cseq.substr(0, cseq.find(' ') + 1) + SummaryOf(messages[sent].text));
    }
}

} // namespace
} // namespace ZHSIP
