// Instant messages end to end on loopback (see SessionLoopbackFixture.h):
// alice's station and baresip (carol) exchange SIP MESSAGE requests in
// pager mode through kamailio. The wire is read from a capture of carol's
// port. baresip takes messages only as "text/plain", so it refuses the
// station's HTML messages with 415; the station's user agent answers every
// MESSAGE with 501 "Not Implemented".
#include "manager/session/tests/SessionLoopbackFixture.h"

#include "testing/SipCapture.h"
#include "message/CallMiscMessages.h"
#include "message/SignalEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The result code of a refusal whose status has no code of its own.
constexpr int32_t kMessageGeneralFailure = 48;

class SessionManagerMessageLoopback : public SessionLoopbackFixture {
protected:
    // Instant messaging is switched on for the test and back afterwards.
    void SetUp() override
    {
        SessionLoopbackFixture::SetUp();
        Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
        m_savedMessaging = config->GetBoolValue(Config::Param::InstantMsgEnabled, false);
        ASSERT_EQ(0, config->SetBoolParameter(Config::Param::InstantMsgEnabled, true));
    }
    void TearDown() override
    {
        SessionLoopbackFixture::TearDown();
        Config::CConfigurationManager::GetInstance()->SetBoolParameter(Config::Param::InstantMsgEnabled,
                                                                       m_savedMessaging);
    }

    // The captured SIP messages that start with `start`, sent from the
    // port (or to it, when `toPort`).
    static std::vector<std::string> Captured(TestPeers::CSipCapture& capture, int port, bool toPort,
                                             const std::string& start)
    {
        std::vector<std::string> found;
        for (const auto& message : capture.Messages())
            if ((toPort ? message.destinationPort : message.sourcePort) == port && message.text.rfind(start, 0) == 0)
                found.push_back(message.text);
        return found;
    }

    // The UA line the session manager reserved for a message, or -1.
    int32_t ReservedLine() const
    {
        const std::string text = m_log.Text();
        const std::string mark = "Send: Line # ";
        const size_t at = text.find(mark);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + mark.size());
    }

    bool m_savedMessaging = false;
};

// A message sent from the bus to carol goes through kamailio as a MESSAGE
// with its text as HTML. baresip refuses it (415, it takes plain text
// only); the station reports the message failed, ends the line it reserved
// for it and forgets the message: a later answer on that line finds none.
TEST_F(SessionManagerMessageLoopback, MessageToBaresipGoesAsHtmlAndItsRefusalIsReported)
{
    std::string error;
    TestPeers::CSipCapture capture;
    if (!StartPeersCapturingCarol(capture, error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    Msg::CSendIMMessageRequest page;
    page.remoteAddress.Set(L"sip:carol@127.0.0.1");
    page.message = L"Hello <b>carol</b>";
    Send(page);
    const auto failed = Await<Msg::CIMMessageFailedEvent>();
    ASSERT_NE(nullptr, failed) << PeerLogs() << SessionLogTail();
    EXPECT_EQ(kMessageGeneralFailure, failed->errorCode);
    EXPECT_GE(failed->connectionId, 0);
    // The message's own session never reaches the list.
    EXPECT_TRUE(m_master.Run([this](CSignalingManager&) { return m_sessionList.GetIMSessions().empty(); }));

    const int32_t line = ReservedLine();
    ASSERT_GE(line, 0) << SessionLogTail();
    const std::string ended = "EndSession: Session (session id= " + std::to_string(line) + ") has been ended.";
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_log.Text().find(ended) != std::string::npos; }, kLoopLimit))
        << m_log.Text();
    Msg::CSignalIMResponseEvent lateAnswer;
    lateAnswer.lineNumber = line;
    lateAnswer.responseCode = 200;
    EXPECT_FALSE(m_master.Run([&](CSignalingManager&) { return m_sessionManager->DeliverIMSessionEvent(lateAnswer); }));

    capture.Stop();
    const auto messages = Captured(capture, m_carol.Port(), true, "MESSAGE sip:carol");
    ASSERT_EQ(1u, messages.size()) << capture.Problems() << PeerLogs();
    EXPECT_NE(std::string::npos, messages[0].find("\r\nContent-Type: text/html\r\n")) << messages[0];
    EXPECT_NE(std::string::npos, messages[0].find("\r\n\r\nHello <b>carol</b>")) << messages[0];
    EXPECT_EQ(1u, Captured(capture, m_carol.Port(), false, "SIP/2.0 415 Unsupported Media Type").size()) << PeerLogs();
    EXPECT_EQ(1u, Taken<Msg::CIMMessageFailedEvent>().size());
}

// carol's MESSAGE to alice reaches the station through kamailio and is
// answered 501 "Not Implemented" by its user agent; the session manager
// hears nothing of it: no conversation, no event on the bus.
TEST_F(SessionManagerMessageLoopback, MessageFromBaresipIsAnsweredNotImplemented)
{
    std::string error;
    m_carol.MessageTo(AliceAddress());
    TestPeers::CSipCapture capture;
    if (!StartPeersCapturingCarol(capture, error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(m_carol.Message("Hello alice")) << PeerLogs();
    // baresip logs the status of a refused message.
    EXPECT_TRUE(CarolLogged("501 Not Implemented")) << PeerLogs();
    capture.Stop();
    const auto messages = Captured(capture, m_carol.Port(), false, "MESSAGE sip:alice");
    ASSERT_EQ(1u, messages.size()) << capture.Problems() << PeerLogs();
    EXPECT_NE(std::string::npos, messages[0].find("\r\n\r\nHello alice")) << messages[0];
    const auto answers = Captured(capture, m_carol.Port(), true, "SIP/2.0 501 Not Implemented\r\n");
    ASSERT_EQ(1u, answers.size()) << PeerLogs();
    EXPECT_NE(std::string::npos, answers[0].find(" MESSAGE\r\n")) << answers[0];

    EXPECT_TRUE(Taken<Msg::CIMMessageReceivedEvent>().empty());
    EXPECT_TRUE(Taken<Msg::CIncomingSessionEvent>().empty());
    EXPECT_EQ(std::string::npos, m_log.Text().find("OnInstantMessage()")) << SessionLogTail();
    EXPECT_TRUE(m_master.Run([this](CSignalingManager&) { return m_sessionList.GetIMSessions().empty(); }));
}

} // namespace
