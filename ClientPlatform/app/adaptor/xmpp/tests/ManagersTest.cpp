// The protocol managers against a host without a server: roster answers and
// pushes, the IQ error reply, the rich presence mapped to XMPP presence,
// subscriptions, chat sessions (threads, chat states, multicast), the
// password change and service discovery.
#include "FakeManagerHost.h"
#include "adaptor/xmpp/IqManager.h"
#include "adaptor/xmpp/MessageSessionManager.h"
#include "adaptor/xmpp/PresenceManager.h"
#include "adaptor/xmpp/PresenceStanza.h"
#include "adaptor/xmpp/RegisterManager.h"
#include "adaptor/xmpp/RosterManager.h"
#include "adaptor/xmpp/ServiceDiscovery.h"
#include "testing/LogCapture.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

namespace {

using Strophe::CXMLElement;
using Utils::CStringA;

// Used in failure messages, so a missing element gives a readable text and no crash.
std::string Text(const std::unique_ptr<CXMLElement>& element)
{
    return element ? element->ToText().GetString() : std::string("(none)");
}

// The element must exist, as there is no null check here. Where the presence of an attribute
// matters, the tests ask HasAttribute instead.
std::string Attr(const std::unique_ptr<CXMLElement>& element, const char* name)
{
    return element->GetAttribute(name).GetString();
}

// Null passes through, so nested calls such as the item inside the query of an IQ end in null when
// the outer child is missing.
std::unique_ptr<CXMLElement> Child(const std::unique_ptr<CXMLElement>& element, const char* name)
{
    return element ? element->GetChild(name) : nullptr;
}

// --- roster ---

class RosterTest : public ::testing::Test {
protected:
    // The host comes first because both managers are built with its address; it is also destroyed
    // after them.
    FakeManagerHost host;
    Strophe::CIqManager iqManager{&host};
    Strophe::CRosterManager roster{&host};

    // Takes a push through the IQ manager, so both the choice of handler and the reply are
    // exercised. The roster manager is registered anew on each call, and the push test's demand
    // for exactly one reply covers that repetition.
    void Push(const char* xml)
    {
        Strophe::CIqStanza iq(*host.Parsed(xml));
        iqManager.AddIqHandler(&roster);
        iqManager.HandleIq(&iq);
    }
};

// Two lists are compared here. The stored one keeps the answer as received, three items with Ann's
// resource; the one handed to the host drops the item without a JID and cuts the resources, which
// leaves two.
TEST_F(RosterTest, AnswerReplacesTheListAndHandsOnItemsWithAJidAsBareJids)
{
    ASSERT_TRUE(roster.RequestRoster());
    ASSERT_EQ(1u, host.iqs.size());
    // The host's counter starts at 1 and is raised before use, hence 2 for the first request, then
    // 3 and 4 for the later ones.
    EXPECT_EQ("roster2", Attr(host.iqs[0].element, "id"));
    EXPECT_EQ("get", Attr(host.iqs[0].element, "type"));
    EXPECT_EQ(Strophe::kRosterNamespace, Child(host.iqs[0].element, "query")->GetNamespace());

    // In libstrophe a handler that returns 0 is taken off, so one answer ends the request.
    EXPECT_EQ(0, host.Answer(0, "<iq type='result' id='roster2'><query xmlns='jabber:iq:roster'>"
                                "<item jid='ann@xmpp.test/phone' name='Ann'/><item name='no jid'/>"
                                "<item jid='bob@xmpp.test'/></query></iq>"));
    EXPECT_EQ(3u, roster.GetStoredItems().size());
    EXPECT_EQ("phone", std::string(roster.GetStoredItems()[0].GetFullJID().GetResource().GetString()));
    ASSERT_EQ(1u, host.rosters.size());
    ASSERT_EQ(2u, host.rosters[0].size());
    EXPECT_EQ("ann@xmpp.test", std::string(host.rosters[0][0].GetJID().GetString()));
    EXPECT_EQ("Ann", std::string(host.rosters[0][0].GetName().GetString()));
    EXPECT_TRUE(host.rosters[0][0].GetFullJID().GetResource().IsEmpty());

    roster.RequestRoster();
    host.Answer(1, "<iq type='result' id='roster3'><query xmlns='jabber:iq:roster'>"
                   "<item jid='carl@xmpp.test' name='Carl'/></query></iq>");
    // Replaced, not appended: the second answer leaves Carl alone in the list.
    ASSERT_EQ(2u, host.rosters.size());
    ASSERT_EQ(1u, host.rosters[1].size());
    EXPECT_EQ("carl@xmpp.test", std::string(host.rosters[1][0].GetJID().GetString()));

    // An error answer without payload hands on the list as it is.
    roster.RequestRoster();
    host.Answer(2, "<iq type='error' id='roster4'/>");
    // The host is told even after an error, and gets the one item left from the answer before.
    ASSERT_EQ(3u, host.rosters.size());
    EXPECT_EQ(1u, host.rosters[2].size());
}

TEST_F(RosterTest, AddAndRemoveUseTheirOwnIdsAndTheirAnswersAreNoRoster)
{
    ASSERT_TRUE(roster.AddRosterItem("ann@xmpp.test", ""));
    ASSERT_TRUE(roster.RemoveRosterItem(Strophe::CJID(CStringA("bob@xmpp.test/desk"))));
    ASSERT_EQ(2u, host.iqs.size());
    // The prefix differs from that of a roster request, which keeps the two kinds of answer apart
    // by id. The number is 2 again because each test has a fresh host.
    EXPECT_EQ("vyrn2", Attr(host.iqs[0].element, "id"));
    EXPECT_EQ("set", Attr(host.iqs[0].element, "type"));
    std::unique_ptr<CXMLElement> added = Child(Child(host.iqs[0].element, "query"), "item");
    EXPECT_EQ("ann@xmpp.test", Attr(added, "jid"));
    // An empty name is still written as an attribute, not left out.
    EXPECT_TRUE(added->HasAttribute("name"));
    std::unique_ptr<CXMLElement> removed = Child(Child(host.iqs[1].element, "query"), "item");
    // The JID to remove goes out as given, resource included, unlike the bare JIDs handed to the
    // host.
    EXPECT_EQ("bob@xmpp.test/desk", Attr(removed, "jid"));
    EXPECT_EQ("remove", Attr(removed, "subscription"));

    // The answer carries a roster payload on purpose: if the add request shared the roster's
    // handler, eve would appear in one of the two lists.
    host.Answer(0, "<iq type='result' id='vyrn2'><query xmlns='jabber:iq:roster'>"
                   "<item jid='eve@xmpp.test'/></query></iq>");
    EXPECT_TRUE(host.rosters.empty());
    EXPECT_TRUE(roster.GetStoredItems().empty());

    // From here SendIq still records the IQ but returns false, which has to come out as the result
    // of the call and as a log line.
    host.connected = false;
    LogCapture log;
    EXPECT_FALSE(roster.AddRosterItem("ann@xmpp.test", "Ann"));
    EXPECT_TRUE(log.Contains("Adding of roster item is unsuccessful \n"));
}

TEST_F(RosterTest, PushFromTheOwnAccountIsAnsweredWithAResultOthersAreRefused)
{
    // Accepted are a push without a sender, one from the own bare JID and one from the own domain.
    // The last case begins with the whole own bare JID, so a comparison by prefix would wrongly
    // take it.
    struct Case {
        const char* from;
        bool taken;
    } cases[] = {{"", true}, {" from='me@xmpp.test'", true}, {" from='xmpp.test'", true},
                 {" from='eve@evil.test'", false}, {" from='me@xmpp.test.evil.test'", false}};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.from);
        // Cleared for each case so that one reply means one reply to this push. The stored items
        // are not cleared, hence the count taken beforehand.
        host.sent.clear();
        const size_t before = roster.GetStoredItems().size();
        Push((std::string("<iq type='set' id='push1'") + one.from +
              "><query xmlns='jabber:iq:roster'><item jid='new@xmpp.test'/></query></iq>")
                 .c_str());
        ASSERT_EQ(1u, host.sent.size());
        EXPECT_EQ(one.taken ? "result" : "error", Attr(host.sent[0], "type"));
        EXPECT_EQ("push1", Attr(host.sent[0], "id"));
        // The same JID is pushed each time and still adds an item: the count runs 1, 2, 3 over the
        // accepted pushes and stays at 3 for the two refused ones.
        EXPECT_EQ(before + (one.taken ? 1 : 0), roster.GetStoredItems().size());
    }
}

// --- IQ manager ---

TEST(IqManagerTest, UnclaimedRequestsGetServiceUnavailableResultsAndErrorsNothing)
{
    FakeManagerHost host;
    Strophe::CIqManager manager(&host);
    Strophe::CServiceDiscoveryManager discovery(&host);
    // With a handler registered, the unknown request has to be declined by it first; an empty
    // handler list would not test that path.
    manager.AddIqHandler(&discovery);

    Strophe::CIqStanza unknown(*host.Parsed("<iq type='get' id='q7' from='ann@xmpp.test/pc'>"
                                            "<query xmlns='urn:example:unknown'><x/></query></iq>"));
    manager.HandleIq(&unknown);
    ASSERT_EQ(1u, host.sent.size());
    const std::unique_ptr<CXMLElement>& reply = host.sent[0];
    EXPECT_EQ("error", Attr(reply, "type"));
    EXPECT_EQ("q7", Attr(reply, "id"));
    EXPECT_EQ("ann@xmpp.test/pc", Attr(reply, "to"));
    // The error reply brings the request's payload back, children included, beside the error
    // element, and goes to the full JID that asked.
    ASSERT_TRUE(Child(reply, "query"));
    EXPECT_EQ("urn:example:unknown", Child(reply, "query")->GetNamespace());
    EXPECT_TRUE(Child(reply, "query")->HasChild("x"));
    std::unique_ptr<CXMLElement> error = Child(reply, "error");
    ASSERT_TRUE(error);
    EXPECT_EQ("cancel", Attr(error, "type"));
    EXPECT_TRUE(error->HasChild("service-unavailable"));
    EXPECT_EQ("Feature not implemented", std::string(Child(error, "text")->GetText().GetString()));

    // XMPP forbids answering a result or an error, since two sides could otherwise send errors to
    // each other without end.
    for (const char* type : {"result", "error"}) {
        Strophe::CIqStanza answer(*host.Parsed(
            (std::string("<iq type='") + type + "' id='q8'><query xmlns='urn:example:unknown'/></iq>").c_str()));
        manager.HandleIq(&answer);
    }
    // A discovery request is taken by the discovery manager.
    Strophe::CIqStanza disco(
        *host.Parsed("<iq type='get' id='q9'><query xmlns='http://jabber.org/protocol/disco#info'/></iq>"));
    manager.HandleIq(&disco);
    // One check for the last three stanzas: the count is still 1, so neither the two answers nor
    // the discovery request drew an error reply.
    EXPECT_EQ(1u, host.sent.size());
}

// --- presence ---

SipEvents::CPresenceTuple Tuple(const wchar_t* classText, int basicStatus, const wchar_t* note = L"",
                                int retention = -1)
{
    SipEvents::CPresenceTuple tuple;
    tuple.classText = classText;
    tuple.basicStatus = basicStatus;
    tuple.note = note;
    tuple.retention = retention;
    return tuple;
}

TEST(PresenceManagerTest, RichPresenceBecomesShowStatusPriorityOrUnavailable)
{
    // A null show, status or priority means that the element must be missing, not merely empty.
    // The third case sets an order of precedence: a closed, retained phone makes the presence
    // unavailable although the IM tuple is open, and the note busy is dropped with it.
    struct Case {
        const char* name;
        std::vector<SipEvents::CPresenceTuple> tuples;
        const char* type;
        const char* show;
        const char* status;
        const char* priority;
    } cases[] = {
        {"IM open with a note", {Tuple(L"Enterprise IM", 1, L"at my desk")}, "", "chat", "at my desk", "127"},
        {"IM closed", {Tuple(L"Enterprise IM", 0)}, "", "xa", nullptr, "127"},
        {"phone closed and retained",
         {Tuple(L"Enterprise IM", 1, L"busy"), Tuple(L"Phone", 0, L"", 1)},
         "unavailable",
         nullptr,
         nullptr,
         nullptr},
        // The stanza writer puts the priority on every available presence.
        {"phone closed, not retained", {Tuple(L"phone", 0, L"", 0)}, "", nullptr, nullptr, "0"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // A new host and manager for each case, so that no earlier presence can influence the next
        // one.
        FakeManagerHost host;
        Strophe::CXMPPPresenceManager presence(&host);
        SipEvents::CRichPresenceEvent event;
        event.SetEntity(L"sip:me@xmpp.test");
        for (const SipEvents::CPresenceTuple& tuple : one.tuples)
            event.SelectedTuples().Add(tuple);
        ASSERT_TRUE(presence.PublishRichPresence(event));
        ASSERT_EQ(1u, host.sent.size());
        const std::unique_ptr<CXMLElement>& sent = host.sent[0];
        EXPECT_EQ(one.type, Attr(sent, "type"));
        for (auto [child, expected] : {std::pair{"show", one.show}, {"status", one.status}, {"priority", one.priority}}) {
            std::unique_ptr<CXMLElement> element = Child(sent, child);
            EXPECT_EQ(expected != nullptr, element != nullptr) << child << " in " << Text(sent);
            // The expectation before this does not stop the test, so the guard keeps a mismatch
            // from dereferencing null.
            if (element && expected)
                EXPECT_EQ(expected, std::string(element->GetText().GetString())) << child;
        }
        // Whatever the mapping yields, the rich presence travels along as a PIDF payload, in the
        // unavailable stanza too.
        EXPECT_TRUE(sent->GetChildByNamespace(Strophe::kPidfNamespace)) << Text(sent);
    }
}

TEST(PresenceManagerTest, SubscriptionsAndReceivedPresence)
{
    FakeManagerHost host;
    Strophe::CXMPPPresenceManager presence(&host);
    // Subscribing uses the JID as given, resource included. Answering bob's request cuts the
    // resource on both sides: it goes to his bare JID and comes from the own bare JID.
    presence.Subscribe(Strophe::CJID(CStringA("ann@xmpp.test/pc")));
    presence.AnswerSubscriptionRequest(Strophe::CJID(CStringA("bob@xmpp.test/pc")), true);
    presence.AnswerSubscriptionRequest(Strophe::CJID(CStringA("eve@xmpp.test")), false);
    ASSERT_EQ(3u, host.sent.size());
    EXPECT_EQ("subscribe", Attr(host.sent[0], "type"));
    EXPECT_EQ("ann@xmpp.test/pc", Attr(host.sent[0], "to"));
    EXPECT_EQ("subscribed", Attr(host.sent[1], "type"));
    EXPECT_EQ("bob@xmpp.test", Attr(host.sent[1], "to"));
    EXPECT_EQ("me@xmpp.test", Attr(host.sent[1], "from"));
    EXPECT_EQ("unsubscribed", Attr(host.sent[2], "type"));

    // Of the three, only the subscription requests reach the host as requests; the unavailable
    // presence must leave no event, so two entries are expected.
    for (const char* xml : {"<presence type='subscribe' from='ann@xmpp.test/pc'/>",
                            "<presence type='unavailable' from='bob@xmpp.test/pc'/>",
                            "<presence type='unsubscribe' from='bob@xmpp.test'/>"})
        presence.OnStanzaReceived(host.Parsed(xml).get());
    EXPECT_EQ((std::vector<std::string>{"subscribe ann@xmpp.test/pc", "unsubscribe bob@xmpp.test"}), host.events);
}

// --- message sessions ---

class SessionsTest : public ::testing::Test {
protected:
    FakeManagerHost host;
    Strophe::CMessageSessionManager sessions{&host};

    // The parsed element lives only until the end of this statement, so the manager must not hold
    // on to it after the call.
    void Receive(const std::string& xml) { sessions.OnStanzaReceived(host.Parsed(xml.c_str()).get()); }
    std::string SentState(size_t n)
    {
        // The state is the name of the child in the chat states namespace, so it is looked up by
        // namespace. A stanza without a state gives an empty string, and an index beyond the
        // stanzas sent throws.
        std::unique_ptr<CXMLElement> state = host.sent.at(n)->GetChildByNamespace(Strophe::kChatStatesNamespace);
        return state ? state->GetName().GetString() : "";
    }
};

TEST_F(SessionsTest, IncomingMessagesOpenOrFollowTheirSessionAndItsThread)
{
    Receive("<message type='chat' from='ann@xmpp.test/pc'><body>hi</body><thread>T1</thread>"
            "<active xmlns='http://jabber.org/protocol/chatstates'/></message>");
    ASSERT_EQ(1u, sessions.GetSessionCount());
    // One stanza causes three events, and their order counts: the host learns of the session
    // before the message in it, and of the message before the state.
    EXPECT_EQ((std::vector<std::string>{"created T1", "message hi thread T1", "state active"}), host.events);

    // Same peer, another resource and a new thread: the same session, which takes the thread.
    host.events.clear();
    // The peer is matched by bare JID without regard to case: ANN on the phone is the ann who
    // wrote from the pc, so no second session is created.
    Receive("<message type='chat' from='ANN@xmpp.test/phone'><body>again</body><thread>T2</thread></message>");
    EXPECT_EQ(1u, sessions.GetSessionCount());
    EXPECT_EQ((std::vector<std::string>{"message again thread T2"}), host.events);
    EXPECT_TRUE(sessions.GetSessionWithId("T2"));

    // Chat states reach the host; without body and state from a stranger nothing happens.
    host.events.clear();
    for (const char* state : {"composing", "paused", "inactive", "gone"})
        Receive(std::string("<message type='chat' from='ann@xmpp.test/pc'><thread>T2</thread><") + state +
                " xmlns='http://jabber.org/protocol/chatstates'/></message>");
    Receive("<message type='chat' from='eve@xmpp.test'/>");
    // This one does carry a state, yet without a session it is dropped before the host sees it: a
    // lone composing neither opens a session nor appears among the events.
    Receive("<message type='chat' from='eve@xmpp.test'><composing xmlns='http://jabber.org/protocol/chatstates'/>"
            "</message>");
    EXPECT_EQ((std::vector<std::string>{"state composing", "state paused", "state inactive", "state gone"}),
              host.events);
    EXPECT_EQ(1u, sessions.GetSessionCount());
}

TEST_F(SessionsTest, OutgoingSessionSendsActiveStatesAndGoneOnlyOnce)
{
    Strophe::CXMPPMessageSession* session = sessions.CreateMessageSession(Strophe::CJID(CStringA("bob@xmpp.test")));
    const CStringA id = session->GetId();
    // A generated id is four groups of upper-case hexadecimal digits joined by dashes; it serves
    // as the thread of the messages sent.
    EXPECT_TRUE(TextPattern::Match(id.GetString(), "[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+"));
    // Besides comparing ids, this opens carl's session, which the end of the test removes.
    EXPECT_NE(id, sessions.CreateMessageSession(Strophe::CJID(CStringA("carl@xmpp.test")))->GetId());

    // Without a session for the user the message is refused and nothing goes out.
    EXPECT_FALSE(sessions.SendMessageToUser("x", "", "nobody@xmpp.test"));
    EXPECT_TRUE(host.sent.empty());
    ASSERT_TRUE(sessions.SendMessageToSession("hello", "<p>hello</p>", id));
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ("bob@xmpp.test", Attr(host.sent[0], "to"));
    EXPECT_EQ("me@xmpp.test/desk", Attr(host.sent[0], "from"));
    EXPECT_EQ(id.GetString(), std::string(Child(host.sent[0], "thread")->GetText().GetString()));
    // The first message carries the active state in its own stanza, so one send makes one stanza.
    EXPECT_EQ("active", SentState(0));
    EXPECT_TRUE(host.sent[0]->GetChildByNamespace("http://jabber.org/protocol/xhtml-im"));

    // Repeating the state that was sent last sends nothing: two calls bring the total from 1 to 2,
    // not to 3.
    sessions.SendChatState(Strophe::ChatStateComposing, id, "");
    sessions.SendChatState(Strophe::ChatStateComposing, id, "");
    ASSERT_EQ(2u, host.sent.size());
    EXPECT_EQ("composing", SentState(1));
    // The next message is followed by its own "active".
    sessions.SendMessageToSession("more", "", id);
    // After composing, the message makes two stanzas: index 2 is the message and index 3 a state
    // of its own without a body.
    ASSERT_EQ(4u, host.sent.size());
    EXPECT_EQ("active", SentState(3));
    EXPECT_FALSE(Child(host.sent[3], "body"));

    sessions.SendChatState(Strophe::ChatStateGone, id, "");
    ASSERT_EQ(5u, host.sent.size());
    // Removing a session says gone to the peer unless that was already said. Here it was sent just
    // before, so the total stays at 5.
    EXPECT_TRUE(sessions.RemoveSession(id, ""));
    EXPECT_EQ(5u, host.sent.size());
    EXPECT_FALSE(sessions.GetSessionWithId(id));
    // With an empty id the session is found by its JID. No gone went to carl yet, so this removal
    // sends one, at index 5.
    EXPECT_TRUE(sessions.RemoveSession("", "carl@xmpp.test"));
    EXPECT_EQ("gone", SentState(5));
}

TEST_F(SessionsTest, MulticastMessagesAndParticipants)
{
    LogCapture log;
    const std::string addresses = "<addresses xmlns='http://jabber.org/protocol/address'>"
                                  "<address type='to' jid='me@xmpp.test'/><address type='to' jid='ann@xmpp.test'/>"
                                  "<address type='to' jid='bob@xmpp.test'/></addresses>";
    // A multicast message needs a thread and must be live. This one lacks the thread, the next has
    // one but also a delay stamp; each ends in a log line, and neither opens a session.
    Receive("<message type='chat' from='ann@xmpp.test/pc'><body>all</body>" + addresses + "</message>");
    EXPECT_TRUE(log.Contains("MUC Session with empty thread received from ann@xmpp.test/pc. Ignoring message.\n"));
    Receive("<message type='chat' from='ann@xmpp.test/pc'><body>old</body><thread>M0</thread>" + addresses +
            "<delay xmlns='urn:xmpp:delay' stamp='2026-01-01T00:00:00Z'/></message>");
    EXPECT_TRUE(log.Contains(
        "Offline Multicast message are not supported (Remote User = ann@xmpp.test/pc).  Ignoring message.\n"));
    EXPECT_EQ(0u, sessions.GetSessionCount());

    // The own JID left out, the sender once; a JID that merely contains the own one stays.
    Receive("<message type='chat' from='ann@xmpp.test/pc'><body>all</body><thread>M1</thread>"
            "<addresses xmlns='http://jabber.org/protocol/address'><address type='to' jid='me@xmpp.test'/>"
            "<address type='to' jid='ann@xmpp.test'/><address type='to' jid='bob@xmpp.test'/>"
            "<address type='to' jid='some@xmpp.test'/></addresses></message>");
    Strophe::CXMPPMessageSession* session = sessions.GetSessionWithId("M1");
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->IsMultiUser());
    // The sender and four addresses make five entries; without the own JID and the second mention
    // of ann, three remain, the sender first.
    EXPECT_EQ((std::vector<CStringA>{"ann@xmpp.test", "bob@xmpp.test", "some@xmpp.test"}),
              session->GetParticipants());

    // A reply goes to the multicast service with one address per participant.
    host.sent.clear();
    // Sending is by the thread the sender chose, which is the id of the session.
    sessions.SendMessageToSession("reply", "", "M1");
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ("multicast.xmpp.test", Attr(host.sent[0], "to"));
    std::unique_ptr<CXMLElement> list = host.sent[0]->GetChildByNamespace(Strophe::kAddressNamespace);
    ASSERT_TRUE(list);
    EXPECT_EQ(3u, list->GetChildren().size());

    // "gone" from two of them (through the service, which lists those left) leaves a one-to-one session.
    host.events.clear();
    // Each entry pairs the one who leaves with the addresses still in the chat. Own JID apart, the
    // first leaves ann and bob, the second only bob.
    const std::pair<const char*, const char*> gone[] = {
        {"some@xmpp.test/x", "<address type='to' jid='me@xmpp.test'/><address type='to' jid='ann@xmpp.test'/>"
                             "<address type='to' jid='bob@xmpp.test'/>"},
        {"ann@xmpp.test/pc", "<address type='to' jid='me@xmpp.test'/><address type='to' jid='bob@xmpp.test'/>"}};
    for (const auto& [who, left] : gone)
        Receive(std::string("<message type='chat' from='") + who +
                "'><thread>M1</thread><gone xmlns='http://jabber.org/protocol/chatstates'/>"
                "<addresses xmlns='http://jabber.org/protocol/address'>" +
                left + "</addresses></message>");
    // For each departure the state comes before the new list of participants.
    EXPECT_EQ((std::vector<std::string>{"state gone", "participants ann@xmpp.test,bob@xmpp.test", "state gone",
                                        "participants bob@xmpp.test"}),
              host.events);
    // The pointer taken before the departures is still used: the session changes in place from
    // many to one, and its remote JID becomes that of the participant who is left.
    EXPECT_FALSE(session->IsMultiUser());
    EXPECT_EQ("bob@xmpp.test", std::string(session->GetRemoteJID().GetString()));
}

TEST_F(SessionsTest, AddParticipantsMakesTheSessionMultiUserAndAnnouncesIt)
{
    const CStringA id = sessions.CreateMessageSession(Strophe::CJID(CStringA("ann@xmpp.test")))->GetId();
    std::vector<CStringA> participants;
    EXPECT_FALSE(sessions.AddParticipants("none", {"bob@xmpp.test"}, participants));
    // Three JIDs are given, yet only one is new: ann is already in the session under her bare JID,
    // and the two spellings of bob are the same user, of which the first is kept. The output list
    // holds all participants, not just those added.
    ASSERT_TRUE(sessions.AddParticipants(id, {"ann@xmpp.test/pc", "Bob@xmpp.test", "bob@xmpp.test"}, participants));
    EXPECT_EQ((std::vector<CStringA>{"ann@xmpp.test", "Bob@xmpp.test"}), participants);
    // A single active state through the multicast service tells the others about the enlarged
    // session.
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ("active", SentState(0));
    EXPECT_EQ("multicast.xmpp.test", Attr(host.sent[0], "to"));
}

// --- registration ---

TEST(RegisterManagerTest, PasswordChangeCountsOnlyItsOwnResult)
{
    FakeManagerHost host;
    // The second argument tells the manager whether it is being called on the loop thread; false
    // lets the password change wait for its answer.
    Strophe::CRegisterManager manager(&host, [] { return false; });
    // The success comes first and the manager is shared by all cases, so a result left over from
    // it would show up as a wrong true in the next two. In the null case no answer comes, and the
    // call has to end its wait by itself.
    struct Case {
        const char* answerType;
        bool expected;
    } cases[] = {{"result", true}, {"error", false}, {nullptr, false}};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.answerType ? one.answerType : "no answer");
        host.iqs.clear();
        // The answer arrives inside SendIq, before the manager has even got its return value, so a
        // reply that early must not be lost.
        host.onSendIq = [&](const FakeManagerHost::SentIq& sent) {
            if (!one.answerType)
                return;
            // The real id is read from the IQ, as the counter runs on between cases. It never
            // yields number 1, so register1 belongs to no request; in the error case, counting
            // that result would turn the expected false into true.
            const std::string id = Attr(sent.element, "id");
            // An answer to another request first, which changes nothing.
            sent.handler(nullptr, host.Parsed("<iq type='result' id='register1'/>")->GetNode(), sent.userData);
            const std::string answer = std::string("<iq type='") + one.answerType + "' id='" + id + "'/>";
            sent.handler(nullptr, host.Parsed(answer.c_str())->GetNode(), sent.userData);
        };
        EXPECT_EQ(one.expected, manager.ChangePassword("old", "n3w", 50));
        ASSERT_EQ(1u, host.iqs.size());
        const std::unique_ptr<CXMLElement>& iq = host.iqs[0].element;
        // Without an addressee the request is for the user's own server, and the user name is just
        // the local part of the own JID.
        EXPECT_FALSE(iq->HasAttribute("to"));
        EXPECT_EQ("set", Attr(iq, "type"));
        EXPECT_EQ("me", std::string(Child(Child(iq, "query"), "username")->GetText().GetString()));
        EXPECT_EQ("n3w", std::string(Child(Child(iq, "query"), "password")->GetText().GetString()));
    }
}

TEST(RegisterManagerTest, PasswordChangeOnTheLoopThreadIsRefused)
{
    FakeManagerHost host;
    // True stands for a call on the loop thread, which would have to bring the answer. Waiting
    // there would block that very thread, so the call fails before any IQ is sent.
    Strophe::CRegisterManager manager(&host, [] { return true; });
    EXPECT_FALSE(manager.ChangePassword("old", "new"));
    EXPECT_TRUE(host.iqs.empty());
}

// --- discovery ---

TEST(ServiceDiscoveryTest, ItemsAreAskedForFeaturesAndTheLastMulticastServiceStays)
{
    FakeManagerHost host;
    Strophe::CServiceDiscoveryManager discovery(&host);
    // An empty domain gives nothing to ask, so no request goes out.
    discovery.Discover("");
    EXPECT_TRUE(host.iqs.empty());
    discovery.Discover("xmpp.test");
    ASSERT_EQ(1u, host.iqs.size());
    EXPECT_EQ("xmpp.test", Attr(host.iqs[0].element, "to"));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // whatever number follows.
    EXPECT_EQ(0u, Attr(host.iqs[0].element, "id").rfind("discov", 0));
    host.Answer(0, "<iq type='result' from='xmpp.test' id='d'><query xmlns='http://jabber.org/protocol/disco#items'>"
                   "<item jid='a.xmpp.test'/><item jid='b.xmpp.test/res'/><item jid='c.xmpp.test'/></query></iq>");
    // The request for items plus one for each of the three items, in the order of the answer:
    // index 1 is a, 2 is b with its resource kept, 3 is c.
    ASSERT_EQ(4u, host.iqs.size());
    EXPECT_EQ("b.xmpp.test/res", Attr(host.iqs[2].element, "to"));
    EXPECT_EQ(Strophe::kDiscoInfoNamespace, Child(host.iqs[2].element, "query")->GetNamespace());
    // Both answers go to the handler of request 1, though the second names b as its sender. The
    // service found is still b, so it is taken from the sender of the answer and not from the
    // request.
    for (const char* from : {"a.xmpp.test", "b.xmpp.test/res"})
        host.Answer(1, (std::string("<iq type='result' from='") + from +
                        "' id='d'><query xmlns='http://jabber.org/protocol/disco#info'><feature var=''/>"
                        "<feature var='http://jabber.org/protocol/address'/></query></iq>")
                           .c_str());
    // An error from the last item must not clear the service already found.
    host.Answer(3, "<iq type='error' from='c.xmpp.test' id='d'/>");
    EXPECT_EQ("b.xmpp.test/res", std::string(discovery.GetMulticastService().GetString()));
    // Four features were reported, two of them with an empty name, and the error added none; two
    // are kept.
    EXPECT_EQ(2u, discovery.GetFeatures().size());
}

} // namespace
