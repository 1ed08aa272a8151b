// The IM adaptor against prosody, with slixmpp parties on the other side
// and a slixmpp multicast service: the roster and the initial presence, a
// contact added and removed, a subscription request answered, chat with a
// thread and chat states both ways, XHTML from a peer sanitised, an
// offline message with its stamp, the password changed on the server, and
// a message to two peers at once.
#include "adaptor/xmpp/StropheClient.h"
#include "adaptor/xmpp/XMLElement.h"
#include "adaptor/xmpp/im/XMPPAdaptor.h"
#include "core/base/TextConversion.h"
#include "testing/EventLog.h"
#include "testing/LogCapture.h"
#include "testing/ProsodyPeer.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/WaitUntil.h"
#include "testing/XmppPartyPeer.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

using InstantMsg::CXMPPAdaptor;
using TestPeers::CProsody;
using TestPeers::CXmppParty;
using Utils::CStringW;

// SetUp adds a component under this domain, the service party signs in with it, and the client has
// to find the same name. All three must stay equal.
constexpr const char* kMulticastDomain = "multicast.xmpp.test";

std::string Narrow(const CStringW& text)
{
    return Strophe::ToUtf8(text).GetString();
}

// What the adaptor reports, one line per callback.
class Recorder : public InstantMsg::IInstantMsgClientObserver {
public:
    void OnSessionStateChanged(const CStringW& user, const CStringW& id, int state) override
    {
        Record("state " + Narrow(user) + " " + Narrow(id) + " " + std::to_string(state));
    }
    void OnInstantMessage(bool incoming, const CInstantMessage& message) override
    {
        // An ordinary message gives "in TH1 hello html ..."; only an offline one has "offline" and
        // its stamp between body and markup. The formatted body stays last, so a test can cut the
        // log at the message and look through its markup.
        Record(std::string(incoming ? "in " : "out ") + Narrow(message.sessionId) + " " + Narrow(message.body) +
               (message.isOffline ? " offline " + Narrow(message.timestamp) : "") + " html " +
               Narrow(message.formattedBody));
    }
    void OnError(int, const CStringW&) override {}
    void OnContactListReceived(const Utils::CArray<CInstantMessageContact>& contacts) override
    {
        std::string list;
        for (unsigned i = 0; i < contacts.GetCount(); ++i)
            list += " " + Narrow(contacts.GetAt(static_cast<int>(i))->id);
        Record("contacts" + list + ".");
    }
    void OnSessionCreated(bool incoming, const CInstantMessageSession& session) override
    {
        Record(std::string(incoming ? "session in " : "session out ") + Narrow(session.sessionId) + " " +
               Narrow(session.remoteUser));
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastSession = session.sessionId;
    }
    void OnParticipantsUpdated(const CStringW& id, const Utils::CArray<CStringW>& participants) override
    {
        Record("participants " + Narrow(id) + " " + std::to_string(participants.GetCount()));
    }
    void OnSessionEnded(const CInstantMessageSession& session) override { Record("ended " + Narrow(session.sessionId)); }
    void OnPresenceUpdated(const SipEvents::CRichPresenceEvent&) override {}
    void OnSubscriptionRequest(const CStringW& id) override { Record("subscribe " + Narrow(id)); }
    void OnUnsubscriptionRequest(const CStringW& id) override { Record("unsubscribe " + Narrow(id)); }
    void OnLoginCompleted(bool ok, const CStringW& own) override
    {
        Record(std::string(ok ? "login " : "login failed ") + Narrow(own));
    }
    void OnLogout(int status) override { Record("logout " + std::to_string(status)); }

    // Matches are counted from the start of the test, since nothing here clears the log. A
    // repeated event therefore has to be awaited with its running total, not with 1.
    bool WaitFor(const std::string& part, size_t count = 1) const { return m_log.WaitFor(part, count); }
    size_t Count(const std::string& part) const { return m_log.Count(part); }
    std::string Text() const { return m_log.Text(); }
    CStringW LastSession()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lastSession;
    }

private:
    void Record(const std::string& event) { m_log.Record(event); }

    EventLog m_log;
    std::mutex m_lock;
    CStringW m_lastSession;
};

class ImServerTest : public ::testing::Test {
protected:
    // Offline storage, the component and the accounts are set up before the server starts, and bob
    // connects only once it runs.
    void SetUp() override
    {
        std::string error;
        m_server.KeepOfflineMessages();
        m_server.AddComponent(kMulticastDomain);
        // The first account that fails ends the loop, and the text left in error then keeps the
        // server from being started.
        for (const char* user : {"alice", "bob", "carol"})
            if (!m_server.AddUser(user, "secret", error))
                break;
        if (error.empty())
            m_server.Start(error);
        if (!error.empty()) {
            if (m_server.Missing())
                QELTO_PEER_MISSING() << "prosody: " << error;
            FAIL() << error;
        }
        if (!m_bob.Start(m_server, m_server.Jid("bob") + "/party", "secret", error)) {
            if (m_bob.Missing())
                QELTO_PEER_MISSING() << "python3-slixmpp: " << error;
            FAIL() << error;
        }
        // The client is one shared instance, so the CA file is set on it before the adaptor exists
        // and before a test can sign in.
        Strophe::CStropheClient::GetInstance()->SetTrustedCAFile(m_server.CaFile().c_str());
        m_adaptor = std::make_unique<CXMPPAdaptor>();
        // Attached before any sign-in, so the first login and roster callbacks are recorded too.
        m_adaptor->AttachObserver(&m_recorder);
        ASSERT_TRUE(m_adaptor->GetXmppLog().Start(CStringW(Utils::MultiByteToWideString(m_logs.Path().c_str())), 5));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has failed, so the adaptor may not exist yet.
        // The observer is detached first, which keeps the adaptor's destruction from reporting to
        // it.
        if (m_adaptor)
            m_adaptor->DetachObserver(&m_recorder);
        m_adaptor.reset();
    }

    // The argument is the total of successful sign-ins so far, not how many to make: a test's
    // second call passes 2. An ASSERT that fails in here leaves this helper only, and the test
    // body goes on.
    void SignIn(size_t times = 1)
    {
        // Zero means only that the attempt was started. Whether the server accepted it comes
        // later, through OnLoginCompleted.
        ASSERT_EQ(0, m_adaptor->Login(Utils::MultiByteToWideString(m_server.Address().c_str()), L"alice@xmpp.test", L"secret"));
        ASSERT_TRUE(m_recorder.WaitFor("login alice@xmpp.test", times)) << m_recorder.Text() << m_server.Log();
    }
    void SignOut(size_t times = 1)
    {
        ASSERT_EQ(0, m_adaptor->Logout());
        // Status 1 is the sign-out that was asked for; a refused password shows up as "logout 2"
        // instead.
        ASSERT_TRUE(m_recorder.WaitFor("logout 1", times)) << m_recorder.Text();
    }
    std::string XmppLog()
    {
        // Lines may still wait to be written, so the log is flushed before its file is read.
        m_adaptor->GetXmppLog().Flush();
        return TestFiles::ReadFileText(m_adaptor->GetXmppLog().GetPath());
    }
    // Bob's message to alice, on one line.
    void FromBob(const std::string& content)
    {
        // The content goes in unescaped and must be well-formed XML. There is no "from", as the
        // server stamps the sender's full JID, and "to" is alice's bare JID, so the message can
        // also be stored while she is away.
        m_bob.Send("<message xmlns='jabber:client' type='chat' to='alice@xmpp.test'>" + content + "</message>");
    }

    const LogCapture m_debugLevel; // the XMPP log takes debug lines
    TempDir m_logs;
    CProsody m_server;
    CXmppParty m_bob;
    Recorder m_recorder;
    // Declared last and so destroyed first, while the recorder and the server are still there.
    std::unique_ptr<CXMPPAdaptor> m_adaptor;
};

TEST_F(ImServerTest, RosterInitialPresenceContactsAndSubscriptions)
{
    SignIn();
    ASSERT_TRUE(m_recorder.WaitFor("contacts.")) << m_recorder.Text();
    // The presence follows the login on its own time, so the log is polled rather than read once.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return XmppLog().find("<show>chat</show>") != std::string::npos; }))
        << XmppLog();
    // 127 is the top of XMPP's priority range of -128 to 127.
    EXPECT_NE(std::string::npos, XmppLog().find("<priority>127</priority>"));

    // Bob, asked to share his presence, accepts and asks for alice's: a request from his bare JID.
    CInstantMessageContact bob;
    bob.id = L"bob@xmpp.test";
    bob.name = L"Bob";
    ASSERT_EQ(0, m_adaptor->AddContact(bob));
    ASSERT_TRUE(m_recorder.WaitFor("subscribe bob@xmpp.test")) << m_recorder.Text();
    // The wait above would also match a full JID, as it looks for a part of the line. A slash
    // after the address would betray a resource.
    EXPECT_EQ(0u, m_recorder.Count("subscribe bob@xmpp.test/"));
    // The answer 1 accepts, which bob sees as a presence of type "subscribed".
    ASSERT_EQ(0, m_adaptor->AnswerSubscriptionRequest(L"bob@xmpp.test", 1));
    ASSERT_TRUE(m_bob.WaitFor(R"("from": "alice@xmpp.test", "type": "subscribed")")) << m_bob.Events();

    // The next sign-in brings bob in the roster, and bob sees alice's initial presence.
    SignOut();
    SignIn(2);
    ASSERT_TRUE(m_recorder.WaitFor("contacts bob@xmpp.test.")) << m_recorder.Text();
    // Login was given the bare address only, so the "desk" resource comes from the adaptor.
    ASSERT_TRUE(m_bob.WaitFor(R"("from": "alice@xmpp.test/desk", "type": "chat", "show": "chat")"))
        << m_bob.Events();

    ASSERT_EQ(0, m_adaptor->RemoveContact(bob));
    // The adaptor's own list is empty as soon as the call returns, before the server's push has
    // been waited for.
    EXPECT_EQ(0u, m_adaptor->GetContactList().GetCount());
    // The server's roster push is answered, never refused.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return XmppLog().find("subscription=\"remove\"") != std::string::npos; }));
    SignOut(2);
    SignIn(3);
    ASSERT_TRUE(m_recorder.WaitFor("contacts.", 2)) << m_recorder.Text();
    const std::string log = XmppLog();
    // The pattern cannot cross a line end, so it finds only an error within a line the client
    // sent.
    EXPECT_FALSE(TextPattern::Search(log, "SENT :[^\n]*service-unavailable")) << log;
}

TEST_F(ImServerTest, ChatWithAThreadAndChatStatesBothWaysAndSanitisedXhtml)
{
    SignIn();
    ASSERT_TRUE(m_recorder.WaitFor("contacts")) << m_recorder.Text();
    const std::string states = "http://jabber.org/protocol/chatstates";
    // No session exists yet. The unknown thread opens an incoming one, and TH1 becomes its session
    // id.
    FromBob("<body>hello</body><thread>TH1</thread><active xmlns='" + states + "'/>");
    ASSERT_TRUE(m_recorder.WaitFor("in TH1 hello")) << m_recorder.Text();
    EXPECT_EQ(1u, m_recorder.Count("session in TH1 bob@xmpp.test/party"));
    // With the "active" sent above, bob sends five states and four are reported: active 1,
    // composing 2, paused 3, gone 4. As "gone" is sent last, waiting for 4 is enough for the
    // others.
    for (const char* state : {"composing", "paused", "inactive", "gone"})
        FromBob(std::string("<thread>TH1</thread><") + state + " xmlns='" + states + "'/>");
    ASSERT_TRUE(m_recorder.WaitFor("state bob@xmpp.test/party TH1 4")) << m_recorder.Text();
    const std::string text = m_recorder.Text();
    // A state that was never recorded gives npos, the largest value, on the left side of one of
    // these comparisons and fails it.
    EXPECT_LT(text.find("TH1 1"), text.find("TH1 2"));
    EXPECT_LT(text.find("TH1 2"), text.find("TH1 3"));
    EXPECT_LT(text.find("TH1 3"), text.find("TH1 4"));
    EXPECT_EQ(4u, m_recorder.Count("state bob@xmpp.test/party TH1")) << "inactive is not passed on";

    // One link is harmless and has to survive; the script, the javascript link and the remote
    // image must not.
    FromBob("<body>see</body><thread>TH1</thread><html xmlns='http://jabber.org/protocol/xhtml-im'>"
            "<body xmlns='http://www.w3.org/1999/xhtml'><p>see<script>alert(1)</script>"
            "<a href='javascript:alert(2)'>this</a><a href='https://example.test/'>that</a>"
            "<img src='http://127.0.0.1:9/pixel.png'/></p></body></html><active xmlns='" +
            states + "'/>");
    ASSERT_TRUE(m_recorder.WaitFor("in TH1 see")) << m_recorder.Text();
    // Cut at the second message, so that nothing recorded earlier can match.
    const std::string html = m_recorder.Text().substr(m_recorder.Text().find("in TH1 see"));
    EXPECT_NE(std::string::npos, html.find("https://example.test/")) << html;
    for (const char* unsafe : {"script", "alert", "javascript", "img", "pixel"})
        EXPECT_EQ(std::string::npos, html.find(unsafe)) << unsafe << " in " << html;

    // The reply names the session bob opened, and he has to get it back under his own thread.
    ASSERT_EQ(0, m_adaptor->SendMessage(L"TH1", L"back", L"<body><p>back</p></body>"));
    // "active" is not sent here, yet bob is expected to see it below: it has to come with the
    // message itself.
    for (int state : {InstantMsg::IMSessionStateComposing, InstantMsg::IMSessionStatePaused,
                      InstantMsg::IMSessionStateGone})
        ASSERT_EQ(0, m_adaptor->SendSessionStateChange(L"TH1", state));
    // The events are JSON text, so the quote inside the stanza has a backslash before it. "gone"
    // is the last thing sent, so once it is there the earlier stanzas can be checked without
    // waiting.
    ASSERT_TRUE(m_bob.WaitFor("<gone xmlns=\\\"" + states)) << m_bob.Events();
    const std::string seen = m_bob.Events();
    EXPECT_NE(std::string::npos, seen.find(R"("body": "back")")) << seen;
    EXPECT_NE(std::string::npos, seen.find("<thread>TH1</thread>")) << seen;
    for (const char* state : {"<active", "<composing", "<paused", "<gone"})
        EXPECT_NE(std::string::npos, seen.find(state)) << state;
    EXPECT_NE(std::string::npos, seen.find("<p>back</p>")) << seen;
}

TEST_F(ImServerTest, OfflineMessageArrivesWithItsStampAtTheNextSignIn)
{
    // Alice has not signed in yet, so the server has to keep this message.
    FromBob("<body>while you were out</body><thread>OFF1</thread>");
    // Bob's stanzas are handled in order: once his note to himself is back, the first was stored.
    m_bob.Send("<message xmlns='jabber:client' type='chat' to='bob@xmpp.test/party'><body>sync</body></message>");
    ASSERT_TRUE(m_bob.WaitFor(R"("body": "sync")")) << m_bob.Events();
    SignIn();
    // Only the first two digits of the stamp are compared, as the rest depends on when the test
    // runs.
    ASSERT_TRUE(m_recorder.WaitFor("in OFF1 while you were out offline 20")) << m_recorder.Text();
}

TEST_F(ImServerTest, ThePasswordChangedOnTheServerSignsInTheNextTime)
{
    SignIn();
    ASSERT_TRUE(m_recorder.WaitFor("contacts")) << m_recorder.Text();
    ASSERT_EQ(0, m_adaptor->ChangePassword(L"secret", L"n3w-secret"));
    // The new password must not be readable in the log, even though the stanza that carries it has
    // been sent.
    EXPECT_EQ(std::string::npos, XmppLog().find("n3w-secret"));
    SignOut();
    // The old password still gives 0 here, because the refusal arrives later as "logout 2". That
    // refusal proves the change took effect on the server.
    ASSERT_EQ(0, m_adaptor->Login(Utils::MultiByteToWideString(m_server.Address().c_str()), L"alice@xmpp.test",
                                  L"secret"));
    ASSERT_TRUE(m_recorder.WaitFor("logout 2")) << m_recorder.Text();
    ASSERT_EQ(0, m_adaptor->Login(Utils::MultiByteToWideString(m_server.Address().c_str()), L"alice@xmpp.test",
                                  L"n3w-secret"));
    // The total is 2: the sign-in at the start and this one. The refused attempt in between adds
    // no such line.
    ASSERT_TRUE(m_recorder.WaitFor("login alice@xmpp.test", 2)) << m_recorder.Text();
}

TEST_F(ImServerTest, MulticastMessageReachesTwoPeers)
{
    std::string error;
    CXmppParty carol;
    CXmppParty service;
    ASSERT_TRUE(carol.Start(m_server, m_server.Jid("carol") + "/party", "secret", error)) << error;
    // The service is connected before alice signs in, so it is there when her client looks for
    // one.
    ASSERT_TRUE(service.StartComponent(m_server, kMulticastDomain, error)) << error;
    SignIn();
    Strophe::CStropheClient* client = Strophe::CStropheClient::GetInstance();
    // The client learns the service's address some time after the login, and the message to two
    // peers depends on it.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return client->GetMulticastServiceJID() == kMulticastDomain; }))
        << XmppLog();

    ASSERT_EQ(0, m_adaptor->CreateSession(L"bob@xmpp.test"));
    ASSERT_TRUE(m_recorder.WaitFor("session out")) << m_recorder.Text();
    const CStringW id = m_recorder.LastSession();
    Utils::CArray<CStringW> peers;
    peers.Add(L"bob@xmpp.test");
    peers.Add(L"carol@xmpp.test");
    // The session was created with bob, who is in the list again. The expected total is 2, so he
    // must not be counted twice.
    ASSERT_EQ(0, m_adaptor->AddParticipants(id, peers));
    ASSERT_TRUE(m_recorder.WaitFor("participants " + Narrow(id) + " 2")) << m_recorder.Text();
    ASSERT_EQ(0, m_adaptor->SendMessage(id, L"to you both", L""));
    for (CXmppParty* peer : {&m_bob, &carol})
        EXPECT_TRUE(peer->WaitFor(R"("body": "to you both")")) << peer->Events() << service.Events();
    // The session id travels as the thread. Finding it in the service's events shows that the
    // message went through the service and not straight to each peer.
    EXPECT_NE(std::string::npos, service.Events().find("<thread>" + Narrow(id) + "</thread>"));
}

} // namespace
