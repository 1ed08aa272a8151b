// The IM adaptor over a client without a server: the rules of its calls
// (login once, contacts only while signed in), what it makes of the
// client's reports (end codes, chat states, messages from the own JID,
// the roster) and the XMPP log with its size and masked credentials.
#include "adaptor/xmpp/StanzaTexts.h"
#include "adaptor/xmpp/im/XMPPAdaptor.h"
#include "adaptor/xmpp/XMPPMessageSession.h"
#include "core/base/Dir.h"
#include "core/base/TextConversion.h"
#include "adaptor/xmpp/XMLElement.h"
#include "adaptor/xmpp/XMPPMessage.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using InstantMsg::CXMPPAdaptor;
using Utils::CStringA;
using Utils::CStringW;

// Stands in for the client: it records the calls the tests look at as short texts and reports
// nothing by itself. Calls that no test checks just return a fixed value.
class FakeClient : public XMPP::IXMPPClient {
public:
    bool StartXMPPLoop(const CStringA& jid, const CStringA&, const CStringA& server) override
    {
        // The password is left out of the record; the JID shows whether the adaptor appended its
        // resource.
        calls.push_back("start " + std::string(jid.GetString()) + " " + server.GetString());
        return startAccepted;
    }
    void Disconnect() override { calls.push_back("disconnect"); }
    bool IsConnected() override { return connected; }
    // A bare JID, as the adaptor needs it: OnMessageReceived compares it with the sender's JID
    // stripped of its resource.
    CStringA GetJID() override { return "me@xmpp.test"; }
    Strophe::CJID GetOwnJID() override { return Strophe::CJID(CStringA("me@xmpp.test/desk")); }
    bool Send(const Strophe::CStanza*) override { return true; }
    bool SendIq(const Strophe::CIqStanza*, xmpp_handler, void*) override { return true; }
    // The observer is not kept, so each test plays the client's part and calls the adaptor's On...
    // methods directly.
    void AttachObserver(XMPP::IXMPPClientObserver*) override {}
    void DetachObserver(XMPP::IXMPPClientObserver*) override {}
    void AddStanzaListener(Strophe::IStanzaListener*) override {}
    void RemoveStanzaListener(Strophe::IStanzaListener*) override {}
    int GetNextId() override { return 1; }
    CStringA GenerateId(const CStringA& prefix) override { return prefix; }
    Strophe::CContext* GetContext() override { return nullptr; }
    bool SendMessageToSession(const CStringA& body, const CStringA&, const CStringA& id) override
    {
        return Call("message " + std::string(id.GetString()) + " " + body.GetString());
    }
    bool SendMessageToUser(const CStringA&, const CStringA&, const CStringA&) override { return true; }
    // With null here CreateSession would fail; no test opens a session.
    XMPP::IXMPPMessageSession* CreateMessageSession(const CStringA&) override { return nullptr; }
    void EndMessageSession(const CStringA&, const CStringA&) override {}
    bool AddParticipants(const CStringA&, const std::vector<CStringA>&) override { return true; }
    bool SendChatState(int state, const CStringA& id, const CStringA&) override
    {
        return Call("state " + std::to_string(state) + " " + id.GetString());
    }
    bool PublishRichPresence(const SipEvents::CRichPresenceEvent&) override { return true; }
    bool Subscribe(const CStringA&) override { return true; }
    bool Unsubscribe(const CStringA&) override { return true; }
    bool AnswerSubscriptionRequest(const CStringA& jid, bool accept) override
    {
        return Call("answer " + std::string(jid.GetString()) + (accept ? " yes" : " no"));
    }
    bool CancelSubscription(const CStringA&, int) override { return true; }
    bool AddContact(const CStringA& jid, const CStringA&) override { return Call("add " + std::string(jid.GetString())); }
    bool RemoveContact(const CStringA& jid) override { return Call("remove " + std::string(jid.GetString())); }
    bool ChangePassword(const CStringA&, const CStringA&) override { return true; }
    CStringA GetMulticastServiceJID() override { return CStringA(); }

    // Records the text and returns true, so that an override can do both in one expression.
    bool Call(const std::string& call)
    {
        calls.push_back(call);
        return true;
    }

    // Set by hand and independent of OnConnected: the adaptor's own flags and the client's
    // connection can be tested apart.
    bool connected = false;
    // False makes StartXMPPLoop refuse, after the attempt has been recorded.
    bool startAccepted = true;
    std::vector<std::string> calls;
};

// Writes each callback down as one line of text, so that a test can compare content and order of
// the reports in one step.
class Observer : public InstantMsg::IInstantMsgClientObserver {
public:
    void OnSessionStateChanged(const CStringW& user, const CStringW&, int state) override
    {
        events.push_back("state " + Narrow(user) + " " + std::to_string(state));
    }
    void OnInstantMessage(bool incoming, const CInstantMessage& message) override
    {
        // Time and the word "offline" appear only for a delayed message: "in hi offline
        // 2026-01-02T03:04:05Z" as against "out hi".
        events.push_back(std::string(incoming ? "in " : "out ") + Narrow(message.body) +
                         (message.isOffline ? " offline " + Narrow(message.timestamp) : ""));
    }
    void OnError(int, const CStringW&) override {}
    void OnContactListReceived(const Utils::CArray<CInstantMessageContact>& contacts) override
    {
        events.push_back("contacts " + std::to_string(contacts.GetCount()));
    }
    void OnSessionCreated(bool, const CInstantMessageSession&) override {}
    void OnParticipantsUpdated(const CStringW&, const Utils::CArray<CStringW>&) override {}
    void OnSessionEnded(const CInstantMessageSession&) override {}
    void OnPresenceUpdated(const SipEvents::CRichPresenceEvent&) override {}
    void OnSubscriptionRequest(const CStringW& id) override { events.push_back("subscribe " + Narrow(id)); }
    void OnUnsubscriptionRequest(const CStringW&) override {}
    void OnLoginCompleted(bool ok, const CStringW& own) override
    {
        events.push_back(std::string(ok ? "login " : "failed ") + Narrow(own));
    }
    void OnLogout(int status) override { events.push_back("logout " + std::to_string(status)); }

    static std::string Narrow(const CStringW& text) { return Strophe::ToUtf8(text).GetString(); }
    std::vector<std::string> events;
};

// A message with fixed text, thread and receiver; sender and delay are what the tests vary. The
// setters do nothing.
class Message : public XMPP::IXMPPMessage {
public:
    Message(const char* from, bool delayed) : m_from(from), m_delayed(delayed) {}
    void SetFrom(const CStringA&) override {}
    CStringA GetFrom() const override { return m_from; }
    void SetTo(const CStringA&) override {}
    CStringA GetTo() const override { return "me@xmpp.test"; }
    void SetSubject(const CStringA&) override {}
    CStringA GetSubject() const override { return CStringA(); }
    void SetBody(const CStringA&) override {}
    CStringA GetBody() const override { return "hi"; }
    void SetThread(const CStringA&) override {}
    CStringA GetThread() const override { return "T1"; }
    void SetHtmlBody(const CStringA&) override {}
    CStringA GetHtmlBody() const override { return CStringA(); }
    bool IsDelayed() const override { return m_delayed; }
    CStringA GetStamp() const override { return m_delayed ? "2026-01-02T03:04:05Z" : ""; }

private:
    CStringA m_from;
    bool m_delayed;
};

class XMPPAdaptorTest : public ::testing::Test {
protected:
    // The observer is attached here and not detached again, which is allowed because it outlives
    // the adaptor.
    void SetUp() override { adaptor.AttachObserver(&observer); }

    FakeClient client;
    Observer observer;
    // Declared last, so it is built after the client and the observer and destroyed before them:
    // its destructor still calls the client.
    CXMPPAdaptor adaptor{&client};
};

// Follows one sign-in from the refused calls before it, through repeated logins, to the calls that
// reach the client afterwards.
TEST_F(XMPPAdaptorTest, ContactsNeedTheConnectionAndLoginGoesOutOnce)
{
    CInstantMessageContact ann;
    ann.id = L"ann@xmpp.test";
    ann.name = L"Ann";
    EXPECT_EQ(InstantMsg::kIMResultNotRegistered, adaptor.AddContact(ann));
    EXPECT_EQ(InstantMsg::kIMResultNotRegistered, adaptor.RemoveContact(ann));
    // The refused AddContact must not have left an entry in the local list either.
    EXPECT_EQ(0u, adaptor.GetContactList().GetCount());
    // Without a sign-in a message fails with 1, not with the 19 of the contact calls.
    EXPECT_EQ(InstantMsg::kIMResultFailed, adaptor.SendMessage(L"T1", L"x", L""));

    EXPECT_EQ(0, adaptor.Login(L"127.0.0.10", L"me@xmpp.test", L"pw"));
    // Still pending, since nothing has reported a connection yet: the result is 0, but no second
    // start may be recorded.
    EXPECT_EQ(0, adaptor.Login(L"127.0.0.10", L"me@xmpp.test", L"pw"));
    EXPECT_EQ((std::vector<std::string>{"start me@xmpp.test/desk 127.0.0.10"}), client.calls);

    adaptor.OnConnected();
    client.connected = true;
    // Now refused a second start because of m_loggedIn; it must not disconnect the open connection
    // either, which the list of calls below would show.
    EXPECT_EQ(0, adaptor.Login(L"127.0.0.10", L"me@xmpp.test", L"pw"));
    EXPECT_EQ(0, adaptor.AddContact(ann));
    EXPECT_EQ(1u, adaptor.GetContactList().GetCount());
    EXPECT_EQ(0, adaptor.RemoveContact(ann));
    EXPECT_EQ(0u, adaptor.GetContactList().GetCount());
    EXPECT_EQ(0, adaptor.SendSessionStateChange(L"T1", InstantMsg::IMSessionStateComposing));
    EXPECT_EQ(0, adaptor.AnswerSubscriptionRequest(L"bob@xmpp.test", 1));
    // The full list also proves what did not happen: there is one start and no "disconnect".
    // "state 4" is the chat state for composing, whose session state is 2.
    EXPECT_EQ((std::vector<std::string>{"start me@xmpp.test/desk 127.0.0.10", "add ann@xmpp.test",
                                        "remove ann@xmpp.test", "state 4 T1", "answer bob@xmpp.test yes"}),
              client.calls);
    EXPECT_EQ((std::vector<std::string>{"login me@xmpp.test"}), observer.events);
}

// A start the client refused (no connection, no report to follow) leaves
// no sign-in pending: the next one goes out.
TEST_F(XMPPAdaptorTest, ARefusedStartLeavesTheNextSignInFree)
{
    client.startAccepted = false;
    // The attempt is recorded although it fails, so two starts are expected at the end.
    EXPECT_EQ(InstantMsg::kIMResultFailed, adaptor.Login(L"127.0.0.10", L"me@xmpp.test", L"pw"));
    client.startAccepted = true;
    EXPECT_EQ(0, adaptor.Login(L"127.0.0.10", L"me@xmpp.test", L"pw"));
    EXPECT_EQ(client.calls, std::vector<std::string>(2, "start me@xmpp.test/desk 127.0.0.10"));
}

// Runs the end of a connection with different codes: a conflict gives 4, a missing authorization 2
// and the others 1, even the code for no error.
TEST_F(XMPPAdaptorTest, EndCodesBecomeThreeLogoutStatuses)
{
    const std::pair<int, int> cases[] = {{Strophe::StreamErrorConflict, 4},   {Strophe::StreamErrorNotAuthorized, 2},
                                         {Strophe::StreamErrorConnectionClosed, 1}, {Strophe::StreamErrorSocket, 1},
                                         {Strophe::StreamErrorNone, 1},       {Strophe::StreamErrorSystemShutdown, 1}};
    for (const auto& [code, status] : cases) {
        observer.events.clear();
        // Signs in again for each case, so that every end starts from the same state. This adds a
        // "login" line, which is why the check takes the last event.
        adaptor.OnConnected();
        adaptor.OnDisconnected(code);
        EXPECT_EQ("logout " + std::to_string(status), observer.events.back()) << code;
    }
    // Signed out, a new login goes out again.
    EXPECT_EQ(0, adaptor.Login(L"", L"me@xmpp.test", L"pw"));
    // The reports above caused no recorded call to the client, so the one entry is the start from
    // this last Login.
    EXPECT_EQ(1u, client.calls.size());
}

// Feeds in one report after another and compares everything the observer wrote, in order.
TEST_F(XMPPAdaptorTest, ChatStatesMessagesSubscriptionsAndTheRosterReachTheObservers)
{
    // Five states go in and four come out: inactive has no session state. Paused is sent before
    // composing, so the session states arrive as 1, 3, 2, 4, which a mapping by mere position
    // would not give.
    for (int state : {Strophe::ChatStateActive, Strophe::ChatStatePaused, Strophe::ChatStateComposing,
                      Strophe::ChatStateGone, Strophe::ChatStateInactive})
        adaptor.OnSessionStateChanged(state, "ann@xmpp.test", "T1");
    // The own JID with another resource than the adaptor's: it must still count as outgoing.
    Message own("me@xmpp.test/other", false);
    Message offline("ann@xmpp.test/pc", true);
    adaptor.OnMessageReceived(&own);
    adaptor.OnMessageReceived(&offline);
    adaptor.OnPresenceSubscribeRequestReceived("bob@xmpp.test", 0);
    adaptor.OnRosterReceived({Strophe::CRosterItem(Strophe::CJID(CStringA("ann@xmpp.test")), "Ann"),
                              Strophe::CRosterItem(Strophe::CJID(CStringA("bob@xmpp.test")), "")});
    EXPECT_EQ((std::vector<std::string>{"state ann@xmpp.test 1", "state ann@xmpp.test 3", "state ann@xmpp.test 2",
                                        "state ann@xmpp.test 4", "out hi",
                                        "in hi offline 2026-01-02T03:04:05Z", "subscribe bob@xmpp.test",
                                        "contacts 2"}),
              observer.events);
    // The roster is not just passed on but also kept as the adaptor's contact list.
    EXPECT_EQ(2u, adaptor.GetContactList().GetCount());
}

// An observer that acts on the sign-in and the sign-out from its callbacks.
class ActingObserver : public Observer {
public:
    explicit ActingObserver(CXMPPAdaptor& adaptor) : m_adaptor(adaptor) {}
    void OnLoginCompleted(bool, const CStringW&) override
    {
        // Succeeds only if m_loggedIn is set before the callback. The call also takes the observer
        // lock again on the same thread, so it would hang with a lock that is not re-entrant.
        CInstantMessageContact ann;
        ann.id = L"ann@xmpp.test";
        events.push_back("add " + std::to_string(m_adaptor.AddContact(ann)));
    }
    // Login has to find both flags cleared already, or it would return 0 without starting
    // anything.
    void OnLogout(int) override { events.push_back("login " + std::to_string(m_adaptor.Login(L"", L"me", L"pw"))); }

private:
    CXMPPAdaptor& m_adaptor;
};

// Checks the results the observer got and also the client's calls, because a Login ignored as a
// repetition would return 0 as well.
TEST_F(XMPPAdaptorTest, ObserversMayAddContactsAtTheSignInAndSignInAgainAtTheSignOut)
{
    ActingObserver acting(adaptor);
    adaptor.AttachObserver(&acting);
    adaptor.OnConnected();
    adaptor.OnDisconnected(Strophe::StreamErrorSocket);
    EXPECT_EQ((std::vector<std::string>{"add 0", "login 0"}), acting.events);
    // The server is empty, so the recorded start ends with a space.
    EXPECT_EQ((std::vector<std::string>{"add ann@xmpp.test", "start me/desk "}), client.calls);
    // The observer is local to this test and dies before the adaptor, so it has to be detached
    // here.
    adaptor.DetachObserver(&acting);
}

// Checks the arithmetic of the size limit, then the masking by itself, and finally the written
// file.
TEST(XmppLogTest, SizeFollowsTheSettingAndCredentialsNeverReachTheFile)
{
    EXPECT_EQ(20764, InstantMsg::CXmppLog::SizeLimit(5));
    // 500 MB give 524288000 - 51200 = 524236800, divided by 1000 is 524236, times 4 is 2096944.
    EXPECT_EQ(2096944, InstantMsg::CXmppLog::SizeLimit(500));
    EXPECT_EQ(419224, InstantMsg::CXmppLog::SizeLimit(100));

    // The password occurs again outside its element, inside a longer word: "p4sa" becomes "***a",
    // with as many stars as the password has characters.
    EXPECT_EQ(CStringW(L"<query><password>***</password></query><x>***a</x>"),
              InstantMsg::CXmppLog::Masked(L"<query><password>p4s</password></query><x>p4sa</x>"));
    // An empty password has to come back unchanged and must not send the search into an endless
    // loop.
    EXPECT_EQ(CStringW(L"<password></password>"), InstantMsg::CXmppLog::Masked(L"<password></password>"));

    const LogCapture debugLevel; // the XMPP log takes debug lines
    TempDir folder;
    InstantMsg::CXmppLog log;
    ASSERT_TRUE(log.Start(CStringW(Utils::MultiByteToWideString(folder.Path().c_str())), 5));
    // Masked looks for a "password" element alone, so this content is kept out of the file by the
    // masking that Write applies before it.
    log.Sent("<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>AG1lAHMzY3JldA==</auth>");
    // The two literals form one text, so the password element is found in the same line as the
    // rest of the request.
    log.Sent("<iq type='set'><query xmlns='jabber:iq:register'><username>me</username>"
             "<password>s3cret</password></query></iq>");
    log.Received("<message><body>hello</body></message>");
    // The lines must have reached the file before it is read below.
    ASSERT_TRUE(log.Flush());
    log.Stop();
    const std::string text = TestFiles::ReadFileText(folder.Path() + "/XmppLog.txt");
    // An ordinary message is written in full, with the space that the format puts after the text.
    EXPECT_NE(std::string::npos, text.find("RECVD : <message><body>hello</body></message> "));
    // The beginning of the request must be there; otherwise the next check would also pass if the
    // line had not been written at all.
    EXPECT_NE(std::string::npos, text.find("SENT : <iq type='set'>"));
    EXPECT_EQ(std::string::npos, text.find("s3cret"));
    EXPECT_EQ(std::string::npos, text.find("AG1lAHMzY3JldA=="));
}

// Puts a file in a subfolder, so that the deletion has to go through a tree that is not empty.
TEST(CleanIMFolderTest, TheFolderIsEmptiedAndMadeAgain)
{
    TempDir root;
    const std::string im = root.Path() + "/IM";
    Utils::CDir::CreateDirectoryTree(Utils::MultiByteToWideString((im + "/old").c_str()));
    TestFiles::WriteFileText(im + "/old/chat.txt", "x");
    CXMPPAdaptor::CleanIMFolder(Utils::MultiByteToWideString(root.Path().c_str()));
    // The folder itself must exist again, while what was in it is gone.
    EXPECT_TRUE(Utils::PathExists(Utils::MultiByteToWideString(im.c_str())));
    EXPECT_FALSE(Utils::PathExists(Utils::MultiByteToWideString((im + "/old").c_str())));
}

} // namespace
