// The client without a server: stanza ids, its observers, the codes that
// end a connection, a connection that nobody answers, and servers that
// send features without end before TLS.
#include "adaptor/xmpp/StropheClient.h"
#include "adaptor/xmpp/StanzaTexts.h"
#include "testing/EventLog.h"
#include "testing/HostileXmppPeer.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Strophe::CStropheClient;

class RecordingObserver : public XMPP::IXMPPClientObserver {
public:
    void OnConnected() override { Record("connected"); }
    void OnDisconnected(int code) override { Record("disconnected " + std::to_string(code)); }
    void OnXMLSent(const Utils::CStringA& text) override { Record(std::string("sent ") + text.GetString()); }
    void OnXMLReceived(const Utils::CStringA& text) override { Record(std::string("received ") + text.GetString()); }
    void OnLogEvent(const Utils::CStringA& text, int level) override
    {
        Record("log " + std::to_string(level) + " " + text.GetString());
    }

    std::vector<std::string> Events() { return m_log.Events(); }
    size_t Count(const std::string& part) const { return m_log.Count(part); }

private:
    void Record(const std::string& event) { m_log.Record(event); }
    EventLog m_log;
};

class StropheClientTest : public ::testing::Test {
protected:
    void TearDown() override { CStropheClient::ReleaseInstance(); }
    CStropheClient* Client() { return CStropheClient::GetInstance(); }
};

// A write to a stream the server has dropped gives an error, not the end of
// the process, whatever the process did with SIGPIPE before.
TEST_F(StropheClientTest, AStreamTheServerDroppedCannotEndTheProcess)
{
    struct sigaction previous {};
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ASSERT_EQ(sigaction(SIGPIPE, &byDefault, &previous), 0);
    Client();
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(StropheClientTest, IdsShareOneRisingCounterWhoseFirstIdEndsInTwo)
{
    EXPECT_EQ(Client()->GenerateId("roster"), "roster2");
    EXPECT_EQ(Client()->GenerateId("vyrn"), "vyrn3");
    EXPECT_EQ(Client()->GetNextId(), 3);
    EXPECT_EQ(Client()->GenerateId("pwchg"), "pwchg5");
}

TEST_F(StropheClientTest, ObserversAttachedTwiceHearTwiceAndMayCallBack)
{
    RecordingObserver observer;
    Client()->AttachObserver(&observer);
    Client()->AttachObserver(&observer);
    // An observer that calls the client back on the same thread.
    struct CallingBack : RecordingObserver {
        void OnXMLSent(const Utils::CStringA& text) override
        {
            RecordingObserver::OnXMLSent(text);
            CStropheClient::GetInstance()->DetachObserver(this);
            jid = CStropheClient::GetInstance()->GetJID().GetString();
        }
        std::string jid = "unset";
    } callingBack;
    Client()->AttachObserver(&callingBack);

    CStropheClient::StropheLogHandler(Client(), XMPP_LEVEL_DEBUG, "xmpp",
                                      "SENT: <auth mechanism='PLAIN'>AGFsaWNlAHNlY3JldA==</auth>");
    CStropheClient::StropheLogHandler(Client(), XMPP_LEVEL_DEBUG, "xmpp", "RECV: <success/>");
    CStropheClient::StropheLogHandler(Client(), XMPP_LEVEL_WARN, "conn", "a warning");
    CStropheClient::StropheLogHandler(nullptr, XMPP_LEVEL_WARN, "conn", "nobody hears this");

    const std::vector<std::string> twice = {"sent  <auth mechanism='PLAIN'>********</auth>",
                                            "sent  <auth mechanism='PLAIN'>********</auth>",
                                            "received  <success/>",
                                            "received  <success/>",
                                            "log 4 conn : a warning",
                                            "log 4 conn : a warning"};
    EXPECT_EQ(observer.Events(), twice);
    EXPECT_EQ(callingBack.Events(), std::vector<std::string>{"sent  <auth mechanism='PLAIN'>********</auth>"});
    EXPECT_EQ(callingBack.jid, "");
    Client()->DetachObserver(&observer);
    CStropheClient::StropheLogHandler(Client(), XMPP_LEVEL_ERROR, "conn", "once");
    EXPECT_EQ(observer.Events().back(), "log 3 conn : once");
    Client()->DetachObserver(&observer);
}

TEST_F(StropheClientTest, TheEndOfAConnectionMapsToItsCode)
{
    char closing[] = "Connection is closing";
    char other[] = "Replaced by new connection";
    struct Case {
        const char* what;
        int error;
        bool streamError;
        xmpp_error_type_t type;
        char* text;
        const char* saslTrace;
        int code;
    };
    const Case cases[] = {
        {"stream error with a text", 0, true, XMPP_SE_CONFLICT, other, nullptr, Strophe::StreamErrorConflict},
        {"stream error without text", 0, true, XMPP_SE_SYSTEM_SHUTDOWN, nullptr, nullptr,
         Strophe::StreamErrorSystemShutdown},
        {"the server's closing text", 0, true, XMPP_SE_POLICY_VIOLATION, closing, nullptr,
         Strophe::StreamErrorConnectionClosed},
        {"socket failure", 104, false, XMPP_SE_BAD_FORMAT, nullptr, nullptr, Strophe::StreamErrorSocket},
        {"orderly end", 0, false, XMPP_SE_BAD_FORMAT, nullptr, nullptr, Strophe::StreamErrorNone},
        {"refused sign-in", 0, false, XMPP_SE_BAD_FORMAT, nullptr,
         "RECV: <failure xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"><not-authorized/></failure>",
         Strophe::StreamErrorNotAuthorized},
    };
    for (const Case& c : cases) {
        RecordingObserver observer;
        Client()->AttachObserver(&observer);
        if (c.saslTrace)
            CStropheClient::StropheLogHandler(Client(), XMPP_LEVEL_DEBUG, "xmpp", c.saslTrace);
        xmpp_stream_error_t record{c.type, c.text, nullptr};
        Client()->OnDisconnected(c.error, c.streamError ? &record : nullptr);
        EXPECT_EQ(observer.Events().back(), "disconnected " + std::to_string(c.code)) << c.what;
        Client()->DetachObserver(&observer);
        CStropheClient::ReleaseInstance();
    }
}

TEST_F(StropheClientTest, AServerThatDoesNotAnswerEndsWithTheNetworkCode)
{
    RecordingObserver observer;
    Client()->AttachObserver(&observer);
    const std::string first = Client()->GenerateId("roster").GetString();
    // Nothing listens on the client's port of this loopback address.
    ASSERT_TRUE(Client()->StartXMPPLoop("alice@xmpp.test", "secret", "127.0.0.1"));
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        const std::vector<std::string> events = observer.Events();
        return !events.empty() && events.back().rfind("disconnected", 0) == 0;
    }));
    EXPECT_EQ(observer.Events().back(), "disconnected 24");
    EXPECT_FALSE(Client()->IsConnected());
    EXPECT_FALSE(Client()->Send(nullptr));
    EXPECT_EQ(Client()->GetJID(), "");
    EXPECT_EQ(first, "roster2");
    EXPECT_EQ(Client()->GenerateId("roster"), "roster3");
    Client()->DetachObserver(&observer);
}

// A server that sends features nested without end (as deep as the stack
// overflow it once caused when the unfinished tree was freed), a features
// tag that never ends, a malformed element and text without end, features
// of empty elements without end or with an element of 90,000 attributes
// (which the library once took 15 s and more to build, quadratic in their
// number), or a reference without end between the stanzas (which the
// parser once read anew with each input, taking the budget's 16 MiB): the
// client refuses the stream, ends it before the library's 15 s wait for the
// features runs out, and signs in again afterwards.
TEST_F(StropheClientTest, FeaturesWithoutEndBeforeTLSEndTheConnection)
{
    using TestPeers::CHostileXmppServer;
    const struct {
        CHostileXmppServer::etAttack attack;
        size_t budget;
        const char* refusal;
    } cases[] = {
        {CHostileXmppServer::etAttack::kDeep, 1200000 * 3, "elements nested deeper than 256"},
        {CHostileXmppServer::etAttack::kEndless, 16 * 1024 * 1024, "an unfinished stanza passed 1048576 bytes"},
        // Expat keeps all that follows its error, unparsed.
        {CHostileXmppServer::etAttack::kMalformed, 16 * 1024 * 1024, "XML that is not well-formed"},
        {CHostileXmppServer::etAttack::kWide, 16 * 1024 * 1024, "an element with more than 1024 children"},
        {CHostileXmppServer::etAttack::kManyAttributes, 16 * 1024 * 1024, "an element with more than 64 attributes"},
        {CHostileXmppServer::etAttack::kReference, 16 * 1024 * 1024, "an unfinished stanza passed 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        LogCapture log;
        CHostileXmppServer server(c.attack, c.budget);
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        RecordingObserver observer;
        Client()->AttachObserver(&observer);
        // Detached also when an assertion ends the case early.
        const std::shared_ptr<void> detach(nullptr, [&](void*) { Client()->DetachObserver(&observer); });
        const auto ended = [&](size_t times) { return observer.Count("disconnected") >= times; };
        ASSERT_TRUE(Client()->StartXMPPLoop("alice@xmpp.test", "secret", server.Address().c_str()));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return ended(1); }, std::chrono::seconds(12)));
        EXPECT_EQ(observer.Count("disconnected 24"), 1u);
        EXPECT_TRUE(log.Contains(std::string("the server's stream is refused: ") + c.refusal));
        const std::string sent = server.Received();
        EXPECT_NE(sent.find("</stream:stream>"), std::string::npos) << "the client ended its stream";
        // One stream error: what followed the refusal was never parsed.
        EXPECT_EQ(sent.find("<stream:error"), sent.rfind("<stream:error"));

        // The next attempt frees what the refused stream left.
        ASSERT_TRUE(Client()->StartXMPPLoop("alice@xmpp.test", "secret", "127.0.0.1"));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return ended(2); }));
        EXPECT_EQ(observer.Count("disconnected 24"), 2u);
    }
}

} // namespace
