// Our subscriptions: the SUBSCRIBE of each package (resource lists, the
// conference user limit), the user's refresh, the refusals, and what the
// expiry of the subscription timer does to each kind of subscription line.
#include "LineRequestFixture.h"

#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/msg/ContentTypeTexts.h"
#include "sipua/support/LinkedList.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kSubscriptionLine = 21;

class LineSetSubscriptionTest : public LineRequestTest {
protected:
    sLMSubscribeRequest Request(const char* target, const char* package, int32_t maxUsers = 0)
    {
        sLMSubscribeRequest request;
        request.lineId = kSubscriptionLine;
        request.target = target;
        request.package = package;
        request.expires = 3600;
        request.maxUsers = maxUsers;
        return request;
    }
    // A sent subscription that the far end accepted.
    SessionCtxt* ConnectedSubscription(const char* package, int32_t expires)
    {
        SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_RESERVED);
        sLMSubscribeRequest request = Request("sip:bob@example.net", package);
        request.expires = expires;
        request.accept = &mAccept;
        EXPECT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
        line->mLineState = LINESTATE_SUBSCRIBECONNECTED;
        return line;
    }

    sAcceptEntry mAcceptEntry{kAcceptEntryContentType, 5};
    CLinkedList mAccept;
    void SetUp() override
    {
        LineRequestTest::SetUp();
        mAccept.Insert(&mAcceptEntry, 0);
    }
};

TEST_F(LineSetSubscriptionTest, FromToAndRequestUriFollowThePackage)
{
    struct SRow {
        const char* package;
        const char* target;
        const char* requestLine;
        const char* from;
        const char* to;
    } rows[] = {
        // Watcher information of our own presence: the target's user at our host on both sides.
        {"presence.winfo", "sip:carol@example.net", "SUBSCRIBE sip:carol@example.net SIP/2.0",
         "From: <sip:carol@example.com>;tag=", "To: <sip:carol@example.com>"},
        {"presence", "sip:bob@example.net", "SUBSCRIBE sip:bob@example.net SIP/2.0",
         "From: <sip:agent@example.com>;tag=", "To: <sip:bob@example.com>"},
        // A resource list is asked for at the To URI, which carries the list
        // (its content id escaped, as a URI parameter holds no '@').
        {"presence", "sip:buddies@example.net;list=cid:rl7@example.com",
         "SUBSCRIBE sip:buddies@example.com;list=cid:rl7%40example.com SIP/2.0",
         "From: <sip:agent@example.com>;tag=", "To: <sip:buddies@example.com;list=cid:rl7%40example.com>"},
        {"dialog", "sips:bob@example.net", "SUBSCRIBE sips:bob@example.net SIP/2.0",
         "From: <sip:agent@example.com>;tag=", "To: <sips:bob@example.net>"},
    };
    for (const SRow& row : rows) {
        SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_RESERVED);
        const sLMSubscribeRequest request = Request(row.target, row.package);
        ASSERT_EQ(mLineSet.Subscribe(&request), kSuccessCode) << row.target;
        const std::string text = LastSent();
        EXPECT_EQ(text.rfind(std::string(row.requestLine) + "\r\n", 0), 0u) << text;
        EXPECT_NE(text.find(row.from), std::string::npos) << text;
        EXPECT_TRUE(HasLine(text, row.to)) << text;
        EXPECT_TRUE(HasLine(text, std::string("Event: ") + row.package)) << text;
        EXPECT_TRUE(HasLine(text, "Expires: 3600")) << text;
        EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBEPENDING);
        EXPECT_EQ(line->mDialogType, DIALOGTYPE_SUBSCRIBE_OUTBOUND);
        EXPECT_NE(std::string(line->mCallID.GetText()).find("_S"), std::string::npos);
        mLineSet.ResetLine(line);
    }
}

TEST_F(LineSetSubscriptionTest, ResourceListBodyIsNamedByTheListsContentId)
{
    SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_RESERVED);
    const char list[] = "<resource-lists/>";
    const sLMContent body{"application/resource-lists+xml", list, static_cast<int32_t>(sizeof list - 1)};
    sLMSubscribeRequest request = Request("sip:buddies@example.net;list=cid:rl7@example.com", "presence");
    request.body = &body;
    request.accept = &mAccept;
    ASSERT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_TRUE(HasLine(text, "Content-Type: application/resource-lists+xml")) << text;
    EXPECT_TRUE(HasLine(text, "Content-ID: <rl7@example.com>")) << text;
    EXPECT_TRUE(HasLine(text, std::string("Accept: ") + ContentTypeText(5))) << text;
    EXPECT_NE(text.find("\r\n\r\n<resource-lists/>"), std::string::npos) << text;

    // A refresh in the dialog names its body by the same content id, which
    // it reads back from the list the To URI carries.
    line->mLineState = LINESTATE_SUBSCRIBECONNECTED;
    ASSERT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
    const std::string refresh = LastSent();
    EXPECT_EQ(refresh.rfind("SUBSCRIBE sip:buddies@example.com;list=cid:rl7%40example.com SIP/2.0\r\n", 0), 0u)
        << refresh;
    EXPECT_TRUE(HasLine(refresh, "Content-ID: <rl7@example.com>")) << refresh;
}

TEST_F(LineSetSubscriptionTest, ConferenceUserLimitOnlyFromOne)
{
    struct SRow {
        const char* package;
        int32_t maxUsers;
        const char* event;
    } rows[] = {
        {"conference", 0, "Event: conference"},
        {"conference", 1, "Event: conference;qelto-max-users=1"},
        {"conference", 20, "Event: conference;qelto-max-users=20"},
        {"dialog", 20, "Event: dialog"},
    };
    for (const SRow& row : rows) {
        SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_RESERVED);
        const sLMSubscribeRequest request = Request("sip:conf@example.net", row.package, row.maxUsers);
        ASSERT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
        EXPECT_TRUE(HasLine(LastSent(), row.event)) << LastSent();
        mLineSet.ResetLine(line);
    }
}

TEST_F(LineSetSubscriptionTest, UsersRefreshContinuesTheDialogWithTheSameAccept)
{
    SessionCtxt* line = ConnectedSubscription("conference", 3600);
    const std::string callId = line->mCallID.GetText();
    const int32_t cseq = line->mLocalCSeq;

    sLMSubscribeRequest request = Request("sip:bob@example.net", "conference", 8);
    request.expires = 0;
    ASSERT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_NE(text.find("Call-ID: " + callId), std::string::npos) << text;
    EXPECT_TRUE(HasLine(text, "CSeq: " + std::to_string(cseq + 1) + " SUBSCRIBE")) << text;
    EXPECT_TRUE(HasLine(text, "Event: conference;qelto-max-users=8")) << text;
    EXPECT_TRUE(HasLine(text, std::string("Accept: ") + ContentTypeText(5))) << text;
    EXPECT_TRUE(HasLine(text, "Expires: 0")) << text;
    EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBEPENDING);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_SUBSCRIBE_OUTBOUND | kDialogRefreshedByUser);
    ASSERT_NE(line->mPendingRequest, nullptr);
}

TEST_F(LineSetSubscriptionTest, RefusedSubscriptions)
{
    LogCapture log;
    sLMSubscribeRequest request = Request("  ", "presence");
    EXPECT_EQ(mLineSet.Subscribe(&request), LineSetFailure(kInvalidCallParameters));
    request = Request("sip:bob@example.net", "presence");
    EXPECT_EQ(mLineSet.Subscribe(&request), LineSetFailure(kInvalidLineNumber));

    SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_SUBSCRIBEPENDING);
    EXPECT_EQ(mLineSet.Subscribe(&request), LineSetFailure(kLineStateMismatch));
    line->mLineState = LINESTATE_CONNECTED;
    EXPECT_EQ(mLineSet.Subscribe(&request), LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("Subscribe: Line <21>. Incorrect state. Current state= LINESTATE_CONNECTED."));

    mServer->refuseConnections = true;
    line->mLineState = LINESTATE_RESERVED;
    EXPECT_EQ(mLineSet.Subscribe(&request), LineSetFailure(kCannotSendMessage));
    EXPECT_EQ(mLineSet.FindLine(kSubscriptionLine), nullptr);

    mServer->refuseConnections = false;
    AddLine(kSubscriptionLine, LINESTATE_RESERVED);
    mLineSet.UpdateLinkState(1);
    EXPECT_EQ(mLineSet.Subscribe(&request), LineSetFailure(kServerLinkError));
    EXPECT_EQ(mLineSet.FindLine(kSubscriptionLine), nullptr);
    EXPECT_TRUE(mServer->sent.empty());
}

TEST_F(LineSetSubscriptionTest, CancelOnlyStopsTheTimer)
{
    SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_SUBSCRIBECONNECTED);
    ASSERT_EQ(mLineSet.ArmSubscribeTimer(line, kSubscriptionLine, 60), kSuccessCode);
    sLMSubscribeRequest request = Request("sip:bob@example.net", "presence");
    request.flags = kSubscribeCancelTimerOnly;
    EXPECT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBECONNECTED);
    EXPECT_TRUE(mServer->sent.empty());
}

TEST_F(LineSetSubscriptionTest, ExpiryRenewsOurSubscriptionForItsTime)
{
    SessionCtxt* line = ConnectedSubscription("presence", 600);
    ASSERT_EQ(mLineSet.ArmSubscribeTimer(line, kSubscriptionLine, 600), kSuccessCode);
    mLineSet.SubscribeExpired(line->mTimer, 20);
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_EQ(mServer->sent.size(), 2u);
    EXPECT_TRUE(HasLine(LastSent(), "Expires: 600")) << LastSent();
    EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBEPENDING);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_SUBSCRIBE_OUTBOUND | kDialogRefreshedOnExpiry);
}

TEST_F(LineSetSubscriptionTest, ExpiryWithoutATimeEndsOurSubscriptionAndReportsIt)
{
    SessionCtxt* line = ConnectedSubscription("presence", 0);
    ASSERT_EQ(mLineSet.ArmSubscribeTimer(line, kSubscriptionLine, 60), kSuccessCode);
    mLineSet.SubscribeExpired(line->mTimer, 20);
    EXPECT_EQ(mLineSet.FindLine(kSubscriptionLine), nullptr);
    EXPECT_EQ(mServer->sent.size(), 1u);
    const std::vector<std::string> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::string("REMOTE_NOTIFICATION lineSetName=") + kName +
                             "&lineNumber=21&from[21]sip:agent@example.com&to[19]sip:bob@example.com"
                             "&package[8]presence&state=terminated");
}

TEST_F(LineSetSubscriptionTest, ExpiryOfAListSubscriptionWhileTheLinkIsDownReportsTheList)
{
    SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_RESERVED);
    const sLMSubscribeRequest request = Request("sip:buddies@example.net;list=cid:rl7@example.com", "presence");
    ASSERT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
    line->mLineState = LINESTATE_SUBSCRIBECONNECTED;
    ASSERT_EQ(mLineSet.ArmSubscribeTimer(line, kSubscriptionLine, 60), kSuccessCode);
    SLineTimer* timer = line->mTimer;
    mLineSet.mLinkDown = 1;
    mLineSet.SubscribeExpired(timer, 20);
    EXPECT_EQ(mLineSet.FindLine(kSubscriptionLine), nullptr);
    const std::vector<std::string> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("&list[19]cid:rl7@example.com&to["), std::string::npos) << events[0];
    // The application's event class reads every value back whole.
    const std::string prefix = std::string(CRemoteNotificationEvent::kEventName) + " ";
    ASSERT_EQ(events[0].rfind(prefix, 0), 0u);
    CRemoteNotificationEvent event;
    ASSERT_EQ(event.Parse(events[0].c_str() + prefix.size()), 1);
    EXPECT_STREQ(event.list.GetText(), "cid:rl7@example.com");
    EXPECT_STREQ(event.from.GetText(), "sip:agent@example.com");
    EXPECT_STREQ(event.to.GetText(), "sip:buddies@example.com");
    EXPECT_STREQ(event.package.GetText(), "presence");
    EXPECT_STREQ(event.state.GetText(), "terminated");
}

TEST_F(LineSetSubscriptionTest, ExpiryWhileOurSubscribeIsUnansweredEndsTheLine)
{
    SessionCtxt* line = AddLine(kSubscriptionLine, LINESTATE_RESERVED);
    const sLMSubscribeRequest request = Request("sip:bob@example.net", "presence");
    ASSERT_EQ(mLineSet.Subscribe(&request), kSuccessCode);
    ASSERT_EQ(mLineSet.ArmSubscribeTimer(line, kSubscriptionLine, 60), kSuccessCode);
    LogCapture log;
    mLineSet.SubscribeExpired(line->mTimer, 20);
    EXPECT_EQ(mLineSet.FindLine(kSubscriptionLine), nullptr);
    EXPECT_TRUE(log.Contains("Line State Subscribe Pending. Reset Line"));
    EXPECT_TRUE(TakeEvents().empty());
}

} // namespace
} // namespace testing
} // namespace ZHSIP
