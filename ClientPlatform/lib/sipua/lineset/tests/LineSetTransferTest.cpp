// Transfers and REFER control seen from the line set: the Refer-To values
// of the REFERs it sends, the refusals of a transfer target, and the
// NOTIFYs that report a transfer to the party that asked for it.
#include "LineRequestFixture.h"

#include <string>
#include <vector>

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

// carol, the far end of kCallInvite's call, transfers it to dave.
constexpr char kTransferRefer[] = "REFER sip:agent@192.0.2.10:5070 SIP/2.0\n"
                                  "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bKref4\n"
                                  "From: <sip:carol@example.net>;tag=far1\n"
                                  "To: <sip:agent@example.com>;tag=near1\n"
                                  "Call-ID: call-1@example.net\n"
                                  "CSeq: 4 REFER\n"
                                  "Contact: <sip:carol@198.51.100.40:5060>\n"
                                  "Refer-To: <sip:dave@example.net>\n"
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

// The "expires" of an active Subscription-State value, -1 without one.
int32_t ActiveExpires(const std::string& state)
{
    const std::string prefix = "active;expires=";
    return state.rfind(prefix, 0) == 0 ? std::stoi(state.substr(prefix.size())) : -1;
}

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
    EXPECT_EQ(mLineSet.AttendedTransfer(kCallLine, kTargetLine, 0), LineSetFailure(kLineStateMismatch));

    CLineSet other(4);
    other.Initialize("192.0.2.10", "sip:other@example.com", kTransportUdp, "TestAgent/1.0", kEventType, mServer, 5072,
                     0, 0);
    SessionCtxt* remote = TargetCall(other, LINESTATE_WAITINGFORACK);
    EXPECT_EQ(mLineSet.AttendedTransfer(line, remote, 0), LineSetFailure(kCannotSendMessage));
    remote->mLineState = LINESTATE_INBOUNDNEGOTIATION;
    EXPECT_EQ(mLineSet.AttendedTransfer(line, remote, 0), LineSetFailure(kLineStateMismatch));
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

    // Later reports give what is left of the 120 seconds.
    EXPECT_GE(ActiveExpires(Header(notify, "Subscription-State")), 119) << notify;
    line->mSubscribedAt -= 100;
    ASSERT_EQ(mLineSet.NotifyController(kControlLine, 180, "Ringing"), kSuccessCode);
    notify = LastSent();
    EXPECT_GE(ActiveExpires(Header(notify, "Subscription-State")), 19) << notify;
    EXPECT_LE(ActiveExpires(Header(notify, "Subscription-State")), 20) << notify;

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
    EXPECT_EQ(mLineSet.AcceptControlRequest(kCallLine, 0, 0), LineSetFailure(kLineSetInternalError));
    EXPECT_EQ(mLineSet.AcceptQeltoActionOODRefer(kCallLine), LineSetFailure(kLineSetInternalError));
    EXPECT_EQ(mLineSet.NotifyController(kCallLine, 100, "Trying"), LineSetFailure(kInvalidLineNumber));
    EXPECT_EQ(mServer->sent.size(), 0u);

    // A line that sent its REFER already does not send another one.
    SessionCtxt* control = ControlRequest();
    SessionCtxt* reserved = AddLine(44, LINESTATE_RESERVED);
    reserved->mObservingLineID = control->mLineID;
    reserved->SetDialogRequest(Received(kControlRefer));
    EXPECT_EQ(mLineSet.ReferFromRefer(44), LineSetFailure(kCannotCreateRequest));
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
              LineSetFailure(kInvalidCallParameters));
    EXPECT_EQ(mLineSet.Refer(45, "sip:bob@example.net", "sip:dave@example.net", nullptr, nullptr, nullptr),
              LineSetFailure(kLineStateMismatch));
}

TEST_F(LineSetTransferTest, AcceptedTransferAnswersTheReferThenCalls)
{
    SessionCtxt* line = ConnectedCall(kCallLine);
    EXPECT_EQ(mLineSet.AcceptUnattendedTransfer(kCallLine, 46, "sip:dave@example.net", nullptr, 0, nullptr, -1, nullptr,
                                                nullptr),
              LineSetFailure(kLineStateMismatch));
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

// The far end's transfer request accepted: the transferor's call line
// waits for reports, the new call to the target has sent its INVITE.
class LineSetTransfereeTest : public LineSetTransferTest {
protected:
    static constexpr int32_t kNewLine = 46;

    void SetUp() override
    {
        LineSetTransferTest::SetUp();
        mServer->names["198.51.100.50"] = {"198.51.100.50", 0};
        SetUpLines();
    }
    void SetUpLines()
    {
        m_call = ConnectedCall(kCallLine);
        m_call->mRemoteCSeq = 3;
        CSipMessage* refer = Received(kTransferRefer);
        mLineSet.RequestReferInDialog(kCallLine, refer);
        CSipMessage::DeleteSipMessage(refer);
        m_newLine = AddLine(kNewLine, LINESTATE_RESERVED);
    }
    void AcceptTransfer(bool attended)
    {
        const uint32_t accepted = attended
                                      ? mLineSet.AcceptAttendedTransfer(kCallLine, kNewLine, "sip:dave@example.net",
                                                                        "c-9%3Bto-tag%3Da%3Bfrom-tag%3Db", nullptr, 0,
                                                                        nullptr, 0, 0, -1, nullptr, nullptr, 0)
                                      : mLineSet.AcceptUnattendedTransfer(kCallLine, kNewLine, "sip:dave@example.net",
                                                                          nullptr, 0, nullptr, -1, nullptr, nullptr);
        ASSERT_EQ(accepted, kSuccessCode);
        mServer->sent.clear();
        TakeEvents();
    }
    // The target's response to the new call's INVITE.
    void Respond(const std::string& status)
    {
        const std::string text = "SIP/2.0 " + status +
                                 "\n"
                                 "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bKnew\n"
                                 "From: <sip:agent@example.com>;tag=" +
                                 std::string(m_newLine->mLocalTag.GetText()) +
                                 "\n"
                                 "To: <sip:dave@example.net>;tag=dave1\n"
                                 "Call-ID: " +
                                 m_newLine->mCallID.GetText() +
                                 "\n"
                                 "CSeq: " +
                                 std::to_string(m_newLine->mLocalCSeq) +
                                 " INVITE\n"
                                 "Contact: <sip:dave@198.51.100.50:5060>\n"
                                 "Content-Length: 0\n\n";
        CSipMessage* response = Received(text.c_str());
        const size_t space = status.find(' ');
        mLineSet.InviteResponse(response, kNewLine, std::stoi(status.substr(0, space)),
                                status.substr(space + 1).c_str());
        CSipMessage::DeleteSipMessage(response);
    }
    // The requests sent in the transferor's dialog since the last call.
    std::vector<std::string> SentToTransferor()
    {
        std::vector<std::string> texts;
        for (const auto& sent : mServer->sent) {
            std::string text = com::qelto::sip::built(*sent.message->GetSipMessage());
            if (Header(text, "Call-ID") == "call-1@example.net" && text.rfind("SIP/2.0 ", 0) != 0)
                texts.push_back(text);
        }
        mServer->sent.clear();
        return texts;
    }

    SessionCtxt* m_call = nullptr;
    SessionCtxt* m_newLine = nullptr;
};

// The target's provisional and final responses reach the transferor as
// sipfrag NOTIFYs: active while it rings, terminated once it answered.
// Outside the call-server environment the transferor ends the call.
TEST_F(LineSetTransfereeTest, TargetsResponsesAreReportedToTheTransferor)
{
    AcceptTransfer(false);
    Respond("180 Ringing");
    auto sent = SentToTransferor();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("NOTIFY sip:carol@198.51.100.40:5060", 0), 0u) << sent[0];
    EXPECT_TRUE(HasLine(sent[0], "Event: refer")) << sent[0];
    EXPECT_EQ(Header(sent[0], "Subscription-State").rfind("active;expires=", 0), 0u) << sent[0];
    EXPECT_TRUE(HasLine(sent[0], "Content-Type: message/sipfrag")) << sent[0];
    EXPECT_NE(sent[0].find("\r\n\r\nSIP/2.0 180 Ringing\r\n"), std::string::npos) << sent[0];
    EXPECT_EQ(m_newLine->mTransferRole, kTransferRoleNewCall);

    Respond("200 OK");
    sent = SentToTransferor();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("NOTIFY ", 0), 0u) << sent[0];
    EXPECT_EQ(Header(sent[0], "Subscription-State"), "terminated;reason=noresource") << sent[0];
    EXPECT_NE(sent[0].find("\r\n\r\nSIP/2.0 200 OK\r\n"), std::string::npos) << sent[0];
    EXPECT_EQ(m_call->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(m_newLine->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(m_newLine->mTransferRole, kTransferRoleNone);
    EXPECT_EQ(m_newLine->mReferringLineID, -1);
}

// A progress report gives the time left of the transfer's implicit
// subscription, counted from when the transfer was accepted.
TEST_F(LineSetTransfereeTest, ProgressReportsGiveTheSubscriptionsRemainingTime)
{
    AcceptTransfer(false);
    m_call->mSubscribedAt -= 100;
    Respond("180 Ringing");
    const auto sent = SentToTransferor();
    ASSERT_EQ(sent.size(), 1u);
    // The report may fall a second later than the acceptance.
    EXPECT_GE(ActiveExpires(Header(sent[0], "Subscription-State")), 3499) << sent[0];
    EXPECT_LE(ActiveExpires(Header(sent[0], "Subscription-State")), 3500) << sent[0];
}

// Whether the transferor's call is hung up after the final report: on
// success only in the call-server environment, on failure only for an
// unattended transfer. A failure is marked in the error event.
TEST_F(LineSetTransfereeTest, FinalReportHangsTheTransferorUpAsTheTransferAndEnvironmentSay)
{
    struct SCase {
        const char* status;
        bool attended;
        bool qelto;
        bool hungUp;
    };
    const SCase cases[] = {
        {"200 OK", false, true, true}, {"486 Busy Here", false, false, true}, {"486 Busy Here", true, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.attended ? " attended" : " unattended") + (c.qelto ? " qelto" : ""));
        mLineSet.SetQeltoEnvironment(c.qelto ? 1 : 0);
        AcceptTransfer(c.attended);
        Respond(c.status);
        const auto sent = SentToTransferor();
        ASSERT_GE(sent.size(), 1u);
        EXPECT_EQ(Header(sent[0], "Subscription-State"), "terminated;reason=noresource") << sent[0];
        EXPECT_NE(sent[0].find(std::string("\r\n\r\nSIP/2.0 ") + c.status + "\r\n"), std::string::npos) << sent[0];
        EXPECT_EQ(sent.size() == 2 && sent[1].rfind("BYE ", 0) == 0, c.hungUp) << sent.back();
        if (c.status[0] != '2') {
            const auto events = TakeEvents();
            ASSERT_FALSE(events.empty());
            EXPECT_NE(events.back().find("&HasInviteXferInvolvement=true&LineReferredFrom=41"), std::string::npos)
                << events.back();
        }
        // Both lines go for the next case.
        for (int32_t lineId : {kCallLine, kNewLine})
            if (SessionCtxt* line = mLineSet.FindLine(lineId))
                mLineSet.ResetLine(line);
        SetUpLines();
    }
}

// A secure offer refused with 488 while plain RTP is allowed will be made
// again without encryption: the transferor hears that the transfer is
// still trying. An offer that negotiated capabilities, or plain RTP not
// allowed, ends the report.
TEST_F(LineSetTransfereeTest, SecureOfferRefusedBeforeAPlainRtpRetryKeepsTheReportActive)
{
    struct SCase {
        const char* name;
        bool plainAllowed;
        uint8_t negotiation;
        bool trying;
    };
    const SCase cases[] = {
        {"retried with plain RTP", true, 0, true},
        {"capabilities negotiated", true, 1, false},
        {"plain RTP not allowed", false, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        mLineSet.mPlainRtpRetryAllowed = [&c] { return c.plainAllowed; };
        AcceptTransfer(true);
        AddAudio(m_newLine->mOfferSdp, "192.0.2.10", 4000, "0");
        m_newLine->mOfferSdp.GetMedia(0)->m_negotiation = c.negotiation;
        Respond("488 Not Acceptable Here");
        const auto sent = SentToTransferor();
        ASSERT_EQ(sent.size(), 1u);
        if (c.trying) {
            EXPECT_EQ(Header(sent[0], "Subscription-State").rfind("active;expires=", 0), 0u) << sent[0];
            EXPECT_NE(sent[0].find("\r\n\r\nSIP/2.0 100 Trying\r\n"), std::string::npos) << sent[0];
        } else {
            EXPECT_EQ(Header(sent[0], "Subscription-State"), "terminated;reason=noresource") << sent[0];
            EXPECT_NE(sent[0].find("\r\n\r\nSIP/2.0 488 Not Acceptable Here\r\n"), std::string::npos) << sent[0];
        }
        // Both lines go for the next case.
        for (int32_t lineId : {kCallLine, kNewLine})
            if (SessionCtxt* line = mLineSet.FindLine(lineId))
                mLineSet.ResetLine(line);
        SetUpLines();
    }
}

} // namespace
} // namespace testing
} // namespace ZHSIP
