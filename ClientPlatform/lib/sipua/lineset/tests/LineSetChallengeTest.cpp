// Digest challenges to a line's last request: the request sent again with
// credentials, a new CSeq number and branch; one answer per kind of
// challenge unless the nonce is stale; challenges to earlier requests
// dropped; the refusals that leave the response to the method's handler.
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "testing/LogCapture.h"
#include "sip/msg/AuthHeaders.h"
#include "sip/txn/TransactionContext.h"
#include "sipua/events/LMEvents.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Digest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using com::qelto::sip::AuthenticationHeader;
using com::qelto::sip::Header;
using SipMessageTesting::Lines;

// The owner and the event type go both to the queue made in SetUp and to the line set, so that an
// event the line set raises lands in mQueue. If the two sides differ, TakeEvent finds nothing to
// read.
constexpr int32_t kChallengeOwner = 6;
constexpr int32_t kChallengeEventType = 3206;
// Opens and closes the data and event managers: the number given to the Init calls has to be the
// one given to the Shutdown calls in TearDown.
constexpr int32_t kChallengeUser = 12;
constexpr int32_t kChallengeLine = 5;
// Serves as the Request-URI of the held request, as the line's remote contact and as the digest
// URI. The last test hashes it again to check the response, so it must stay the same text in these
// places.
constexpr char kChallengeRegistrar[] = "sip:registrar.example.com";

// A request of the line with its CSeq number and method.
std::string ChallengedRequest(const std::string& method, int32_t cseq)
{
    // The branch z9hG4bKfirst is repeated in Challenge, which lets a test tell the original
    // transaction's branch from a newly made one. To has no tag here; the tag "theirs" comes with
    // the response, so a message that carries it must have taken it from there.
    return method + " " + kChallengeRegistrar + " SIP/2.0\n" +
           "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bKfirst\n"
           "From: <sip:agent@example.com>;tag=ours\n"
           "To: <sip:agent@example.com>\n"
           "Call-ID: challenge-1@192.0.2.10\n"
           "CSeq: " +
           std::to_string(cseq) + " " + method + "\nMax-Forwards: 70\nContent-Length: 0\n\n";
}

// The request as a line's message slot holds it: made by NewSipMessage,
// which the slot frees.
CSipMessage* HeldRequest(const std::string& method, int32_t cseq)
{
    // Parsed returns a temporary that is gone at the end of the next statement, so its content is
    // cloned into a message of the kind the slot can free. Handing over the parsed message itself
    // would leave the slot with a dangling pointer.
    CSipMessage* request = CSipMessage::NewSipMessage();
    request->CloneCSipMessage(*Parsed(ChallengedRequest(method, cseq)));
    return request;
}

// A 401 (a WWW-Authenticate challenge) or 407 (Proxy-Authenticate) to the
// CSeq, the challenge's parameters given.
std::unique_ptr<CSipMessage> Challenge(int32_t code, const std::string& cseq, const std::string& params)
{
    // The code picks the status line and the header name together, and a code other than 401 gives
    // the 407 form. A code that disagrees with the header therefore has to be passed to the line
    // set separately, as the refusals test does.
    const bool www = code == 401;
    return Parsed(std::string("SIP/2.0 ") + (www ? "401 Unauthorized" : "407 Proxy Authentication Required") +
                  "\nVia: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bKfirst\n"
                  "From: <sip:agent@example.com>;tag=ours\n"
                  "To: <sip:agent@example.com>;tag=theirs\n"
                  "Call-ID: challenge-1@192.0.2.10\n"
                  "CSeq: " +
                  cseq + "\n" + (www ? "WWW-Authenticate" : "Proxy-Authenticate") + ": Digest " + params +
                  "\nContent-Length: 0\n\n");
}

// A parameter that is absent reads as null, and building a std::string from null is undefined.
// Mapping null to "" lets a test compare it directly, at the price that absent and empty look the
// same.
std::string ChallengeText(const char* text)
{
    return text != nullptr ? text : "";
}

// Reads the branch of the Via at index 0 and copies it into the returned string before the local
// CStr is destroyed.
std::string BranchOf(CSipMessage& message)
{
    CStr branch;
    message.GetViaParam(0, "branch", branch);
    return branch.GetText();
}

// The recording transport, opening a transaction for a request that has
// none as the user agent's transport does.
class CChallengeSipServer : public testing::CRecordingSipServer {
public:
    int32_t SendMessage(CSipMessage* message, std::unique_ptr<UATransport> context, const char* host, int32_t port,
                        int32_t transport, int32_t transaction) override
    {
        // A transaction already on the message is kept. That is what lets a test notice a re-sent
        // request that still carries the challenged transaction: it would come through here
        // unchanged instead of getting a new one.
        if (message != nullptr && !message->GetTransaction())
            message->SetTransaction(std::make_shared<com::qelto::sip::TransactionContext>());
        // The context's ownership moves on to the recording base, whose result is returned as it
        // is, so a failure set through sendResult reaches the line set.
        return CRecordingSipServer::SendMessage(message, std::move(context), host, port, transport, transaction);
    }
};

// A line set with a login, a recording transport and an event queue for its
// events, and line 5 (local CSeq 7) whose remote contact is the registrar.
class LineSetChallengeTest : public ::testing::Test {
protected:
    // The managers come up before the queue, and the queue before the line set that raises events.
    // A failed ASSERT ends SetUp at once and the test body is skipped, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_EQ(DataMgr_Init(kChallengeUser), 0x01000000u);
        ASSERT_EQ(EventMgr_Init(kChallengeUser), 0x01000000u);
        ASSERT_EQ(EventMgr_CreateEventQueue(kChallengeOwner, &kChallengeEventType, 1, 0, &mQueue), 0x01000000u);
        mLineSet.Initialize("192.0.2.10", "sip:agent@example.com", kTransportUdp, "TestAgent/1.0", kChallengeEventType,
                            mServer, 5070, 0, 0);
        // No HA1 is given here, so the tests that keep this login have just the name and the
        // password. The last test passes an HA1 in the third place.
        mLineSet.SetLoginInfo("agent", "scrambled", nullptr);
        // The line set's counter starts well apart from the line's local CSeq of 7, so a test can
        // see which of the two a number came from: 21 follows from this counter, 8 from the
        // line's.
        mLineSet.mCSeqCounter = 20;
        mLine = AddTestLine(mLineSet, kChallengeLine, LINESTATE_REGISTRATIONPENDING);
        mLine->mRemoteHost.Assign("198.51.100.7");
        mLine->mRemotePort = 5060;
        mLine->mTransport = kTransportUdp;
        // The contact differs from the remote host address set above, so a digest URI built from
        // the address instead would show up in the uri check of the first test.
        mLine->mRemoteContact.Assign(kChallengeRegistrar);
        mLine->mLocalCSeq = 7;
    }
    // Undoes SetUp in reverse: the queue goes while the event manager is still up, and the data
    // manager, which holds the events' data tuples, goes last.
    void TearDown() override
    {
        EventMgr_DestroyEventQueue(mQueue);
        EventMgr_Shutdown(kChallengeUser);
        DataMgr_Shutdown(kChallengeUser);
    }

    // Replaces the line's last request with a new one that has no credentials and no transaction.
    // The line's own CSeq is not touched, so a test that runs several rounds sets it back itself.
    void SetLastRequest(const std::string& method, int32_t cseq) { mLine->SetLastRequest(HeldRequest(method, cseq)); }

    // Hands the response to the line set.
    bool Process(int32_t code, const std::string& cseq, const std::string& params)
    {
        // One code builds the response and is handed to the line set, so header and code agree.
        // The response stays owned here and is freed on return.
        auto response = Challenge(code, cseq, params);
        return mLineSet.ProcessChallenge(response.get(), kChallengeLine, code);
    }

    // The credentials of the kind in the sent message, or null.
    static const AuthenticationHeader* Credentials(const testing::CRecordingSipServer::SSent& sent, bool www)
    {
        // The cast relies on the two header kinds asked for being authentication headers. A
        // missing header stays null through it. The result points into the recorded message, so it
        // must not be used once that message is gone, for instance after sent is cleared.
        return static_cast<const AuthenticationHeader*>(
            sent.message->GetSipMessage()->getHeader(www ? Header::AUTHORIZATION : Header::PROXY_AUTHORIZATION));
    }

    // The next event of the queue; one must have been put.
    std::string TakeEvent(SEventRecord& record)
    {
        // The checks are EXPECT because ASSERT works only in functions returning void. After a
        // failure the function therefore goes on, and the caller may get an empty string.
        EXPECT_EQ(EventMgr_GetEvent(mQueue, &record), 0x01000000u);
        int32_t length = 0;
        EXPECT_EQ(DataMgr_GetDataTupleLength(record.dataId, &length), 0x01000000u);
        // The extra zero byte ends the text even if the tuple holds no terminator, and a length of
        // 0 gives an empty string.
        std::vector<char> bytes(static_cast<size_t>(length) + 1, '\0');
        EXPECT_EQ(DataMgr_ConsumeDataTuple(record.dataId, bytes.data(), &length), 0x01000000u);
        return std::string(bytes.data());
    }

    SEventQueue* mQueue = nullptr;
    // Declared before mLineSet, so it is destroyed after it and the fixture's reference to the
    // transport outlasts the line set.
    std::shared_ptr<CChallengeSipServer> mServer = std::make_shared<CChallengeSipServer>();
    CLineSet mLineSet{kChallengeOwner};
    SessionCtxt* mLine = nullptr;
};

// Follows one request through three challenges: 407 to number 7 is answered as 8, 401 to number 8
// is answered as 9, and a second 401, to number 9, is refused. Each challenge must name the number
// of the request sent last, or it would be dropped as a mismatch.
TEST_F(LineSetChallengeTest, ProxyThenWwwChallengeAreAnsweredAndASecondOfTheSameKindFails)
{
    LogCapture log;
    SetLastRequest("REGISTER", 7);

    // No qop: the RFC 2069 form, the opaque value returned.
    ASSERT_TRUE(Process(407, "7 REGISTER", "realm=\"proxy.example.com\", nonce=\"pn1\", opaque=\"op1\""));
    ASSERT_EQ(mServer->sent.size(), 1u);
    {
        CSipMessage& sent = *mServer->sent[0].message;
        EXPECT_STREQ(sent.GetMethodName(), "REGISTER");
        EXPECT_EQ(sent.GetCSeqNum(), 8);
        EXPECT_EQ(mServer->sent[0].transaction, 1);
        const std::string branch = BranchOf(sent);
        // The number in the branch is hexadecimal: the counter goes from 20 to 21, which is 15 in
        // hex. Finding the text at position 0 makes this a check of the prefix.
        EXPECT_EQ(branch.rfind("z9hG4bK15_", 0), 0u) << branch; // the line set's counter, 21
        // The branch ends with a mark for the method and then "agent". The other tests expect _I
        // for INVITE, _P for PRACK and _Info for INFO, whose longer mark keeps it apart from
        // INVITE.
        EXPECT_TRUE(EndsWith(branch, "_Ragent")) << branch;
        const AuthenticationHeader* answer = Credentials(mServer->sent[0], false);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(ChallengeText(answer->getUsername()), "agent");
        EXPECT_EQ(ChallengeText(answer->getRealm()), "proxy.example.com");
        EXPECT_EQ(ChallengeText(answer->getNonce()), "pn1");
        EXPECT_EQ(ChallengeText(answer->getOpaque()), "op1");
        EXPECT_EQ(ChallengeText(answer->getQop()), "");
        EXPECT_EQ(ChallengeText(answer->getCNonce()), "");
        // The uri and the missing nc are checked in the header's text, as it would be written to
        // the wire. Without qop a nonce count has no place in the answer, just like the cnonce.
        const std::vector<std::string> line = Lines(sent, "Proxy-Authorization");
        ASSERT_EQ(line.size(), 1u);
        EXPECT_NE(line[0].find("uri=\"sip:registrar.example.com\""), std::string::npos) << line[0];
        EXPECT_EQ(line[0].find("nc="), std::string::npos) << line[0];
        EXPECT_EQ(Credentials(mServer->sent[0], true), nullptr);
    }
    // The line's number moves with the re-sent request, so the next challenge is matched against
    // 8.
    EXPECT_EQ(mLine->mLocalCSeq, 8);
    EXPECT_EQ(mLineSet.mCSeqCounter, 21);
    EXPECT_TRUE(log.Contains("CLineSet::ProcessChallenge: for lineID <5> - sending authorization data"));

    // The registrar's challenge to the re-sent request is the other kind.
    ASSERT_TRUE(Process(401, "8 REGISTER", "realm=\"example.com\", nonce=\"wn1\", qop=\"auth\""));
    ASSERT_EQ(mServer->sent.size(), 2u);
    {
        CSipMessage& sent = *mServer->sent[1].message;
        EXPECT_EQ(sent.GetCSeqNum(), 9);
        const AuthenticationHeader* answer = Credentials(mServer->sent[1], true);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(ChallengeText(answer->getRealm()), "example.com");
        EXPECT_EQ(ChallengeText(answer->getQop()), "auth");
        EXPECT_EQ(ChallengeText(answer->getCNonce()).size(), 8u);
        // The count is checked loosely on purpose of its contract: with qop it has to be above
        // zero, while its starting value is left open.
        EXPECT_GT(answer->getNonceCount(), 0);
        // Only the answer to this challenge travels.
        EXPECT_EQ(Credentials(mServer->sent[1], false), nullptr);
    }

    // The registrar refuses those credentials: the REGISTER handler reports it.
    EXPECT_FALSE(Process(401, "9 REGISTER", "realm=\"example.com\", nonce=\"wn2\", qop=\"auth\""));
    EXPECT_EQ(mServer->sent.size(), 2u);
    // The refusal also drops the stored challenge, while the line's number stays at 9 because
    // nothing more was sent.
    EXPECT_EQ(mLineSet.mCredentials, nullptr);
    EXPECT_EQ(mLine->mLocalCSeq, 9);
    EXPECT_TRUE(log.Contains("UA: CLineSet::ProcessChallenge: for lineID <5> - authorization failed"));
}

TEST_F(LineSetChallengeTest, StaleNonceIsAnsweredAgainWithTheNewNonce)
{
    SetLastRequest("REGISTER", 7);
    ASSERT_TRUE(Process(401, "7 REGISTER", "realm=\"example.com\", nonce=\"old\", qop=\"auth\""));
    // This is a second challenge of the same kind, which the test above shows being refused.
    // stale=true makes the difference: it says that the nonce was too old, not that the
    // credentials were wrong.
    ASSERT_TRUE(Process(401, "8 REGISTER", "realm=\"example.com\", nonce=\"new\", qop=\"auth\", stale=true"));
    ASSERT_EQ(mServer->sent.size(), 2u);
    const AuthenticationHeader* first = Credentials(mServer->sent[0], true);
    const AuthenticationHeader* second = Credentials(mServer->sent[1], true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The new credentials replace the old ones. A second Authorization line beside the first would
    // still carry the nonce "old".
    EXPECT_EQ(Lines(*mServer->sent[1].message, "Authorization").size(), 1u);
    EXPECT_EQ(ChallengeText(second->getNonce()), "new");
    EXPECT_EQ(mServer->sent[1].message->GetCSeqNum(), 9);
    EXPECT_NE(ChallengeText(first->getCNonce()), ChallengeText(second->getCNonce()));
    // The count goes on rising across the two nonces instead of starting again; a step larger than
    // one is accepted too.
    EXPECT_GE(second->getNonceCount(), first->getNonceCount() + 1);
    EXPECT_NE(BranchOf(*mServer->sent[0].message), BranchOf(*mServer->sent[1].message));
}

TEST_F(LineSetChallengeTest, ReSentRequestLeavesInANewTransactionThatTheDialogRequestFollows)
{
    // The challenged transaction is over: the stack takes no second request in it.
    const auto challenged = std::make_shared<com::qelto::sip::TransactionContext>();
    // The dialog request and the last request are two separate messages that share one
    // transaction, so the line set has to update both for the last check to hold.
    mLine->SetDialogRequest(HeldRequest("REGISTER", 7));
    mLine->mDialogRequest->SetTransaction(challenged);
    SetLastRequest("REGISTER", 7);
    mLine->mLastRequest->SetTransaction(challenged);
    ASSERT_TRUE(Process(401, "7 REGISTER", "realm=\"example.com\", nonce=\"n\""));
    const auto resent = mLine->mLastRequest->GetTransaction();
    ASSERT_NE(resent, nullptr);
    // The transport fills in a transaction only where there is none, so this holds only if the
    // challenged one was taken off the request before it was sent.
    EXPECT_NE(resent, challenged);
    EXPECT_EQ(mLine->mDialogRequest->GetTransaction(), resent);
}

TEST_F(LineSetChallengeTest, ChallengeToAnEarlierRequestIsDroppedWithoutEvent)
{
    // The first row has the right method with an old number, the second the right number with
    // another method. Either mismatch alone is enough to drop the response.
    const struct {
        const char* cseq;
        const char* logged;
    } rows[] = {
        {"6 REGISTER", "CSeq Header <7> vs <6> or REGISTER vs REGISTER"},
        {"7 SUBSCRIBE", "CSeq Header <7> vs <7> or REGISTER vs SUBSCRIBE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cseq);
        LogCapture log;
        SetLastRequest("REGISTER", 7);
        // True although nothing is sent: the response counts as dealt with, so the method's
        // handler does not get it. The refusals in the next test return false instead.
        EXPECT_TRUE(Process(401, row.cseq, "realm=\"example.com\", nonce=\"n\""));
        EXPECT_TRUE(mServer->sent.empty());
        EXPECT_EQ(mLine->mLocalCSeq, 7);
        EXPECT_EQ(mLine->mLastRequest->GetCSeqNum(), 7);
        // The held request keeps its number 7 and is not marked as carrying credentials, so the
        // dropped challenge has not used up its one answer.
        EXPECT_FALSE(mLine->mLastRequest->GetAuthAdded());
        EXPECT_TRUE(log.Contains(
            std::string("UA: CLineSet::ProcessChallenge: sequence number or Method mis-match of ") + row.logged))
            << log.Text();
        EXPECT_FALSE(log.Contains("CLineSet::RaiseEvent")) << log.Text();
    }
}

TEST_F(LineSetChallengeTest, RefusalsLeaveTheResponseToTheMethodsHandler)
{
    // Each row spoils one condition and leaves the others valid, so the logged text shows which
    // check refused. A CSeq number of 0 in the response is reported as -1.
    const struct {
        const char* name;
        int32_t line;
        bool lastRequest;
        const char* login;
        const char* cseq;
        int32_t code; // the challenge header is always WWW-Authenticate
        const char* logged;
    } rows[] = {
        {"no such line", 99, true, "agent", "7 REGISTER", 401,
         "UA: CLineSet::ProcessChallenge: ERROR - no session context found for lineID <99>"},
        {"nothing sent yet", kChallengeLine, false, "agent", "7 REGISTER", 401,
         "UA: CLineSet::ProcessChallenge: ERROR - no prior request found for lineID <5>"},
        {"empty login", kChallengeLine, true, "", "7 REGISTER", 401,
         "UA: CLineSet::ProcessChallenge: ERROR - no login ID found for lineID <5>"},
        {"response without CSeq number", kChallengeLine, true, "agent", "0 REGISTER", 401,
         "UA: CLineSet::ProcessChallenge: ERROR - Invalid response CSeqNum <-1>"},
        {"407 without Proxy-Authenticate", kChallengeLine, true, "agent", "7 REGISTER", 407,
         "UA: CLineSet::ProcessChallenge: ERROR - No Auth Header in the Challenge"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        // Set again for each row, because the empty login of the third row would otherwise still
        // be there in the fourth and give the wrong refusal.
        mLineSet.SetLoginInfo(row.login, "scrambled", nullptr);
        if (row.lastRequest)
            SetLastRequest("REGISTER", 7);
        else
            mLine->SetLastRequest(nullptr);
        // Built directly instead of through Process, since the line and the code vary here. In the
        // last row the code 407 comes with a WWW-Authenticate header, so the search for
        // Proxy-Authenticate finds nothing.
        auto response = Challenge(401, row.cseq, "realm=\"example.com\", nonce=\"n\"");
        EXPECT_FALSE(mLineSet.ProcessChallenge(response.get(), row.line, row.code));
        EXPECT_TRUE(mServer->sent.empty());
        EXPECT_EQ(mLine->mLocalCSeq, 7);
        EXPECT_TRUE(log.Contains(row.logged)) << log.Text();
    }
}

TEST_F(LineSetChallengeTest, FailedSendForgetsTheRequestAndTheChallenge)
{
    LogCapture log;
    SetLastRequest("REGISTER", 7);
    // Makes the recording transport report failure for the re-sent request.
    mServer->sendResult = -1;
    EXPECT_FALSE(Process(401, "7 REGISTER", "realm=\"example.com\", nonce=\"n\""));
    // With the request gone, the line is in the state of "nothing sent yet" above: a further
    // challenge finds no prior request.
    EXPECT_EQ(mLine->mLastRequest, nullptr);
    EXPECT_EQ(mLineSet.mCredentials, nullptr);
    EXPECT_TRUE(log.Contains("UA: CLineSet::ProcessChallenge: ERROR - send request for authorization failed <5>"));
}

TEST_F(LineSetChallengeTest, InviteIsAcknowledgedAndSentAgainUnlessTheCallIsBeingCancelled)
{
    // In the second row the state falls back to LINESTATE_OUTBOUNDNEGOTIATION, because the INVITE
    // sent again starts its negotiation anew. A pending cancel keeps its state and gets no new
    // INVITE.
    const struct {
        int32_t state;
        bool answered;
        int32_t stateAfter;
    } rows[] = {
        {LINESTATE_OUTBOUNDNEGOTIATION, true, LINESTATE_OUTBOUNDNEGOTIATION},
        {LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD, true, LINESTATE_OUTBOUNDNEGOTIATION},
        {LINESTATE_CANCELPENDING, false, LINESTATE_CANCELPENDING},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        // The rows share one fixture, so recorded messages, state and local CSeq are put back
        // first. Otherwise the second row would start with the ACK and INVITE of the first and
        // with a local CSeq of 8.
        mServer->sent.clear();
        mLine->mLineState = row.state;
        mLine->mLocalCSeq = 7;
        // Armed so that the check for a null mTimer below proves that the timer was stopped. The
        // cancelled row expects that as well, although the response is left to the handler.
        ASSERT_TRUE(IsSuccess(mLineSet.ArmWaitForInviteResponseTimer(mLine, 30)));
        SetLastRequest("INVITE", 7);
        EXPECT_EQ(Process(407, "7 INVITE", "realm=\"proxy.example.com\", nonce=\"n\""), row.answered);
        EXPECT_EQ(mLine->mTimer, nullptr);
        EXPECT_EQ(mLine->mLineState, row.stateAfter);
        if (!row.answered) {
            // The INVITE's response handler acknowledges and ends the call.
            EXPECT_TRUE(mServer->sent.empty());
            continue;
        }
        ASSERT_EQ(mServer->sent.size(), 2u);
        // The ACK must go first and belongs to the refused INVITE's transaction: SIP requires it
        // to repeat that INVITE's number 7 and branch and to take the To tag from the response.
        // The new INVITE follows with number 8 and a branch of its own.
        CSipMessage& ack = *mServer->sent[0].message;
        EXPECT_STREQ(ack.GetMethodName(), "ACK");
        EXPECT_EQ(ack.GetCSeqNum(), 7);
        EXPECT_EQ(BranchOf(ack), "z9hG4bKfirst");
        CStr toTag;
        ack.GetToTag(toTag);
        EXPECT_STREQ(toTag.GetText(), "theirs");
        CSipMessage& invite = *mServer->sent[1].message;
        EXPECT_STREQ(invite.GetMethodName(), "INVITE");
        EXPECT_EQ(invite.GetCSeqNum(), 8);
        EXPECT_TRUE(EndsWith(BranchOf(invite), "_Iagent")) << BranchOf(invite);
        EXPECT_NE(Credentials(mServer->sent[1], false), nullptr);
    }
}

TEST_F(LineSetChallengeTest, ReSentInfoIsReportedWithItsNewNumber)
{
    mLine->mLineState = LINESTATE_CONNECTED;
    SetLastRequest("INFO", 7);
    ASSERT_TRUE(Process(401, "7 INFO", "realm=\"example.com\", nonce=\"n\", qop=\"auth\""));
    ASSERT_EQ(mServer->sent.size(), 1u);
    EXPECT_EQ(mServer->sent[0].message->GetCSeqNum(), 8);
    EXPECT_TRUE(EndsWith(BranchOf(*mServer->sent[0].message), "_Infoagent"));
    // Sending an INFO again leaves the call's state alone.
    EXPECT_EQ(mLine->mLineState, LINESTATE_CONNECTED);

    SEventRecord record{};
    // TakeEvent fills the record, so it has to run before record.name is read.
    const std::string payload = TakeEvent(record);
    EXPECT_STREQ(record.name, "INFO_SEQ_CHANGE_EVENT");
    EXPECT_EQ(payload, "lineSetName=sip:agent@example.com&lineNumber=5&oldCSeqNum=7&newCSeqNum=8");
    CInfoSeqNumberChangeEvent event;
    // Parsing the payload back checks that the text written by the line set and the reader of the
    // event agree on the field names.
    ASSERT_EQ(event.Parse(payload.c_str()), 1) << payload;
    EXPECT_EQ(event.oldCSeqNum, 7);
    EXPECT_EQ(event.newCSeqNum, 8);
}

TEST_F(LineSetChallengeTest, ReSentPrackTakesThePrackNumberAndLeavesTheInviteAlone)
{
    mLine->mLineState = LINESTATE_WAITINGFORPRACKRESPONSE;
    // A PRACK is numbered by mPrackCSeq, separate from the local CSeq, which stays at the INVITE's
    // 7 throughout.
    mLine->mPrackCSeq = 8;
    const auto inviteTransaction = std::make_shared<com::qelto::sip::TransactionContext>();
    // The INVITE has its own transaction and the PRACK has none, unlike the earlier test where
    // both messages shared one. The re-sent PRACK must therefore not pull the dialog request
    // along.
    mLine->SetDialogRequest(HeldRequest("INVITE", 7));
    mLine->mDialogRequest->SetTransaction(inviteTransaction);
    SetLastRequest("PRACK", 8);
    ASSERT_TRUE(Process(407, "8 PRACK", "realm=\"proxy.example.com\", nonce=\"n\""));
    ASSERT_EQ(mServer->sent.size(), 1u);
    CSipMessage& prack = *mServer->sent[0].message;
    EXPECT_EQ(prack.GetCSeqNum(), 9);
    EXPECT_EQ(mLine->mPrackCSeq, 9);
    // The counter is taken from the PRACK's number, 8 + 1 = 9, and does not go on from the 20 of
    // SetUp to 21. The branch is built from the same value, hence z9hG4bK9_.
    EXPECT_EQ(mLineSet.mCSeqCounter, 9);
    EXPECT_EQ(mLine->mLocalCSeq, 7);
    EXPECT_EQ(BranchOf(prack).rfind("z9hG4bK9_", 0), 0u) << BranchOf(prack);
    EXPECT_TRUE(EndsWith(BranchOf(prack), "_Pagent"));
    // The re-sent PRACK is also kept in mLastPrack, with its new number.
    ASSERT_NE(mLine->mLastPrack, nullptr);
    EXPECT_EQ(mLine->mLastPrack->GetCSeqNum(), 9);
    // A CANCEL of the call still needs the INVITE's own branch.
    EXPECT_EQ(BranchOf(*mLine->mDialogRequest), "z9hG4bKfirst");
    EXPECT_EQ(mLine->mDialogRequest->GetTransaction(), inviteTransaction);
}

TEST_F(LineSetChallengeTest, DigestUserLosesOnlyALeadingSipScheme)
{
    // With a ready HA1 the password plays no part in the response, so the expected value can be
    // computed the same way for each login.
    const char* const kHa1 = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* login;
        // The third login contains "sip:" but not at its start; code that cut the text wherever it
        // occurs would turn it into something other than "xsip:agent".
        const char* user;
    } rows[] = {{"sip:agent", "agent"}, {"agent", "agent"}, {"xsip:agent", "xsip:agent"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.login);
        mServer->sent.clear();
        mLineSet.SetLoginInfo(row.login, "not-used", kHa1);
        // The row before moved the number to 8; the challenge below names 7, and the request is
        // made anew without the earlier credentials.
        mLine->mLocalCSeq = 7;
        SetLastRequest("REGISTER", 7);
        ASSERT_TRUE(Process(401, "7 REGISTER", "realm=\"example.com\", nonce=\"n\", qop=\"auth\""));
        ASSERT_EQ(mServer->sent.size(), 1u);
        const AuthenticationHeader* answer = Credentials(mServer->sent[0], true);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(ChallengeText(answer->getUsername()), row.user);
        // The given HA1, the request's method and the remote contact as the
        // digest URI make the response.
        char nc[9];
        // The count is part of the hashed text, so it needs the form used in the header: eight hex
        // digits, for example 00000001 for 1, which with the terminator fill the nine bytes. The
        // cnonce differs from answer to answer and is therefore read from the header.
        snprintf(nc, sizeof nc, "%08lx", static_cast<unsigned long>(answer->getNonceCount()));
        DigestHex expected;
        ComputeDigestResponse(kHa1, "n", nc, answer->getCNonce(), "auth", "REGISTER", kChallengeRegistrar, "",
                              expected);
        EXPECT_EQ(ChallengeText(answer->getResponse()), expected);
    }
}

} // namespace
} // namespace ZHSIP
