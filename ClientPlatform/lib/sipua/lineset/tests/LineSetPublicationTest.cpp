// Publishing event state: the PUBLISH of a new publication and of a
// refresh with its entity tag, and the refusals.
#include "LineRequestFixture.h"

#include "sipua/lineset/LineRequests.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kPublicationLine = 41;
constexpr char kPublicationPidf[] = "<presence/>";
const sLMContent kPublicationBody{"application/pidf+xml", kPublicationPidf,
                                  static_cast<int32_t>(sizeof kPublicationPidf - 1)};

class LineSetPublicationTest : public LineRequestTest {};

TEST_F(LineSetPublicationTest, NewPublicationIsSentToTheDestination)
{
    SessionCtxt* line = AddLine(kPublicationLine, LINESTATE_RESERVED);
    ASSERT_EQ(mLineSet.Publish(kPublicationLine, "sip:agent@example.net", 3600, "presence", &kPublicationBody, 1, 2),
              kSuccessCode);
    const std::string text = LastSent();
    EXPECT_EQ(text.rfind("PUBLISH sip:agent@example.net SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("From: <sip:agent@example.com>;tag="), std::string::npos) << text;
    EXPECT_TRUE(HasLine(text, "To: <sip:agent@example.com>")) << text;
    EXPECT_TRUE(HasLine(text, "Event: presence")) << text;
    EXPECT_TRUE(HasLine(text, "Expires: 3600")) << text;
    EXPECT_TRUE(HasLine(text, "Content-Type: application/pidf+xml")) << text;
    EXPECT_EQ(text.find("SIP-If-Match"), std::string::npos) << text;
    EXPECT_NE(std::string(line->mCallID.GetText()).find("_P"), std::string::npos);
    EXPECT_EQ(line->mLineState, LINESTATE_PUBLISHPENDING);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_PUBLISH);
    EXPECT_EQ(line->mPublicationKind, 2);
    EXPECT_NE(line->mDialogRequest, nullptr);
}

TEST_F(LineSetPublicationTest, RefreshCarriesTheEntityTagAndExpiryZeroRemoves)
{
    SessionCtxt* line = AddLine(kPublicationLine, LINESTATE_PUBLISHACTIVE);
    line->mEntityTag.Assign("et-77");
    line->mRemoteTag.Assign("old");
    ASSERT_EQ(mLineSet.Publish(kPublicationLine, "sip:agent@example.net", -5, "presence", nullptr, 0, 1), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_TRUE(HasLine(text, "SIP-If-Match: et-77")) << text;
    EXPECT_TRUE(HasLine(text, "Expires: 0")) << text;
    EXPECT_TRUE(line->mRemoteTag.IsEmpty());
    EXPECT_EQ(line->mLineState, LINESTATE_PUBLISHPENDING);
}

TEST_F(LineSetPublicationTest, RefusedPublications)
{
    LogCapture log;
    EXPECT_EQ(mLineSet.Publish(kPublicationLine, " ", 60, "presence", nullptr, 0, 1),
              LineSetFailure(kInvalidCallParameters));
    EXPECT_EQ(mLineSet.Publish(kPublicationLine, "sip:a@example.net", 60, "presence", nullptr, 0, 1),
              LineSetFailure(kInvalidLineNumber));
    SessionCtxt* line = AddLine(kPublicationLine, LINESTATE_CONNECTED);
    EXPECT_EQ(mLineSet.Publish(kPublicationLine, "sip:a@example.net", 60, "presence", nullptr, 0, 1),
              LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("CLineSet::Publish: line 41. Incorrect state. Destination= sip:a@example.net. Current "
                             "state= LINESTATE_CONNECTED."))
        << log.Text();

    line->mLineState = LINESTATE_RESERVED;
    mServer->sendResult = -1;
    EXPECT_EQ(mLineSet.Publish(kPublicationLine, "sip:a@example.net", 60, "presence", nullptr, 0, 1),
              LineSetFailure(kCannotSendMessage));
    EXPECT_EQ(mLineSet.FindLine(kPublicationLine), nullptr);

    AddLine(kPublicationLine, LINESTATE_RESERVED);
    mLineSet.UpdateLinkState(1);
    EXPECT_EQ(mLineSet.Publish(kPublicationLine, "sip:a@example.net", 60, "presence", nullptr, 0, 1),
              LineSetFailure(kServerLinkError));
    EXPECT_EQ(mLineSet.FindLine(kPublicationLine), nullptr);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
