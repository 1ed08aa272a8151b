// INFO inside a call and OPTIONS probes of the registrar: their CSeq
// numbers, what they carry, and the refusals.
#include "LineRequestFixture.h"

#include "sipua/lineset/LineRequests.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kProbeLine = 61;
constexpr char kProbeDigits[] = "Signal=5\r\nDuration=160\r\n";
const sLMContent kProbeInfoBody{"application/dtmf-relay", kProbeDigits, static_cast<int32_t>(sizeof kProbeDigits - 1)};
const sLMRegAttributes kProbeBinding{"sip:agent@192.0.2.10", 5070, nullptr, 60};

// The INVITE of an established call we made.
constexpr char kProbeInvite[] = "INVITE sip:bob@198.51.100.30:5060 SIP/2.0\n"
                                "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bKinv1\n"
                                "From: <sip:agent@example.com>;tag=a1\n"
                                "To: <sip:bob@example.com>;tag=b1\n"
                                "Call-ID: call-61@example.com\n"
                                "CSeq: 7 INVITE\n"
                                "Max-Forwards: 70\n"
                                "Content-Length: 0\n"
                                "\n";

class LineSetInfoOptionsTest : public LineRequestTest {
protected:
    SessionCtxt* Call()
    {
        SessionCtxt* line = AddLine(kProbeLine, LINESTATE_CONNECTED);
        line->SetDialogRequest(Received(kProbeInvite));
        line->mLocalCSeq = 7;
        return line;
    }
    uint32_t Probe(int32_t lineId)
    {
        return mLineSet.SendOptions(lineId, "agent", "registrar.example.com", kTransportUdp, &kProbeBinding, nullptr,
                                    0);
    }
};

TEST_F(LineSetInfoOptionsTest, InfoGoesInTheDialogAndReturnsItsCSeq)
{
    SessionCtxt* line = Call();
    int32_t cseq = 0;
    ASSERT_EQ(mLineSet.SendInfo(kProbeLine, &kProbeInfoBody, 1, &cseq), kSuccessCode);
    EXPECT_EQ(cseq, 8);
    std::string text = LastSent();
    EXPECT_EQ(text.rfind("INFO sip:bob@198.51.100.30:5060 SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_TRUE(HasLine(text, "CSeq: 8 INFO")) << text;
    EXPECT_TRUE(HasLine(text, "Call-ID: call-61@example.com")) << text;
    EXPECT_NE(text.find("_Info"), std::string::npos) << text;
    EXPECT_TRUE(HasLine(text, "Content-Type: application/dtmf-relay")) << text;
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDINFO);

    // A second INFO before the first is answered takes the next number.
    ASSERT_EQ(mLineSet.SendInfo(kProbeLine, &kProbeInfoBody, 1, &cseq), kSuccessCode);
    EXPECT_EQ(cseq, 9);
    EXPECT_TRUE(HasLine(LastSent(), "CSeq: 9 INFO")) << LastSent();
    ASSERT_EQ(mLineSet.SendInfo(kProbeLine, &kProbeInfoBody, 1, nullptr), kSuccessCode);
}

TEST_F(LineSetInfoOptionsTest, RefusedInfos)
{
    LogCapture log;
    EXPECT_EQ(mLineSet.SendInfo(kProbeLine, &kProbeInfoBody, 1, nullptr), LineSetFailure(kInvalidLineNumber));
    SessionCtxt* line = Call();
    EXPECT_EQ(mLineSet.SendInfo(kProbeLine, nullptr, 0, nullptr), LineSetFailure(kInvalidBody));
    mServer->sendResult = -1;
    EXPECT_EQ(mLineSet.SendInfo(kProbeLine, &kProbeInfoBody, 1, nullptr), LineSetFailure(kNoSignalingConnection));
    // An INFO that did not go leaves the call as it was.
    EXPECT_EQ(mLineSet.FindLine(kProbeLine), line);
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);

    line->mLineState = LINESTATE_RESERVED;
    EXPECT_EQ(mLineSet.SendInfo(kProbeLine, &kProbeInfoBody, 1, nullptr), LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("SendInfo: Line <61>. Incorrect state. Current state= LINESTATE_RESERVED.")) << log.Text();
}

TEST_F(LineSetInfoOptionsTest, OptionsProbesStartAtCSeqOneAndCountUp)
{
    SessionCtxt* line = AddLine(kProbeLine, LINESTATE_RESERVED);
    line->mLocalUri.Assign("sip:agent#2@example.com");
    LogCapture log;
    ASSERT_EQ(Probe(kProbeLine), kSuccessCode);
    EXPECT_TRUE(log.Contains("CLineSet::SendOptions(), sessionId=61, userName=agent, "
                             "serverAddress=registrar.example.com, protocol=414"))
        << log.Text();
    EXPECT_TRUE(log.Contains("CLineSet::SendOptions(): Create new request"));
    std::string text = LastSent();
    EXPECT_EQ(text.rfind("OPTIONS sip:agent%232@example.com SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_TRUE(HasLine(text, "CSeq: 1 OPTIONS")) << text;
    EXPECT_NE(text.find("From: <sip:agent%232@example.com>;tag="), std::string::npos) << text;
    EXPECT_TRUE(HasLine(text, "To: <sip:agent%232@example.com>")) << text;
    // The registration's binding, with the line set's index + 1 as reg-id.
    EXPECT_NE(text.find("Contact: <sip:agent@192.0.2.10:5070"), std::string::npos) << text;
    EXPECT_NE(text.find("reg-id=4"), std::string::npos) << text;
    EXPECT_NE(text.find("Allow: "), std::string::npos) << text;
    const std::string callId = line->mCallID.GetText();
    EXPECT_NE(callId.find("_O"), std::string::npos);
    EXPECT_EQ(line->mLineState, LINESTATE_OPTIONS_IN_PROGRESS);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_OPTIONS);

    for (int32_t cseq : {2, 3}) {
        ASSERT_EQ(Probe(kProbeLine), kSuccessCode);
        text = LastSent();
        EXPECT_TRUE(HasLine(text, "CSeq: " + std::to_string(cseq) + " OPTIONS")) << text;
        EXPECT_TRUE(HasLine(text, "Call-ID: " + callId)) << text;
        EXPECT_EQ(text.find("Contact:"), text.rfind("Contact:")) << text;
    }
    EXPECT_TRUE(log.Contains("CLineSet::SendOptions(): Using existing request"));
}

TEST_F(LineSetInfoOptionsTest, RefusedOptions)
{
    LogCapture log;
    EXPECT_EQ(Probe(kProbeLine), LineSetFailure(kInvalidLineNumber));
    EXPECT_TRUE(log.Contains("::SendOptions: Unable to locate session context (id= 61)."));
    SessionCtxt* line = AddLine(kProbeLine, LINESTATE_CONNECTED);
    EXPECT_EQ(Probe(kProbeLine), LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("CLineSet::SendOptions: Line <61>. Incorrect state. Current state= LINESTATE_CONNECTED."));
    line->mLineState = LINESTATE_RESERVED;
    EXPECT_EQ(mLineSet.SendOptions(kProbeLine, nullptr, nullptr, 0, nullptr, nullptr, 0),
              LineSetFailure(kLineManagerError));
    EXPECT_EQ(mLineSet.FindLine(kProbeLine), line);

    mServer->refuseConnections = true;
    EXPECT_EQ(Probe(kProbeLine), LineSetFailure(kCannotSendMessage));
    EXPECT_EQ(mLineSet.FindLine(kProbeLine), nullptr);
    mServer->refuseConnections = false;
    AddLine(kProbeLine, LINESTATE_RESERVED);
    mServer->sendResult = -1;
    EXPECT_EQ(Probe(kProbeLine), LineSetFailure(kNoSignalingConnection));
    EXPECT_EQ(mLineSet.FindLine(kProbeLine), nullptr);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
