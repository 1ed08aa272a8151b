// Line manager: transfers and controller reports reach the line set that
// owns the lines, also when the named line set does not.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/tests/SipMessageTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::StartLine;
using testing::CObservedLineSet;
using testing::SRunningLineManager;

constexpr const char* kTransferAlice = testing::CAliceAndBobTest::kAlice;
constexpr const char* kTransferBob = testing::CAliceAndBobTest::kBob;

class LineManagerTransfersTest : public testing::CAliceAndBobTest {
protected:
    // A line of the named line set holding the received message as its
    // dialog request.
    int32_t LineWith(const char* lineSetName, CLineSet& lineSet, const char* text, int32_t state, uint8_t dialogType)
    {
        int32_t lineId = -1;
        EXPECT_EQ(manager.LineReserve(lineSetName, &lineId, nullptr, nullptr, 0), kSuccessCode);
        SessionCtxt* line = lineSet.FindLine(lineId);
        CSipMessage* message = CSipMessage::NewSipMessage();
        message->CloneCSipMessage(*SipMessageTesting::Parsed(text));
        line->SetDialogRequest(message);
        line->mLineState = state;
        line->mDialogType = dialogType;
        return lineId;
    }
    CSipMessage& LastSent() { return *running.sipServer->sent.back().message; }
};

constexpr char kTransferCall[] = "INVITE sip:alice@192.0.2.10 SIP/2.0\n"
                                 "Via: SIP/2.0/UDP 192.0.2.60;branch=z9hG4bK-t1\n"
                                 "From: <sip:carol@example.com>;tag=c1\n"
                                 "To: <sip:alice@example.com>;tag=a1\n"
                                 "Call-ID: carol-1\n"
                                 "CSeq: 1 INVITE\n"
                                 "Contact: <sip:carol@192.0.2.60>\n"
                                 "Content-Length: 0\n\n";

constexpr char kTransferControl[] = "REFER sip:bob@192.0.2.10 SIP/2.0\n"
                                    "Via: SIP/2.0/UDP 192.0.2.50;branch=z9hG4bK-r1\n"
                                    "From: <sip:controller@example.com>;tag=k1\n"
                                    "To: <sip:bob@example.com>\n"
                                    "Call-ID: control-1\n"
                                    "CSeq: 4 REFER\n"
                                    "Contact: <sip:controller@192.0.2.50>\n"
                                    "Refer-To: <sip:dave@example.com>\n"
                                    "Content-Length: 0\n\n";

TEST_F(LineManagerTransfersTest, AttendedTransferToACallOfAnotherLineSet)
{
    const int32_t call =
        LineWith(kTransferAlice, *alice, kTransferCall, LINESTATE_CONNECTED, DIALOGTYPE_INVITE_INBOUND);
    alice->MakeDialogTemplate(*alice->FindLine(call));
    const int32_t target =
        LineWith(kTransferBob, *bob, kTransferCall, LINESTATE_WAITINGFORACK, DIALOGTYPE_INVITE_INBOUND);
    SessionCtxt* targetLine = bob->FindLine(target);
    targetLine->mCallID.Assign("carol-2");
    targetLine->mRequestUri.Assign("sip:erin@example.com");

    // The target has not been acknowledged yet.
    EXPECT_EQ(manager.LineTransfer(kTransferAlice, call, target, 0, 0), LineSetFailure(kCannotSendMessage));
    targetLine->mLineState = LINESTATE_CONNECTED;
    ASSERT_EQ(manager.LineTransfer(kTransferAlice, call, target, 0, 0), kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "REFER sip:carol@192.0.2.60 SIP/2.0");
    EXPECT_EQ(Lines(LastSent(), "Refer-To").size(), 1u);
    EXPECT_EQ(alice->FindLine(call)->mLineState, LINESTATE_OUTBOUNDTRANSFER);
    EXPECT_EQ(bob->FindLine(target), targetLine);
}

TEST_F(LineManagerTransfersTest, ControllerReportRunsWhereTheLineIs)
{
    const int32_t control =
        LineWith(kTransferBob, *bob, kTransferControl, LINESTATE_INBOUNDNEGOTIATION, DIALOGTYPE_REFER_INBOUND);
    ASSERT_EQ(manager.LineAcceptControlRequest(kTransferBob, control, 0, 0, 0), kSuccessCode);

    ASSERT_EQ(manager.LineNotifyController(kTransferAlice, control, 180, "Ringing", 0), kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "NOTIFY sip:controller@192.0.2.50 SIP/2.0");
    EXPECT_EQ(Lines(LastSent(), "Event"), std::vector<std::string>{"refer"});
    EXPECT_EQ(manager.LineNotifyController(kTransferAlice, 9999, 200, "OK", 0), LineManagerFailure(kInvalidLineNumber));
}

} // namespace
} // namespace ZHSIP
