// Instant messages: the page-mode MESSAGE, the session-mode MESSAGE that
// opens a session or goes inside it, and accepting a received MESSAGE.
#include "LineRequestFixture.h"

#include "sipua/lineset/LineRequests.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kMessagingLine = 51;
constexpr char kMessagingText[] = "hello";
constexpr char kMessagingHtml[] = "<p>hello</p>";
constexpr char kMessagingXml[] = "<note/>";
const sLMContent kMessagingBodies[] = {
    {"text/plain", kMessagingText, static_cast<int32_t>(sizeof kMessagingText - 1)},
    {"text/html", kMessagingHtml, static_cast<int32_t>(sizeof kMessagingHtml - 1)},
    {"application/xml", kMessagingXml, static_cast<int32_t>(sizeof kMessagingXml - 1)},
};

// A MESSAGE from the far end; with a Contact it opens a session.
std::string ReceivedMessage(const char* contact, const char* toTag, int32_t cseq)
{
    std::string text = "MESSAGE sip:agent@example.com SIP/2.0\n"
                       "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bKim" +
                       std::to_string(cseq) +
                       "\n"
                       "From: <sip:bob@example.net>;tag=b1\n"
                       "To: <sip:agent@example.com>" +
                       (toTag != nullptr ? std::string(";tag=") + toTag : std::string()) +
                       "\n"
                       "Call-ID: im-1@example.net\n"
                       "CSeq: " +
                       std::to_string(cseq) + " MESSAGE\n";
    if (contact != nullptr)
        text += std::string("Contact: <") + contact + ">\n";
    return text + "Max-Forwards: 70\nContent-Type: text/plain\nContent-Length: 2\n\nhi";
}

class LineSetMessagingTest : public LineRequestTest {
protected:
    // A session we opened and the far end accepted: the MESSAGE that opened
    // it is the template of the requests in it.
    SessionCtxt* ConnectedSession()
    {
        SessionCtxt* line = AddLine(kMessagingLine, LINESTATE_RESERVED);
        EXPECT_EQ(mLineSet.SendSessionMessage(kMessagingLine, "sip:bob@example.net", kMessagingBodies, 1),
                  kSuccessCode);
        line->mLineState = LINESTATE_CONNECTED;
        return line;
    }
    // A line that received the MESSAGE and has not answered it.
    SessionCtxt* InboundMessage(const char* contact)
    {
        SessionCtxt* line = AddLine(kMessagingLine, LINESTATE_INBOUNDIM);
        line->SetDialogRequest(Received(ReceivedMessage(contact, nullptr, 3).c_str()));
        if (contact != nullptr)
            line->mRequestUri.Assign(contact);
        return line;
    }
};

TEST_F(LineSetMessagingTest, PageMessageGoesWithoutContactOrAllow)
{
    SessionCtxt* line = AddLine(kMessagingLine, LINESTATE_RESERVED);
    line->mDisplayName.Assign("Agent");
    ASSERT_EQ(mLineSet.SendPageMessage(kMessagingLine, "bob@example.net", kMessagingBodies, 1), kSuccessCode);
    const std::string text = LastSent();
    // The dialled address is completed, with the proxy's port in the
    // request-URI only.
    EXPECT_EQ(text.rfind("MESSAGE sip:bob@example.net:5060 SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("From: \"Agent\" <sip:agent@example.com>;tag="), std::string::npos) << text;
    EXPECT_TRUE(HasLine(text, "To: <sip:bob@example.net>")) << text;
    EXPECT_TRUE(HasLine(text, "Content-Type: text/plain")) << text;
    EXPECT_NE(text.find("\r\n\r\nhello"), std::string::npos) << text;
    EXPECT_EQ(text.find("Contact:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Allow:"), std::string::npos) << text;
    EXPECT_NE(text.find(";branch=z9hG4bK"), std::string::npos) << text;
    EXPECT_NE(std::string(line->mCallID.GetText()).find("_M"), std::string::npos);
    EXPECT_NE(std::string(line->mLocalTag.GetText()).find("_F"), std::string::npos);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDIM);
    ASSERT_NE(line->mDialogRequest, nullptr);
    EXPECT_EQ(line->mDialogRequest->GetCSeqNum(), line->mLocalCSeq);
}

TEST_F(LineSetMessagingTest, RefusedPageMessages)
{
    LogCapture log;
    EXPECT_EQ(mLineSet.SendPageMessage(kMessagingLine, "sip:bob@example.net", kMessagingBodies, 1),
              LineSetFailure(kInvalidLineNumber));
    SessionCtxt* line = AddLine(kMessagingLine, LINESTATE_CONNECTED);
    EXPECT_EQ(mLineSet.SendPageMessage(kMessagingLine, "sip:bob@example.net", kMessagingBodies, 1),
              LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("SendPageMessage: Line <51>. Incorrect state. Current state= LINESTATE_CONNECTED."))
        << log.Text();
    EXPECT_EQ(mLineSet.FindLine(kMessagingLine), line);
    mLineSet.ResetLine(line);

    // Each of these ends the reserved line.
    struct SRow {
        const char* name;
        const char* destination;
        int32_t count;
        bool refuseConnection;
        int32_t sendResult;
        uint32_t reason;
    } rows[] = {
        {"no body", "sip:bob@example.net", 0, false, 0, kInvalidBody},
        {"blank destination", " ", 1, false, 0, kInvalidCallParameters},
        {"no connection", "sip:bob@example.net", 1, true, 0, kCannotSendMessage},
        {"not sent", "sip:bob@example.net", 1, false, -1, kNoSignalingConnection},
    };
    for (const SRow& row : rows) {
        AddLine(kMessagingLine, LINESTATE_RESERVED);
        mServer->refuseConnections = row.refuseConnection;
        mServer->sendResult = row.sendResult;
        EXPECT_EQ(mLineSet.SendPageMessage(kMessagingLine, row.destination, kMessagingBodies, row.count),
                  LineSetFailure(row.reason))
            << row.name;
        EXPECT_EQ(mLineSet.FindLine(kMessagingLine), nullptr) << row.name;
    }
}

TEST_F(LineSetMessagingTest, SessionMessageWithSeveralBodiesIsOneMultipartBody)
{
    SessionCtxt* line = AddLine(kMessagingLine, LINESTATE_RESERVED);
    ASSERT_EQ(mLineSet.SendSessionMessage(kMessagingLine, "sip:bob@example.net", kMessagingBodies, 3), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_EQ(text.rfind("MESSAGE sip:bob@example.net SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Contact: <sip:agent@example.com:5070"), std::string::npos) << text;
    EXPECT_TRUE(HasLine(text, "Content-Type: multipart/mixed;boundary=\"z5x02y7f\"")) << text;
    for (const char* part : {"text/plain", "text/html", "application/xml"})
        EXPECT_NE(text.find(std::string("--z5x02y7f\r\nContent-Type: ") + part + "\r\n"), std::string::npos) << part;
    EXPECT_NE(text.find("--z5x02y7f--"), std::string::npos) << text;
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDIM);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_IM_OUTBOUND);
    EXPECT_NE(line->mDialogRequest, nullptr);
    EXPECT_EQ(line->mPendingRequest, nullptr);
}

TEST_F(LineSetMessagingTest, SessionMessageOnAConnectedLineGoesInsideTheDialog)
{
    SessionCtxt* line = ConnectedSession();
    const std::string callId = line->mCallID.GetText();
    const int32_t cseq = line->mLocalCSeq;
    ASSERT_EQ(mLineSet.SendSessionMessage(kMessagingLine, nullptr, kMessagingBodies + 1, 1), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_TRUE(HasLine(text, "Call-ID: " + callId)) << text;
    EXPECT_TRUE(HasLine(text, "CSeq: " + std::to_string(cseq + 1) + " MESSAGE")) << text;
    EXPECT_TRUE(HasLine(text, "Content-Type: text/html")) << text;
    EXPECT_NE(text.find("Contact: <sip:agent@example.com:5070"), std::string::npos) << text;
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDIM);
    ASSERT_NE(line->mPendingRequest, nullptr);
    EXPECT_EQ(line->mPendingRequest->GetCSeqNum(), cseq + 1);

    // Unsent, the message leaves the session as it was; without a body
    // nothing is sent.
    line->mLineState = LINESTATE_CONNECTED;
    line->SetPendingRequest(nullptr);
    mServer->sendResult = -1;
    EXPECT_EQ(mLineSet.SendSessionMessage(kMessagingLine, nullptr, kMessagingBodies, 1),
              LineSetFailure(kNoSignalingConnection));
    EXPECT_EQ(mLineSet.FindLine(kMessagingLine), line);
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mPendingRequest, nullptr);
    EXPECT_EQ(mLineSet.SendSessionMessage(kMessagingLine, nullptr, nullptr, 0), LineSetFailure(kInvalidBody));
    EXPECT_EQ(mLineSet.FindLine(kMessagingLine), line);
}

TEST_F(LineSetMessagingTest, AcceptingAPageMessageAnswersWithoutContactAndFreesTheLine)
{
    InboundMessage(nullptr);
    ASSERT_EQ(mLineSet.IMAccept(kMessagingLine), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_EQ(text.rfind("SIP/2.0 200 OK\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("To: <sip:agent@example.com>;tag="), std::string::npos) << text;
    EXPECT_NE(text.find("Supported: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Contact:"), std::string::npos) << text;
    EXPECT_EQ(mLineSet.FindLine(kMessagingLine), nullptr);
}

TEST_F(LineSetMessagingTest, AcceptingASessionMessageConnectsTheLine)
{
    SessionCtxt* line = InboundMessage("sip:bob@198.51.100.40:5060");
    ASSERT_EQ(mLineSet.IMAccept(kMessagingLine), kSuccessCode);
    std::string text = LastSent();
    EXPECT_EQ(text.rfind("SIP/2.0 200 OK\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Contact: <sip:agent@example.com:5070"), std::string::npos) << text;
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    // The received MESSAGE became the template of our requests.
    CStr to;
    line->mDialogRequest->GetRequestUriText(to);
    EXPECT_STREQ(to.GetText(), "sip:bob@198.51.100.40:5060");

    // The next MESSAGE of the session waits as the pending request.
    line->mLineState = LINESTATE_INBOUNDIM;
    line->SetPendingRequest(Received(ReceivedMessage(nullptr, "ours", 4).c_str()));
    ASSERT_EQ(mLineSet.IMAccept(kMessagingLine), kSuccessCode);
    text = LastSent();
    EXPECT_EQ(text.rfind("SIP/2.0 200 OK\r\n", 0), 0u) << text;
    EXPECT_TRUE(HasLine(text, "CSeq: 4 MESSAGE")) << text;
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mPendingRequest, nullptr);

    EXPECT_EQ(mLineSet.IMAccept(kMessagingLine), LineSetFailure(kLineStateMismatch));
    EXPECT_EQ(mLineSet.IMAccept(kMessagingLine + 1), LineSetFailure(kInvalidLineNumber));
}

TEST_F(LineSetMessagingTest, SessionMessageThatCannotConnectIsRefused)
{
    InboundMessage("sip:bob@198.51.100.40:5060");
    mServer->refuseConnections = true;
    EXPECT_EQ(mLineSet.IMAccept(kMessagingLine), LineSetFailure(kNoSignalingConnection));
    EXPECT_EQ(LastSent().rfind("SIP/2.0 403 Forbidden\r\n", 0), 0u) << LastSent();
    EXPECT_EQ(mLineSet.FindLine(kMessagingLine), nullptr);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
