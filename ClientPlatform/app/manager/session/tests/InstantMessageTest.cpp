// Instant messages: conversations opened by received messages, one per
// sender address as written; pager-mode sends, each on a line of its own
// that the far end's answer releases; undelivered messages reported.
#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/IMSession.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/SignalEvents.h"

#include <string>

namespace {

using Control::CIMPagerModeSession;

constexpr int32_t kMessageLine = 40;

// Converts to UTF-8 so that wide texts can be compared with narrow literals.
std::string IMText(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

class InstantMessageTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        SessionManagerFixture::SetUp();
        signal.normalizeAddresses = true;
        // Sends get 100, 101 and so on, so an ended line tells by its number whether it belonged
        // to a send or to a received message (40, 41 or 77).
        signal.nextLine = 100;
    }

    // Page messages and the far end's new sessions carry the same four fields, so one template
    // fills either event.
    template <class TEvent>
    TEvent Message(const wchar_t* from, const wchar_t* body, int32_t line = kMessageLine)
    {
        TEvent event;
        event.from = from;
        event.to = L"sip:alice@corp.test;transport=tcp";
        event.body = body;
        event.lineNumber = line;
        return event;
    }
    Msg::CSignalPageMessageEvent Page(const wchar_t* from, const wchar_t* body, int32_t line = kMessageLine)
    {
        return Message<Msg::CSignalPageMessageEvent>(from, body, line);
    }

    // A conversation opened by a message from Bob.
    CIMPagerModeSession& Conversation()
    {
        // TakeAll drops the events of this opening message, so a test counts only what it causes
        // itself. The size check is an EXPECT because ASSERT macros return without a value and
        // cannot be used in a function that returns a reference.
        Deliver(Page(L"sip:bob@corp.test", L"hi"));
        TakeAll();
        auto sessionsNow = sessions.GetIMSessions();
        EXPECT_EQ(1u, sessionsNow.size());
        return dynamic_cast<CIMPagerModeSession&>(*sessionsNow.back());
    }

    // A negative id or a null address leaves that optional field unset, so a request can name the
    // conversation, an address, or both.
    void SendTo(int32_t connectionId, const wchar_t* address, const wchar_t* text)
    {
        auto request = Request<Msg::CSendIMMessageRequest>();
        if (connectionId >= 0)
            request.connectionId.Set(connectionId);
        if (address)
            request.remoteAddress.Set(address);
        request.message = text;
        Deliver(request);
    }

    // True means that a sent message was waiting on this line, even if the status is provisional;
    // false means that nobody claimed the answer.
    bool Answer(int32_t line, int32_t status)
    {
        Msg::CSignalIMResponseEvent response;
        response.lineNumber = line;
        response.responseCode = status;
        return manager->DeliverIMSessionEvent(response);
    }
};

TEST_F(InstantMessageTest, MessagesFromOneSenderShareOneConversationWithAnIdOfItsOwn)
{
    // The tag parameter is on the first address only, yet both messages must land in one
    // conversation: one incoming event, two received messages with the same id.
    Deliver(Page(L"sip:bob@corp.test;tag=1", L"first"));
    Deliver(Page(L"sip:bob@corp.test", L"second", kMessageLine + 1));

    const auto incoming = Posted<Msg::CIncomingSessionEvent>();
    const auto received = Posted<Msg::CIMMessageReceivedEvent>();
    ASSERT_EQ(1u, incoming.size());
    ASSERT_EQ(2u, received.size());
    const int32_t id = incoming[0]->connectionId;
    EXPECT_NE(kMessageLine, id);
    EXPECT_EQ(id, received[0]->connectionId);
    EXPECT_EQ(id, received[1]->connectionId);
    EXPECT_EQ("first", IMText(received[0]->message));
    EXPECT_EQ("second", IMText(received[1]->message));
    EXPECT_EQ(4, incoming[0]->mediaType);
    EXPECT_EQ("bob@corp.test", IMText(incoming[0]->remoteAddress));
    EXPECT_EQ(kManagerId, incoming[0]->targetId);
    EXPECT_FALSE(incoming[0]->remoteUserContactId.IsSet());

    // A call started afterwards takes the next id of the shared counter.
    Control::CCallSession* call = AddCall(CSessionState::Active, 11);
    EXPECT_EQ(id + 1, call->GetSessionId());
    // The page message leaves the conversation on its first line.
    EXPECT_EQ(kMessageLine, sessions.FindIMSession(id)->GetUALineId());
    EXPECT_TRUE(signal.endedLines.empty());
}

TEST_F(InstantMessageTest, ASenderWrittenInOtherLetterCasesOpensASecondConversation)
{
    Deliver(Page(L"sip:bob@corp.test", L"one"));
    // Only letter case differs from the first sender, in both user and domain, so a match that
    // ignored case would give one session here.
    Deliver(Page(L"sip:Bob@Corp.test", L"two"));

    const auto incoming = Posted<Msg::CIncomingSessionEvent>();
    ASSERT_EQ(2u, incoming.size());
    EXPECT_NE(incoming[0]->connectionId, incoming[1]->connectionId);
    EXPECT_EQ(2u, sessions.GetIMSessions().size());
}

TEST_F(InstantMessageTest, TheFarEndsNewSessionMovesItsConversationToTheNewLine)
{
    CIMPagerModeSession& conversation = Conversation();

    Deliver(Message<Msg::CSignalIncomingIMSessionEvent>(L"sip:bob@corp.test", L"again", 77));

    EXPECT_EQ(77, conversation.GetUALineId());
    EXPECT_TRUE(signal.endedLines.empty());
    EXPECT_TRUE(Posted<Msg::CIncomingSessionEvent>().empty());
    ASSERT_EQ(1u, Posted<Msg::CIMMessageReceivedEvent>().size());
}

TEST_F(InstantMessageTest, MessagesArrivingWhileStoppedAreDropped)
{
    manager->Stop(false);
    // Discards whatever the stop itself posted, so that the final empty check speaks only of the
    // two messages.
    TakeAll();
    Deliver(Page(L"sip:bob@corp.test", L"hi"));
    Deliver(Message<Msg::CSignalIncomingIMSessionEvent>(L"sip:bob@corp.test", L"hi"));

    EXPECT_TRUE(sessions.GetIMSessions().empty());
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(InstantMessageTest, AMessageCarryingTheAgentPasswordIsNotLogged)
{
    LogCapture log;
    // The plain message is the control: it shows that the capture sees message entries, which
    // gives the missing texts of the second one their meaning.
    Deliver(Page(L"sip:bob@corp.test", L"plain"));
    auto secret = Page(L"sip:bob@corp.test", L"hidden");
    // The password sits in the recipient address, but the body must stay out of the log too.
    // Delivery is not affected: both messages are received.
    secret.to = L"sip:alice@corp.test;qelto-zq-agent-password=s3cr3t";
    Deliver(secret);

    EXPECT_TRUE(log.Contains("IM message=  { from= sip:bob@corp.test"));
    EXPECT_TRUE(log.Contains("text= plain, media type= 852. }"));
    EXPECT_FALSE(log.Contains("s3cr3t"));
    EXPECT_FALSE(log.Contains("hidden"));
    EXPECT_EQ(2u, Posted<Msg::CIMMessageReceivedEvent>().size());
}

TEST_F(InstantMessageTest, EachSentMessageTakesALineThatItsFinalAnswerReleases)
{
    CIMPagerModeSession& conversation = Conversation();

    SendTo(conversation.GetSessionId(), nullptr, L"<b>one</b>");
    SendTo(conversation.GetSessionId(), nullptr, L"two");

    ASSERT_EQ(2u, signal.sentMessages.size());
    const auto& first = signal.sentMessages[0];
    EXPECT_EQ("<b>one</b>", IMText(first.body));
    EXPECT_EQ("bob@corp.test", IMText(first.remoteUser));
    EXPECT_EQ(100, first.line);
    EXPECT_TRUE(first.pageMode);
    EXPECT_TRUE(first.html);
    EXPECT_EQ(101, signal.sentMessages[1].line);
    EXPECT_EQ(101, conversation.GetUALineId());

    EXPECT_FALSE(Answer(kMessageLine, 200));
    EXPECT_TRUE(Answer(100, 180));
    EXPECT_TRUE(signal.endedLines.empty());
    EXPECT_TRUE(Answer(100, 200));
    EXPECT_EQ(std::vector<int32_t>{100}, signal.endedLines);
    EXPECT_FALSE(conversation.HasQueuedMessage(100));
    EXPECT_FALSE(Answer(100, 200));
    EXPECT_TRUE(Posted<Msg::CIMMessageFailedEvent>().empty());

    // A failure status releases the line as a success does, and also posts a failure event with
    // the status mapped to a result code.
    EXPECT_TRUE(Answer(101, 404));
    EXPECT_EQ((std::vector<int32_t>{100, 101}), signal.endedLines);
    const auto failed = Posted<Msg::CIMMessageFailedEvent>();
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ(conversation.GetSessionId(), failed[0]->connectionId);
    EXPECT_EQ(Config::SipStatusToResultCode(404), failed[0]->errorCode);
    // The released line is not ended a second time when the conversation ends.
    EXPECT_EQ(0, manager->EndSession(conversation.GetSessionId()));
    EXPECT_EQ((std::vector<int32_t>{100, 101}), signal.endedLines);
}

TEST_F(InstantMessageTest, AFailedSendKeepsThePreviousLineAndIsReported)
{
    const struct {
        const char* name;
        const char* failing;
        size_t sent;
        std::vector<int32_t> ended;
    } cases[] = {
        {"line reservation", "StartSession", 0, {}},
        {"send", "SendMsg", 1, {100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CIMPagerModeSession& conversation = Conversation();
        if (std::string(c.failing) == "StartSession")
            signal.nextLine = -1;
        signal.answers[c.failing] = std::string(c.failing) == "StartSession" ? -1 : 1;

        SendTo(conversation.GetSessionId(), nullptr, L"lost");

        EXPECT_EQ(kMessageLine, conversation.GetUALineId());
        EXPECT_FALSE(conversation.HasPendingMessages());
        EXPECT_EQ(c.sent, signal.sentMessages.size());
        EXPECT_EQ(c.ended, signal.endedLines);
        const auto failed = Posted<Msg::CIMMessageFailedEvent>();
        ASSERT_EQ(1u, failed.size());
        EXPECT_EQ(conversation.GetSessionId(), failed[0]->connectionId);

        manager->EndSession(conversation.GetSessionId());
        signal.answers.clear();
        signal.nextLine = 100;
        signal.sentMessages.clear();
        signal.endedLines.clear();
        TakeAll();
    }
}

TEST_F(InstantMessageTest, AMessageToAnAddressGoesOnAnUnlistedSessionUntilItsAnswer)
{
    CIMPagerModeSession& conversation = Conversation();

    // The address wins over the conversation's id.
    SendTo(conversation.GetSessionId(), L"carol@corp.test", L"hello");

    ASSERT_EQ(1u, signal.sentMessages.size());
    EXPECT_EQ("carol@corp.test", IMText(signal.sentMessages[0].remoteUser));
    EXPECT_EQ(kMessageLine, conversation.GetUALineId());
    EXPECT_EQ(1u, sessions.GetIMSessions().size());
    EXPECT_TRUE(Posted<Msg::CIncomingSessionEvent>().empty());

    EXPECT_TRUE(Answer(100, 480));
    EXPECT_EQ(std::vector<int32_t>{100}, signal.endedLines);
    ASSERT_EQ(1u, Posted<Msg::CIMMessageFailedEvent>().size());
    EXPECT_FALSE(Answer(100, 480));
    EXPECT_EQ(0u, manager->GetIMSendsAwaitingAnswer());

    // A send that fails releases its line at once.
    signal.answers["SendMsg"] = 1;
    SendTo(-1, L"carol@corp.test", L"again");
    EXPECT_EQ((std::vector<int32_t>{100, 101}), signal.endedLines);
    // Two failures, because the one from the 480 answer is still among the collected events.
    EXPECT_EQ(2u, Posted<Msg::CIMMessageFailedEvent>().size());
    EXPECT_FALSE(Answer(101, 200));
}

TEST_F(InstantMessageTest, AMessageToAnAddressThatFailsIsNotKept)
{
    const struct {
        const char* name;
        const char* failing;
    } cases[] = {
        {"line reservation", "StartSession"},
        {"send", "SendMsg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.failing) == "StartSession")
            signal.nextLine = -1;
        signal.answers[c.failing] = std::string(c.failing) == "StartSession" ? -1 : 1;

        SendTo(-1, L"carol@corp.test", L"lost");

        EXPECT_EQ(1u, Posted<Msg::CIMMessageFailedEvent>().size());
        EXPECT_EQ(0u, manager->GetIMSendsAwaitingAnswer());
        signal.answers.clear();
        signal.nextLine = 100;
        TakeAll();
    }
    // A working send counts as one, which shows that the zeros above were not a counter standing
    // still and that no failed send was kept.
    SendTo(-1, L"carol@corp.test", L"delivered");
    EXPECT_EQ(1u, manager->GetIMSendsAwaitingAnswer());
}

TEST_F(InstantMessageTest, EndingAConversationReleasesTheLinesOfUnansweredMessages)
{
    CIMPagerModeSession& conversation = Conversation();
    const int32_t id = conversation.GetSessionId();
    SendTo(id, nullptr, L"one");
    SendTo(id, nullptr, L"two");

    EXPECT_EQ(0, manager->EndSession(id));

    EXPECT_EQ((std::vector<int32_t>{100, 101}), signal.endedLines);
    EXPECT_TRUE(sessions.GetIMSessions().empty());
    EXPECT_FALSE(Answer(100, 200));
}

TEST_F(InstantMessageTest, StoppingTheManagerEndsEveryConversation)
{
    CIMPagerModeSession& conversation = Conversation();
    SendTo(conversation.GetSessionId(), nullptr, L"one");
    Deliver(Page(L"sip:carol@corp.test", L"hello"));
    ASSERT_EQ(2u, sessions.GetIMSessions().size());

    manager->Stop(true);

    EXPECT_TRUE(sessions.GetIMSessions().empty());
    // Bob's unanswered message's line, then the line Carol's message came on.
    EXPECT_EQ((std::vector<int32_t>{100, kMessageLine}), signal.endedLines);
}

} // namespace
