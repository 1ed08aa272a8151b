// A line's one timer: arming it through the event manager, the 2xx
// re-sending, the wait-for-response and request time-outs, and the network
// link's loss and return. The expiries are delivered by hand, as the line
// manager delivers them; the event manager's own counting of the seconds is
// its own tests' business.
#include "LineSetEventQueue.h"
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/msg/CSipMessage.h"

#include "sip/txn/SipStack.h"
#include "sip/txn/TransactionContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

class LineTimerTest : public ::testing::Test {
protected:
    static constexpr int32_t kIndex = 6;
    static constexpr int32_t kEventType = 3002;

    void SetUp() override
    {
        ASSERT_TRUE(m_events.Open(kIndex, kEventType));
        m_lineSet.mLineSetName.Assign("sip:agent@example.com");
        m_lineSet.mEventType = kEventType;
        m_lineSet.mSipServer = m_server;
        m_lineSet.mCallControl = m_calls;
        m_lineSet.mSignalBus = m_bus;
    }

    void TearDown() override
    {
        // The lines, with their timers, go while the event manager runs.
        m_lineSet.Cleanup();
        m_events.Close();
    }

    std::vector<std::string> TakeEvents() { return m_events.TakeEvents(); }

    // A line in state 4 holding the 2xx it sent and the INVITE it answered.
    SessionCtxt* AddAnsweredLine(int32_t lineId)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, lineId, LINESTATE_WAITINGFORACK);
        line->mLastResponse = CSipMessage::NewSipMessage();
        line->SetDialogRequest(CSipMessage::NewSipMessage());
        return line;
    }

    CLineSet m_lineSet{kIndex};
    testing::CLineSetEventQueue m_events;
    std::shared_ptr<testing::CRecordingSipServer> m_server = std::make_shared<testing::CRecordingSipServer>();
    std::shared_ptr<CRecordingCallControl> m_calls = std::make_shared<CRecordingCallControl>();
    std::shared_ptr<CRecordingSignalBus> m_bus = std::make_shared<CRecordingSignalBus>();
};

constexpr char kTimeoutPayloadEnd[] = "&lineNumber=7&responseCode=408&reason=Request Timeout";

TEST_F(LineTimerTest, SecondArmIsRefusedAndKeepsTheRunningTimer)
{
    SessionCtxt* line = AddTestLine(m_lineSet, 7);
    ASSERT_EQ(m_lineSet.ArmSubscribeTimer(line, 7, 30), kSuccessCode);
    SLineTimer* running = line->mTimer;
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->lineSet, &m_lineSet);
    EXPECT_EQ(running->lineNumber, 7);
    EXPECT_EQ(running->interval, 30);
    EXPECT_NE(running->eventId, 0);
    // The timed event carries the id, which finds the record again.
    EXPECT_EQ(FindLineTimer(running->id), running);
    const int32_t eventId = running->eventId;

    EXPECT_EQ(m_lineSet.ArmInviteResponseReTxTimer(line, 1), LineSetFailure(kTimerExists));
    EXPECT_EQ(m_lineSet.ArmWaitForInviteResponseTimer(line, 5), LineSetFailure(kTimerExists));
    EXPECT_EQ(line->mTimer, running);
    EXPECT_EQ(running->eventId, eventId);
}

TEST_F(LineTimerTest, IntervalsOfZeroOrLessArmNothing)
{
    SessionCtxt* line = AddTestLine(m_lineSet, 7, LINESTATE_OUTBOUNDNEGOTIATION);
    for (int32_t seconds : {0, -1}) {
        EXPECT_EQ(m_lineSet.ArmWaitForInviteResponseTimer(line, seconds), kSuccessCode);
        EXPECT_EQ(m_lineSet.ArmInviteResponseReTxTimer(line, seconds), kSuccessCode);
        EXPECT_EQ(line->mTimer, nullptr);
    }
}

TEST_F(LineTimerTest, ReTxIntervalsDoubleUpToT2)
{
    const struct {
        int32_t t2;
        std::vector<int32_t> intervals;
    } cases[] = {
        {4000, {1, 2, 4, 4, 4}},                          // the stack's default T2
        {800, {1, 1, 1, 1, 1}},                           // T2 of 1000 or less caps at 1 s
        {1000, {1, 1, 1, 1, 1}}, {2500, {1, 2, 2, 2, 2}}, // whole seconds
        {-1, {1, 2, 4, 8, 16}},                           // no server transaction: no cap
    };
    for (const auto& c : cases) {
        std::vector<int32_t> intervals{1};
        while (intervals.size() < c.intervals.size())
            intervals.push_back(CLineSet::NextReTxInterval(intervals.back(), c.t2));
        EXPECT_EQ(intervals, c.intervals) << "T2 " << c.t2;
    }
    EXPECT_EQ(CLineSet::NextReTxInterval(INT32_MAX, -1), INT32_MAX);
}

TEST_F(LineTimerTest, ReTxExpiryResendsTheResponseAndArmsTheNextInterval)
{
    SessionCtxt* line = AddAnsweredLine(7);
    ASSERT_EQ(m_lineSet.ArmInviteResponseReTxTimer(line, 1), kSuccessCode);
    std::vector<int32_t> intervals;
    for (int round = 0; round < 3; ++round) {
        SLineTimer* expired = line->mTimer;
        ASSERT_NE(expired, nullptr);
        intervals.push_back(expired->interval);
        const uint32_t expiredId = expired->id;
        m_lineSet.InviteResponseReTxTimeoutExpired(expired);
        EXPECT_EQ(FindLineTimer(expiredId), nullptr);
    }
    intervals.push_back(line->mTimer->interval);
    EXPECT_EQ(intervals, (std::vector<int32_t>{1, 2, 4, 8}));
    ASSERT_EQ(m_calls->sends.size(), 3u);
    EXPECT_EQ(m_calls->sends[0].line, line);
    EXPECT_EQ(m_calls->sends[0].response, line->mLastResponse);
    EXPECT_EQ(m_calls->sends[0].request, line->mDialogRequest);

    // A pending re-INVITE is the request the 2xx answers.
    line->SetPendingRequest(CSipMessage::NewSipMessage());
    m_lineSet.InviteResponseReTxTimeoutExpired(line->mTimer);
    EXPECT_EQ(m_calls->sends.back().request, line->mPendingRequest);
}

// A SIP stack that receives one INVITE and keeps its server transaction; its
// timers never fire and it sends nothing anywhere.
class CServerTransactionMaker : public com::qelto::sip::TransactionListener,
                                public com::qelto::sip::TimerManager,
                                public com::qelto::sip::NetworkInterface {
public:
    CServerTransactionMaker() : m_stack(this, this, 64) { m_stack.setDefaultTransactionListener(this); }
    // Contexts go before their stack.
    ~CServerTransactionMaker() override { m_context.reset(); }

    std::shared_ptr<com::qelto::sip::TransactionContext> ReceiveInvite()
    {
        const std::string invite = "INVITE sip:agent@127.0.0.1 SIP/2.0\r\n"
                                   "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-retx\r\n"
                                   "Max-Forwards: 70\r\n"
                                   "From: <sip:caller@127.0.0.1>;tag=a1\r\n"
                                   "To: <sip:agent@127.0.0.1>\r\n"
                                   "Call-ID: retx-1\r\n"
                                   "CSeq: 1 INVITE\r\n"
                                   "Content-Length: 0\r\n\r\n";
        com::qelto::sip::NetAddress source("127.0.0.1", 5070, com::qelto::sip::Transport::UDP, nullptr);
        m_stack.decodeMessage(invite.data(), static_cast<uint32_t>(invite.size()), source);
        return m_context;
    }

    void receivedRequest(com::qelto::sip::Request&,
                         std::shared_ptr<com::qelto::sip::TransactionContext> context) override
    {
        m_context = context;
    }
    void receivedResponse(com::qelto::sip::Response&, std::shared_ptr<com::qelto::sip::TransactionContext>) override {}
    void requestTimeout(com::qelto::sip::Request&, com::qelto::sip::TransactionContext*, int) override {}
    void transactionComplete(com::qelto::sip::TransactionContext*) override {}
    uint32_t setTimer(int32_t, com::qelto::sip::TimerHandler, void*) override { return ++m_timerKey; }
    void cancelTimer(uint32_t) override {}
    bool sendToNetwork(const char*, uint32_t, const com::qelto::sip::NetAddress&) override { return true; }

private:
    uint32_t m_timerKey = 0;
    com::qelto::sip::SipStack m_stack;
    std::shared_ptr<com::qelto::sip::TransactionContext> m_context;
};

TEST_F(LineTimerTest, ReTxOfAServerTransactionsResponseIsCappedAtT2)
{
    for (int32_t t2 : {4000, 800}) {
        SCOPED_TRACE(t2);
        CServerTransactionMaker maker;
        std::shared_ptr<com::qelto::sip::TransactionContext> transaction = maker.ReceiveInvite();
        ASSERT_NE(transaction, nullptr);
        ASSERT_TRUE(transaction->isServerTransaction());
        com::qelto::sip::TransactionTimers timers;
        timers.T2 = t2;
        transaction->setTransactionTimers(timers);

        SessionCtxt* line = AddAnsweredLine(7);
        line->mLastResponse->SetTransaction(transaction);
        ASSERT_EQ(m_lineSet.ArmInviteResponseReTxTimer(line, 1), kSuccessCode);
        std::vector<int32_t> intervals;
        for (int round = 0; round < 5; ++round) {
            intervals.push_back(line->mTimer->interval);
            m_lineSet.InviteResponseReTxTimeoutExpired(line->mTimer);
        }
        EXPECT_EQ(intervals,
                  t2 == 4000 ? (std::vector<int32_t>{1, 2, 4, 4, 4}) : (std::vector<int32_t>{1, 1, 1, 1, 1}));
        // The line and its response go before the stack.
        EXPECT_EQ(m_lineSet.DestroyLine(7), kSuccessCode);
    }
}

// The ACK came while the re-send timer's event was on its way: nothing is
// re-sent, and the expired timer leaves the line free to arm its next one
// (the 2xx of a later re-INVITE).
TEST_F(LineTimerTest, ReTxStopsOutsideWaitingForAck)
{
    SessionCtxt* line = AddAnsweredLine(7);
    ASSERT_EQ(m_lineSet.ArmInviteResponseReTxTimer(line, 2), kSuccessCode);
    line->mLineState = LINESTATE_CONNECTED;
    const uint32_t timerId = line->mTimer->id;
    m_lineSet.InviteResponseReTxTimeoutExpired(line->mTimer);
    EXPECT_TRUE(m_calls->sends.empty());
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_EQ(FindLineTimer(timerId), nullptr);
    EXPECT_EQ(m_lineSet.AwaitAck(line), kSuccessCode);
    EXPECT_NE(line->mTimer, nullptr);
}

// A 2xx whose ACK never comes: re-sent until the wait for the ACK (timer H
// of its transaction, 64 T1) is over, also when a re-send fails; then the
// call ends once, with a BYE and the time-out's report, and the line goes.
TEST_F(LineTimerTest, ReTxWithoutAckEndsTheCallOnce)
{
    const struct {
        const char* name;
        int32_t t1;
        int32_t failingSend; // the re-send that fails, 0 for none
        size_t sends;        // re-sends tried before the call ends
    } cases[] = {
        {"T1 500 ms: 1+2+4+4+4+4+4+4+4 s re-sent, the wait over at 35 s", 500, 0, 9},
        {"T1 250 ms: 1+2+4+4+4 s re-sent, the wait over at 19 s", 250, 0, 5},
        {"the third re-send fails, the wait still over at 35 s", 500, 3, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls->sends.clear();
        m_calls->hangups.clear();
        CServerTransactionMaker maker;
        std::shared_ptr<com::qelto::sip::TransactionContext> transaction = maker.ReceiveInvite();
        ASSERT_NE(transaction, nullptr);
        transaction->setTransactionTimers(com::qelto::sip::TransactionTimers(c.t1));

        SessionCtxt* line = AddAnsweredLine(7);
        line->mLastResponse->SetTransaction(transaction);
        ASSERT_EQ(m_lineSet.AwaitAck(line), kSuccessCode);
        for (int round = 0; round < 40 && m_lineSet.FindLine(7) != nullptr; ++round) {
            if (line->mTimer == nullptr) {
                ADD_FAILURE() << "no timer after round " << round;
                break;
            }
            m_calls->sendResult = m_calls->sends.size() + 1 == static_cast<size_t>(c.failingSend) ? -1 : 0;
            m_lineSet.InviteResponseReTxTimeoutExpired(line->mTimer);
        }
        EXPECT_EQ(m_lineSet.FindLine(7), nullptr);
        EXPECT_EQ(m_calls->sends.size(), c.sends);
        EXPECT_EQ(m_calls->hangups, (std::vector<int32_t>{7}));
        const std::vector<std::string> events = TakeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].rfind("REMOTE_ERROR ", 0), 0u) << events[0];
        EXPECT_TRUE(EndsWith(events[0], "&lineNumber=7&responseCode=999&reason=Timeout")) << events[0];
        // The line and its response go before the stack.
        if (m_lineSet.FindLine(7) != nullptr)
            m_lineSet.DestroyLine(7);
    }
}

// A failed re-send of the 2xx leaves the call waiting for its ACK, which a
// loaded peer or our own late input may still deliver.
TEST_F(LineTimerTest, FailedReTxKeepsTheCallWaitingForItsAck)
{
    CServerTransactionMaker maker;
    std::shared_ptr<com::qelto::sip::TransactionContext> transaction = maker.ReceiveInvite();
    ASSERT_NE(transaction, nullptr);
    SessionCtxt* line = AddAnsweredLine(7);
    line->mLastResponse->SetTransaction(transaction);
    ASSERT_EQ(m_lineSet.AwaitAck(line), kSuccessCode);
    m_calls->sendResult = -1;
    m_lineSet.InviteResponseReTxTimeoutExpired(line->mTimer);
    ASSERT_EQ(m_lineSet.FindLine(7), line);
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
    EXPECT_NE(line->mTimer, nullptr);
    EXPECT_TRUE(m_calls->hangups.empty());
    EXPECT_TRUE(TakeEvents().empty());
    m_lineSet.DestroyLine(7);
}

TEST_F(LineTimerTest, WaitForResponseExpiryEndsTheReInviteOrTheCall)
{
    SessionCtxt* reInvited = AddTestLine(m_lineSet, 7, LINESTATE_OUTBOUNDNEGOTIATION);
    reInvited->SetPendingRequest(CSipMessage::NewSipMessage());
    ASSERT_EQ(m_lineSet.ArmWaitForInviteResponseTimer(reInvited, 32), kSuccessCode);
    m_lineSet.WaitForInviteResponseTimeoutExpired(reInvited->mTimer);
    EXPECT_EQ(reInvited->mTimer, nullptr);
    EXPECT_EQ(reInvited->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(reInvited->mPendingRequest, nullptr);
    EXPECT_TRUE(m_calls->hangups.empty());
    std::vector<std::string> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("REMOTE_ERROR ", 0), 0u) << events[0];
    EXPECT_TRUE(EndsWith(events[0], kTimeoutPayloadEnd)) << events[0];

    SessionCtxt* calling = AddTestLine(m_lineSet, 8, LINESTATE_OUTBOUNDNEGOTIATION);
    ASSERT_EQ(m_lineSet.ArmWaitForInviteResponseTimer(calling, 32), kSuccessCode);
    m_lineSet.WaitForInviteResponseTimeoutExpired(calling->mTimer);
    EXPECT_EQ(m_calls->hangups, (std::vector<int32_t>{8}));
    events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("REMOTE_ERROR ", 0), 0u) << events[0];
}

TEST_F(LineTimerTest, FastResponseTimeoutWithPendingReInviteKeepsTheCall)
{
    SessionCtxt* line = AddTestLine(m_lineSet, 7, LINESTATE_OUTBOUNDNEGOTIATION);
    line->SetPendingRequest(CSipMessage::NewSipMessage());
    line->mFastResponse = 1;
    line->mMediaPending = 1;
    ASSERT_EQ(m_lineSet.ArmWaitForInviteResponseTimer(line, 32), kSuccessCode);
    const uint32_t timerId = line->mTimer->id;

    m_lineSet.FastResponseTimeoutExpired(7);
    EXPECT_TRUE(m_calls->hangups.empty());
    EXPECT_TRUE(TakeEvents().empty()); // no LOCAL_DISCONNECT
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mPendingRequest, nullptr);
    EXPECT_EQ(line->mMediaPending, 0);
    EXPECT_EQ(line->mFastResponse, 0);
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_EQ(FindLineTimer(timerId), nullptr);
    EXPECT_EQ(m_bus->fastResponseEvents, (std::vector<int32_t>{kIndex}));
}

TEST_F(LineTimerTest, FastResponseTimeoutWithoutPendingRequestHangsUp)
{
    AddTestLine(m_lineSet, 7, LINESTATE_OUTBOUNDNEGOTIATION);
    m_lineSet.FastResponseTimeoutExpired(7);
    EXPECT_EQ(m_calls->hangups, (std::vector<int32_t>{7}));
    EXPECT_EQ(m_lineSet.FindLine(7), nullptr);
    std::vector<std::string> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("LOCAL_DISCONNECT ", 0), 0u) << events[0];
    EXPECT_TRUE(EndsWith(events[0], kTimeoutPayloadEnd)) << events[0];
    EXPECT_EQ(m_bus->fastResponseEvents, (std::vector<int32_t>{kIndex}));

    m_lineSet.FastResponseTimeoutExpired(-1);
    EXPECT_EQ(m_bus->fastResponseEvents.size(), 1u);
}

TEST_F(LineTimerTest, ExpiryWhoseLineIsGoneDoesNothing)
{
    SLineTimer orphan(&m_lineSet, 99, 1);
    m_lineSet.InviteResponseReTxTimeoutExpired(&orphan);
    m_lineSet.WaitForInviteResponseTimeoutExpired(&orphan);
    m_lineSet.FastResponseTimeoutExpired(99);
    m_lineSet.InviteResponseReTxTimeoutExpired(nullptr);
    m_lineSet.WaitForInviteResponseTimeoutExpired(nullptr);
    EXPECT_TRUE(m_calls->sends.empty());
    EXPECT_TRUE(m_calls->hangups.empty());
    EXPECT_TRUE(m_bus->fastResponseEvents.empty());
    EXPECT_TRUE(TakeEvents().empty());

    // A line that ended takes its timer's record along: the id finds nothing.
    SessionCtxt* line = AddTestLine(m_lineSet, 7);
    ASSERT_EQ(m_lineSet.ArmSubscribeTimer(line, 7, 60), kSuccessCode);
    const uint32_t timerId = line->mTimer->id;
    EXPECT_EQ(m_lineSet.DestroyLine(7), kSuccessCode);
    EXPECT_EQ(FindLineTimer(timerId), nullptr);
}

TEST_F(LineTimerTest, LinkLossStopsTimersAndItsReturnReopensConnections)
{
    SessionCtxt* first = AddTestLine(m_lineSet, 7);
    first->mRemoteHost.Assign("127.0.0.1");
    first->mRemotePort = 5070;
    first->mTransport = 414;
    SessionCtxt* second = AddTestLine(m_lineSet, 8);
    second->mRemoteHost.Assign("127.0.0.2");
    second->mRemotePort = 5061;
    second->mTransport = 515;
    ASSERT_EQ(m_lineSet.ArmSubscribeTimer(first, 7, 60), kSuccessCode);
    ASSERT_EQ(m_lineSet.ArmSubscribeTimer(second, 8, 60), kSuccessCode);
    const uint32_t firstTimerId = first->mTimer->id;

    m_lineSet.UpdateLinkState(1);
    EXPECT_EQ(first->mTimer, nullptr);
    EXPECT_EQ(second->mTimer, nullptr);
    EXPECT_EQ(FindLineTimer(firstTimerId), nullptr);
    m_lineSet.UpdateLinkState(1);
    EXPECT_TRUE(m_server->opened.empty());

    m_lineSet.UpdateLinkState(0);
    ASSERT_EQ(m_server->opened.size(), 2u);
    const struct {
        const char* host;
        int32_t port;
        int32_t transport;
        SessionCtxt* line;
    } expected[] = {{"127.0.0.1", 5070, 414, first}, {"127.0.0.2", 5061, 515, second}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m_server->opened[i].host, expected[i].host);
        EXPECT_EQ(m_server->opened[i].port, expected[i].port);
        EXPECT_EQ(m_server->opened[i].transport, expected[i].transport);
        EXPECT_EQ(m_server->opened[i].owner, kIndex);
        EXPECT_EQ(m_server->opened[i].connection, expected[i].line->mConnection);
    }
    void* held = first->mConnection;
    m_lineSet.UpdateLinkState(0); // unchanged: nothing
    EXPECT_EQ(m_server->opened.size(), 2u);

    m_lineSet.UpdateLinkState(1);
    m_lineSet.UpdateLinkState(0);
    // The connection held from before the loss is closed for the new one.
    ASSERT_EQ(m_server->closed.size(), 2u);
    EXPECT_EQ(m_server->closed[0], held);
}

} // namespace
} // namespace ZHSIP
