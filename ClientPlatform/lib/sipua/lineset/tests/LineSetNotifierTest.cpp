// Subscriptions the far end holds with us: accepting them, the NOTIFYs we
// send (remaining time, termination, bodies) and what the expiry of an
// accepted subscription sends.
#include "LineRequestFixture.h"

#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineTimer.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kNotifierLine = 31;
constexpr char kNotifierSubscribe[] = "SUBSCRIBE sip:agent@example.com SIP/2.0\n"
                                      "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bKsub1\n"
                                      "From: <sip:watcher@example.net>;tag=w1\n"
                                      "To: <sip:agent@example.com>\n"
                                      "Call-ID: sub-1@example.net\n"
                                      "CSeq: 4 SUBSCRIBE\n"
                                      "Contact: <sip:watcher@198.51.100.40:5060>\n"
                                      "Event: dialog\n"
                                      "Expires: 60\n"
                                      "Max-Forwards: 70\n"
                                      "Content-Length: 0\n"
                                      "\n";

class LineSetNotifierTest : public LineRequestTest {
protected:
    // A line that received the SUBSCRIBE and has not answered it.
    SessionCtxt* InboundSubscription()
    {
        SessionCtxt* line = AddLine(kNotifierLine, LINESTATE_INBOUNDSUBSCRIBE);
        line->SetDialogRequest(Received(kNotifierSubscribe));
        line->mRemoteCSeq = 4;
        return line;
    }
    SessionCtxt* AcceptedSubscription()
    {
        SessionCtxt* line = InboundSubscription();
        EXPECT_EQ(mLineSet.SubscribeAccept(kNotifierLine, 200, 60), kSuccessCode);
        return line;
    }
};

TEST_F(LineSetNotifierTest, AcceptAnswersAndKeepsTheSubscriptionForItsTime)
{
    struct SRow {
        int32_t code;
        const char* statusLine;
    } rows[] = {{202, "SIP/2.0 202 Accepted"}, {200, "SIP/2.0 200 OK"}, {204, "SIP/2.0 200 OK"}};
    for (const SRow& row : rows) {
        SessionCtxt* line = InboundSubscription();
        ASSERT_EQ(mLineSet.SubscribeAccept(kNotifierLine, row.code, 60), kSuccessCode);
        const std::string text = LastSent();
        EXPECT_EQ(text.rfind(std::string(row.statusLine) + "\r\n", 0), 0u) << text;
        EXPECT_TRUE(HasLine(text, "Expires: 60")) << text;
        EXPECT_NE(text.find("Contact: <sip:agent@example.com:5070"), std::string::npos) << text;
        // Our To tag answers the dialog.
        EXPECT_NE(text.find("To: <sip:agent@example.com>;tag=" + std::string(line->mLocalTag.GetText())),
                  std::string::npos)
            << text;
        EXPECT_NE(std::string(line->mLocalTag.GetText()).find("_T"), std::string::npos);
        EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBEACCEPTED);
        ASSERT_NE(line->mTimer, nullptr);
        EXPECT_EQ(line->mTimer->interval, 60);
        mLineSet.ResetLine(line);
    }
}

TEST_F(LineSetNotifierTest, AcceptWithoutTimeAnswersAndEndsTheLine)
{
    InboundSubscription();
    ASSERT_EQ(mLineSet.SubscribeAccept(kNotifierLine, 200, 0), kSuccessCode);
    EXPECT_TRUE(HasLine(LastSent(), "Expires: 0")) << LastSent();
    EXPECT_EQ(mLineSet.FindLine(kNotifierLine), nullptr);
}

TEST_F(LineSetNotifierTest, AcceptOfARefreshAnswersItAndRestartsTheTimer)
{
    SessionCtxt* line = AcceptedSubscription();
    line->mLineState = LINESTATE_INBOUNDSUBSCRIBE;
    line->SetPendingRequest(Received(kNotifierSubscribe));
    ASSERT_EQ(mLineSet.SubscribeAccept(kNotifierLine, 200, 120), kSuccessCode);
    EXPECT_EQ(line->mPendingRequest, nullptr);
    EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBEACCEPTED);
    ASSERT_NE(line->mTimer, nullptr);
    EXPECT_EQ(line->mTimer->interval, 120);
    int32_t expires = 0;
    line->mDialogRequest->GetExpires(expires);
    EXPECT_EQ(expires, 120);
}

TEST_F(LineSetNotifierTest, NotifyCarriesTheRemainingTimeOfTheSubscription)
{
    struct SRow {
        const char* state;
        int32_t elapsed;
        const char* subscriptionState;
    } rows[] = {
        {"active", 0, "Subscription-State: active;expires=60"},
        {"active", 30, "Subscription-State: active;expires=30"},
        {"pending", 30, "Subscription-State: pending;expires=30"},
        {"open", 60, "Subscription-State: active;expires=1"},
        {"active", 500, "Subscription-State: active;expires=1"},
    };
    // The remaining time counts whole seconds of the subscription clock: a
    // row whose accept and NOTIFY fall on two sides of a second's tick (a
    // loaded machine) is played again.
    for (const SRow& row : rows) {
        SessionCtxt* line = nullptr;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int32_t before = SubscriptionClockSeconds();
            line = AcceptedSubscription();
            line->mSubscribedAt -= row.elapsed;
            ASSERT_EQ(mLineSet.Notify(kNotifierLine, row.state, nullptr, nullptr, 0), kSuccessCode);
            if (SubscriptionClockSeconds() == before)
                break;
            mLineSet.ResetLine(line);
            line = nullptr;
        }
        ASSERT_NE(line, nullptr) << "no NOTIFY within one second in five attempts";
        const std::string text = LastSent();
        EXPECT_TRUE(HasLine(text, row.subscriptionState)) << row.elapsed << "\n" << text;
        EXPECT_EQ(text.rfind("NOTIFY sip:watcher@198.51.100.40:5060 SIP/2.0\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("From: <sip:agent@example.com>;tag="), std::string::npos) << text;
        EXPECT_TRUE(HasLine(text, "To: <sip:watcher@example.net>;tag=w1")) << text;
        EXPECT_TRUE(HasLine(text, "Event: dialog")) << text;
        EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBEACCEPTED);
        EXPECT_NE(line->mPendingRequest, nullptr);
        mLineSet.ResetLine(line);
    }
}

TEST_F(LineSetNotifierTest, TerminatedNotifyGivesItsReasonAndEndsTheSubscription)
{
    struct SRow {
        const char* reason;
        const char* subscriptionState;
    } rows[] = {
        {nullptr, "Subscription-State: terminated;reason=timeout"},
        {" ", "Subscription-State: terminated;reason=timeout"},
        {"noresource", "Subscription-State: terminated;reason=noresource"},
    };
    for (const SRow& row : rows) {
        SessionCtxt* line = AcceptedSubscription();
        ASSERT_EQ(mLineSet.Notify(kNotifierLine, "terminated", row.reason, nullptr, 0), kSuccessCode);
        EXPECT_TRUE(HasLine(LastSent(), row.subscriptionState)) << LastSent();
        EXPECT_EQ(line->mLineState, LINESTATE_TERMINATED);
        mLineSet.ResetLine(line);
    }
}

TEST_F(LineSetNotifierTest, OneBodyKeepsItsTypeSeveralGoAsOneMultipartBody)
{
    const char dialog[] = "<dialog-info/>";
    const char text[] = "hello";
    const sLMContent bodies[] = {
        {"application/dialog-info+xml", dialog, static_cast<int32_t>(sizeof dialog - 1)},
        {"text/plain", text, static_cast<int32_t>(sizeof text - 1)},
    };
    SessionCtxt* line = AcceptedSubscription();
    const int32_t cseq = line->mLocalCSeq;
    ASSERT_EQ(mLineSet.Notify(kNotifierLine, "active", nullptr, bodies, 1), kSuccessCode);
    std::string sent = LastSent();
    EXPECT_TRUE(HasLine(sent, "Content-Type: application/dialog-info+xml")) << sent;
    EXPECT_NE(sent.find("\r\n\r\n<dialog-info/>"), std::string::npos) << sent;

    ASSERT_EQ(mLineSet.Notify(kNotifierLine, "active", nullptr, bodies, 2), kSuccessCode);
    sent = LastSent();
    EXPECT_TRUE(HasLine(sent, "Content-Type: multipart/mixed;boundary=\"z5x02y7f\"")) << sent;
    EXPECT_NE(sent.find("--z5x02y7f\r\nContent-Type: application/dialog-info+xml\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("--z5x02y7f\r\nContent-Type: text/plain\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("--z5x02y7f--"), std::string::npos) << sent;
    EXPECT_EQ(line->mLocalCSeq, cseq + 2);
}

TEST_F(LineSetNotifierTest, ExpiryOfAnAcceptedSubscriptionReportsItAndNotifiesTheEnd)
{
    SessionCtxt* line = AcceptedSubscription();
    mLineSet.SubscribeExpired(line->mTimer, 20);
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_TRUE(HasLine(LastSent(), "Subscription-State: terminated;reason=timeout")) << LastSent();
    EXPECT_EQ(line->mLineState, LINESTATE_TERMINATED);
    const std::vector<std::string> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::string("SUBSCRIBER_TERMINATED lineSetName=") + kName + "&lineNumber=31");
}

TEST_F(LineSetNotifierTest, RefusalsOutsideTheirStates)
{
    SessionCtxt* line = AddLine(kNotifierLine, LINESTATE_CONNECTED);
    EXPECT_EQ(mLineSet.SubscribeAccept(kNotifierLine, 200, 60), LineSetFailure(kLineStateMismatch));
    EXPECT_EQ(mLineSet.Notify(kNotifierLine, "active", nullptr, nullptr, 0), LineSetFailure(kLineStateMismatch));
    EXPECT_EQ(mLineSet.Notify(kNotifierLine + 1, "active", nullptr, nullptr, 0), LineSetFailure(kInvalidLineNumber));
    mLineSet.ResetLine(line);

    // Without a connection to the subscriber the subscription is refused.
    mServer->refuseConnections = true;
    InboundSubscription();
    EXPECT_EQ(mLineSet.SubscribeAccept(kNotifierLine, 200, 60), LineSetFailure(kNoSignalingConnection));
    EXPECT_EQ(LastSent().rfind("SIP/2.0 403 Forbidden\r\n", 0), 0u) << LastSent();
    EXPECT_EQ(mLineSet.FindLine(kNotifierLine), nullptr);
    mServer->refuseConnections = false;

    // A NOTIFY the transport refuses ends the subscription.
    AcceptedSubscription();
    mServer->sendResult = -1;
    EXPECT_EQ(mLineSet.Notify(kNotifierLine, "active", nullptr, nullptr, 0), LineSetFailure(kCannotSendMessage));
    EXPECT_EQ(mLineSet.FindLine(kNotifierLine), nullptr);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
