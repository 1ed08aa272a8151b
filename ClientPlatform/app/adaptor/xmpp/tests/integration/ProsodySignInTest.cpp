// The client against prosody over TLS, with a slixmpp party on the other
// side: the sign-in with the JID the server bound, text that reaches the
// party and comes back unchanged, and every way a connection ends (a wrong
// password, a certificate of another CA, the same resource signed in again,
// the server killed and back, a new loop started over a running one), and a
// contact's stanzas that the library would take seconds to build.
#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/MessageStanza.h"
#include "adaptor/xmpp/PresenceStanza.h"
#include "adaptor/xmpp/StanzaTexts.h"
#include "adaptor/xmpp/StropheClient.h"
#include "adaptor/xmpp/XMLElement.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/ProsodyPeer.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "testing/XmppPartyPeer.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Strophe::CStropheClient;
using TestPeers::CProsody;
using TestPeers::CXmppParty;

const Utils::CStringA kText = "a<b & 'c' \"d\"";
// The text as the party's JSON line writes it.
const char* const kTextInJson = R"("a<b & 'c' \"d\"")";

// What the client reports, and the stanzas it receives.
class Recorder : public XMPP::IXMPPClientObserver, public Strophe::IStanzaListener {
public:
    void OnConnected() override { Record("connected"); }
    void OnDisconnected(int code) override
    {
        // What a thread told of the end would find, were it to ask at once.
        const Utils::CStringA jid = CStropheClient::PeekInstance()->GetJID();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_jidAtEnd = jid.GetString();
        }
        Record("disconnected " + std::to_string(code));
    }
    void OnXMLSent(const Utils::CStringA& text) override { Trace(text); }
    void OnXMLReceived(const Utils::CStringA& text) override { Trace(text); }
    void OnLogEvent(const Utils::CStringA&, int) override {}
    void OnStanzaReceived(Strophe::CXMLElement* element) override
    {
        if (element->GetName() != "message")
            return;
        const Strophe::CMessageStanza message(*element);
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.push_back(message.GetBody().GetString());
    }
    void OnStanzaSent(Strophe::CXMLElement*) override {}

    bool WaitFor(const std::string& event, size_t count = 1)
    {
        return TestThreads::WaitUntil([&] { return Count(event) >= count; });
    }
    size_t Count(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<size_t>(std::count(m_events.begin(), m_events.end(), event));
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }
    std::string TraceText()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_trace;
    }
    std::string JidAtEnd()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_jidAtEnd;
    }

private:
    void Record(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(event);
    }
    void Trace(const Utils::CStringA& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_trace += text.GetString();
        m_trace += "\n";
    }

    std::mutex m_lock;
    std::vector<std::string> m_events;
    std::vector<std::string> m_messages;
    std::string m_trace;
    std::string m_jidAtEnd = "unset";
};

class ProsodySignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!m_server.AddUser("alice", "secret", error) || !m_server.AddUser("bob", "secret", error) ||
            !m_server.Start(error)) {
            if (m_server.Missing())
                QELTO_PEER_MISSING() << "prosody: " << error;
            FAIL() << error;
        }
        m_client = CStropheClient::GetInstance();
        m_client->SetTrustedCAFile(m_server.CaFile().c_str());
        m_client->AttachObserver(&m_recorder);
    }
    void TearDown() override
    {
        if (m_client)
            m_client->DetachObserver(&m_recorder);
        CStropheClient::ReleaseInstance();
    }

    bool SignIn(const std::string& jid, const char* password = "secret")
    {
        return m_client->StartXMPPLoop(jid.c_str(), password, m_server.Address().c_str());
    }
    void StartParty(CXmppParty& party, const std::string& jid)
    {
        std::string error;
        if (!party.Start(m_server, jid, "secret", error)) {
            if (party.Missing())
                QELTO_PEER_MISSING() << "python3-slixmpp: " << error;
            FAIL() << error;
        }
    }

    CProsody m_server;
    CStropheClient* m_client = nullptr;
    Recorder m_recorder;
};

TEST_F(ProsodySignInTest, SignsInOverTlsAndKeepsTheJidTheServerBound)
{
    LogCapture log;
    ASSERT_TRUE(SignIn(m_server.Jid("alice")));
    ASSERT_TRUE(m_recorder.WaitFor("connected")) << m_server.Log();
    EXPECT_TRUE(m_client->IsConnected());
    EXPECT_EQ(m_client->GetJID(), "alice@xmpp.test");
    // No resource was asked for: the one the server chose is the client's.
    const Strophe::CJID own = m_client->GetOwnJID();
    EXPECT_FALSE(own.GetResource().IsEmpty());
    EXPECT_NE(log.Text().find(std::string("connected JID : ") + own.GetFullJID().GetString()), std::string::npos);
    // The stream was encrypted before the password went out, which the trace never shows.
    const std::string trace = m_recorder.TraceText();
    EXPECT_LT(trace.find("<proceed"), trace.find("<auth"));
    EXPECT_EQ(trace.find("secret"), std::string::npos);
    EXPECT_NE(trace.find(">********</auth>"), std::string::npos);

    m_client->Disconnect();
    ASSERT_TRUE(m_recorder.WaitFor("disconnected -1")) << ::testing::PrintToString(m_recorder.Events());
    // Signed out before the observers hear of it: none of them finds the old JID.
    EXPECT_EQ(m_recorder.JidAtEnd(), "");
    EXPECT_FALSE(m_client->IsConnected());
    EXPECT_EQ(m_client->GetJID().GetString(), std::string());
}

TEST_F(ProsodySignInTest, MessageAndPresenceReachThePartyWithTheTextUnchanged)
{
    CXmppParty party;
    party.Echo();
    StartParty(party, m_server.Jid("bob") + "/party");
    ASSERT_TRUE(SignIn(m_server.Jid("alice")));
    ASSERT_TRUE(m_recorder.WaitFor("connected"));
    m_client->AddStanzaListener(&m_recorder);

    Strophe::CPresenceStanza presence;
    presence.SetTo("bob@xmpp.test/party");
    presence.SetStatus(kText);
    presence.SetShow(Strophe::ShowChat);
    EXPECT_TRUE(m_client->Send(&presence));
    Strophe::CMessageStanza message(kText, "bob@xmpp.test/party");
    message.SetMessageType(Strophe::MessageTypeChat);
    message.SetId(kText);
    EXPECT_TRUE(m_client->Send(&message));

    ASSERT_TRUE(party.WaitFor(std::string("\"status\": ") + kTextInJson)) << party.Events();
    ASSERT_TRUE(party.WaitFor(std::string("\"body\": ") + kTextInJson)) << party.Events();
    EXPECT_TRUE(party.WaitFor(std::string("\"id\": ") + kTextInJson)) << party.Events();
    // The party's echo comes back as it went.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_recorder.Messages().empty(); }));
    EXPECT_EQ(m_recorder.Messages().front(), kText.GetString());
    m_client->RemoveStanzaListener(&m_recorder);
}

// A contact's messages of 60,000 empty elements each (240 KB, within what
// prosody relays), each of which the library once took seconds to build,
// quadratic in their number, and one nested 300 deep, which once ended the
// stream, are dropped without ending it and at little cost to the XMPP
// loop: the plain message the contact sends after them arrives.
TEST_F(ProsodySignInTest, AContactsStanzaPastTheBoundsIsDroppedAndTheNextMessageFollowsAtOnce)
{
    constexpr int kWideMessages = 4;
    LogCapture log;
    CXmppParty party;
    StartParty(party, m_server.Jid("bob") + "/party");
    ASSERT_TRUE(SignIn(m_server.Jid("alice")));
    ASSERT_TRUE(m_recorder.WaitFor("connected"));
    m_client->AddStanzaListener(&m_recorder);
    const std::shared_ptr<void> remove(nullptr, [&](void*) { m_client->RemoveStanzaListener(&m_recorder); });

    const std::string start =
        "<message to='" + std::string(m_client->GetOwnJID().GetFullJID().GetString()) + "' type='chat'>";
    std::string wide;
    for (int i = 0; i < 60000; ++i)
        wide += "<a/>";
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep = "<d>" + deep + "</d>";
    const auto plainArrived = [&] {
        const std::vector<std::string> messages = m_recorder.Messages();
        return std::find(messages.begin(), messages.end(), "plain") != messages.end();
    };
    // What the client spends on them is the XMPP loop's own processor time,
    // which a busy machine does not stretch as it stretches the relay.
    const auto loopTicks = [] { return TestThreads::CpuTicksOfThreadsNamed("XMPPLoopThread"); };
    const long before = loopTicks();
    ASSERT_GE(before, 0);
    for (int i = 0; i < kWideMessages; ++i)
        party.Send(start + "<body>wide</body>" + wide + "</message>");
    party.Send(start + "<body>deep</body>" + deep + "</message>");
    party.Send(start + "<body>plain</body></message>");
    ASSERT_TRUE(TestThreads::WaitUntil(plainArrived, std::chrono::seconds(90))) << party.Events();
    // Dropped, they take the loop about 0.1 s in the sanitizer build
    // (clock ticks of 10 ms; the thread checker's build is slower still);
    // the library built them in 20 s and more.
    EXPECT_LT(loopTicks() - before, 300);
    EXPECT_EQ(m_recorder.Messages(), std::vector<std::string>{"plain"});
    const std::string text = log.Text();
    const auto drops = [&](const std::string& reason) {
        const std::string dropped = "CConnection: a received stanza is dropped: " + reason;
        size_t count = 0;
        for (size_t at = text.find(dropped); at != std::string::npos; at = text.find(dropped, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(drops("an element with more than 1024 children"), static_cast<size_t>(kWideMessages));
    EXPECT_EQ(drops("elements nested deeper than 256"), 1u);
    EXPECT_EQ(m_recorder.Count("connected"), 1u);
    EXPECT_TRUE(m_client->IsConnected());
}

TEST_F(ProsodySignInTest, AWrongPasswordIsAnAuthorizationFailure)
{
    ASSERT_TRUE(SignIn(m_server.Jid("alice"), "wrong"));
    ASSERT_TRUE(m_recorder.WaitFor("disconnected " + std::to_string(Strophe::StreamErrorNotAuthorized)))
        << m_recorder.Events().size();
    EXPECT_EQ(m_recorder.Count("connected"), 0u);
    EXPECT_EQ(m_recorder.Events().size(), 1u);
}

TEST_F(ProsodySignInTest, ACertificateOfAnotherCaIsRefusedWithTheReason)
{
    LogCapture log;
    m_client->SetTrustedCAFile(m_server.OtherCaFile().c_str());
    ASSERT_TRUE(SignIn(m_server.Jid("alice")));
    ASSERT_TRUE(m_recorder.WaitFor("disconnected " + std::to_string(Strophe::StreamErrorSocket)));
    EXPECT_EQ(m_recorder.Count("connected"), 0u);
    EXPECT_NE(log.Text().find("the server's certificate is refused: unable to get local issuer certificate"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(m_recorder.TraceText().find("<auth"), std::string::npos);
}

TEST_F(ProsodySignInTest, TheSameResourceSignedInElsewhereIsAConflict)
{
    ASSERT_TRUE(SignIn(m_server.Jid("alice") + "/desk"));
    ASSERT_TRUE(m_recorder.WaitFor("connected"));
    EXPECT_EQ(m_client->GetOwnJID().GetFullJID(), "alice@xmpp.test/desk");
    CXmppParty party;
    StartParty(party, m_server.Jid("alice") + "/desk");
    ASSERT_TRUE(m_recorder.WaitFor("disconnected " + std::to_string(Strophe::StreamErrorConflict)))
        << m_recorder.Events().back();
}

TEST_F(ProsodySignInTest, AKilledServerGivesTheNetworkCodeAndASignInWorksOnceItIsBack)
{
    ASSERT_TRUE(SignIn(m_server.Jid("alice")));
    ASSERT_TRUE(m_recorder.WaitFor("connected"));
    m_server.Kill();
    ASSERT_TRUE(m_recorder.WaitFor("disconnected " + std::to_string(Strophe::StreamErrorSocket)))
        << m_recorder.Events().back();
    EXPECT_FALSE(m_client->IsConnected());
    // Signing in while it is away fails the same way.
    ASSERT_TRUE(SignIn(m_server.Jid("alice")));
    ASSERT_TRUE(m_recorder.WaitFor("disconnected " + std::to_string(Strophe::StreamErrorSocket), 2));

    std::string error;
    ASSERT_TRUE(m_server.Start(error)) << error;
    ASSERT_TRUE(SignIn(m_server.Jid("alice")));
    ASSERT_TRUE(m_recorder.WaitFor("connected", 2));
    EXPECT_EQ(m_client->GetJID(), "alice@xmpp.test");
}

TEST_F(ProsodySignInTest, ANewLoopEndsTheOldConnectionBeforeTheNewOneIsUsed)
{
    // An observer that sends on the loop thread as soon as it is signed in.
    struct SendsOnConnect : Recorder {
        void OnConnected() override
        {
            Strophe::CPresenceStanza presence;
            presence.SetStatus("here");
            CStropheClient::GetInstance()->Send(&presence);
            Recorder::OnConnected();
        }
    } sender;
    m_client->AttachObserver(&sender);
    struct Detach {
        ~Detach() { CStropheClient::GetInstance()->DetachObserver(observer); }
        XMPP::IXMPPClientObserver* observer;
    } detach{&sender};
    CXmppParty party;
    StartParty(party, m_server.Jid("bob") + "/party");
    ASSERT_TRUE(SignIn(m_server.Jid("alice") + "/desk"));
    ASSERT_TRUE(sender.WaitFor("connected"));
    // Started again while connected, and again while still connecting.
    ASSERT_TRUE(SignIn(m_server.Jid("alice") + "/desk"));
    ASSERT_TRUE(SignIn(m_server.Jid("alice") + "/desk"));
    ASSERT_TRUE(sender.WaitFor("connected", 2));
    Strophe::CMessageStanza message("after the restarts", "bob@xmpp.test/party");
    EXPECT_TRUE(m_client->Send(&message));
    EXPECT_TRUE(party.WaitFor("after the restarts")) << party.Events();
    // The old connections ended quietly: nobody was told of their end, and
    // the server saw no conflict over the one resource.
    EXPECT_EQ(sender.Count("disconnected -1"), 0u);
    EXPECT_EQ(m_recorder.Count("disconnected " + std::to_string(Strophe::StreamErrorConflict)), 0u);
    EXPECT_TRUE(m_client->IsConnected());
}

} // namespace
