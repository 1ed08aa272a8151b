// The responses to the BYE, CANCEL, INFO, MESSAGE, NOTIFY, OPTIONS and REFER
// a line sent: which end the line, which keep it and in what state, and the
// named event each raises.
#include "LineRequestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kLine = 9;
constexpr int32_t kRequestCSeq = 4;
// The state a table row expects of a line that was reset.
constexpr int32_t kEnded = -1;
constexpr char kIdentity[] = "lineSetName=sip:agent@example.com&lineNumber=9";
constexpr char kFarContact[] = "Contact: <sip:bob@198.51.100.30:5060>\n";

class LineSetDialogResponseTest : public LineRequestTest {
protected:
    // A line in the state whose last request, the line's dialog request, is
    // the method with CSeq 4 (and a Contact when given).
    SessionCtxt* Sent(const std::string& method, int32_t state, const std::string& contact = "")
    {
        SessionCtxt* line = AddLine(kLine, state);
        line->mLocalCSeq = kRequestCSeq;
        line->mCallID.Assign("dlg-1");
        line->mLocalTag.Assign("f1");
        const std::string text = method + " sip:bob@example.com SIP/2.0\n" +
                                 "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-r1\n"
                                 "From: <sip:agent@example.com>;tag=f1\n"
                                 "To: <sip:bob@example.com>\n"
                                 "Call-ID: dlg-1\n"
                                 "CSeq: " +
                                 std::to_string(kRequestCSeq) + " " + method + "\n" + contact + "Content-Length: 0\n\n";
        line->SetDialogRequest(Received(text.c_str()));
        return line;
    }

    // Hands the response (CSeq number and method, the extra header lines
    // and body) to the line set's handler of that method.
    void Respond(const std::string& method, const std::string& status, int32_t cseq = kRequestCSeq,
                 const std::string& extra = "", const std::string& body = "")
    {
        const std::string text = "SIP/2.0 " + status + "\n" +
                                 "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-r1\n"
                                 "From: <sip:agent@example.com>;tag=f1\n"
                                 "To: <sip:bob@example.com>;tag=b1\n"
                                 "Call-ID: dlg-1\n"
                                 "CSeq: " +
                                 std::to_string(cseq) + " " + method + "\n" + extra +
                                 "Content-Length: " + std::to_string(body.size()) + "\n\n" + body;
        auto response = Parsed(text.c_str());
        ASSERT_NE(response, nullptr);
        using Handler = void (CLineSet::*)(CSipMessage*, int32_t, int32_t, const char*);
        static const std::map<std::string, Handler> handlers = {
            {"BYE", &CLineSet::ByeResponse},       {"CANCEL", &CLineSet::CancelResponse},
            {"INFO", &CLineSet::InfoResponse},     {"MESSAGE", &CLineSet::MessageResponse},
            {"NOTIFY", &CLineSet::NotifyResponse}, {"OPTIONS", &CLineSet::OptionsResponse},
            {"REFER", &CLineSet::ReferResponse},
        };
        const std::string reason = status.substr(status.find(' ') + 1);
        (mLineSet.*handlers.at(method))(response.get(), kLine, std::stoi(status), reason.c_str());
    }

    // The line's state, kEnded when it is gone.
    int32_t StateOfLine()
    {
        SessionCtxt* line = mLineSet.FindLine(kLine);
        return line != nullptr ? line->mLineState : kEnded;
    }
};

TEST_F(LineSetDialogResponseTest, ResponsesEndOrKeepTheLine)
{
    struct SCase {
        const char* method;
        int32_t state;
        const char* requestContact; // a session-mode MESSAGE has one
        const char* status;
        int32_t cseq;
        std::string event; // "NAME payload", empty for none
        int32_t after;
    };
    const std::string id = kIdentity;
    const SCase cases[] = {
        {"BYE", LINESTATE_BYEPENDING, "", "200 OK", kRequestCSeq, "LOCAL_DISCONNECT " + id, kEnded},
        {"BYE", LINESTATE_BYEPENDING, "", "200 OK", 3, "", LINESTATE_BYEPENDING},
        {"CANCEL", LINESTATE_CANCELPENDING, "", "200 OK", kRequestCSeq, "", LINESTATE_CANCELPENDING},
        {"INFO", LINESTATE_OUTBOUNDINFO, "", "100 Trying", kRequestCSeq, "", LINESTATE_OUTBOUNDINFO},
        {"INFO", LINESTATE_OUTBOUNDINFO, "", "500 Server Error", kRequestCSeq, "INFO_RESPONSE " + id,
         LINESTATE_CONNECTED},
        {"INFO", LINESTATE_CONNECTED, "", "200 OK", kRequestCSeq, "", LINESTATE_CONNECTED},
        {"MESSAGE", LINESTATE_OUTBOUNDIM, "", "200 OK", kRequestCSeq,
         "IM_RESPONSE " + id + "&responseCode=200&reason[2]OK", kEnded},
        {"MESSAGE", LINESTATE_OUTBOUNDIM, kFarContact, "200 OK", kRequestCSeq,
         "IM_RESPONSE " + id + "&responseCode=200&reason[2]OK", LINESTATE_CONNECTED},
        {"MESSAGE", LINESTATE_OUTBOUNDIM, kFarContact, "486 Busy Here", kRequestCSeq,
         "IM_RESPONSE " + id + "&responseCode=486&reason[9]Busy Here", kEnded},
        {"MESSAGE", LINESTATE_OUTBOUNDIM, "", "180 Ringing", kRequestCSeq, "", LINESTATE_OUTBOUNDIM},
        {"MESSAGE", LINESTATE_TERMINATED, "", "200 OK", kRequestCSeq, "", kEnded},
        {"MESSAGE", LINESTATE_CONNECTED, "", "200 OK", kRequestCSeq, "", LINESTATE_CONNECTED},
        {"NOTIFY", LINESTATE_SUBSCRIBEACCEPTED, "", "200 OK", kRequestCSeq, "", LINESTATE_SUBSCRIBEACCEPTED},
        {"NOTIFY", LINESTATE_SUBSCRIBEACCEPTED, "", "481 Call Does Not Exist", kRequestCSeq,
         "SUBSCRIBER_TERMINATED " + id, kEnded},
        {"NOTIFY", LINESTATE_REFERCOMPLETE, "", "200 OK", kRequestCSeq, "", kEnded},
        {"NOTIFY", LINESTATE_SUBSCRIBEACCEPTED, "", "481 Call Does Not Exist", 3, "", LINESTATE_SUBSCRIBEACCEPTED},
        {"OPTIONS", LINESTATE_OPTIONS_IN_PROGRESS, "", "100 Trying", kRequestCSeq,
         "OPTIONS_RESPONSE responseCode=100&reason[6]Trying", LINESTATE_OPTIONS_IN_PROGRESS},
        {"OPTIONS", LINESTATE_CONNECTED, "", "200 OK", kRequestCSeq, "", LINESTATE_CONNECTED},
        {"REFER", LINESTATE_OUTBOUNDREFER, "", "202 Accepted", kRequestCSeq,
         "REFER_RESPONSE " + id + "&responseCode=202", LINESTATE_OUTBOUNDREFERACCEPTED},
        {"REFER", LINESTATE_OUTBOUNDREFER, "", "603 Decline", kRequestCSeq,
         "REFER_RESPONSE " + id + "&responseCode=603", kEnded},
        {"REFER", LINESTATE_OUTBOUNDREFER, "", "302 Moved", kRequestCSeq, "REFER_RESPONSE " + id + "&responseCode=302",
         kEnded},
        {"REFER", LINESTATE_OUTBOUNDTRANSFER, "", "202 Accepted", kRequestCSeq,
         "REFER_RESPONSE " + id + "&responseCode=202", LINESTATE_CONNECTED},
        {"REFER", LINESTATE_OUTBOUNDTRANSFER, "", "488 Not Here", kRequestCSeq,
         "REFER_RESPONSE " + id + "&responseCode=488", LINESTATE_CONNECTED},
        {"REFER", LINESTATE_OUTBOUNDREFER, "", "100 Trying", kRequestCSeq, "", LINESTATE_OUTBOUNDREFER},
        {"REFER", LINESTATE_CONNECTED, "", "202 Accepted", kRequestCSeq, "", LINESTATE_CONNECTED},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.status + " in state " + std::to_string(c.state) + " CSeq " +
                     std::to_string(c.cseq));
        Sent(c.method, c.state, c.requestContact);
        Respond(c.method, c.status, c.cseq, kFarContact);
        const auto events = TakeEvents();
        if (c.event.empty()) {
            EXPECT_TRUE(events.empty()) << events.front();
        } else {
            ASSERT_EQ(events.size(), 1u);
            // Payloads with the dialog's addresses go on after the part checked.
            EXPECT_EQ(events[0].substr(0, c.event.size()), c.event);
        }
        EXPECT_EQ(StateOfLine(), c.after);
        mLineSet.DestroyLine(kLine);
    }
}

TEST_F(LineSetDialogResponseTest, ByeDuringATransferKeepsTheLineUntilTheTransfersLastResponse)
{
    for (const std::string method : {"REFER", "NOTIFY"}) {
        SCOPED_TRACE(method);
        Sent("BYE", LINESTATE_BYEPENDING)->mReferState = 3;
        Respond("BYE", "200 OK");
        ASSERT_EQ(TakeEvents().size(), 1u);
        EXPECT_EQ(StateOfLine(), LINESTATE_TERMINATED);

        Respond(method, "200 OK");
        EXPECT_EQ(StateOfLine(), kEnded);
        TakeEvents();
    }
}

TEST_F(LineSetDialogResponseTest, InfoResponseReportsWhichInfoItAnswersAndCountsPeerText)
{
    Sent("INFO", LINESTATE_OUTBOUNDINFO);
    Respond("INFO", "200 OK&x=y", kRequestCSeq, "Content-Type: text/plain\n", "ok");
    const auto events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    const std::string reported = "INFO_RESPONSE " + std::string(kIdentity) +
                                 "&to[19]sip:bob@example.com&from[21]sip:agent@example.com"
                                 "&responseCode=200&reason[6]OK&x=y&CSeqNum=4&contentType[10]text/plain"
                                 "&attachments[";
    EXPECT_EQ(events[0].substr(0, reported.size()), reported);
    // The body is kept as an attachment of its own number.
    EXPECT_TRUE(EndsWith(events[0], ":2")) << events[0];
}

TEST_F(LineSetDialogResponseTest, OptionsResponseCountsThePeersReason)
{
    Sent("OPTIONS", LINESTATE_OPTIONS_IN_PROGRESS);
    Respond("OPTIONS", "486 Busy&x=y");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"OPTIONS_RESPONSE responseCode=486&reason[8]Busy&x=y"}));
}

TEST_F(LineSetDialogResponseTest, SessionMessageAcceptedWithoutATargetIsHungUp)
{
    Sent("MESSAGE", LINESTATE_OUTBOUNDIM, kFarContact);
    Respond("MESSAGE", "200 OK", kRequestCSeq, "");
    const auto events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "REMOTE_DISCONNECT " + std::string(kIdentity) + "&responseCode=200&reason[2]OK");
    EXPECT_EQ(StateOfLine(), LINESTATE_BYEPENDING);
    EXPECT_EQ(LastSent().rfind("BYE ", 0), 0u) << LastSent();
}

TEST_F(LineSetDialogResponseTest, RelayedByeResponseGoesBackAndEndsTheRelayEvenWhenItCannotBeSent)
{
    for (const int32_t sendResult : {0, -1}) {
        SCOPED_TRACE(sendResult);
        mServer->sendResult = sendResult;
        mServer->sent.clear();
        Sent("BYE", LINESTATE_RELAYINVITE);
        Respond("BYE", "200 OK", kRequestCSeq, "Via: SIP/2.0/UDP 198.51.100.9:5060;branch=z9hG4bK-caller\n");
        ASSERT_EQ(mServer->sent.size(), 1u);
        EXPECT_EQ(LastSent().rfind("SIP/2.0 200 OK\r\n", 0), 0u) << LastSent();
        EXPECT_EQ(StateOfLine(), kEnded);
        EXPECT_TRUE(TakeEvents().empty());
    }
}

TEST_F(LineSetDialogResponseTest, RelayedMessageResponseGoesBackToTheSenderAndEndsAPageRelay)
{
    SessionCtxt* relay = Sent("MESSAGE", LINESTATE_RELAYIM);
    relay->mLinkedLineID = 7;
    SessionCtxt* sender = AddLine(7, LINESTATE_INBOUNDIM);
    sender->SetDialogRequest(Received("MESSAGE sip:agent@example.com SIP/2.0\n"
                                      "Via: SIP/2.0/UDP 198.51.100.9:5060;branch=z9hG4bK-sender\n"
                                      "From: <sip:carol@example.com>;tag=c1\n"
                                      "To: <sip:agent@example.com>\n"
                                      "Call-ID: im-1\n"
                                      "CSeq: 2 MESSAGE\n"
                                      "Content-Length: 0\n\n"));
    const std::string callerVia = "Via: SIP/2.0/UDP 198.51.100.9:5060;branch=z9hG4bK-sender\n";

    Respond("MESSAGE", "100 Trying", kRequestCSeq, callerVia);
    EXPECT_TRUE(mServer->sent.empty());
    Respond("MESSAGE", "200 OK", kRequestCSeq, callerVia);
    ASSERT_EQ(mServer->sent.size(), 1u);
    EXPECT_EQ(LastSent().rfind("SIP/2.0 200 OK\r\n", 0), 0u) << LastSent();
    EXPECT_FALSE(HasLine(LastSent(), "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-r1")) << LastSent();
    EXPECT_EQ(StateOfLine(), kEnded);
    EXPECT_TRUE(TakeEvents().empty());
}

} // namespace
} // namespace testing
} // namespace ZHSIP
