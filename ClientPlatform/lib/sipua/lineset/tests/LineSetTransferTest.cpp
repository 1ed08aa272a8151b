// Transfers and REFER control seen from the line set: the Refer-To values
// of the REFERs it sends, the refusals of a transfer target, and the
// NOTIFYs that report a transfer to the party that asked for it.
#include "LineRequestFixture.h"

#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kCallLine = 41;
constexpr int32_t kTargetLine = 42;
constexpr int32_t kControlLine = 43;

constexpr char kCallInvite[] = "INVITE sip:agent@example.com SIP/2.0\n"
                               "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bKinv1\n"
                               "From: <sip:carol@example.net>;tag=far1\n"
                               "To: <sip:agent@example.com>;tag=near1\n"
                               "Call-ID: call-1@example.net\n"
                               "CSeq: 3 INVITE\n"
                               "Contact: <sip:carol@198.51.100.40:5060>\n"
                               "Max-Forwards: 70\n"
                               "Content-Length: 0\n"
                               "\n";

constexpr char kControlRefer[] = "REFER sip:agent@example.com SIP/2.0\n"
                                 "Via: SIP/2.0/UDP 198.51.100.30:5060;branch=z9hG4bKref1\n"
                                 "From: <sip:controller@example.com>;tag=ctl1\n"
                                 "To: <sip:agent@example.com>\n"
                                 "Call-ID: ctl-1@example.com\n"
                                 "CSeq: 7 REFER\n"
                                 "Contact: <sip:controller@198.51.100.30:5060>\n"
                                 "Refer-To: <sip:bob@example.net>\n"
                                 "Max-Forwards: 70\n"
                                 "Content-Length: 0\n"
                                 "\n";

class LineSetTransferTest : public LineRequestTest {
protected:
    // A connected call whose dialog the received INVITE set up.
    SessionCtxt* ConnectedCall(int32_t lineId)
    {
        SessionCtxt* line = AddLine(lineId, LINESTATE_CONNECTED);
        line->mDialogType = DIALOGTYPE_INVITE_INBOUND;
        line->SetDialogRequest(Received(kCallInvite));
        mLineSet.MakeDialogTemplate(*line);
        line->mLocalCSeq = 10;
        return line;
    }
    // The transfer target: a call we made, with a dialog that needs escaping.
    SessionCtxt* TargetCall(CLineSet& lineSet, int32_t state)
    {
        auto* target = new SessionCtxt(&lineSet);
        target->mLineID = kTargetLine;
        target->mLineState = state;
        target->mCallID.Assign("t 1@example.net");
        target->mLocalTag.Assign("loc;1");
        target->mRemoteTag.Assign("rem=2");
        target->mRequestUri.Assign("sip:dave@example.net");
        lineSet.AddLine(target);
        return target;
    }
    // A control REFER waiting to be accepted.
    SessionCtxt* ControlRequest()
    {
        SessionCtxt* line = AddLine(kControlLine, LINESTATE_INBOUNDNEGOTIATION);
        line->mDialogType = DIALOGTYPE_REFER_INBOUND;
        line->SetDialogRequest(Received(kControlRefer));
        line->mRemoteCSeq = 7;
        return line;
    }
    static std::string Header(const std::string& text, const std::string& name)
    {
        const size_t at = text.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return "";
        const size_t start = at + name.size() + 4;
        return text.substr(start, text.find("\r\n", start) - start);
    }
};

TEST_F(LineSetTransferTest, AttendedTransferNamesTheTargetDialogEscapedInReplacesOrJoin)
{
    struct SRow {
        uint8_t useJoin;
        const char* header;
    } rows[] = {{0, "Replaces="}, {1, "join="}};
    for (const SRow& row : rows) {
        SessionCtxt* line = ConnectedCall(kCallLine);
        TargetCall(mLineSet, LINESTATE_CONNECTED);
        ASSERT_EQ(mLineSet.AttendedTransfer(kCallLine, kTargetLine, row.useJoin), kSuccessCode);
        const std::string sent = LastSent();
        EXPECT_EQ(sent.rfind("REFER sip:carol@198.51.100.40:5060 SIP/2.0\r\n", 0), 0u) << sent;
        EXPECT_EQ(Header(sent, "Refer-To"), std::string("<sip:dave@example.net?") + row.header +
                                                "t%201%40example.net%3Bto-tag%3Drem%3D2%3Bfrom-tag%3Dloc%3B1>")
            << sent;
        EXPECT_EQ(Header(sent, "Referred-By"), "<sip:agent@example.com>") << sent;
        EXPECT_NE(sent.find("_Ref"), std::string::npos) << sent;
        EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDTRANSFER);
        EXPECT_EQ(line->mReferState, kReferSent);
        EXPECT_EQ(line->mTransferMode, kTransferModeReplaces);
        mLineSet.ResetLine(line);
        mLineSet.ResetLine(mLineSet.FindLine(kTargetLine));
    }
}

TEST_F(LineSetTransferTest, TargetWaitingForAckIsRefusedByStateHereAndAsNotReadyAcrossLineSets)
{
    SessionCtxt* line = ConnectedCall(kCallLine);
    TargetCall(mLineSet, LINESTATE_WAITINGFORACK);
    EXPECT_EQ(mLineSet.AttendedTransfer(kCallLine, kTargetLine, 0), LineSetFailure(kReasonWrongState));

    CLineSet other(4);
    other.Initialize("192.0.2.10", "sip:other@example.com", kTransportUdp, "TestAgent/1.0", kEventType, mServer, 5072,
                     0, 0);
    SessionCtxt* remote = TargetCall(other, LINESTATE_WAITINGFORACK);
    EXPECT_EQ(mLineSet.AttendedTransfer(line, remote, 0), LineSetFailure(kReasonConnectFailed));
    remote->mLineState = LINESTATE_INBOUNDNEGOTIATION;
    EXPECT_EQ(mLineSet.AttendedTransfer(line, remote, 0), LineSetFailure(kReasonWrongState));
    EXPECT_EQ(mServer->sent.size(), 0u);
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    other.Cleanup();
}

TEST_F(LineSetTransferTest, UnattendedTransferGoesToTheFarEndsTargetWithTheCallsUserToUserData)
{
    SessionCtxt* line = ConnectedCall(kCallLine);
    // The address first called is not where the dialog's requests go.
    line->mRequestUri.Assign("sip:carol@example.net");
    line->mUui.Assign("04a1b2");
    line->mUuiEncoding.Assign("hex");
    ASSERT_EQ(mLineSet.UnattendedTransfer(kCallLine, "sip:erin@example.net"), kSuccessCode);
    const std::string sent = LastSent();
    EXPECT_EQ(sent.rfind("REFER sip:carol@198.51.100.40:5060 SIP/2.0\r\n", 0), 0u) << sent;
    EXPECT_EQ(Header(sent, "Refer-To"), "<sip:erin@example.net?User-to-User=04a1b2%3Bencoding%3Dhex>") << sent;
    EXPECT_EQ(line->mTransferMode, kTransferModeUnattended);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDTRANSFER);
}

TEST_F(LineSetTransferTest, AcceptedControlRequestReportsProgressThenCompletion)
{
    SessionCtxt* line = ControlRequest();
    ASSERT_EQ(mLineSet.AcceptControlRequest(kControlLine, 0, 0), kSuccessCode);
    ASSERT_EQ(mServer->sent.size(), 2u);
    const std::string accepted = com::qelto::sip::built(*mServer->sent[0].message->GetSipMessage());
    EXPECT_EQ(accepted.rfind("SIP/2.0 202 Accepted\r\n", 0), 0u) << accepted;
    std::string notify = LastSent();
    EXPECT_EQ(notify.rfind("NOTIFY sip:controller@198.51.100.30:5060 SIP/2.0\r\n", 0), 0u) << notify;
    EXPECT_TRUE(HasLine(notify, "Event: refer")) << notify;
    EXPECT_EQ(Header(notify, "Subscription-State").rfind("active;expires=", 0), 0u) << notify;
    EXPECT_TRUE(HasLine(notify, "Content-Type: message/sipfrag")) << notify;
    EXPECT_NE(notify.find("\r\n\r\nSIP/2.0 100 Trying\r\n\r\n"), std::string::npos) << notify;
    EXPECT_EQ(line->mReferState, kReferNotifySent);

    // The final report ends the implicit subscription.
    ASSERT_EQ(mLineSet.NotifyController(kControlLine, 200, "OK"), kSuccessCode);
    notify = LastSent();
    EXPECT_EQ(Header(notify, "Subscription-State"), "terminated;reason=noresource") << notify;
    EXPECT_TRUE(HasLine(notify, "Expires: 0")) << notify;
    EXPECT_NE(notify.find("\r\n\r\nSIP/2.0 200 OK\r\n\r\n"), std::string::npos) << notify;
    EXPECT_EQ(line->mLineState, LINESTATE_REFERCOMPLETE);
}

TEST_F(LineSetTransferTest, FinalAcceptOfAControlRequestTerminatesAtOnce)
{
    SessionCtxt* line = ControlRequest();
    ASSERT_EQ(mLineSet.AcceptControlRequest(kControlLine, 1, 200), kSuccessCode);
    const std::string notify = LastSent();
    EXPECT_EQ(Header(notify, "Subscription-State"), "terminated;reason=noresource") << notify;
    EXPECT_TRUE(HasLine(notify, "Expires: 0")) << notify;
    EXPECT_EQ(line->mLineState, LINESTATE_REFERCOMPLETE);
    EXPECT_EQ(line->mObservingLineID, -1);
}

TEST_F(LineSetTransferTest, ReportBeforeAnyResponseIsPending)
{
    SessionCtxt* line = ControlRequest();
    ASSERT_EQ(mLineSet.AcceptControlRequest(kControlLine, 0, 0), kSuccessCode);
    ASSERT_EQ(mLineSet.NotifyController(kControlLine, 50, "Queued"), kSuccessCode);
    const std::string notify = LastSent();
    EXPECT_EQ(Header(notify, "Subscription-State").rfind("pending;expires=", 0), 0u) << notify;
    EXPECT_NE(notify.find("\r\n\r\nSIP/2.0 50 Queued\r\n\r\n"), std::string::npos) << notify;
    EXPECT_EQ(line->mLineState, LINESTATE_INBOUNDTRANSFER);
}

TEST_F(LineSetTransferTest, RefusalsOfTheControlOperations)
{
    ConnectedCall(kCallLine);
    EXPECT_EQ(mLineSet.AcceptControlRequest(kCallLine, 0, 0), LineSetFailure(kReasonNoLine));
    EXPECT_EQ(mLineSet.AcceptQeltoActionOODRefer(kCallLine), LineSetFailure(kReasonNoLine));
    EXPECT_EQ(mLineSet.NotifyController(kCallLine, 100, "Trying"), LineSetFailure(kReasonInvalidLine));
    EXPECT_EQ(mServer->sent.size(), 0u);

    // A line that sent its REFER already does not send another one.
    SessionCtxt* control = ControlRequest();
    SessionCtxt* reserved = AddLine(44, LINESTATE_RESERVED);
    reserved->mObservingLineID = control->mLineID;
    reserved->SetDialogRequest(Received(kControlRefer));
    EXPECT_EQ(mLineSet.ReferFromRefer(44), LineSetFailure(kReasonMessageFailed));
    EXPECT_EQ(mLineSet.FindLine(44), nullptr);
}

TEST_F(LineSetTransferTest, ActionReferIsAcceptedWithoutSubscriptionAndItsLineEnds)
{
    ControlRequest();
    ASSERT_EQ(mLineSet.AcceptQeltoActionOODRefer(kControlLine), kSuccessCode);
    const std::string sent = LastSent();
    EXPECT_EQ(sent.rfind("SIP/2.0 202 Accepted\r\n", 0), 0u) << sent;
    EXPECT_TRUE(HasLine(sent, "Refer-Sub: false")) << sent;
    EXPECT_EQ(mLineSet.FindLine(kControlLine), nullptr);
}

TEST_F(LineSetTransferTest, OutOfDialogReferWithReplacementDataAndConference)
{
    mLineSet.SetDefaultProxy("example.com", "proxy.example.com");
    SessionCtxt* line = AddLine(45, LINESTATE_RESERVED);
    ASSERT_EQ(mLineSet.Refer(45, "sip:bob@example.net", "sip:dave@example.net", "call-3;local-tag=a;remote-tag=b",
                             "sip:boss@example.com;qz-conference-id=77;qz-conference-media=audio",
                             "c 3;to-tag=t;from-tag=f"),
              kSuccessCode);
    const std::string sent = LastSent();
    EXPECT_EQ(sent.rfind("REFER sip:bob@example.net", 0), 0u) << sent;
    EXPECT_EQ(Header(sent, "Refer-To"), "<sip:dave@example.net?Replaces=c%203%3Bto-tag%3Dt%3Bfrom-tag%3Df>") << sent;
    EXPECT_NE(Header(sent, "Referred-By").find("qz-conference-id=77"), std::string::npos) << sent;
    EXPECT_NE(Header(sent, "Referred-By").find("qz-conference-media=audio"), std::string::npos) << sent;
    EXPECT_EQ(Header(sent, "Target-Dialog"), "call-3;local-tag=a;remote-tag=b") << sent;
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDREFER);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_REFER_OUTBOUND);
    EXPECT_NE(line->mDialogRequest, nullptr);

    EXPECT_EQ(mLineSet.Refer(45, "", "sip:dave@example.net", nullptr, nullptr, nullptr),
              LineSetFailure(kReasonInvalidArgument));
    EXPECT_EQ(mLineSet.Refer(45, "sip:bob@example.net", "sip:dave@example.net", nullptr, nullptr, nullptr),
              LineSetFailure(kReasonWrongState));
}

TEST_F(LineSetTransferTest, AcceptedTransferAnswersTheReferThenCalls)
{
    SessionCtxt* line = ConnectedCall(kCallLine);
    EXPECT_EQ(mLineSet.AcceptUnattendedTransfer(kCallLine, 46, "sip:dave@example.net", nullptr, 0, nullptr, -1, nullptr,
                                                nullptr),
              LineSetFailure(kReasonWrongState));
    line->mLineState = LINESTATE_INBOUNDTRANSFER;
    line->mTransferRole = kTransferRoleTransferee;
    SessionCtxt* newLine = AddLine(46, LINESTATE_RESERVED);
    ASSERT_EQ(mLineSet.AcceptUnattendedTransfer(kCallLine, 46, "sip:dave@example.net", nullptr, 0, nullptr, -1, nullptr,
                                                nullptr),
              kSuccessCode);
    ASSERT_EQ(mServer->sent.size(), 2u);
    const std::string accepted = com::qelto::sip::built(*mServer->sent[0].message->GetSipMessage());
    EXPECT_EQ(accepted.rfind("SIP/2.0 202 Accepted\r\n", 0), 0u) << accepted;
    EXPECT_EQ(LastSent().rfind("INVITE sip:dave@example.net", 0), 0u) << LastSent();
    EXPECT_EQ(line->mReferState, kReferAccepted);
    EXPECT_EQ(newLine->mReferringLineID, kCallLine);
    EXPECT_EQ(newLine->mTransferRole, kTransferRoleNewCall);
    EXPECT_EQ(newLine->mTransferMode, kTransferModeUnattended);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
