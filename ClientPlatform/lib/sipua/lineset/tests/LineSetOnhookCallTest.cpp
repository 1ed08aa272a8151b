// The feature call of a phone on hook: what its INVITE carries and when it
// is refused.
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "sipua/msg/CSipMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::StartLine;

class LineSetOnhookCallTest : public ::testing::Test {
protected:
    static constexpr int32_t kLineId = 3;

    void SetUp() override
    {
        m_lineSet.Initialize("192.0.2.10", "sip:agent@example.com", kTransportUdp, "agent/1.0", 3008, m_server, 5070, 0,
                             0);
        m_lineSet.SetDefaultProxy("example.com", "example.com");
        SessionCtxt* line = AddTestLine(m_lineSet, kLineId, LINESTATE_CONNECTED);
        line->mRemoteHost.Assign("198.51.100.7");
        line->mLocalUri.Assign("sip:agent@example.com");
    }
    void TearDown() override { m_lineSet.Cleanup(); }

    CLineSet m_lineSet{8};
    std::shared_ptr<testing::CRecordingSipServer> m_server = std::make_shared<testing::CRecordingSipServer>();
};

TEST_F(LineSetOnhookCallTest, InviteNamesTheLineAppearanceAndTargetWithoutSdp)
{
    // No state check: a line in any state sends it.
    ASSERT_EQ(m_lineSet.SendInviteOnhookFNU(kLineId, "*7#1", 2, "bob@example.org"), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& invite = *m_server->sent[0].message;
    EXPECT_EQ(StartLine(invite), "INVITE sip:*7%231@example.com SIP/2.0");
    EXPECT_EQ(invite.IncludesSDP(), 0);
    const std::vector<std::string> contact = Lines(invite, "Contact");
    ASSERT_EQ(contact.size(), 1u);
    for (const char* part : {"uri-user=bob", "uri-domain=example.org", "qelto-zq-line=2"})
        EXPECT_NE(contact[0].find(part), std::string::npos) << contact[0] << " lacks " << part;
    SessionCtxt* line = m_lineSet.FindLine(kLineId);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_INVITE_OUTBOUND);
    EXPECT_NE(line->mDialogRequest, nullptr);
}

TEST_F(LineSetOnhookCallTest, RefusalsAndFailures)
{
    EXPECT_EQ(m_lineSet.SendInviteOnhookFNU(99, "*7", 1, nullptr), LineSetFailure(kReasonNoLine));
    EXPECT_EQ(m_lineSet.SendInviteOnhookFNU(kLineId, "  ", 1, nullptr), LineSetFailure(kReasonInvalidArgument));
    ASSERT_NE(m_lineSet.FindLine(kLineId), nullptr);

    m_server->sendResult = -1;
    EXPECT_EQ(m_lineSet.SendInviteOnhookFNU(kLineId, "*7", 1, nullptr), LineSetFailure(kReasonSendFailed));
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
}

} // namespace
} // namespace ZHSIP
