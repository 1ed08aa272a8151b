// Conversations: which received message goes to the open conversation and
// which raises an alert, the user's answer to an alert, and the history
// entry every message makes.
#include "adaptor/xmpp/manager/tests/IMManagerDoubles.h"

#include "manager/history/HistoryManager.h"
#include "message/InstantMessageMessages.h"
#include "testing/BusCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <ctime>
#include <string>

namespace {

using IMTest::ManagerFixture;
using IMTest::Narrow;

// The sender may carry a resource, as in bob@corp/desk, and several tests depend on whether it
// does.
CInstantMessage Received(const wchar_t* from, const wchar_t* sessionId, const wchar_t* body = L"hi")
{
    CInstantMessage message;
    message.incoming = true;
    message.from = from;
    message.to = L"me@corp";
    message.sessionId = sessionId;
    message.body = body;
    return message;
}

class IMSessionsTest : public ManagerFixture {
protected:
    // Opens a conversation with the peer the way the user's answer does.
    void OpenConversationWith(const wchar_t* peer)
    {
        // Sending is enough to make the recipient the current peer. The session name differs from
        // the ones the received messages use, so a test can see when it is replaced.
        Msg::CSendInstantMessageRequest send;
        send.message.to = peer;
        send.message.sessionId = L"open";
        send.message.body = L"hello";
        manager->ProcessSendInstantMsgRequest(send);
    }

    TestBus::BusCapture bus;
};

TEST_F(IMSessionsTest, AMessageGoesToTheOpenConversationOnlyFromItsPeer)
{
    struct Row {
        const wchar_t* currentPeer;  // empty: no open conversation
        const wchar_t* from;
        bool open;
    };
    // A peer without a resource accepts the address from any resource; a peer with one accepts
    // that resource alone. So bob@corp takes a message from bob@corp/desk, but bob@corp/desk takes
    // none from plain bob@corp.
    const Row rows[] = {
        {L"bob@corp", L"bob@corp", true},
        {L"bob@corp", L"bob@corp/desk", true},
        {L"bob@corp/desk", L"bob@corp/desk", true},
        {L"bob@corp/desk", L"bob@corp/phone", false},
        {L"bob@corp/desk", L"bob@corp", false},
        {L"bob@corp", L"carol@corp", false},
        {L"", L"bob@corp", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.currentPeer) + " <- " + Narrow(row.from));
        // A new manager per row, because the message of the row before leaves its session behind
        // as the current one.
        MakeManager();
        bus.Clear();
        if (*row.currentPeer)
            OpenConversationWith(row.currentPeer);
        // Makes sure that the row starts from the intended conversation before the message is
        // judged.
        ASSERT_EQ(Narrow(manager->CurrentPeer()), Narrow(row.currentPeer));
        manager->OnInstantMessage(true, Received(row.from, L"s1"));
        const auto received = bus.Of<Msg::CInstantMessageReceivedEvent>();
        ASSERT_EQ(received.size(), 1u);
        // The received event is raised in both cases; this flag tells a message for the open
        // conversation (false) from one that raises an alert (true).
        EXPECT_EQ(received[0]->IsMultiIM, !row.open);
        EXPECT_EQ(bus.Of<Msg::CInstantMessageToplineIMAlertEvent>().size(), row.open ? 0u : 1u);
        // The message's session becomes the current one even when it just raised an alert.
        EXPECT_EQ(Narrow(manager->CurrentSessionId()), "s1");
    }
}

TEST_F(IMSessionsTest, AnAlertNamesTheContactOrTheSendersUserPart)
{
    CContact& bob = contacts.Add(7, L"sip:bob@pbx");
    bob.xmppId = L"bob@corp";
    // For a known contact the alert shows this number, not the name or the identifier.
    bob.primary = L"2001";
    manager->OnInstantMessage(true, Received(L"bob@corp/desk", L"s1"));
    manager->OnInstantMessage(true, Received(L"carol@corp/desk", L"s2"));
    const auto alerts = bus.Of<Msg::CInstantMessageToplineIMAlertEvent>();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0]->ContactId, 7);
    EXPECT_EQ(Narrow(alerts[0]->from), "2001");
    EXPECT_EQ(alerts[1]->ContactId, -1);
    EXPECT_EQ(Narrow(alerts[1]->from), "carol");
    // The shown name is cut down to the user part, while the identifier keeps its resource.
    EXPECT_EQ(Narrow(alerts[1]->XMPPId), "carol@corp/desk");
}

// The manager holds the message of the latest alert only, so accepting an older alert and
// accepting the current one have different results.
TEST_F(IMSessionsTest, ASecondAlertReplacesTheFirst)
{
    manager->OnInstantMessage(true, Received(L"bob@corp", L"s1", L"first"));
    manager->OnInstantMessage(true, Received(L"carol@corp", L"s2", L"second"));
    // Both messages have already raised their received events; clearing the bus leaves what the
    // answer causes.
    bus.Clear();

    // The first alert accepted: the screen, but not its message again.
    Msg::CHandleIMUserReplyRequest accept;
    accept.UserResponse = L"Accepted";
    accept.sessionId = L"s1";
    accept.from = L"bob";
    accept.XMPPId = L"bob@corp";
    manager->ProcessInstantMessageUserResponseEvent(accept);
    ASSERT_EQ(bus.Of<Msg::CHandleIMUserReplyResponse>().size(), 1u);
    ASSERT_EQ(bus.Of<Msg::CInstantMessageShowIMScreenEvent>().size(), 1u);
    // The alert for s1 is no longer the current one, so the screen opens without a name, whereas
    // the current alert below passes carol.
    EXPECT_TRUE(bus.Of<Msg::CInstantMessageShowIMScreenEvent>()[0]->FirstName.IsEmpty());
    EXPECT_TRUE(bus.Of<Msg::CInstantMessageReceivedEvent>().empty());
    // The accepted sender becomes the current peer even though the message is not delivered again.
    EXPECT_EQ(Narrow(manager->CurrentPeer()), "bob@corp");

    // The second accepted as the current one: its message goes to the
    // conversation.
    MakeManager();
    manager->OnInstantMessage(true, Received(L"carol@corp", L"s2", L"second"));
    bus.Clear();
    // The request is reused: the user's answer stays "Accepted", and the other fields now name the
    // current alert.
    accept.sessionId = L"s2";
    accept.from = L"carol";
    accept.XMPPId = L"carol@corp";
    manager->ProcessInstantMessageUserResponseEvent(accept);
    ASSERT_EQ(bus.Of<Msg::CInstantMessageReceivedEvent>().size(), 1u);
    EXPECT_EQ(Narrow(bus.Of<Msg::CInstantMessageReceivedEvent>()[0]->message.body), "second");
    // The same message was first reported on arrival with its alert; accepting reports it again,
    // this time as part of the open conversation.
    EXPECT_FALSE(bus.Of<Msg::CInstantMessageReceivedEvent>()[0]->IsMultiIM);
    EXPECT_EQ(Narrow(bus.Of<Msg::CInstantMessageShowIMScreenEvent>()[0]->FirstName), "carol");
}

TEST_F(IMSessionsTest, AnIgnoredAlertIsAMissedEntryAndEndsItsSession)
{
    manager->OnInstantMessage(true, Received(L"bob@corp/desk", L"s1"));
    // The arrival made a history entry of its own; dropping it leaves the one made by ignoring.
    history.clear();
    Msg::CHandleIMUserReplyRequest ignore;
    ignore.UserResponse = L"Ignored";
    ignore.sessionId = L"s1";
    ignore.from = L"bob@corp";
    manager->ProcessInstantMessageUserResponseEvent(ignore);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_TRUE(history[0].missed);
    EXPECT_FALSE(history[0].outgoing);
    // The session is ended with the address from the user's answer, so the resource of the
    // original sender is missing here.
    EXPECT_EQ(adaptor.Calls("EndSession"), std::vector<std::string>{"EndSession s1 bob@corp"});
    EXPECT_TRUE(manager->CurrentSessionId().IsEmpty());
}

TEST_F(IMSessionsTest, EveryMessageMakesAHistoryEntryAfterAskingForTheNames)
{
    CContact& bob = contacts.Add(7, L"sip:bob@pbx");
    bob.xmppId = L"bob@corp";
    bob.firstName = L"Bob";
    bob.lastName = L"Baker";
    Msg::CInstantMessageGetStringsResponse names;
    names.LocalNameString = L"Bob: ";
    names.RemoteNameString = L"Me: ";
    // The names are fed in before the first message, because an entry is made at once with the
    // names last received and does not wait for the answer to its own request.
    manager->ProcessInstantMessageGetStringsResponse(names);

    manager->OnInstantMessage(true, Received(L"bob@corp/desk", L"thread0x1A", L"in"));
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(bus.Of<Msg::CInstantMessageGetStringsEvent>().size(), 1u);
    const Msg::CIMSessionCreatedEvent& in = history[0];
    // The number comes from the hexadecimal digits after 0x in the session name: 1A is 1 * 16 + 10
    // = 26. The session abc further down has no such part and gives -1.
    EXPECT_EQ(in.connectionId, 26);
    EXPECT_EQ(in.mediaType, 4);
    EXPECT_EQ(Narrow(in.remoteAddress), "bob@corp");
    EXPECT_EQ(Narrow(in.xmppId), "bob@corp");
    EXPECT_EQ(Narrow(in.remoteUserName), "Bob Baker");
    EXPECT_EQ(in.remoteUserContactId.Get(), 7);
    EXPECT_EQ(Narrow(in.remoteUserExtension.Get()), "sip:bob@pbx");
    // The received text follows LocalNameString and the sent one follows RemoteNameString; both
    // end with a line break.
    EXPECT_EQ(Narrow(in.instantMsg), "Bob: in\n");
    EXPECT_FALSE(in.outgoing);

    Msg::CSendInstantMessageRequest send;
    send.message.to = L"carol@corp/desk";
    send.message.sessionId = L"abc";
    send.message.body = L"out";
    manager->ProcessSendInstantMsgRequest(send);
    ASSERT_EQ(history.size(), 2u);
    // One request for the names per message, whichever way it goes.
    EXPECT_EQ(bus.Of<Msg::CInstantMessageGetStringsEvent>().size(), 2u);
    EXPECT_EQ(adaptor.Calls("SendMessage"), std::vector<std::string>{"SendMessage abc out"});
    const Msg::CIMSessionCreatedEvent& out = history[1];
    EXPECT_EQ(out.connectionId, -1);
    EXPECT_TRUE(out.outgoing);
    // No contact is known for carol, so her user part serves as the name and the contact number is
    // -1.
    EXPECT_EQ(Narrow(out.remoteUserName), "carol");
    EXPECT_EQ(out.remoteUserContactId.Get(), -1);
    EXPECT_EQ(Narrow(out.instantMsg), "Me: out\n");
}

TEST_F(IMSessionsTest, SessionsAreCreatedForAnIdentifierAndReportedWithTheirContact)
{
    Msg::CCreateInstantMessageSessionRequest create;
    create.to = L"bob";
    // The scheme is taken off before the adaptor is asked for a session.
    create.xmppId = L"xmpp:bob@corp";
    create.IMType = 0;
    manager->ProcessCreateSessionRequest(create);
    EXPECT_EQ(adaptor.Calls("CreateSession"), std::vector<std::string>{"CreateSession bob@corp"});
    ASSERT_EQ(bus.Of<Msg::CCreateInstantMessageSessionResponse>().size(), 1u);

    // Without an identifier there is neither a session nor an answer.
    create.to = L"dave@elsewhere";
    create.xmppId = L"";
    manager->ProcessCreateSessionRequest(create);
    EXPECT_EQ(adaptor.Calls("CreateSession").size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CCreateInstantMessageSessionResponse>().size(), 1u);

    contacts.Add(7, L"sip:bob@pbx").xmppId = L"bob@corp";
    CInstantMessageSession session;
    session.sessionId = L"s9";
    session.remoteUser = L"bob@corp";
    manager->OnSessionCreated(false, session);
    const auto created = bus.Of<Msg::CInstantMessageSessionCreatedEvent>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->contactId.Get(), 7);
    EXPECT_TRUE(created[0]->contactId.IsSet());
    // The event gives the contact's SIP address, not the identifier the session came with.
    EXPECT_EQ(Narrow(created[0]->address), "sip:bob@pbx");
    EXPECT_EQ(Narrow(manager->CurrentSessionId()), "s9");

    manager->OnSessionEnded(session);
    EXPECT_EQ(bus.Of<Msg::CInstantMessageSessionEndedEvent>().size(), 1u);
    // Ending the current session also clears it, so no later step can refer to s9 as still open.
    EXPECT_TRUE(manager->CurrentSessionId().IsEmpty());
}

// The entries reach the call history's instant-message files: both sides of
// a conversation with bob, in order, in his file of the day.
TEST_F(IMSessionsTest, TheConversationReachesTheHistoryFileOfThePeerAndDay)
{
    // Declared before the variable that points to it, so the directory is removed after the
    // variable has been restored.
    TempDir home;
    ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
    config.SetApplicationDataPath(Utils::CStringW());
    History::CHistoryManagerPorts historyPorts;
    historyPorts.config = &config;
    // The fixture's manager collects its entries in a vector, so this test builds a history and a
    // manager of its own.
    History::CHistoryManager callHistory(historyPorts);
    callHistory.Initialize();
    InstantMsg::CInstantMsgManagerPorts ports;
    ports.config = &config;
    ports.contacts = &contacts;
    ports.addHistoryEntry = [&](const Msg::CIMSessionCreatedEvent& entry) {
        callHistory.ProcessIMSessionCreatedEvent(entry);
    };
    ports.runOnListener = [](std::function<void()> work) { work(); };
    // Declared after the call history, which its callback refers to, and therefore destroyed
    // before it.
    InstantMsg::CInstantMsgManager im(ports);
    im.SetInstantMsgAdaptor(&adaptor);

    im.OnInstantMessage(true, Received(L"bob@corp/desk", L"thread0x1A", L"hello alice"));
    Msg::CSendInstantMessageRequest answer;
    answer.message.to = L"bob@corp/desk";
    answer.message.sessionId = L"thread0x1A";
    answer.message.body = L"hi bob";
    im.ProcessSendInstantMsgRequest(answer);
    // The file is read after the history has ended successfully, so the entries must be on disk by
    // then.
    ASSERT_TRUE(callHistory.End());

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Months count from 0 in tm_mon, hence the + 1. Neither part is padded: the fifth of January
    // gives 1_5.
    const std::string day = std::to_string(local.tm_mon + 1) + "_" + std::to_string(local.tm_mday);
    // The file is named after the user part of the peer and holds both directions. No names were
    // fed to this manager, so the lines are the bare texts.
    EXPECT_EQ(TestFiles::ReadFileText(home.Path() + "/IM/bob_" + day + ".IM"), "hello alice\nhi bob\n");
}

} // namespace
