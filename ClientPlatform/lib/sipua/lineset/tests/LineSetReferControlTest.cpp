// Control by REFER: the action an out-of-dialog REFER asks for, its
// refusals and their texts, the retry when its target dialog is elsewhere,
// the presence actions, and the transfer request inside a call.
#include "LineRequestFixture.h"

#include "sipua/msg/TransportCodes.h"

#include <cstring>
#include <string>
#include <vector>

namespace ZHSIP {
namespace testing {
namespace {

constexpr char kProxyAddress[] = "198.51.100.30";
constexpr int32_t kControlledLine = 51;

// An out-of-dialog REFER with the Refer-To and further header lines.
std::string ControlRefer(const std::string& referTo, const std::string& extra)
{
    return "REFER sip:agent@example.com SIP/2.0\n"
           "Via: SIP/2.0/UDP 198.51.100.30:5060;branch=z9hG4bKctl\n"
           "From: <sip:controller@example.com>;tag=ctl1\n"
           "To: <sip:agent@example.com>\n"
           "Call-ID: ctl-7@example.com\n"
           "CSeq: 7 REFER\n"
           "Contact: <sip:controller@198.51.100.30:5060>\n"
           "Refer-To: " +
           referTo + "\n" + extra + "Max-Forwards: 70\nContent-Length: 0\n\n";
}

constexpr char kPai[] = "P-Asserted-Identity: <sip:supervisor@example.com>\n";
constexpr char kTargetDialog[] = "Target-Dialog: call-51;local-tag=l51;remote-tag=r51\n";

class LineSetReferControlTest : public LineRequestTest {
protected:
    void SetUp() override
    {
        LineRequestTest::SetUp();
        mLineSet.SetDefaultProxy("example.com", "proxy.example.com");
        SessionCtxt* call = AddLine(kControlledLine, LINESTATE_CONNECTED);
        call->mCallID.Assign("call-51");
        call->mLocalTag.Assign("l51");
        call->mRemoteTag.Assign("r51");
    }
    // The REFER as received from the address.
    static CSipMessage* From(const std::string& text, const char* source)
    {
        CSipMessage* message = Received(text.c_str());
        sSipTransportInfo info{};
        std::strncpy(info.mRemoteAddress, source, sizeof(info.mRemoteAddress) - 1);
        info.mRemotePort = 5060;
        info.mTransport = kTransportUdp;
        message->SetTransportInfo(&info);
        return message;
    }
    uint32_t Dispatch(const std::string& text, bool secondTry = false, const char* source = kProxyAddress)
    {
        CSipMessage* request = From(text, source);
        const uint32_t result = mLineSet.RequestNewRefer("ctl-7@example.com", request, secondTry);
        CSipMessage::DeleteSipMessage(request);
        return result;
    }
    // The status line of the last message sent.
    std::string LastStatus()
    {
        const std::string text = LastSent();
        return text.substr(0, text.find("\r\n"));
    }
    // The lines of kind 8 left.
    int32_t ControlLines()
    {
        int32_t count = 0;
        for (int32_t id = 1; id < 200; ++id) {
            SessionCtxt* line = mLineSet.FindLine(id);
            count += line != nullptr && line->mDialogType == DIALOGTYPE_REFER_INBOUND ? 1 : 0;
        }
        return count;
    }
};

TEST_F(LineSetReferControlTest, ControlActionsAndTheirRefusals)
{
    struct SRow {
        const char* name;
        std::string referTo;
        std::string extra;
        const char* event;  // the event raised, or null
        const char* status; // the last answer when refused
    } rows[] = {
        {"make call", "<sip:bob@example.net>", kPai, "CONTROL_MAKE_CALL", nullptr},
        {"make call without identity", "<sip:bob@example.net>", "", nullptr,
         "SIP/2.0 401 UnAuthorized (PAI Header Missing)"},
        {"Refer-To of a scheme alone", "<sip:>", kPai, nullptr, "SIP/2.0 403 Refer-To Header Missing"},
        {"Refer-To of a name alone", "bob", kPai, nullptr, "SIP/2.0 403 Refer-To Header Missing"},
        {"attended by Replaces", "<sip:bob@example.net?Replaces=c1%3Bto-tag%3Dt%3Bfrom-tag%3Df>", kPai,
         "CONTROL_ATTENDED_XFER", nullptr},
        {"hold", "<sip:bob@example.net;method=INVITE;body=a%3Dsendonly>", kTargetDialog, "CONTROL_HOLD_CALL", nullptr},
        {"resume", "<sip:bob@example.net;method=invite;body=a%3dsendrecv>", kTargetDialog, "CONTROL_RESUME_CALL",
         nullptr},
        {"answer", "<sip:bob@example.net;method=invite;response=200>", kTargetDialog, "CONTROL_ANSWER_CALL", nullptr},
        {"end", "<sip:bob@example.net;method=bye>", kTargetDialog, "CONTROL_END_CALL", nullptr},
        {"single-step transfer", "<sip:bob@example.net;method=refer>", kTargetDialog, "CONTROL_SS_TRANSFER", nullptr},
        {"other body", "<sip:bob@example.net;method=invite;body=a%3Dinactive>", kTargetDialog, nullptr,
         "SIP/2.0 403 OOD Refer-To Error body type"},
        {"other response", "<sip:bob@example.net;method=invite;response=180>", kTargetDialog, nullptr,
         "SIP/2.0 403 OOD Refer-To Error response type"},
        {"no dialog", "<sip:bob@example.net;method=bye>", "", nullptr, "SIP/2.0 403 Target Dialog Call not found"},
        {"initiate transfer", "<urn:feature:InitiateTransfer;target=tel:1234>", kTargetDialog, "CONTROL_INIT_XFER",
         nullptr},
        {"feature without target", "<urn:feature:initiatetransfer>", kTargetDialog, nullptr,
         "SIP/2.0 403 OOD Refer-To Error urn_missing_target type"},
        {"unknown feature", "<urn:feature:park;target=tel:1234>", kTargetDialog, nullptr,
         "SIP/2.0 403 OOD Refer-To Error urn_operation_unsupported type"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        mServer->sent.clear();
        const uint32_t result = Dispatch(ControlRefer(row.referTo, row.extra));
        const std::vector<std::string> events = TakeEvents();
        if (row.event != nullptr) {
            EXPECT_EQ(result, kSuccessCode);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].rfind(std::string(row.event) + " referto[", 0), 0u) << events[0];
            EXPECT_EQ(LastStatus(), "SIP/2.0 100 Trying");
        } else {
            EXPECT_EQ(result, LineSetFailure(kLineManagerError));
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(LastStatus(), row.status);
            EXPECT_EQ(ControlLines(), 0);
        }
        // Each control line waits for the application; the next row starts clean.
        for (int32_t id = 1; id < 200; ++id) {
            SessionCtxt* line = mLineSet.FindLine(id);
            if (line != nullptr && line->mDialogType == DIALOGTYPE_REFER_INBOUND)
                mLineSet.ResetLine(line);
        }
    }
}

TEST_F(LineSetReferControlTest, MakeCallPayloadAndTheTrustedServer)
{
    ASSERT_EQ(Dispatch(ControlRefer("<sip:bob@example.net>", kPai)), kSuccessCode);
    const std::vector<std::string> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    const std::string& payload = events[0];
    for (const char* part : {"&usedParams[0]&", "&usedHeaders[0]&lineSetName=", "&remoteAddress[",
                             "&pai[26]sip:supervisor@example.com", "&mediaRetrieval=0"})
        EXPECT_NE(payload.find(part), std::string::npos) << part << " in " << payload;
    EXPECT_LT(payload.find("referto["), payload.find("lineSetName="));

    // The identity is not taken from another host.
    mServer->sent.clear();
    EXPECT_EQ(Dispatch(ControlRefer("<sip:bob@example.net>", kPai), false, "203.0.113.5"),
              LineSetFailure(kLineManagerError));
    EXPECT_EQ(LastStatus(), "SIP/2.0 403 Forbidden");
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(LineSetReferControlTest, TargetDialogElsewhereAsksForOneRetry)
{
    const std::string refer =
        ControlRefer("<sip:bob@example.net;method=bye>", "Target-Dialog: call-9;local-tag=l9;remote-tag=r9\n");
    EXPECT_EQ(Dispatch(refer), LineSetFailure(kInvalidLineNumber));
    EXPECT_EQ(LastStatus(), "SIP/2.0 100 Trying");
    EXPECT_EQ(ControlLines(), 0);
    EXPECT_EQ(Dispatch(refer, true), LineSetFailure(kLineManagerError));
    EXPECT_EQ(LastStatus(), "SIP/2.0 403 Target Dialog Call not found");
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(LineSetReferControlTest, PresenceActions)
{
    struct SRow {
        const char* referTo;
        const char* event;
        const char* status;
    } rows[] = {
        {"<urn:qelto-action:presence:initiate-pub;actionid=a1>", "PRESENCE_INITIATE_PUBLISH", nullptr},
        {"<urn:qelto-action:presence:redirect;actionid=a2;psaddress=jx.example.com>", "PRESENCE_REDIRECT", nullptr},
        {"<urn:qelto-action:presence:redirect;actionid=a3>", nullptr, "SIP/2.0 400 Bad Request (No JX address)"},
        {"<urn:qelto-action:Presence:redirect;actionid=a4>", nullptr, "SIP/2.0 403 OOD Refer-To Error Unknown request"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.referTo);
        mServer->sent.clear();
        const uint32_t result = Dispatch(ControlRefer(row.referTo, ""));
        const std::vector<std::string> events = TakeEvents();
        if (row.event != nullptr) {
            EXPECT_EQ(result, kSuccessCode);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].rfind(std::string(row.event) + " referto[", 0), 0u) << events[0];
            // No provisional answer: the application accepts or refuses.
            EXPECT_TRUE(mServer->sent.empty());
        } else {
            EXPECT_EQ(result, LineSetFailure(kLineManagerError));
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(LastStatus(), row.status);
        }
    }
}

constexpr char kInDialogRefer[] = "REFER sip:agent@192.0.2.10:5070 SIP/2.0\n"
                                  "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bKidr\n"
                                  "From: <sip:carol@example.net>;tag=r51\n"
                                  "To: <sip:agent@example.com>;tag=l51\n"
                                  "Call-ID: call-51\n"
                                  "CSeq: 9 REFER\n"
                                  "Contact: <sip:carol@198.51.100.40:5060>\n"
                                  "Refer-To: <sip:dave@example.net?Join=j1%3Bto-tag%3Dt%3Bfrom-tag%3Df>\n"
                                  "Max-Forwards: 70\n"
                                  "Content-Length: 0\n"
                                  "\n";

TEST_F(LineSetReferControlTest, TransferRequestInsideACall)
{
    SessionCtxt* call = mLineSet.FindLine(kControlledLine);
    call->mDialogType = DIALOGTYPE_INVITE_INBOUND;
    call->mRemoteCSeq = 3;
    call->mLineState = LINESTATE_WAITINGFORACK;
    CSipMessage* refer = Received(kInDialogRefer);
    mLineSet.RequestReferInDialog(kControlledLine, refer);
    EXPECT_EQ(LastStatus(), "SIP/2.0 400 Bad Request (State Mismatch)");

    call->mLineState = LINESTATE_CONNECTED;
    mLineSet.RequestReferInDialog(kControlledLine, refer);
    CSipMessage::DeleteSipMessage(refer);
    const std::vector<std::string> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("ATTENDED_XFER_JOIN_REQUEST ", 0), 0u) << events[0];
    EXPECT_NE(events[0].find("&usedHeaders[5]join;&joinData[30]j1%3Bto-tag%3Dt%3Bfrom-tag%3Df"), std::string::npos)
        << events[0];
    EXPECT_EQ(call->mLineState, LINESTATE_INBOUNDTRANSFER);
    EXPECT_EQ(call->mTransferMode, kTransferModeJoin);
    EXPECT_EQ(call->mReferState, kReferReceived);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
