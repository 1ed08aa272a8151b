// The call operations of a line set: the INVITE of a new call with what the
// caller and related lines put into it, the states each operation accepts,
// the 180 and 200 of an incoming call with their SDP, refusals, and the
// messages a hang-up sends (or does not send) by state.
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "testing/LogCapture.h"
#include "sip/sdp/SdpBody.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/tests/SdpTesting.h"
#include "sipua/support/SipAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::StartLine;
using SipMessageTesting::Wire;
using testing::CRecordingSipServer;

constexpr char kCallsLineSetName[] = "sip:agent@example.com";

// An offer of one PCMU audio stream with the packetization time.
std::string AudioOffer(int32_t ptime)
{
    return "v=0\n"
           "o=caller 1 1 IN IP4 192.0.2.60\n"
           "s=-\n"
           "c=IN IP4 192.0.2.60\n"
           "t=0 0\n"
           "m=audio 4000 RTP/AVP 0\n"
           "a=rtpmap:0 PCMU/8000\n"
           "a=ptime:" +
           std::to_string(ptime) + "\n";
}

// An INVITE from the caller with the extra header lines and SDP body.
CSipMessage* IncomingInvite(const std::string& extra, const std::string& sdp)
{
    std::string text = "INVITE sip:agent@192.0.2.10:5070 SIP/2.0\n"
                       "Via: SIP/2.0/UDP 192.0.2.60:5060;branch=z9hG4bK-in1\n"
                       "From: <sip:caller@example.com>;tag=c1\n"
                       "To: <sip:agent@example.com>\n"
                       "Call-ID: in-1\n"
                       "CSeq: 1 INVITE\n"
                       "Contact: <sip:caller@192.0.2.60:5060>\n"
                       "Max-Forwards: 70\n" +
                       extra;
    if (sdp.empty()) {
        text += "Content-Length: 0\n\n";
    } else {
        // Every line of the body is sent with CR LF.
        const size_t length = sdp.size() + static_cast<size_t>(std::count(sdp.begin(), sdp.end(), '\n'));
        text += "Content-Type: application/sdp\nContent-Length: " + std::to_string(length) + "\n\n" + sdp;
    }
    CSipMessage* kept = CSipMessage::NewSipMessage();
    kept->CloneCSipMessage(*SipMessageTesting::Parsed(text));
    return kept;
}

// Records what the response handlers of a hang-up are given.
class CCallsLineSet : public CLineSet {
public:
    using CLineSet::CLineSet;
    void ByeResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        completed.push_back("BYE " + std::to_string(lineId) + " " + std::to_string(code));
    }
    void CancelResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        completed.push_back("CANCEL " + std::to_string(lineId) + " " + std::to_string(code));
    }
    std::vector<std::string> completed;
};

class LineSetCallsTest : public ::testing::Test {
protected:
    // Received SDP bodies are read as the stack reads them.
    static void SetUpTestSuite() { com::qelto::sip::RegisterSdpBody(); }
    void SetUp() override
    {
        m_lineSet.mLineSetName.Assign(kCallsLineSetName);
        m_lineSet.mLocalAddress.Assign("192.0.2.10");
        m_lineSet.mLocalPort = 5070;
        m_lineSet.mTransport = kTransportUdp;
        m_lineSet.mProxyHost.Assign("proxy.example.com");
        m_lineSet.mProxyPort = 5060;
        m_lineSet.mSipServer = m_server;
        m_server->names["pbx.example.com"] = {"192.0.2.70", 0};
    }
    void TearDown() override { m_lineSet.Cleanup(); }

    SessionCtxt* AddLine(int32_t lineId, int32_t state)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, lineId, state);
        line->mRemoteHost.Assign("192.0.2.50");
        line->mRemotePort = 5060;
        line->mTransport = kTransportUdp;
        line->mLocalUri.Assign(kCallsLineSetName);
        return line;
    }
    SessionCtxt* Incoming(int32_t lineId, const std::string& extra = "", const std::string& sdp = "")
    {
        SessionCtxt* line = AddLine(lineId, LINESTATE_INBOUNDNEGOTIATION);
        line->mDialogType = DIALOGTYPE_INVITE_INBOUND;
        line->SetDialogRequest(IncomingInvite(extra, sdp));
        return line;
    }
    // A call that has been answered both ways: our INVITE with its To tag.
    SessionCtxt* Connected(int32_t lineId, int32_t state = LINESTATE_CONNECTED)
    {
        SessionCtxt* line = AddLine(lineId, LINESTATE_RESERVED);
        EXPECT_EQ(Call(lineId, "sip:bob@example.com"), kSuccessCode);
        line->mDialogRequest->SetToTag("b1");
        line->mRemoteTag.Assign("b1");
        line->mLineState = state;
        m_server->sent.clear();
        return line;
    }
    uint32_t Call(int32_t lineId, const char* uri, const char* callId = nullptr, const char* fromTag = nullptr)
    {
        return m_lineSet.NewOutgoingCall(lineId, uri, nullptr, 0, nullptr, 0, callId, fromTag, nullptr, 0, 0, 0, 0,
                                         nullptr, -1, nullptr, nullptr, 0, 0);
    }
    CSipMessage& Sent(size_t index) { return *m_server->sent.at(index).message; }

    std::shared_ptr<CRecordingSipServer> m_server = std::make_shared<CRecordingSipServer>();
    CCallsLineSet m_lineSet{2};
};

TEST_F(LineSetCallsTest, NewCallUsesTheGivenIdentifiersAndCompletesTheDialledNumber)
{
    SessionCtxt* line = AddLine(5, LINESTATE_RESERVED);
    ASSERT_EQ(Call(5, "12#34", "given-call-id", "given-tag"), kSuccessCode);

    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& invite = Sent(0);
    EXPECT_EQ(StartLine(invite), "INVITE sip:12%2334@proxy.example.com SIP/2.0");
    EXPECT_EQ(Lines(invite, "Call-ID"), std::vector<std::string>{"given-call-id"});
    ASSERT_EQ(Lines(invite, "From").size(), 1u);
    EXPECT_NE(Lines(invite, "From")[0].find(";tag=given-tag"), std::string::npos);
    EXPECT_EQ(line->mLocalTag.GetText(), std::string("given-tag"));
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_INVITE_OUTBOUND);
    ASSERT_NE(line->mDialogRequest, nullptr);
    EXPECT_EQ(line->mDialogRequest->GetCSeqNum(), line->mLocalCSeq);

    // Without them, both are generated with their suffixes.
    AddLine(6, LINESTATE_RESERVED);
    ASSERT_EQ(Call(6, "sip:bob@example.com"), kSuccessCode);
    EXPECT_NE(Lines(Sent(1), "Call-ID").at(0).find("_I"), std::string::npos);
    EXPECT_NE(Lines(Sent(1), "From").at(0).find("_F"), std::string::npos);
}

TEST_F(LineSetCallsTest, NewCallWithABlankUriOrUnsentLeavesNoCall)
{
    SessionCtxt* line = AddLine(5, LINESTATE_RESERVED);
    EXPECT_EQ(Call(5, "   "), LineSetFailure(kInvalidCallParameters));
    EXPECT_EQ(line->mLineState, LINESTATE_RESERVED);
    EXPECT_TRUE(m_server->sent.empty());

    m_server->sendResult = -1;
    EXPECT_EQ(Call(5, "sip:bob@example.com"), LineSetFailure(kNoSignalingConnection));
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);
}

TEST_F(LineSetCallsTest, TeamButtonCallsCarryTheirPurpose)
{
    struct SCase {
        const char* uri;
        const char* text;
        int32_t cause;
    };
    const SCase cases[] = {
        {"sip:7001@example.com;qelto-zq-fnu=team;qelto-zq-action=pickup", "TeamButtonPickup", 11},
        {"sip:7001@example.com;qelto-zq-fnu=team;qelto-zq-action=speeddial", "TeamButtonSpeed-dial", 10},
    };
    int32_t lineId = 5;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.uri);
        AddLine(lineId, LINESTATE_RESERVED);
        ASSERT_EQ(Call(lineId, c.uri), kSuccessCode);
        const std::vector<std::string> reason = Lines(Sent(m_server->sent.size() - 1), "Reason");
        ASSERT_EQ(reason.size(), 1u);
        EXPECT_EQ(reason[0].rfind("qelto-action", 0), 0u) << reason[0];
        EXPECT_NE(reason[0].find("cause=" + std::to_string(c.cause)), std::string::npos) << reason[0];
        EXPECT_NE(reason[0].find(std::string("text=\"") + c.text + "\""), std::string::npos) << reason[0];
        ++lineId;
    }
}

TEST_F(LineSetCallsTest, ConsultationPurposeOfAnotherLineIsAnnouncedOnce)
{
    SessionCtxt* held = AddLine(3, LINESTATE_CONNECTED);
    held->mCallPurpose = kPurposeConsultationCall;
    held->mCorrelationID.Assign("corr-3");
    held->mUui.Assign("0102");
    held->mUuiEncoding.Assign("hex");
    SessionCtxt* consult = AddLine(5, LINESTATE_RESERVED);
    consult->mCorrelatedLineID = 3;

    ASSERT_EQ(Call(5, "sip:supervisor@example.com"), kSuccessCode);
    CSipMessage& first = Sent(0);
    ASSERT_EQ(Lines(first, "Reason").size(), 1u);
    EXPECT_NE(Lines(first, "Reason")[0].find("text=\"ConsultationCall\""), std::string::npos);
    EXPECT_NE(Lines(first, "Reason")[0].find("cause=4"), std::string::npos);
    EXPECT_EQ(Lines(first, "QZ-Correlation-ID"), std::vector<std::string>{"corr-3"});
    EXPECT_EQ(Lines(first, "User-to-User"), std::vector<std::string>{"0102;encoding=hex"});
    EXPECT_EQ(consult->mUui.GetText(), std::string("0102"));
    EXPECT_EQ(held->mCallPurpose, kPurposeAnnounced);

    AddLine(6, LINESTATE_RESERVED);
    ASSERT_EQ(Call(6, "sip:supervisor@example.com"), kSuccessCode);
    EXPECT_TRUE(Lines(Sent(1), "Reason").empty());
    EXPECT_TRUE(Lines(Sent(1), "QZ-Correlation-ID").empty());
}

TEST_F(LineSetCallsTest, CallOfATransferNamesTheDialogItReplacesOrJoins)
{
    struct SCase {
        int32_t mode;
        const char* data;
        const char* header; // null: the data cannot be split
        const char* value;
    };
    const SCase cases[] = {
        {kTransferModeReplaces, "abc%40host%3Bto-tag%3Dt1%3Bfrom-tag%3Df1", "Replaces",
         "abc@host;to-tag=t1;from-tag=f1"},
        {kTransferModeJoin, " abc@host; from-tag=f1; to-tag=t1 ", "Join", "abc@host;to-tag=t1;from-tag=f1"},
        {kTransferModeReplaces, "abc@host;to-tag=t1", nullptr, nullptr},
    };
    int32_t lineId = 5;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.data);
        SessionCtxt* line = AddLine(lineId, LINESTATE_RESERVED);
        line->mTransferRole = kTransferRoleNewCall;
        line->mTransferMode = c.mode;
        (c.mode == kTransferModeJoin ? line->mJoinData : line->mReplacesData).Assign(c.data);
        const size_t before = m_server->sent.size();
        if (c.header == nullptr) {
            EXPECT_EQ(Call(lineId, "sip:bob@example.com"), LineSetFailure(kInvalidCallParameters));
            EXPECT_EQ(line->mLineState, LINESTATE_RESERVED);
            EXPECT_EQ(m_server->sent.size(), before);
        } else {
            ASSERT_EQ(Call(lineId, "sip:bob@example.com"), kSuccessCode);
            EXPECT_EQ(Lines(Sent(before), c.header), std::vector<std::string>{c.value});
        }
        ++lineId;
    }
}

TEST_F(LineSetCallsTest, JoinCallNamesTheGivenDialog)
{
    SessionCtxt* line = AddLine(5, LINESTATE_RESERVED);
    ASSERT_EQ(m_lineSet.NewOutgoingCallWithJoin(5, "conf", "sip:conf@example.com", "call-9", "from-9", "to-9", nullptr,
                                                0, nullptr, 0, nullptr, nullptr, nullptr, 1),
              kSuccessCode);
    CSipMessage& invite = Sent(0);
    EXPECT_EQ(StartLine(invite), "INVITE sip:conf@proxy.example.com:5060 SIP/2.0");
    EXPECT_EQ(Lines(invite, "Join"), std::vector<std::string>{"call-9;to-tag=to-9;from-tag=from-9"});
    EXPECT_NE(Lines(invite, "Contact").at(0).find("+qelto-zq-keep-mpro"), std::string::npos);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    EXPECT_EQ(m_lineSet.NewOutgoingCallWithReplaces(6, "conf", "sip:conf@example.com", "c", "f", "t", nullptr, 0,
                                                    nullptr, 0, nullptr),
              LineSetFailure(kInvalidLineNumber));
}

TEST_F(LineSetCallsTest, OperationsRefuseLinesInOtherStates)
{
    struct SCase {
        const char* name;
        int32_t state;
        const char* logged; // the refusal's log text, or null when it logs none
        std::function<uint32_t(CLineSet&)> run;
    };
    const SCase cases[] = {
        {"NewOutgoingCall", LINESTATE_CONNECTED,
         "NewOutgoingCall: Line <9>. Incorrect state. Current state= "
         "LINESTATE_CONNECTED",
         [](CLineSet& s) {
             return s.NewOutgoingCall(9, "sip:bob@example.com", nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0,
                                      0, 0, nullptr, -1, nullptr, nullptr, 0, 0);
         }},
        {"Join", LINESTATE_CONNECTED, "NewOutgoingCallWithJoin: Line <9>. Incorrect state",
         [](CLineSet& s) {
             return s.NewOutgoingCallWithJoin(9, "sip:bob@example.com", "sip:bob@example.com", "c", "f", "t", nullptr,
                                              0, nullptr, 0, nullptr, nullptr, nullptr, 0);
         }},
        {"Replaces", LINESTATE_INBOUNDNEGOTIATION,
         "NewOutgoingCallWithReplaces(line ID= 9). Incorrect state. Current state= LINESTATE_INBOUNDNEGOTIATION",
         [](CLineSet& s) {
             return s.NewOutgoingCallWithReplaces(9, "sip:bob@example.com", "sip:bob@example.com", "c", "f", "t",
                                                  nullptr, 0, nullptr, 0, nullptr);
         }},
        {"ConnectDirect", LINESTATE_CONNECTED, "ConnectDirect: Line <9>. Incorrect state",
         [](CLineSet& s) { return s.ConnectDirect(9, "pbx.example.com", 0); }},
        {"Alerting", LINESTATE_CONNECTED, nullptr, [](CLineSet& s) { return s.Alerting(9, nullptr, nullptr); }},
        {"Answer", LINESTATE_WAITINGFORACK, "Answer: Line <9>. Incorrect state. Current state= LINESTATE_WAITINGFORACK",
         [](CLineSet& s) { return s.Answer(9, nullptr, nullptr, 0, nullptr, nullptr, -1, 0, nullptr); }},
        {"Deny", LINESTATE_CONNECTED, "CLineSet::Deny: Line <9>. Incorrect State. Current state= LINESTATE_CONNECTED",
         [](CLineSet& s) { return s.Deny(9, 486, "Busy Here"); }},
        {"Redirect", LINESTATE_WAITINGFORPRACKREQUEST, nullptr,
         [](CLineSet& s) { return s.Redirect(9, "sip:other@example.com"); }},
        {"Hangup", LINESTATE_BYEPENDING,
         "CLineSet::Hangup: Line <9>. Incorrect State. Current state= "
         "LINESTATE_BYEPENDING",
         [](CLineSet& s) { return s.Hangup(9, 0); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionCtxt* line = AddLine(9, c.state);
        LogCapture log;
        EXPECT_EQ(c.run(m_lineSet), LineSetFailure(kLineStateMismatch));
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        EXPECT_EQ(m_lineSet.FindLine(9), line);
        EXPECT_TRUE(m_server->sent.empty());
        m_lineSet.ResetLine(line);
        EXPECT_EQ(c.run(m_lineSet), LineSetFailure(kInvalidLineNumber));
    }
}

TEST_F(LineSetCallsTest, RingingIsReliableOnlyWhenEnabledAndRequired)
{
    struct SCase {
        uint8_t prackEnabled;
        const char* header;
        bool reliable;
    };
    const SCase cases[] = {
        {1, "Require: 100rel\n", true},
        {0, "Require: 100rel\n", false},
        {1, "Supported: 100rel\n", false},
    };
    int32_t lineId = 5;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " prack " + std::to_string(c.prackEnabled));
        m_lineSet.SetPrackEnabled(c.prackEnabled);
        SessionCtxt* line = Incoming(lineId, c.header);
        ASSERT_EQ(m_lineSet.Alerting(lineId, "Agent", nullptr), kSuccessCode);
        CSipMessage& ringing = Sent(m_server->sent.size() - 1);
        EXPECT_EQ(StartLine(ringing), "SIP/2.0 180 Ringing");
        EXPECT_EQ(Lines(ringing, "RSeq").size(), c.reliable ? 1u : 0u);
        EXPECT_EQ(Lines(ringing, "Require").size(), c.reliable ? 1u : 0u);
        EXPECT_EQ(line->mLineState, c.reliable ? LINESTATE_WAITINGFORPRACKREQUEST : LINESTATE_INBOUNDNEGOTIATION);
        // Our To tag answers the call from now on.
        EXPECT_NE(Lines(ringing, "To").at(0).find(";tag="), std::string::npos);
        ++lineId;
    }
}

class LineSetAnswerTest : public LineSetCallsTest {
protected:
    void SetUp() override
    {
        LineSetCallsTest::SetUp();
        SdpTesting::Fill(m_audio, "audio", 5000, "RTP/AVP", m_formats, "192.0.2.10");
    }
    uint32_t Answer(int32_t lineId, const sLMMediaConnection* media, int32_t count)
    {
        return m_lineSet.Answer(lineId, "Agent", media, count, nullptr, nullptr, -1, 0, nullptr);
    }

    std::vector<sLMAudioFormat> m_formats{SdpTesting::Audio("0", "PCMU")};
    sLMMediaConnection m_audio;
};

TEST_F(LineSetAnswerTest, AnswerTakesTheOffersPacketTimeUpToSixty)
{
    struct SCase {
        int32_t offered;
        const char* answered;
    };
    const SCase cases[] = {{80, "a=ptime:60"}, {30, "a=ptime:30"}};
    int32_t lineId = 5;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.offered);
        SessionCtxt* line = Incoming(lineId, "", AudioOffer(c.offered));
        ASSERT_EQ(Answer(lineId, &m_audio, 1), kSuccessCode);
        CSipMessage& ok = Sent(m_server->sent.size() - 1);
        EXPECT_EQ(StartLine(ok), "SIP/2.0 200 OK");
        EXPECT_NE(Wire(ok).find(c.answered), std::string::npos) << Wire(ok);
        EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
        EXPECT_EQ(line->mOfferFromRemote, 1);
        ASSERT_NE(line->mLastResponse, nullptr);
        ++lineId;
    }
}

TEST_F(LineSetAnswerTest, AnswerBeforeThePrackOfReliableRingingStillAwaitsThatPrack)
{
    SessionCtxt* line = Incoming(5, "", AudioOffer(20));
    line->mLineState = LINESTATE_WAITINGFORPRACKREQUEST;
    ASSERT_EQ(Answer(5, &m_audio, 1), kSuccessCode);
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
    EXPECT_EQ(line->mPrackAfterAnswer, 1);
}

TEST_F(LineSetAnswerTest, AnswerRefusesAnOfferItCannotAnswer)
{
    // No media of ours for the caller's offer.
    Incoming(5, "", AudioOffer(20));
    EXPECT_EQ(Answer(5, nullptr, 0), LineSetFailure(kInvalidMediaParameters));
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(StartLine(Sent(0)), "SIP/2.0 500 Internal Error (SDP Missing)");
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);

    // Video against an audio offer.
    std::vector<sLMVideoFormat> video{SdpTesting::Video("96", "H264")};
    sLMMediaConnection videoMedia;
    SdpTesting::Fill(videoMedia, "video", 5002, "RTP/AVP", video, "192.0.2.10");
    Incoming(6, "", AudioOffer(20));
    EXPECT_EQ(Answer(6, &videoMedia, 1), LineSetFailure(kInvalidMediaParameters));
    EXPECT_EQ(StartLine(Sent(1)), "SIP/2.0 500 Internal Error (SDP Offer Answer Mismatch)");
}

TEST_F(LineSetCallsTest, DenyAndRedirectAnswerTheCallAndEndTheLine)
{
    Incoming(5);
    ASSERT_EQ(m_lineSet.Deny(5, 486, nullptr), kSuccessCode);
    EXPECT_EQ(StartLine(Sent(0)), "SIP/2.0 486 Temporarily Unavailable");
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);

    Incoming(6);
    ASSERT_EQ(m_lineSet.Redirect(6, "sip:other@example.com"), kSuccessCode);
    EXPECT_EQ(StartLine(Sent(1)), "SIP/2.0 302 Temporarily Moved");
    EXPECT_EQ(Lines(Sent(1), "Contact"), std::vector<std::string>{"<sip:other@example.com>"});
    EXPECT_EQ(m_lineSet.FindLine(6), nullptr);
}

TEST_F(LineSetCallsTest, DenyOfAMediaChangeKeepsTheCall)
{
    SessionCtxt* line = Connected(5, LINESTATE_MEDIACHANGE);
    line->SetPendingRequest(IncomingInvite("", AudioOffer(20)));
    ASSERT_EQ(m_lineSet.Deny(5, 488, "Not Acceptable Here"), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(StartLine(Sent(0)), "SIP/2.0 488 Not Acceptable Here");
    EXPECT_EQ(line->mPendingRequest, nullptr);
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
}

TEST_F(LineSetCallsTest, HangupOfACallWithoutAnyResponseOnlyMarksIt)
{
    SessionCtxt* line = AddLine(5, LINESTATE_RESERVED);
    ASSERT_EQ(Call(5, "sip:bob@example.com"), kSuccessCode);
    m_server->sent.clear();
    ASSERT_EQ(m_lineSet.Hangup(5, 0), kSuccessCode);
    EXPECT_TRUE(m_server->sent.empty());
    EXPECT_EQ(line->mCancelOnProvisional, 1);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
}

TEST_F(LineSetCallsTest, HangupSendsByeOrCancelByState)
{
    SessionCtxt* connected = Connected(5);
    const int32_t inviteCSeq = connected->mLocalCSeq;
    ASSERT_EQ(m_lineSet.Hangup(5, 0), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(StartLine(Sent(0)).rfind("BYE ", 0), 0u);
    EXPECT_EQ(Sent(0).GetCSeqNum(), inviteCSeq + 1);
    EXPECT_EQ(m_server->sent[0].transaction, 0);
    EXPECT_EQ(connected->mLineState, LINESTATE_BYEPENDING);

    SessionCtxt* ringing = Connected(6, LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD);
    CStr inviteBranch;
    ringing->mDialogRequest->GetViaParam(0, "branch", inviteBranch);
    ASSERT_EQ(m_lineSet.Hangup(6, 0), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& cancel = Sent(0);
    EXPECT_EQ(StartLine(cancel).rfind("CANCEL ", 0), 0u);
    EXPECT_EQ(cancel.GetCSeqNum(), ringing->mLocalCSeq);
    EXPECT_EQ(Lines(cancel, "To").at(0).find(";tag="), std::string::npos);
    EXPECT_NE(Lines(cancel, "Via").at(0).find(inviteBranch.GetText()), std::string::npos);
    EXPECT_EQ(m_server->sent[0].transaction, 1);
    EXPECT_EQ(ringing->mLineState, LINESTATE_CANCELPENDING);
}

TEST_F(LineSetCallsTest, LocalHangupCompletesTheLineWithoutTellingTheFarEnd)
{
    SessionCtxt* line = Connected(5);
    ASSERT_EQ(m_lineSet.Hangup(5, 1), kSuccessCode);
    EXPECT_TRUE(m_server->sent.empty());
    EXPECT_EQ(m_lineSet.completed, std::vector<std::string>{"BYE 5 200"});
    EXPECT_EQ(line->mLineState, LINESTATE_BYEPENDING);
}

TEST_F(LineSetCallsTest, HangupWhileTheFarEndsOfferWaitsAcknowledgesThenSaysBye)
{
    SessionCtxt* line = Connected(5, LINESTATE_MEDIAOFFER);
    ASSERT_EQ(m_lineSet.Hangup(5, 0), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 2u);
    EXPECT_EQ(StartLine(Sent(0)).rfind("ACK ", 0), 0u);
    EXPECT_EQ(StartLine(Sent(1)).rfind("BYE ", 0), 0u);
    EXPECT_EQ(line->mLineState, LINESTATE_BYEPENDING);
}

TEST_F(LineSetCallsTest, OnHookFeatureCallNamesItsLineAndTarget)
{
    SessionCtxt* line = AddLine(5, LINESTATE_CONNECTED);
    ASSERT_EQ(m_lineSet.SendInviteOnhookFNU(5, "sip:*44@example.com", 3, "7001@example.com"), kSuccessCode);
    CSipMessage& invite = Sent(0);
    ASSERT_EQ(Lines(invite, "Contact").size(), 1u);
    const std::string contact = Lines(invite, "Contact")[0];
    EXPECT_NE(contact.find("uri-user=7001"), std::string::npos) << contact;
    EXPECT_NE(contact.find("uri-domain=example.com"), std::string::npos) << contact;
    EXPECT_TRUE(Lines(invite, "Content-Type").empty());
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    EXPECT_EQ(m_lineSet.SendInviteOnhookFNU(6, "sip:*44@example.com", 3, nullptr),
              LineSetFailure(kLineSetInternalError));
}

TEST_F(LineSetCallsTest, RedirectedCallKeepsTheEndedCallsIdentifiers)
{
    SessionCtxt* ended = Connected(5, LINESTATE_CONNECTED);
    SessionCtxt* line = AddLine(6, LINESTATE_RESERVED);
    EXPECT_EQ(m_lineSet.AcceptRedirect(5, 6, "sip:carol@example.com", nullptr, 0, nullptr),
              LineSetFailure(kLineStateMismatch));

    ended->mLineState = LINESTATE_TERMINATED;
    ASSERT_EQ(m_lineSet.AcceptRedirect(5, 6, "sip:carol@example.com", nullptr, 0, nullptr), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& invite = Sent(0);
    EXPECT_EQ(StartLine(invite), "INVITE sip:carol@example.com SIP/2.0");
    EXPECT_EQ(Lines(invite, "Call-ID"), std::vector<std::string>{ended->mCallID.GetText()});
    EXPECT_NE(Lines(invite, "From").at(0).find(ended->mLocalTag.GetText()), std::string::npos);
    EXPECT_EQ(Lines(invite, "To").at(0).find(";tag="), std::string::npos);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    EXPECT_EQ(m_lineSet.AcceptRedirect(5, 7, "sip:carol@example.com", nullptr, 0, nullptr),
              LineSetFailure(kInvalidLineNumber));
}

TEST_F(LineSetCallsTest, ConnectDirectPointsTheLineAtTheResolvedHost)
{
    SessionCtxt* line = AddLine(5, LINESTATE_RESERVED);
    ASSERT_EQ(m_lineSet.ConnectDirect(5, "pbx.example.com", 0), kSuccessCode);
    EXPECT_EQ(line->mRemoteHost.GetText(), std::string("192.0.2.70"));
    EXPECT_EQ(line->mRemotePort, 5060);

    AddLine(6, LINESTATE_RESERVED);
    EXPECT_EQ(m_lineSet.ConnectDirect(6, "unknown.example.com", 5080), LineSetFailure(kIpAddressError));
    EXPECT_EQ(m_lineSet.FindLine(6), nullptr);
}

} // namespace
} // namespace ZHSIP
