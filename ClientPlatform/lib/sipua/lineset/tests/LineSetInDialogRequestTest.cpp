// The far end's requests inside a call's dialog: what each answers, the
// state it leaves and the event it raises, and the relay of a relayed
// dialog's requests to the linked line.
#include "LineSetEventQueue.h"
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "sip/sdp/SdpBody.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Wire;

// Drives one CLineSet as a signaling server would: a line is put straight into a chosen state, a
// far-end request is parsed from text and handed to the matching Request method, and the result is
// read back. Replies and forwarded requests land in the recording server, events in the queue, and
// the rest shows in the line's own fields. The fixture and DialogRequest share one dialog (Call-ID
// call-9, our tag f1, the far end's tag t1, last CSeq 20), so their values must change together.
// Tables of cases reuse the same line id, so what was sent is cleared and the line reset between
// rows.
constexpr char kDialogLineSetName[] = "sip:agent@example.com";
// Every event of the call starts with this text, so the name must equal kDialogLineSetName and the
// number must equal kLineId.
constexpr char kDialogIdentity[] = "lineSetName=sip:agent@example.com&lineNumber=9";

// The version goes into the o= line, which is where a changed offer shows: tests pass a higher
// number than the one the line knows and then look for it in mMediaVersion. The media text is
// appended last and has to bring its own final newline.
std::string DialogSdp(const char* mediaLine, int32_t version)
{
    return "v=0\n"
           "o=bob 1 " +
           std::to_string(version) +
           " IN IP4 198.51.100.7\n"
           "s=-\n"
           "c=IN IP4 198.51.100.7\n"
           "t=0 0\n" +
           mediaLine;
}
// One audio stream, which the events report as "audio:1".
constexpr char kDialogAudio[] = "m=audio 5000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";

// A request of the far end in the call's dialog.
std::unique_ptr<CSipMessage> DialogRequest(const std::string& method, int32_t cseq, const std::string& body = "",
                                           const std::string& extraHeaders = "", const char* toTag = ";tag=f1")
{
    // The far end is the sender, so its tag t1 stands in From and ours in To, the reverse of
    // kDialogTemplate. The Via branch is made from the CSeq number: 21 gives z9hG4bK-far21. An
    // INVITE and a CANCEL built with the same number therefore share a branch, as SIP requires of
    // a CANCEL and the request it cancels.
    std::string text = method +
                       " sip:agent@192.0.2.10:5070 SIP/2.0\n"
                       "Via: SIP/2.0/UDP 198.51.100.7:5060;branch=z9hG4bK-far" +
                       std::to_string(cseq) +
                       "\n"
                       "From: \"Bob\" <sip:bob@example.com>;tag=t1\n"
                       "To: <sip:agent@example.com>" +
                       toTag +
                       "\n"
                       "Call-ID: call-9\n"
                       "CSeq: " +
                       std::to_string(cseq) + " " + (method == "CANCEL" ? std::string("INVITE") : method) +
                       "\nContact: <sip:bob@198.51.100.7>\n" + extraHeaders;
    // The CSeq line was written with INVITE for a CANCEL too. Searching for the word together with
    // the Contact line after it hits just that place, and six letters are swapped for six, giving
    // for example "CSeq: 1 CANCEL".
    if (method == "CANCEL")
        text.replace(text.find("INVITE\nContact"), 6, "CANCEL");
    // A request without a body must not announce SDP, since the tests use the empty body to mean
    // "no offer".
    if (!body.empty())
        text += "Content-Type: application/sdp\n";
    // Each newline of the body counts as two bytes, because SIP lines end in CR LF. A body of
    // "a\nb\n" has 4 characters and 2 newlines, so its length is given as 6. The empty line that
    // follows ends the headers.
    text +=
        "Content-Length: " + std::to_string(body.size() + std::count(body.begin(), body.end(), '\n')) + "\n\n" + body;
    return Parsed(text);
}

// Our template of the dialog's requests, as a line keeps it once answered.
constexpr char kDialogTemplate[] = "INVITE sip:bob@198.51.100.7 SIP/2.0\n"
                                   "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-own\n"
                                   "From: <sip:agent@example.com>;tag=f1\n"
                                   "To: <sip:bob@example.com>;tag=t1\n"
                                   "Call-ID: call-9\n"
                                   "CSeq: 3 INVITE\n"
                                   "Content-Length: 0\n\n";

// The line holds its messages by raw pointer and longer than the statement that builds them, while
// DialogRequest returns a unique_ptr that is often a temporary. The copy keeps the line from
// pointing at a message that is already destroyed.
CSipMessage* KeptCopy(const std::unique_ptr<CSipMessage>& message)
{
    CSipMessage* kept = CSipMessage::NewSipMessage();
    kept->CloneCSipMessage(*message);
    return kept;
}

// The code starts at 0, so a message for which GetStatusCode stores nothing shows up as 0 in
// SentCodes instead of as a random number.
int32_t CodeOf(CSipMessage& message)
{
    int32_t code = 0;
    message.GetStatusCode(code);
    return code;
}

// googletest builds a new fixture for each test, so lines, recorded messages and events do not
// carry over from one test to the next. Within a test they do, which is why the tests clear
// m_server->sent between steps.
class LineSetInDialogRequestTest : public ::testing::Test {
protected:
    static constexpr int32_t kIndex = 4;
    static constexpr int32_t kEventType = 3011;
    static constexpr int32_t kLineId = 9;

    // Runs once before the first test of the suite, ahead of any SetUp, so the SDP type is
    // registered before AddDialog first extracts a body.
    static void SetUpTestSuite() { com::qelto::sip::RegisterSdpBody(); }
    void SetUp() override
    {
        // The queue is opened with the same index and event type that the line set uses, or the
        // events would not arrive here. A failed ASSERT in SetUp also makes googletest skip the
        // test body, so no test runs against a line set that was not initialized.
        ASSERT_TRUE(m_events.Open(kIndex, kEventType));
        m_lineSet.Initialize("192.0.2.10", kDialogLineSetName, kTransportUdp, "agent/1.0", kEventType, m_server, 5070,
                             0, 0);
    }
    void TearDown() override
    {
        // The line set goes first, while the queue is still open, so that anything it raises while
        // ending its lines has somewhere to go.
        m_lineSet.Cleanup();
        m_events.Close();
    }

    // A call in the state whose last request from the far end had CSeq 20
    // and whose answered media are audio.
    SessionCtxt* AddDialog(int32_t state, uint8_t dialogType = DIALOGTYPE_INVITE_INBOUND, int32_t lineId = kLineId)
    {
        // The values below mirror what DialogRequest writes. With the remote CSeq at 20, a request
        // numbered 21 is new and one numbered 20 is a repeat.
        SessionCtxt* line = AddTestLine(m_lineSet, lineId, state);
        line->mDialogType = dialogType;
        line->mRemoteHost.Assign("198.51.100.7");
        line->mRemoteCSeq = 20;
        line->mLocalCSeq = 3;
        line->mCallID.Assign("call-9");
        line->mLocalTag.Assign("f1");
        line->mRemoteTag.Assign("t1");
        line->SetDialogRequest(KeptCopy(Parsed(kDialogTemplate)));
        // The answered audio, version 1, is what later offers are measured against. With an answer
        // in place no offer is open, so a test that needs an open one has to clear it.
        DialogRequest("INVITE", 1, DialogSdp(kDialogAudio, 1))->ExtractSDP(&line->mAnswerSdp, kSdpModeAnswer);
        return line;
    }
    // The codes come in the order of sending, so comparing the whole list checks the order and
    // also that nothing more was sent.
    std::vector<int32_t> SentCodes()
    {
        std::vector<int32_t> codes;
        for (auto& sent : m_server->sent)
            codes.push_back(CodeOf(*sent.message));
        return codes;
    }
    // Uses at(), so a test that expects a message which was never sent fails with an exception
    // instead of reading past the end.
    CSipMessage& Sent(size_t index = 0) { return *m_server->sent.at(index).message; }

    CLineSet m_lineSet{kIndex};
    testing::CLineSetEventQueue m_events;
    std::shared_ptr<testing::CRecordingSipServer> m_server = std::make_shared<testing::CRecordingSipServer>();
};

// ---- re-INVITE ----

TEST_F(LineSetInDialogRequestTest, ReInviteIsAnsweredByStateAndPendingRequest)
{
    // The row's state and pending request decide the answer, not the offer, which is the same
    // throughout. CSeq 20 equals the last one seen and gets no reply at all. The accepted row ends
    // with 100 alone: the final answer has to wait for the user, so the line stays in the media
    // change state.
    struct SRow {
        const char* name;
        int32_t state;
        int32_t pendingCSeq; // 0: none
        int32_t cseq;
        std::vector<int32_t> codes;
        int32_t stateAfter;
    } const rows[] = {
        {"our INVITE unanswered", LINESTATE_OUTBOUNDNEGOTIATION, 0, 21, {491}, LINESTATE_OUTBOUNDNEGOTIATION},
        {"older request pending", LINESTATE_MEDIACHANGE, 18, 21, {491}, LINESTATE_MEDIACHANGE},
        {"retransmission", LINESTATE_CONNECTED, 0, 20, {}, LINESTATE_CONNECTED},
        {"BYE sent", LINESTATE_BYEPENDING, 0, 21, {481}, LINESTATE_BYEPENDING},
        {"accepted", LINESTATE_CONNECTED, 0, 21, {100}, LINESTATE_MEDIACHANGE},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->sent.clear();
        SessionCtxt* line = AddDialog(row.state);
        if (row.pendingCSeq != 0)
            line->SetPendingRequest(KeptCopy(DialogRequest("INVITE", row.pendingCSeq)));
        m_lineSet.RequestReInvite(kLineId, DialogRequest("INVITE", row.cseq, DialogSdp(kDialogAudio, 2)).get());
        EXPECT_EQ(SentCodes(), row.codes);
        EXPECT_EQ(line->mLineState, row.stateAfter);
        // Frees the line id for the next row's AddDialog.
        m_lineSet.ResetLine(line);
    }
}

// The numbers in brackets are text lengths, so changing a name or address means counting again.
// For the caller: 17 for displayText[3]Bob, 8 for &url[19], 19 for the URI and 16, 14 and 11 for
// the three empty fields make 85. The contact's record is 92 long, and its {92} prefix adds 4,
// hence contacts[96].
TEST_F(LineSetInDialogRequestTest, ReInviteWithAnOfferReportsAMediaChangeAndKeepsACopy)
{
    SessionCtxt* line = AddDialog(LINESTATE_CONNECTED);
    // The offer below has version 2, so it counts as changed media and mSameMediaVersion must
    // become 0.
    line->mMediaVersion = 1;
    auto reInvite = DialogRequest("INVITE", 21, DialogSdp(kDialogAudio, 2));
    m_lineSet.RequestReInvite(kLineId, reInvite.get());

    ASSERT_NE(line->mPendingRequest, nullptr);
    // The request belongs to the test, so the line must hold a message of its own to be able to
    // answer later.
    EXPECT_NE(line->mPendingRequest, reInvite.get());
    EXPECT_EQ(line->mPendingRequest->GetCSeqNum(), 21);
    EXPECT_EQ(line->mRemoteCSeq, 21);
    EXPECT_EQ(line->mMediaVersion, 2);
    EXPECT_EQ(line->mSameMediaVersion, 0);
    EXPECT_STREQ(line->mRemoteContact.GetText(), "sip:bob@198.51.100.7");
    // The caller's address record and the Contact list.
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{"REMOTE_MEDIACHANGE " + std::string(kDialogIdentity) +
                                        "&from[85]displayText[3]Bob&url[19]sip:bob@example.com&headerParams[0]"
                                        "&parameters[0]&headers[0]&contacts[96]{92}displayText[0]"
                                        "&url[20]sip:bob@198.51.100.7&headerParams[9]isfocus=0&parameters[0]&headers[0]"
                                        "&mediaRetrieval=1&media[7]audio:1"}));
}

// An INVITE without SDP asks us to make the offer, so the line waits in the media query state and
// the event carries mediaRetrieval=0 instead of 1. With no new SDP the media version counts as
// unchanged.
TEST_F(LineSetInDialogRequestTest, ReInviteWithoutOfferAsksForOne)
{
    SessionCtxt* line = AddDialog(LINESTATE_CONNECTED);
    m_lineSet.RequestReInvite(kLineId, DialogRequest("INVITE", 21).get());
    EXPECT_EQ(line->mLineState, LINESTATE_MEDIAQUERY);
    EXPECT_EQ(line->mSameMediaVersion, 1);
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the event's name as a
    // prefix.
    EXPECT_EQ(events[0].rfind("REMOTE_MEDIAQUERY ", 0), 0u) << events[0];
    EXPECT_NE(events[0].find("&mediaRetrieval=0"), std::string::npos) << events[0];
}

// Both offers get 100 first and the refusal after it, and neither raises an event. They differ in
// what is left: an image stream in place of the answered audio gets 400 and the call goes on,
// while a switch of address family gets 488 and ends the line.
TEST_F(LineSetInDialogRequestTest, ReInviteRefusesOffersThatDoNotContinueTheCall)
{
    SessionCtxt* line = AddDialog(LINESTATE_CONNECTED);
    m_lineSet.RequestReInvite(kLineId, DialogRequest("INVITE", 21, DialogSdp("m=image 5002 udptl t38\n", 2)).get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{100, 400}));
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);

    m_server->sent.clear();
    std::string ipv6 = DialogSdp(kDialogAudio, 2);
    // The search text includes "c=", so only the connection line changes; the o= line, which holds
    // the same IPv4 address, stays as it was. The 21 characters replaced are the whole line
    // without its newline.
    ipv6.replace(ipv6.find("c=IN IP4 198.51.100.7"), 21, "c=IN IP6 2001:db8::7");
    m_lineSet.RequestReInvite(kLineId, DialogRequest("INVITE", 22, ipv6).get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{100, 488}));
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

// ---- UPDATE ----

TEST_F(LineSetInDialogRequestTest, UpdateWithAnOfferWhileAnotherOfferIsOpenGets500WithRetryAfter)
{
    // An offer can be open in two ways: inside a re-INVITE still waiting for its answer, or in the
    // first INVITE before we answered it. In both the UPDATE must leave the state and the stored
    // offer alone.
    struct SRow {
        const char* name;
        int32_t state;
        bool pendingReInvite;
    } const rows[] = {
        {"older re-INVITE pending", LINESTATE_MEDIACHANGE, true},
        {"INVITE offer not answered", LINESTATE_INBOUNDNEGOTIATION, false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->sent.clear();
        SessionCtxt* line = AddDialog(row.state);
        if (row.pendingReInvite) {
            line->SetPendingRequest(KeptCopy(DialogRequest("INVITE", 20, DialogSdp(kDialogAudio, 2))));
        } else {
            // AddDialog left an answer behind. The offer counts as open only with that answer gone
            // and the far end's version 1 stored as the offer.
            line->mAnswerSdp.Clear();
            line->mOfferFromRemote = 1;
            DialogRequest("INVITE", 1, DialogSdp(kDialogAudio, 1))->ExtractSDP(&line->mOfferSdp, kSdpModeOffer);
        }
        m_lineSet.RequestUpdate(kLineId, DialogRequest("UPDATE", 21, DialogSdp(kDialogAudio, 3)).get());

        ASSERT_EQ(SentCodes(), (std::vector<int32_t>{500}));
        // Starts at -1, so a header value that was never stored fails the lower bound. SIP asks
        // for a random wait of 0 to 10 seconds here, so the test checks the range and not one
        // value.
        int32_t retryAfter = -1;
        ASSERT_NE(Sent().GetRetryAfterFromHeader(retryAfter), 0) << Wire(Sent());
        EXPECT_GE(retryAfter, 0);
        EXPECT_LE(retryAfter, 10);
        EXPECT_EQ(line->mLineState, row.state);
        EXPECT_NE(line->mOfferSdp.m_version, 3) << "the UPDATE's offer was taken";
        m_lineSet.ResetLine(line);
    }
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

TEST_F(LineSetInDialogRequestTest, UpdateWithAnOfferSavesTheStateItInterrupts)
{
    // Our INVITE has no final answer yet, but its offer was answered early and the PRACK was
    // answered too, so no offer is open and the UPDATE can be taken.
    SessionCtxt* line = AddDialog(LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD, DIALOGTYPE_INVITE_OUTBOUND);
    line->mEarlyAnswer = 1;
    line->mPrackAnswered = 1;
    m_lineSet.RequestUpdate(kLineId, DialogRequest("UPDATE", 21, DialogSdp(kDialogAudio, 3)).get());

    // Nothing is sent yet, as the answer depends on the user. The line moves to the media change
    // state and remembers the old one, because the outgoing call is still being set up and has to
    // go on from there.
    EXPECT_TRUE(m_server->sent.empty());
    EXPECT_EQ(line->mLineState, LINESTATE_MEDIACHANGE);
    EXPECT_EQ(line->mSavedState, LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD);
    EXPECT_EQ(line->mRestoreStatePending, 1);
    EXPECT_EQ(line->mEarlyUpdate, 1);
    ASSERT_NE(line->mPendingRequest, nullptr);
    EXPECT_STREQ(line->mPendingRequest->GetMethodName(), "UPDATE");
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "REMOTE_MEDIACHANGE " + std::string(kDialogIdentity) +
                             "&to[21]sip:agent@example.com&from[19]sip:bob@example.com&fromName[3]Bob"
                             "&contacts[96]{92}displayText[0]&url[20]sip:bob@198.51.100.7&headerParams[9]isfocus=0"
                             "&parameters[0]&headers[0]&mediaRetrieval=1&media[7]audio:1");
}

// Without an offer there is nothing for the user to decide, so 200 goes out at once, the state
// stays and the event only informs.
TEST_F(LineSetInDialogRequestTest, UpdateWithoutOfferIsAnsweredAtOnce)
{
    SessionCtxt* line = AddDialog(LINESTATE_CONNECTED);
    m_lineSet.RequestUpdate(kLineId, DialogRequest("UPDATE", 21).get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{200}));
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    const auto events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("REMOTE_UPDATE ", 0), 0u) << events[0];
}

// ---- CANCEL ----

TEST_F(LineSetInDialogRequestTest, CancelOfAnOfferedCallAnswersBothAndEndsTheLine)
{
    // The first INVITE and its CANCEL carry no To tag, since the far end does not know ours yet.
    // Both have CSeq 1, which ties the CANCEL to this INVITE.
    SessionCtxt* line = AddDialog(LINESTATE_INBOUNDNEGOTIATION);
    line->SetDialogRequest(KeptCopy(DialogRequest("INVITE", 1, "", "", "")));
    m_lineSet.RequestCancel(kLineId, DialogRequest("CANCEL", 1, "", "", "").get());

    // Two transactions end here: 200 answers the CANCEL itself and 487 the INVITE. The codes alone
    // do not tell which is which, so the CSeq methods are checked as well.
    ASSERT_EQ(SentCodes(), (std::vector<int32_t>{200, 487}));
    EXPECT_STREQ(Sent(0).GetCSeqMethodName(), "CANCEL");
    EXPECT_STREQ(Sent(1).GetCSeqMethodName(), "INVITE");
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"REMOTE_DISCONNECT " + std::string(kDialogIdentity)}));
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
}

// Cancelling a re-INVITE gives up only that change. The call stays, and the line waits for the ACK
// that the far end owes for the 487.
TEST_F(LineSetInDialogRequestTest, CancelOfAPendingReInviteAnswersThatReInvite)
{
    SessionCtxt* line = AddDialog(LINESTATE_MEDIAQUERY);
    line->SetPendingRequest(KeptCopy(DialogRequest("INVITE", 21)));
    m_lineSet.RequestCancel(kLineId, DialogRequest("CANCEL", 21).get());

    ASSERT_EQ(SentCodes(), (std::vector<int32_t>{200, 487}));
    EXPECT_EQ(Sent(1).GetCSeqNum(), 21);
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"REMOTE_CANCEL " + std::string(kDialogIdentity)}));

    m_server->sent.clear();
    // No INVITE with number 30 is pending, so the CANCEL matches nothing and gets a single 481.
    m_lineSet.RequestCancel(kLineId, DialogRequest("CANCEL", 30).get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{481}));
}

// ---- BYE and ACK ----

TEST_F(LineSetInDialogRequestTest, ByeEndsTheCallByState)
{
    // A line normally goes with the BYE, and stateAfter is then not looked at. With transfer
    // progress 3 it stays as terminated, because a NOTIFY about the transfer is still to come in
    // this dialog. While a re-INVITE without offer is pending the BYE is refused with 481, and
    // neither state nor event changes.
    struct SRow {
        const char* name;
        int32_t state;
        int32_t transferProgress;
        int32_t code;
        bool lineKept;
        int32_t stateAfter;
    } const rows[] = {
        {"connected", LINESTATE_CONNECTED, 0, 200, false, 0},
        {"transfer completed", LINESTATE_CONNECTED, 4, 200, false, 0},
        {"transfer awaiting its NOTIFY", LINESTATE_OUTBOUNDTRANSFER, 3, 200, true, LINESTATE_TERMINATED},
        {"re-INVITE without offer pending", LINESTATE_MEDIAQUERY, 0, 481, true, LINESTATE_MEDIAQUERY},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->sent.clear();
        SessionCtxt* line = AddDialog(row.state);
        line->mReferState = row.transferProgress;
        m_lineSet.RequestBye(kLineId, DialogRequest("BYE", 21).get());

        EXPECT_EQ(SentCodes(), std::vector<int32_t>{row.code});
        SessionCtxt* after = m_lineSet.FindLine(kLineId);
        // ASSERT and not EXPECT, because the code below uses the line whenever it exists.
        ASSERT_EQ(after != nullptr, row.lineKept);
        const auto events = m_events.TakeEvents();
        if (row.code == 200)
            EXPECT_EQ(events, (std::vector<std::string>{
                                  "REMOTE_DISCONNECT " + std::string(kDialogIdentity) +
                                  "&from[85]displayText[3]Bob&url[19]sip:bob@example.com&headerParams[0]"
                                  "&parameters[0]&headers[0]&to[84]displayText[0]&url[21]sip:agent@example.com"
                                  "&headerParams[0]&parameters[0]&headers[0]"}));
        else
            EXPECT_TRUE(events.empty());
        if (after != nullptr) {
            EXPECT_EQ(after->mLineState, row.stateAfter);
            // The transfer's last NOTIFY still finds the dialog.
            EXPECT_EQ(m_lineSet.FindLineByDialog("call-9", "f1", "t1"), kLineId);
            m_lineSet.ResetLine(after);
        }
    }
}

// The side that was called may not send BYE before the ACK of its 2xx arrives, so a hang-up in
// that gap is held back and the ACK sets it off.
TEST_F(LineSetInDialogRequestTest, AckAfterTheUserHungUpSendsTheBye)
{
    AddDialog(LINESTATE_TERMINATED);
    m_lineSet.RequestAck(kLineId, DialogRequest("ACK", 20).get());
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_STREQ(Sent().GetMethodName(), "BYE");
}

// When the INVITE had no SDP, our 2xx carries the offer and the ACK brings the answer. The ACK's
// SDP therefore becomes the current media, version 5, and the event marks it with
// mediaRetrieval=2.
TEST_F(LineSetInDialogRequestTest, AckCompletesTheAnswerWithItsSdp)
{
    SessionCtxt* line = AddDialog(LINESTATE_WAITINGFORACK);
    // Stands for the answer still being repeated. An ACK carries the number of its INVITE, here
    // 20, and once it arrives nothing is left to send again, so the pointer must be null.
    line->mLastResponse = KeptCopy(DialogRequest("INVITE", 20));
    m_lineSet.RequestAck(kLineId, DialogRequest("ACK", 20, DialogSdp(kDialogAudio, 5)).get());

    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mLastResponse, nullptr);
    EXPECT_EQ(line->mMediaVersion, 5);
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"REMOTE_CONNECT_ACK " + std::string(kDialogIdentity) +
                                                               "&to[21]sip:agent@example.com"
                                                               "&from[19]sip:bob@example.com"
                                                               "&media[7]audio:1&mediaRetrieval=2"}));

    // A stray ACK of another transaction changes nothing.
    line->mLineState = LINESTATE_WAITINGFORACK;
    m_lineSet.RequestAck(kLineId, DialogRequest("ACK", 17).get());
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
}

// The ACK comes after the 2xx's re-send timer fired (its event can no longer
// be cancelled): the timer's record goes all the same, so that the event on
// its way finds nothing and the line can arm the re-send timer of its next
// 2xx.
TEST_F(LineSetInDialogRequestTest, AckFreesTheReTxTimerWhoseEventFiredAlready)
{
    SessionCtxt* line = AddDialog(LINESTATE_WAITINGFORACK);
    line->mLastResponse = KeptCopy(DialogRequest("INVITE", 20));
    ASSERT_EQ(m_lineSet.AwaitAck(line), kSuccessCode);
    ASSERT_NE(line->mTimer, nullptr);
    // Read before the ACK, because afterwards the line has no timer to ask for its id.
    const uint32_t timerId = line->mTimer->id;
    // Fired: the event manager holds the event no more.
    ASSERT_TRUE(IsSuccess(EventMgr_CancelEvent(line->mTimer->eventId)));

    m_lineSet.RequestAck(kLineId, DialogRequest("ACK", 20).get());
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_EQ(FindLineTimer(timerId), nullptr);
    // Arming again succeeds only if the old record no longer holds the line's timer place.
    EXPECT_EQ(m_lineSet.AwaitAck(line), kSuccessCode);
    EXPECT_NE(line->mTimer, nullptr);
}

// ---- PRACK and INFO ----

// A PRACK that acknowledges the reliable response waiting for it gets 200;
// any other (a repeat once nothing waits, another RSeq or INVITE, a line
// that is gone) gets 481, never silence.
TEST_F(LineSetInDialogRequestTest, PrackIsAcceptedOnlyWhenItMatchesTheReliableResponse)
{
    // RAck names the RSeq, the CSeq number and the method of the response it confirms. With mRSeq
    // 1 and the remote CSeq 20 only "1 20 INVITE" fits, and only while a PRACK is awaited. In the
    // second row the call was answered before the PRACK came, so the line goes on waiting for its
    // ACK.
    struct SRow {
        const char* name;
        int32_t state;
        uint8_t prackAfterAnswer;
        const char* rack;
        std::vector<int32_t> codes;
        int32_t stateAfter;
    } const rows[] = {
        {"awaited", LINESTATE_WAITINGFORPRACKREQUEST, 0, "1 20 INVITE", {200}, LINESTATE_INBOUNDNEGOTIATION},
        {"after the answer", LINESTATE_WAITINGFORACK, 1, "1 20 INVITE", {200}, LINESTATE_WAITINGFORACK},
        {"not awaited", LINESTATE_CONNECTED, 0, "1 20 INVITE", {481}, LINESTATE_CONNECTED},
        {"repeat while ringing", LINESTATE_INBOUNDNEGOTIATION, 0, "1 20 INVITE", {481}, LINESTATE_INBOUNDNEGOTIATION},
        {"other RSeq", LINESTATE_WAITINGFORPRACKREQUEST, 0, "2 20 INVITE", {481}, LINESTATE_WAITINGFORPRACKREQUEST},
        {"other INVITE", LINESTATE_WAITINGFORPRACKREQUEST, 0, "1 19 INVITE", {481}, LINESTATE_WAITINGFORPRACKREQUEST},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->sent.clear();
        SessionCtxt* line = AddDialog(row.state);
        line->mRSeq = 1;
        line->mPrackAfterAnswer = row.prackAfterAnswer;
        m_lineSet.RequestPrack(kLineId, DialogRequest("PRACK", 21, "", std::string("RAck: ") + row.rack + "\n").get());
        EXPECT_EQ(SentCodes(), row.codes);
        EXPECT_EQ(line->mLineState, row.stateAfter);
        // Only the second row sets the mark, so this shows that the matching PRACK uses it up and
        // a repeat would no longer be awaited.
        EXPECT_EQ(line->mPrackAfterAnswer, 0);
        m_lineSet.ResetLine(line);
    }
    // The line is gone.
    m_server->sent.clear();
    // The last row's reset removed the line, yet the sender still gets an answer and stops
    // repeating the PRACK.
    m_lineSet.RequestPrack(kLineId, DialogRequest("PRACK", 21, "", "RAck: 1 20 INVITE\n").get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{481}));
}

TEST_F(LineSetInDialogRequestTest, InfoOfAConnectedCallIsReportedAndRefusedOtherwise)
{
    SessionCtxt* line = AddDialog(LINESTATE_CONNECTED);
    m_lineSet.RequestInfo(kLineId, DialogRequest("INFO", 21).get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{200}));
    EXPECT_EQ(line->mRemoteCSeq, 21);
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"REMOTE_INFO " + std::string(kDialogIdentity) +
                                                               "&from[19]sip:bob@example.com&fromName[3]Bob"
                                                               "&to[21]sip:agent@example.com"}));

    m_server->sent.clear();
    // The first INFO moved the remote CSeq to 21, so the same number is now a repeat and gets no
    // second answer.
    m_lineSet.RequestInfo(kLineId, DialogRequest("INFO", 21).get());
    EXPECT_TRUE(m_server->sent.empty());

    line->mLineState = LINESTATE_INBOUNDNEGOTIATION;
    m_lineSet.RequestInfo(kLineId, DialogRequest("INFO", 22).get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{400}));

    m_server->sent.clear();
    // No line has this id, so the answer is 481 and not the 400 of a call in the wrong state. The
    // empty queue checked at the end covers all three steps after the first INFO.
    m_lineSet.RequestInfo(kLineId + 1, DialogRequest("INFO", 23).get());
    EXPECT_EQ(SentCodes(), (std::vector<int32_t>{481}));
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

// ---- relay ----

TEST_F(LineSetInDialogRequestTest, RelayLineForwardsToTheLinkedLineAndRelaysTheAnswerBack)
{
    // Both lines carry the same dialog values from AddDialog, so it is the line id and
    // mLinkedLineID that lead from one to the other. The linked line gets another host and
    // contact, so that a BYE sent to the wrong leg would show.
    constexpr int32_t kLinkedId = 12;
    SessionCtxt* relay = AddDialog(LINESTATE_RELAYINVITE);
    SessionCtxt* linked = AddDialog(LINESTATE_CONNECTED, DIALOGTYPE_INVITE_OUTBOUND, kLinkedId);
    relay->mLinkedLineID = kLinkedId;
    linked->mRemoteHost.Assign("203.0.113.5");
    linked->mRemotePort = 5080;
    linked->mTransport = kTransportUdp;
    linked->mRemoteContact.Assign("sip:carol@203.0.113.5:5080");

    // The Route entry names our own address. It has done its work once the request is here, and
    // must be gone from the forwarded BYE.
    auto bye = DialogRequest("BYE", 21, "", "Route: <sip:192.0.2.10:5070;lr>\n");
    m_lineSet.RequestBye(kLineId, bye.get());

    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& forwarded = Sent();
    EXPECT_STREQ(forwarded.GetMethodName(), "BYE");
    EXPECT_EQ(m_server->sent[0].host, "203.0.113.5");
    CStr uri;
    forwarded.GetRequestUriText(uri);
    EXPECT_STREQ(uri.GetText(), "sip:carol@203.0.113.5:5080");
    EXPECT_EQ(forwarded.GetHeaderCount(URL_ROUTE), 0);
    CStr branch;
    forwarded.GetViaParam(0, "branch", branch);
    EXPECT_NE(std::string(branch.GetText()).find("_Pr"), std::string::npos) << branch.GetText();
    // The linked line keeps the BYE while it waits for the answer, which has to find its way back
    // to the first leg.
    ASSERT_NE(linked->mPendingRequest, nullptr);
    EXPECT_STREQ(linked->mPendingRequest->GetMethodName(), "BYE");
    EXPECT_TRUE(m_events.TakeEvents().empty());

    // The linked leg's answer goes back to the first leg's BYE.
    auto answer = std::make_unique<CSipMessage>();
    ASSERT_NE(answer->CreateResponse(200, "OK", &forwarded), 0);
    EXPECT_EQ(m_lineSet.ResponseRelay(answer.get(), linked), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 2u);
    EXPECT_EQ(CodeOf(Sent(1)), 200);
    Sent(1).GetViaParam(0, "branch", branch);
    // The relayed answer must carry the branch of the far end's own BYE, number 21, and not the
    // one made for the forwarded request, or the sender could not match it.
    EXPECT_STREQ(branch.GetText(), "z9hG4bK-far21");

    // An answer that cannot be sent back ends the linked line.
    m_server->sendResult = -1;
    auto unsent = std::make_unique<CSipMessage>();
    ASSERT_NE(unsent->CreateResponse(200, "OK", &forwarded), 0);
    // The failure has also ended the linked line, so its pointer must not be used from here on.
    EXPECT_EQ(m_lineSet.ResponseRelay(unsent.get(), linked), LineSetFailure(kNoSignalingConnection));
    EXPECT_EQ(m_lineSet.FindLine(kLinkedId), nullptr);
}

TEST_F(LineSetInDialogRequestTest, RelayedCancelTravelsInTheBranchOfTheForwardedInvite)
{
    constexpr int32_t kLinkedId = 12;
    SessionCtxt* relay = AddDialog(LINESTATE_RELAYINVITE);
    relay->SetDialogRequest(KeptCopy(DialogRequest("INVITE", 1)));
    // A name that DialogRequest never makes, so finding it in the CANCEL proves that it came from
    // the stored INVITE and not from the incoming CANCEL, whose branch is z9hG4bK-far1.
    relay->mDialogRequest->SetViaParam(0, "branch", "z9hG4bK-forwarded");
    SessionCtxt* linked = AddDialog(LINESTATE_OUTBOUNDNEGOTIATION, DIALOGTYPE_INVITE_OUTBOUND, kLinkedId);
    relay->mLinkedLineID = kLinkedId;
    linked->mRemoteContact.Assign("sip:carol@203.0.113.5:5080");

    // The next hop finds the INVITE to cancel by its branch, so a new branch here would leave the
    // forwarded call ringing.
    m_lineSet.RequestCancel(kLineId, DialogRequest("CANCEL", 1, "", "", "").get());
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_STREQ(Sent().GetMethodName(), "CANCEL");
    CStr branch;
    Sent().GetViaParam(0, "branch", branch);
    EXPECT_STREQ(branch.GetText(), "z9hG4bK-forwarded");
    CStr uri;
    Sent().GetRequestUriText(uri);
    EXPECT_STREQ(uri.GetText(), "sip:carol@203.0.113.5:5080");
}

TEST_F(LineSetInDialogRequestTest, RelayWithoutLinkedLineEndsTheRelayLine)
{
    SessionCtxt* relay = AddDialog(LINESTATE_RELAYINVITE);
    // No line has the id 44, so the INFO has nowhere to go: nothing is sent on either side, and
    // the relay line is removed.
    relay->mLinkedLineID = 44;
    m_lineSet.RequestInfo(kLineId, DialogRequest("INFO", 21).get());
    EXPECT_TRUE(m_server->sent.empty());
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
}

} // namespace
} // namespace ZHSIP
