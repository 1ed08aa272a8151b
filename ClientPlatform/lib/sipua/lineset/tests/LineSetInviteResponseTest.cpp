// The responses to a line's INVITE, re-INVITE and PRACK: the named event
// each raises, the state the line moves to, and the ACK, PRACK and CANCEL
// it sends or the hang-up it asks for.
#include "LineSetEventQueue.h"
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "sip/sdp/SdpBody.h"
#include "sipua/msg/CSipMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

// The text holds the part.
::testing::AssertionResult Has(const std::string& text, const std::string& part)
{
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" not in \"" << text << "\"";
}

constexpr int32_t kCallLine = 5;
constexpr char kIdentity[] = "lineSetName=sip:agent@example.com&lineNumber=5";

std::string Sdp(const std::string& media)
{
    return "v=0\no=- 7 7 IN IP4 192.0.2.50\ns=-\nc=IN IP4 192.0.2.50\nt=0 0\n" + media;
}
const std::string kAudio = "m=audio 4000 RTP/AVP 0 8\n";
const std::string kVideo = "m=video 4002 RTP/AVP 96\na=rtpmap:96 H264/90000\n";

// The message text with the body, Content-Type and Content-Length added.
std::string WithBody(std::string text, const std::string& body)
{
    if (!body.empty())
        text += "Content-Type: application/sdp\n";
    size_t wireLength = body.size();
    for (char c : body)
        wireLength += c == '\n' ? 1 : 0;
    return text + "Content-Length: " + std::to_string(wireLength) + "\n\n" + body;
}

class LineSetInviteResponseTest : public ::testing::Test {
protected:
    static constexpr int32_t kIndex = 6;
    static constexpr int32_t kEventType = 3006;

    static void SetUpTestSuite() { com::qelto::sip::RegisterSdpBody(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_events.Open(kIndex, kEventType));
        m_lineSet.mLineSetName.Assign("sip:agent@example.com");
        m_lineSet.mLocalAddress.Assign("192.0.2.10");
        m_lineSet.mLocalPort = 5070;
        m_lineSet.mTransport = kTransportUdp;
        m_lineSet.mLoginName.Assign("agent");
        m_lineSet.mEventType = kEventType;
        m_lineSet.mSipServer = m_server;
        m_server->names["192.0.2.50"] = {"192.0.2.50", 0};
    }
    void TearDown() override
    {
        m_lineSet.Cleanup();
        m_events.Close();
    }

    // A line whose INVITE (CSeq 1, with the offer when `offer` is not empty)
    // waits for its answer.
    SessionCtxt* Call(const std::string& offer = Sdp(kAudio), int32_t state = LINESTATE_OUTBOUNDNEGOTIATION)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, kCallLine, state);
        line->mRemoteHost.Assign("192.0.2.50");
        line->mRemotePort = 5060;
        line->mTransport = kTransportUdp;
        line->mLocalCSeq = 1;
        line->mCallID.Assign("call-1");
        line->mLocalTag.Assign("f1");
        auto invite = Parsed(WithBody("INVITE sip:bob@example.com SIP/2.0\n"
                                      "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-inv1\n"
                                      "From: <sip:agent@example.com>;tag=f1\n"
                                      "To: <sip:bob@example.com>\n"
                                      "Call-ID: call-1\n"
                                      "CSeq: 1 INVITE\n"
                                      "Contact: <sip:agent@192.0.2.10:5070>\n",
                                      offer));
        if (!offer.empty())
            invite->ExtractSDP(&line->mOfferSdp, kSdpModeOffer);
        CSipMessage* kept = CSipMessage::NewSipMessage();
        kept->CloneCSipMessage(*invite);
        line->SetDialogRequest(kept);
        return line;
    }

    // A response to the INVITE with the To tag (none when empty), the extra
    // header lines and the body.
    static std::unique_ptr<CSipMessage> Response(const std::string& status, const std::string& toTag,
                                                 const std::string& extra = "", const std::string& body = "",
                                                 const std::string& cseq = "1 INVITE")
    {
        return Parsed(WithBody("SIP/2.0 " + status +
                                   "\n"
                                   "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-inv1\n"
                                   "From: <sip:agent@example.com>;tag=f1\n"
                                   "To: <sip:bob@example.com>" +
                                   (toTag.empty() ? "" : ";tag=" + toTag) +
                                   "\n"
                                   "Call-ID: call-1\n"
                                   "CSeq: " +
                                   cseq + "\n" + extra,
                               body));
    }

    void Respond(const std::string& status, const std::string& toTag, const std::string& extra = "",
                 const std::string& body = "")
    {
        auto response = Response(status, toTag, extra, body);
        const std::string reason = status.substr(status.find(' ') + 1);
        m_lineSet.InviteResponse(response.get(), kCallLine, std::stoi(status), reason.c_str());
    }

    void RespondToPrack(const std::string& status, int32_t cseq)
    {
        auto response = Response(status, "b1", "", "", std::to_string(cseq) + " PRACK");
        const std::string reason = status.substr(status.find(' ') + 1);
        m_lineSet.PrackResponse(response.get(), kCallLine, std::stoi(status), reason.c_str());
    }

    std::vector<std::string> SentStartLines()
    {
        std::vector<std::string> lines;
        for (auto& sent : m_server->sent)
            lines.push_back(SipMessageTesting::StartLine(*sent.message));
        return lines;
    }
    std::string SentHeader(size_t index, const std::string& name)
    {
        auto values = SipMessageTesting::Lines(*m_server->sent.at(index).message, name);
        return values.empty() ? std::string() : values.front();
    }

    CLineSet m_lineSet{kIndex};
    testing::CLineSetEventQueue m_events;
    std::shared_ptr<testing::CRecordingSipServer> m_server = std::make_shared<testing::CRecordingSipServer>();
};

constexpr char kContact[] = "Contact: <sip:bob@192.0.2.50:5060>\n";
constexpr char kReliable[] = "Require: 100rel\n";

// ---- provisional responses ----

TEST_F(LineSetInviteResponseTest, ReliableProvisionalsAreTakenInRSeqOrderPerToTagAndAcknowledged)
{
    m_lineSet.SetPrackEnabled(1);
    SessionCtxt* line = Call();
    const std::string reliable = std::string(kContact) + kReliable;
    Respond("180 Ringing", "b1", reliable + "RSeq: 1\n");
    Respond("180 Ringing", "b1", reliable + "RSeq: 2\n");
    Respond("180 Ringing", "b1", reliable + "RSeq: 1\n"); // a repeat: dropped
    Respond("183 Session Progress", "c1", reliable + "RSeq: 1\n");

    EXPECT_EQ(m_events.TakeEvents().size(), 3u);
    EXPECT_EQ(SentStartLines(), (std::vector<std::string>(3, "PRACK sip:bob@192.0.2.50:5060 SIP/2.0")));
    EXPECT_EQ(SentHeader(0, "RAck"), "1 1 INVITE");
    EXPECT_EQ(SentHeader(1, "RAck"), "2 1 INVITE");
    EXPECT_EQ(SentHeader(2, "RAck"), "1 1 INVITE");
    EXPECT_TRUE(Has(SentHeader(0, "Via"), "_P"));
    EXPECT_EQ(SentHeader(2, "CSeq"), "4 PRACK");
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORPRACKRESPONSE);
    EXPECT_STREQ(line->mReliableToTag.GetText(), "c1");
    EXPECT_STREQ(line->mRemoteTag.GetText(), "c1");
    // The INVITE keeps its own target for a CANCEL.
    EXPECT_EQ(SipMessageTesting::StartLine(*line->mDialogRequest), "INVITE sip:bob@example.com SIP/2.0");
    EXPECT_TRUE(SipMessageTesting::Lines(*line->mDialogRequest, "Route").empty());
}

TEST_F(LineSetInviteResponseTest, ReliableProvisionalWithoutSupportSendsNoPrack)
{
    Call();
    Respond("180 Ringing", "b1", std::string(kContact) + kReliable + "RSeq: 1\n");
    EXPECT_EQ(m_events.TakeEvents().size(), 1u);
    EXPECT_TRUE(m_server->sent.empty());
}

TEST_F(LineSetInviteResponseTest, EarlyAnswerIsReportedOnceAndARepeatIsDropped)
{
    SessionCtxt* line = Call();
    Respond("180 Ringing", "b1", kContact);
    Respond("183 Session Progress", "b1", kContact, Sdp(kAudio));
    Respond("183 Session Progress", "b1", kContact, Sdp(kAudio));

    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(Has(events[0], "media"));
    EXPECT_TRUE(Has(events[1], "&responseCode=183"));
    EXPECT_TRUE(Has(events[1], "&mediaRetrieval=2&media[7]audio:2"));
    EXPECT_TRUE(Has(events[1], "&callID=call-1&fromTag=f1"));
    EXPECT_EQ(line->mEarlyAnswer, 1);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD);
}

TEST_F(LineSetInviteResponseTest, RingingPayloadCarriesTheAddressesAndTheFarEndsHeaders)
{
    Call();
    Respond("180 Ringing", "b1", std::string(kContact) + "P-Asserted-Identity: <sip:bob@example.com>\nPrivacy: id\n");
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Has(events[0], std::string("REMOTE_ALERT ") + kIdentity +
                                   "&to[19]sip:bob@example.com&from[21]sip:agent@example.com&responseCode=180"
                                   "&contacts["));
    EXPECT_TRUE(Has(events[0], "&pais["));
    EXPECT_TRUE(Has(events[0], "&callID=call-1&fromTag=f1&privacy=id"));
}

TEST_F(LineSetInviteResponseTest, OnlyAlertingCodesRaiseAnEventButEachMovesTheLine)
{
    struct SRow {
        const char* status;
        bool alerts;
    } rows[] = {{"100 Trying", false},   {"101 Early", false}, {"180 Ringing", true},
                {"181 Forwarded", true}, {"182 Queued", true}, {"183 Session Progress", true}};
    for (const SRow& row : rows) {
        SessionCtxt* line = Call();
        Respond(row.status, "b1", kContact);
        EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD) << row.status;
        EXPECT_EQ(m_events.TakeEvents().size(), row.alerts ? 1u : 0u) << row.status;
        m_lineSet.ResetLine(line);
    }
}

TEST_F(LineSetInviteResponseTest, HangupBeforeAnyResponseCancelsOnTheFirstProvisional)
{
    SessionCtxt* line = Call();
    line->mCancelOnProvisional = 1;
    Respond("180 Ringing", "b1", kContact);

    EXPECT_TRUE(m_events.TakeEvents().empty());
    ASSERT_EQ(SentStartLines(), (std::vector<std::string>{"CANCEL sip:bob@example.com SIP/2.0"}));
    EXPECT_EQ(SentHeader(0, "To"), "<sip:bob@example.com>");
    EXPECT_EQ(SentHeader(0, "CSeq"), "1 CANCEL");
    EXPECT_TRUE(Has(SentHeader(0, "Via"), "branch=z9hG4bK-inv1"));
    EXPECT_EQ(line->mLineState, LINESTATE_CANCELPENDING);
    EXPECT_EQ(line->mCancelOnProvisional, 0);

    // The 487 that follows is acknowledged and ends the line.
    Respond("487 Request Terminated", "b1");
    EXPECT_EQ(SentStartLines().back(), "ACK sip:bob@example.com SIP/2.0");
    EXPECT_TRUE(Has(SentHeader(1, "Via"), "branch=z9hG4bK-inv1"));
    EXPECT_EQ(m_lineSet.FindLine(kCallLine), nullptr);
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

TEST_F(LineSetInviteResponseTest, DeferredCancelThatCannotBeSentEndsTheLine)
{
    SessionCtxt* line = Call();
    line->mCancelOnProvisional = 1;
    m_server->sendResult = -1;
    Respond("183 Session Progress", "b1", kContact);
    EXPECT_EQ(m_lineSet.FindLine(kCallLine), nullptr);
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

// ---- final failures ----

TEST_F(LineSetInviteResponseTest, FailuresRaiseTheirEventAckAndEndOrKeepTheLine)
{
    struct SRow {
        const char* status;
        const char* extra;
        uint8_t callServer;
        const char* event;
        std::vector<std::string> has;
        std::vector<std::string> hasNot;
        bool lineStays;
    } rows[] = {
        {"202 Accepted", "", 0, "REMOTE_ERROR", {"&responseCode=202", "&reason[8]Accepted"}, {}, false},
        {"403  screening failure ",
         "Error-Info: <http://screen.example.com/page>\n",
         0,
         "CALL_MANAGEMENT_SCREENING",
         {"&screeningURL[30]http://screen.example.com/page&responseCode=403"},
         {},
         true},
        {"403  screening failure ",
         "Error-Info: <http://screen.example.com/page>\n",
         1,
         "REMOTE_ERROR",
         {"&responseCode=403"},
         {"screeningURL"},
         false},
        {"403 screening failure", "", 0, "REMOTE_ERROR", {}, {"responseCode"}, false},
        {"403 Forbidden",
         "Warning: 399 proxy.example.com \"No route\"\n",
         0,
         "REMOTE_ERROR",
         {"&warning[30]399 proxy.example.com No route"},
         {},
         false},
        {"500 Server Internal Error", "", 0, "REMOTE_ERROR", {"&responseCode=500"}, {"retry-after"}, false},
        {"500 Server Internal Error", "Retry-After: 30\n", 0, "REMOTE_ERROR", {"&retry-after=30"}, {}, false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.status + std::string(" ") + row.extra);
        m_lineSet.SetQeltoEnvironment(row.callServer);
        m_server->sent.clear();
        Call();
        Respond(row.status, "b1", row.extra);
        const auto events = m_events.TakeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].substr(0, events[0].find(' ')), row.event);
        EXPECT_TRUE(Has(events[0], kIdentity));
        for (const std::string& part : row.has)
            EXPECT_TRUE(Has(events[0], part));
        for (const std::string& part : row.hasNot)
            EXPECT_FALSE(Has(events[0], part));
        ASSERT_EQ(SentStartLines(), (std::vector<std::string>{"ACK sip:bob@example.com SIP/2.0"}));
        EXPECT_TRUE(Has(SentHeader(0, "Via"), "branch=z9hG4bK-inv1"));
        EXPECT_TRUE(Has(SentHeader(0, "To"), "tag=b1"));
        EXPECT_EQ(m_lineSet.FindLine(kCallLine) != nullptr, row.lineStays);
        if (row.lineStays)
            m_lineSet.DestroyLine(kCallLine);
    }
}

TEST_F(LineSetInviteResponseTest, RedirectKeepsTheLineForTheApplicationToFollow)
{
    SessionCtxt* line = Call();
    Respond("302 Moved Temporarily", "b1", "Contact: <sip:carol@192.0.2.60;transport=tcp>\n");
    const std::string target = "sip:carol@192.0.2.60;transport=tcp";
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{std::string("REMOTE_REDIRECT ") + kIdentity +
                                                               "&redirectURL[34]" + target + "&responseCode=302"}));
    EXPECT_EQ(line->mLineState, LINESTATE_TERMINATED);
    EXPECT_STREQ(line->mRemoteContact.GetText(), target.c_str());
    ASSERT_NE(line->mRedirectContact, nullptr);
    EXPECT_EQ(SentStartLines(), (std::vector<std::string>{"ACK sip:bob@example.com SIP/2.0"}));

    // Without a Contact there is nowhere to go.
    m_lineSet.DestroyLine(kCallLine);
    Call();
    Respond("301 Moved Permanently", "b1");
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{std::string("REMOTE_ERROR ") + kIdentity}));
    EXPECT_EQ(m_lineSet.FindLine(kCallLine), nullptr);
}

// ---- 200 to the INVITE ----

TEST_F(LineSetInviteResponseTest, MatchingAnswerConnectsAndAcknowledgesOnTheDialogsTarget)
{
    SessionCtxt* line = Call();
    Respond("200 OK", "b1", kContact, Sdp(kAudio));

    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Has(events[0], "REMOTE_CONNECT "));
    EXPECT_TRUE(Has(events[0], "&keepMpro=no"));
    EXPECT_TRUE(Has(events[0], "&media[7]audio:2&mediaRetrieval=2&toDisplayText[0]&callID=call-1&fromTag=f1"));
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    ASSERT_EQ(SentStartLines(), (std::vector<std::string>{"ACK sip:bob@192.0.2.50:5060 SIP/2.0"}));
    EXPECT_TRUE(Has(SentHeader(0, "Via"), "_A"));
    EXPECT_TRUE(Has(SentHeader(0, "To"), "tag=b1"));
    EXPECT_STREQ(line->mRemoteTag.GetText(), "b1");
}

TEST_F(LineSetInviteResponseTest, AnswerThatDoesNotFitTheOfferIsTakenAndEndedAtOnce)
{
    SessionCtxt* line = Call();
    Respond("200 OK", "b1", kContact, Sdp(kAudio + kVideo));
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Has(events[0], "REMOTE_ERROR "));
    // The 2xx is acknowledged and the call hung up at once.
    ASSERT_EQ(SentStartLines(),
              (std::vector<std::string>{"ACK sip:bob@192.0.2.50:5060 SIP/2.0", "BYE sip:bob@192.0.2.50:5060 SIP/2.0"}));
    EXPECT_TRUE(Has(SentHeader(0, "Via"), "_A"));
    EXPECT_EQ(SentHeader(1, "CSeq"), "2 BYE");
    EXPECT_EQ(line->mLineState, LINESTATE_BYEPENDING);
}

TEST_F(LineSetInviteResponseTest, OkWithoutSdpConnectsOnlyAfterAnEarlyAnswer)
{
    struct SRow {
        bool earlyAnswer;
        const char* event;
    } rows[] = {{true, "REMOTE_CONNECT"}, {false, "REMOTE_ERROR"}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.event);
        m_server->sent.clear();
        SessionCtxt* line = Call();
        if (row.earlyAnswer)
            Respond("183 Session Progress", "b1", kContact, Sdp(kAudio));
        m_events.TakeEvents();
        Respond("200 OK", "b1", kContact);
        const auto events = m_events.TakeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].substr(0, events[0].find(' ')), row.event);
        const auto sent = SentStartLines();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().substr(0, 3), row.earlyAnswer ? "ACK" : "BYE");
        EXPECT_EQ(line->mLineState, row.earlyAnswer ? LINESTATE_CONNECTED : LINESTATE_BYEPENDING);
        m_lineSet.DestroyLine(kCallLine);
    }
}

TEST_F(LineSetInviteResponseTest, OfferInTheOkIsReportedAndAcknowledgedWithoutSdp)
{
    SessionCtxt* line = Call("");
    Respond("200 OK", "b1", kContact, Sdp(kAudio));
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Has(events[0], "REMOTE_MEDIAOFFER "));
    EXPECT_TRUE(Has(events[0], "&media[7]audio:2"));
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mOfferFromRemote, 1);
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(SentStartLines()[0], "ACK sip:bob@192.0.2.50:5060 SIP/2.0");
    EXPECT_EQ(m_server->sent[0].message->IncludesSDP(), 0);
}

TEST_F(LineSetInviteResponseTest, OkWithoutContactEndsTheCall)
{
    Call();
    Respond("200 OK", "b1", "", Sdp(kAudio));
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Has(events[0], "REMOTE_ERROR "));
    EXPECT_EQ(m_lineSet.FindLine(kCallLine), nullptr);
}

TEST_F(LineSetInviteResponseTest, OkAfterOurCancelConnectsAndHangsUpSilently)
{
    SessionCtxt* line = Call(Sdp(kAudio), LINESTATE_CANCELPENDING);
    Respond("180 Ringing", "b1", kContact); // ignored
    Respond("200 OK", "b1", kContact, Sdp(kAudio));
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(SentStartLines(),
              (std::vector<std::string>{"ACK sip:bob@192.0.2.50:5060 SIP/2.0", "BYE sip:bob@192.0.2.50:5060 SIP/2.0"}));
    EXPECT_EQ(line->mLineState, LINESTATE_BYEPENDING);
}

TEST_F(LineSetInviteResponseTest, ResponsesThatAreNotTheLinesAreDropped)
{
    SessionCtxt* line = Call();
    auto other = Response("200 OK", "b1", kContact, Sdp(kAudio), "7 INVITE");
    m_lineSet.InviteResponse(other.get(), kCallLine, 200, "OK");
    m_lineSet.InviteResponse(other.get(), 99, 200, "OK");
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    EXPECT_TRUE(m_server->sent.empty());
}

TEST_F(LineSetInviteResponseTest, LateFinalResponseOnAConnectedCallIsOnlyAcknowledged)
{
    SessionCtxt* line = Call(Sdp(kAudio), LINESTATE_CONNECTED);
    Respond("200 OK", "b1", kContact, Sdp(kAudio));
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(SentStartLines(), (std::vector<std::string>{"ACK sip:bob@example.com SIP/2.0"}));
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
}

// A forked INVITE answered by a second branch after the first: the call
// keeps the first dialog; the second is acknowledged and ended at its own
// target, in its own dialog.
TEST_F(LineSetInviteResponseTest, SecondBranchOfAForkIsAcknowledgedAndEndedWhileTheCallKeepsItsDialog)
{
    m_server->names["192.0.2.60"] = {"192.0.2.60", 0};
    SessionCtxt* line = Call();
    line->mDialogType = DIALOGTYPE_INVITE_OUTBOUND;
    Respond("200 OK", "b1", kContact, Sdp(kAudio));
    ASSERT_EQ(line->mLineState, LINESTATE_CONNECTED);
    m_events.TakeEvents();
    m_server->sent.clear();

    // The line is found for the other branch's 2xx, not for other answers.
    EXPECT_EQ(m_lineSet.IdentifyResponseTarget("call-1", "f1", "b2", "INVITE", 200, "sip:bob@example.com"), kCallLine);
    EXPECT_EQ(m_lineSet.IdentifyResponseTarget("call-1", "f1", "b2", "BYE", 200, "sip:bob@example.com"), -1);
    EXPECT_EQ(m_lineSet.IdentifyResponseTarget("call-1", "f1", "b2", "INVITE", 486, "sip:bob@example.com"), -1);

    Respond("200 OK", "b2", "Contact: <sip:bob@192.0.2.60:5062>\n", Sdp(kAudio));
    EXPECT_TRUE(m_events.TakeEvents().empty());
    ASSERT_EQ(SentStartLines(),
              (std::vector<std::string>{"ACK sip:bob@192.0.2.60:5062 SIP/2.0", "BYE sip:bob@192.0.2.60:5062 SIP/2.0"}));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Has(SentHeader(i, "To"), "tag=b2"));
        EXPECT_TRUE(Has(SentHeader(i, "From"), "tag=f1"));
        EXPECT_EQ(m_server->sent[i].host, "192.0.2.60");
        EXPECT_EQ(m_server->sent[i].port, 5062);
    }
    EXPECT_EQ(SentHeader(0, "CSeq"), "1 ACK");
    EXPECT_EQ(SentHeader(1, "CSeq"), "2 BYE");

    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_STREQ(line->mRemoteTag.GetText(), "b1");
    CStr toTag;
    line->mDialogRequest->GetToTag(toTag);
    EXPECT_STREQ(toTag.GetText(), "b1");
    EXPECT_EQ(line->mLocalCSeq, 1);

    // The call's own dialog goes on at its own target.
    m_server->sent.clear();
    ASSERT_EQ(m_lineSet.Hangup(kCallLine, 0), kSuccessCode);
    ASSERT_EQ(SentStartLines(), (std::vector<std::string>{"BYE sip:bob@192.0.2.50:5060 SIP/2.0"}));
    EXPECT_TRUE(Has(SentHeader(0, "To"), "tag=b1"));
}

// ---- relayed calls ----

TEST_F(LineSetInviteResponseTest, RelayedResponsesGoToTheOtherLegUntilAFailureEndsTheRelay)
{
    SessionCtxt* line = Call(Sdp(kAudio), LINESTATE_RELAYINVITE);
    line->mLinkedLineID = 7;
    SessionCtxt* caller = AddTestLine(m_lineSet, 7, LINESTATE_INBOUNDNEGOTIATION);
    CSipMessage* received = CSipMessage::NewSipMessage();
    received->CloneCSipMessage(*Parsed(WithBody("INVITE sip:bob@example.com SIP/2.0\n"
                                                "Via: SIP/2.0/UDP 198.51.100.9:5060;branch=z9hG4bK-caller\n"
                                                "From: <sip:carol@example.com>;tag=c1\n"
                                                "To: <sip:bob@example.com>\n"
                                                "Call-ID: relay-1\n"
                                                "CSeq: 3 INVITE\n",
                                                "")));
    caller->SetDialogRequest(received);
    caller->mLocalTag.Assign("own1");
    // The far end's answers carry our Via above the caller's.
    auto relayed = [&](const std::string& status, const std::string& toTag = ";tag=b1") {
        auto response = Parsed(WithBody("SIP/2.0 " + status +
                                            "\n"
                                            "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-inv1\n"
                                            "Via: SIP/2.0/UDP 198.51.100.9:5060;branch=z9hG4bK-caller\n"
                                            "From: <sip:agent@example.com>;tag=f1\n"
                                            "To: <sip:bob@example.com>" +
                                            toTag +
                                            "\n"
                                            "Call-ID: call-1\n"
                                            "CSeq: 1 INVITE\n",
                                        ""));
        m_lineSet.InviteResponse(response.get(), kCallLine, std::stoi(status), "");
    };

    relayed("100 Trying");
    EXPECT_TRUE(m_server->sent.empty());
    // A response without To tag leaves the caller's leg its own tag.
    relayed("183 Session Progress", "");
    EXPECT_STREQ(caller->mLocalTag.GetText(), "own1");
    m_server->sent.clear();
    relayed("180 Ringing");
    ASSERT_EQ(SentStartLines(), (std::vector<std::string>{"SIP/2.0 180 Ringing"}));
    EXPECT_EQ(SipMessageTesting::Lines(*m_server->sent[0].message, "Via"),
              (std::vector<std::string>{"SIP/2.0/UDP 198.51.100.9:5060;branch=z9hG4bK-caller"}));
    EXPECT_STREQ(line->mRemoteTag.GetText(), "b1");
    EXPECT_STREQ(caller->mLocalTag.GetText(), "b1");

    relayed("486 Busy Here");
    EXPECT_EQ(SentStartLines(), (std::vector<std::string>{"SIP/2.0 180 Ringing", "ACK sip:bob@example.com SIP/2.0",
                                                          "SIP/2.0 486 Busy Here"}));
    EXPECT_EQ(m_lineSet.FindLine(kCallLine), nullptr);
    EXPECT_EQ(m_lineSet.FindLine(7), nullptr);
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

// ---- re-INVITE ----

class LineSetReInviteResponseTest : public LineSetInviteResponseTest {
protected:
    // An established call whose re-INVITE (CSeq 2, with the offer when
    // given) waits for its answer.
    SessionCtxt* ReInvite(const std::string& offer, int32_t state = LINESTATE_OUTBOUNDNEGOTIATION)
    {
        SessionCtxt* line = Call(Sdp(kAudio), state);
        line->mDialogRequest->SetToTag("b1");
        line->mRemoteTag.Assign("b1");
        line->mLocalCSeq = 2;
        auto reInvite = Parsed(WithBody("INVITE sip:bob@192.0.2.50 SIP/2.0\n"
                                        "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-re2\n"
                                        "From: <sip:agent@example.com>;tag=f1\n"
                                        "To: <sip:bob@example.com>;tag=b1\n"
                                        "Call-ID: call-1\n"
                                        "CSeq: 2 INVITE\n",
                                        offer));
        if (!offer.empty())
            reInvite->ExtractSDP(&line->mOfferSdp, kSdpModeOffer);
        CSipMessage* kept = CSipMessage::NewSipMessage();
        kept->CloneCSipMessage(*reInvite);
        line->SetPendingRequest(kept);
        return line;
    }
    void RespondReInvite(const std::string& status, const std::string& body = "")
    {
        auto response = Response(status, "b1", kContact, body, "2 INVITE");
        const std::string reason = status.substr(status.find(' ') + 1);
        m_lineSet.InviteResponse(response.get(), kCallLine, std::stoi(status), reason.c_str());
    }
};

TEST_F(LineSetReInviteResponseTest, OfferInTheOkWaitsForTheApplicationsAnswerWithoutAck)
{
    SessionCtxt* line = ReInvite("");
    RespondReInvite("200 OK", Sdp(kAudio));
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Has(events[0], "REMOTE_MEDIAOFFER "));
    EXPECT_EQ(line->mLineState, LINESTATE_MEDIAOFFER);
    EXPECT_NE(line->mPendingRequest, nullptr);
    EXPECT_TRUE(m_server->sent.empty());
}

TEST_F(LineSetReInviteResponseTest, AnswerIsAcknowledgedAndJudgedAgainstTheOffer)
{
    struct SRow {
        std::string answer;
        const char* event;
    } rows[] = {{Sdp(kAudio), "REMOTE_CONNECT"}, {Sdp(kAudio + kVideo), "REMOTE_ERROR"}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.event);
        m_server->sent.clear();
        SessionCtxt* line = ReInvite(Sdp(kAudio));
        RespondReInvite("200 OK", row.answer);
        const auto events = m_events.TakeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].substr(0, events[0].find(' ')), row.event);
        EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
        EXPECT_EQ(line->mPendingRequest, nullptr);
        ASSERT_EQ(m_server->sent.size(), 1u);
        EXPECT_EQ(SentHeader(0, "CSeq"), "2 ACK");
        EXPECT_TRUE(Has(SentHeader(0, "Via"), "_A"));
        m_lineSet.DestroyLine(kCallLine);
    }
}

TEST_F(LineSetReInviteResponseTest, RefusalKeepsTheCall)
{
    struct SRow {
        int32_t state;
        const char* status;
    } rows[] = {{LINESTATE_CANCELPENDING, "487 Request Terminated"},
                {LINESTATE_OUTBOUNDNEGOTIATION, "488 Not Acceptable Here"}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.status);
        m_server->sent.clear();
        SessionCtxt* line = ReInvite(Sdp(kAudio), row.state);
        RespondReInvite(row.status);
        const auto events = m_events.TakeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(Has(events[0], "REMOTE_ERROR "));
        EXPECT_TRUE(Has(events[0], "&responseCode=" + std::string(row.status).substr(0, 3) + "&from["));
        EXPECT_TRUE(Has(events[0], "&to["));
        EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
        EXPECT_EQ(line->mPendingRequest, nullptr);
        EXPECT_STREQ(line->mRemoteTag.GetText(), "b1");
        // The ACK of the refusal belongs to the re-INVITE's transaction.
        ASSERT_EQ(m_server->sent.size(), 1u);
        EXPECT_EQ(SentHeader(0, "CSeq"), "2 ACK");
        EXPECT_TRUE(Has(SentHeader(0, "Via"), "branch=z9hG4bK-re2"));
        m_lineSet.DestroyLine(kCallLine);
    }
}

// ---- PRACK ----

TEST_F(LineSetInviteResponseTest, PrackOkLetsTheCallRingOnAndARefusalHangsUp)
{
    m_lineSet.SetPrackEnabled(1);
    SessionCtxt* line = Call();
    Respond("180 Ringing", "b1", std::string(kContact) + kReliable + "RSeq: 1\n");
    m_events.TakeEvents();
    ASSERT_EQ(line->mPrackCSeq, 2);

    RespondToPrack("200 OK", 9); // not our PRACK
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORPRACKRESPONSE);
    RespondToPrack("200 OK", 2);
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD);
    EXPECT_EQ(line->mPrackAnswered, 1);
    EXPECT_EQ(line->mLastPrack, nullptr);

    Respond("183 Session Progress", "b1", std::string(kContact) + kReliable + "RSeq: 2\n");
    m_events.TakeEvents();
    RespondToPrack("481 Call/Transaction Does Not Exist", 3);
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Has(events[0], "REMOTE_ERROR "));
    EXPECT_TRUE(Has(events[0], "&responseCode=481&reason[31]Call/Transaction Does Not Exist"));
    // The hang-up of the ringing call cancels it.
    EXPECT_EQ(SentStartLines().back(), "CANCEL sip:bob@example.com SIP/2.0");
    EXPECT_EQ(line->mLineState, LINESTATE_CANCELPENDING);
    EXPECT_EQ(line->mLastPrack, nullptr);
}

TEST_F(LineSetInviteResponseTest, PrackResponseAfterTheOkOnlyClosesThePrack)
{
    m_lineSet.SetPrackEnabled(1);
    SessionCtxt* line = Call();
    Respond("180 Ringing", "b1", std::string(kContact) + kReliable + "RSeq: 1\n");
    Respond("200 OK", "b1", kContact, Sdp(kAudio));
    m_events.TakeEvents();
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mOkBeforePrackResponse, 1);
    // The INVITE's CSeq moved past the PRACK's.
    EXPECT_EQ(line->mLocalCSeq, 2);

    auto late = Response("481 Call/Transaction Does Not Exist", "b1", "", "", "2 PRACK");
    EXPECT_TRUE(m_lineSet.CheckPrackResponse(late.get(), kCallLine));
    m_lineSet.PrackResponse(late.get(), kCallLine, 481, "Call/Transaction Does Not Exist");
    EXPECT_EQ(line->mOkBeforePrackResponse, 0);
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(SentStartLines().back(), "ACK sip:bob@192.0.2.50:5060 SIP/2.0");
    // Another one in the connected call is not awaited.
    EXPECT_FALSE(m_lineSet.CheckPrackResponse(late.get(), kCallLine));
    EXPECT_FALSE(m_lineSet.CheckPrackResponse(late.get(), 99));
}

TEST(LineSetMediaTypesMatchTest, ComparesTheMediaTypeLists)
{
    com::qelto::sip::RegisterSdpBody();
    struct SRow {
        std::string a;
        std::string b;
        bool exact;
        bool matches;
    } rows[] = {
        {"", "", true, true},
        {kAudio, kAudio, true, true},
        {kAudio + kVideo, kAudio, true, false},
        {kAudio + kVideo, kAudio, false, true},
        {kAudio, kAudio + kVideo, false, false},
        {kAudio, "", false, true},
        {kVideo + kAudio, kAudio, false, false},
    };
    for (const SRow& row : rows) {
        CSdp a;
        CSdp b;
        auto withA = Parsed(WithBody("MESSAGE sip:x@example.com SIP/2.0\nVia: SIP/2.0/UDP h;branch=z9hG4bK-1\n"
                                     "From: <sip:a@example.com>;tag=1\nTo: <sip:x@example.com>\nCall-ID: m\n"
                                     "CSeq: 1 MESSAGE\n",
                                     row.a.empty() ? "" : Sdp(row.a)));
        auto withB = Parsed(WithBody("MESSAGE sip:x@example.com SIP/2.0\nVia: SIP/2.0/UDP h;branch=z9hG4bK-1\n"
                                     "From: <sip:a@example.com>;tag=1\nTo: <sip:x@example.com>\nCall-ID: m\n"
                                     "CSeq: 1 MESSAGE\n",
                                     row.b.empty() ? "" : Sdp(row.b)));
        withA->ExtractSDP(&a, kSdpModeOffer);
        withB->ExtractSDP(&b, kSdpModeAnswer);
        EXPECT_EQ(CLineSet::MediaTypesMatch(a, b, row.exact), row.matches) << row.a << " / " << row.b;
    }
}

} // namespace
} // namespace ZHSIP
