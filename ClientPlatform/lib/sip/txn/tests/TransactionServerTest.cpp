#include "TransactionTestSupport.h"
#include "sip/testing/LogCapture.h"
#include "sip/txn/ServerTransaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

// Receives an INVITE and answers the context the listener was given.
std::shared_ptr<TransactionContext> receiveInvite(StackHarness& h, const std::string& branch,
                                                  const std::string& transport = "UDP") {
    h.receive(SipText::request("INVITE", branch, 1, "", "", "", transport));
    return h.listener.lastContext();
}

TEST(TransactionServerTest, SuccessIsRetransmittedUntilItsAckArrives) {
    StackHarness h;
    auto context = receiveInvite(h, "z9hG4bK-s1");
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->isServerTransaction());
    // Responses go to the sent-by of the request's Via.
    ASSERT_NE(context->getDestinationAddress(), nullptr);
    EXPECT_EQ(context->getDestinationAddress()->getPort(), 5070);
    ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-s1"), context));
    h.timers.advance(3500);
    EXPECT_EQ(sendTimes(h.network.sentStarting("SIP/2.0 200")), (std::vector<int64_t>{0, 500, 1500, 3500}));
    // The ACK of a 2xx has a new branch: the dialog table finds the context.
    h.receive(SipText::request("ACK", "z9hG4bK-s1ack", 1, "", "", "b1"));
    h.receive(SipText::request("ACK", "z9hG4bK-s1ack", 1, "", "", "b1"));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request INVITE", "request ACK", "stray ACK"}));
    h.timers.advance(10000);
    EXPECT_EQ(h.network.sentStarting("SIP/2.0 200").size(), 4u);
    // Timer L (64 T1 from the 2xx), not timer I, ends the accepted transaction.
    EXPECT_NE(context->getTransaction(), nullptr);
    h.timers.advance(32000 - 13500);
    EXPECT_EQ(context->getTransaction(), nullptr);
}

// A user that ended its call (its BYE came, with or without the ACK) lets
// go of the INVITE's context; a late retransmission of that INVITE must not
// start a second call, and the ended call hears nothing more.
TEST(TransactionServerTest, AcceptedInviteOutlivesItsUserUntilTimerL) {
    const int32_t contextsBefore = TransactionContext::getObjectCount();
    for (const bool acknowledged : {true, false}) {
        SCOPED_TRACE(acknowledged ? "acknowledged" : "not acknowledged");
        StackHarness h;
        const std::string invite = SipText::request("INVITE", "z9hG4bK-l1", 1);
        h.receive(invite);
        std::weak_ptr<TransactionContext> answered = h.listener.lastContext();
        ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-l1"), answered.lock()));
        if (acknowledged)
            h.receive(SipText::request("ACK", "z9hG4bK-l1ack", 1, "", "", "b1"));
        h.listener.forgetContext();
        EXPECT_FALSE(answered.expired());
        EXPECT_EQ(h.stack.getHeldContextCount(), 1u);
        h.timers.advance(1000);
        h.receive(invite);
        // Before the ACK the retransmission gets the 2xx again; after it,
        // nothing.
        const size_t sendsBefore = h.network.sentStarting("SIP/2.0 200").size();
        EXPECT_EQ(sendsBefore, acknowledged ? 1u : 3u);
        h.timers.advance(31000);
        EXPECT_TRUE(answered.expired());
        EXPECT_EQ(h.stack.getHeldContextCount(), 0u);
        const std::vector<std::string> expected =
            acknowledged
                ? std::vector<std::string>{"request INVITE", "request ACK", "retransmission INVITE", "complete"}
                : std::vector<std::string>{"request INVITE", "retransmission INVITE", "complete"};
        EXPECT_EQ(h.listener.events(), expected);
    }
    EXPECT_EQ(TransactionContext::getObjectCount(), contextsBefore);
}

TEST(TransactionServerTest, UnacknowledgedFinalResponseTimesOut) {
    for (const char* transport : {"UDP", "TCP"}) {
        SCOPED_TRACE(transport);
        StackHarness h;
        auto context = receiveInvite(h, "z9hG4bK-h1", transport);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-h1"), context));
        h.timers.advance(32000);
        // Timer H reports like timer B.
        EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request INVITE", "timeout INVITE 0 at 32000"}));
        const size_t sends = std::string(transport) == "UDP" ? 11u : 1u;
        EXPECT_EQ(h.network.sentStarting("SIP/2.0 200").size(), sends);
        EXPECT_EQ(context->getTransaction(), nullptr);
    }
}

TEST(TransactionServerTest, AckBeforeTheFinalResponseIsIgnored) {
    StackHarness h;
    LogCapture log;
    auto context = receiveInvite(h, "z9hG4bK-w1");
    ASSERT_TRUE(h.respond(SipText::response(180, "Ringing", "z9hG4bK-w1"), context));
    h.receive(SipText::request("ACK", "z9hG4bK-w1"));
    EXPECT_EQ(h.listener.events(), std::vector<std::string>{"request INVITE"});
    EXPECT_TRUE(log.has("InviteServerTransaction::receiveRequest", "receive ACK in wrong state", LOG_LEVEL_DEBUG));
}

TEST(TransactionServerTest, RetransmittedRequestsAreAbsorbed) {
    StackHarness h;
    LogCapture log;
    h.receive(SipText::request("OPTIONS", "z9hG4bK-n1"));
    auto context = h.listener.lastContext();
    ASSERT_NE(context, nullptr);
    h.receive(SipText::request("OPTIONS", "z9hG4bK-n1"));
    EXPECT_TRUE(log.has("NonInviteServerTransaction::receiveRequest", "no response to resend", LOG_LEVEL_DEBUG));
    ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-n1", "OPTIONS"), context));
    h.receive(SipText::request("OPTIONS", "z9hG4bK-n1"));
    EXPECT_EQ(h.listener.events(),
              (std::vector<std::string>{"request OPTIONS", "retransmission OPTIONS", "retransmission OPTIONS"}));
    EXPECT_EQ(h.network.sentStarting("SIP/2.0 200").size(), 2u);
    // Timer J (64 T1) ends it.
    h.timers.advance(32000);
    EXPECT_EQ(context->getTransaction(), nullptr);
}

// The user answers a BYE and lets its context go at once, as a user agent
// that ends the call does: over UDP the retransmitted BYE still gets the
// same 200 until timer J; over TCP nothing is kept.
TEST(TransactionServerTest, FinalResponseOutlivesItsUserUntilTimerJ) {
    const int32_t contextsBefore = TransactionContext::getObjectCount();
    for (const char* transport : {"UDP", "TCP"}) {
        SCOPED_TRACE(transport);
        const bool udp = std::string(transport) == "UDP";
        const std::string bye = SipText::request("BYE", "z9hG4bK-j1", 2, "", "", "b1", transport);
        {
            StackHarness h;
            h.receive(bye);
            std::weak_ptr<TransactionContext> answered = h.listener.lastContext();
            ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-j1", "BYE", 2), answered.lock()));
            h.listener.forgetContext();
            EXPECT_EQ(answered.expired(), !udp);
            EXPECT_EQ(h.stack.getHeldContextCount(), udp ? 1u : 0u);
            h.receive(bye);
            EXPECT_EQ(h.network.sentStarting("SIP/2.0 200").size(), udp ? 2u : 1u);
            // Timer J ends the transaction and its context; the BYE is then
            // a new request (over TCP it already was).
            h.timers.advance(32000);
            EXPECT_TRUE(answered.expired());
            EXPECT_EQ(h.stack.getHeldContextCount(), 0u);
            if (udp) {
                h.receive(bye);
                EXPECT_EQ(h.listener.events(),
                          (std::vector<std::string>{"request BYE", "retransmission BYE", "complete", "request BYE"}));
            } else {
                EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request BYE", "complete", "request BYE"}));
            }
            // A context still held when the stack goes goes with it.
            ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-j1", "BYE", 2), h.listener.lastContext()));
            h.listener.forgetContext();
        }
        EXPECT_EQ(TransactionContext::getObjectCount(), contextsBefore);
    }
}

TEST(TransactionServerTest, CancelGetsItsOwnTransaction) {
    StackHarness h;
    auto context = receiveInvite(h, "z9hG4bK-x1");
    ASSERT_TRUE(h.respond(SipText::response(180, "Ringing", "z9hG4bK-x1"), context));
    h.receive(SipText::request("CANCEL", "z9hG4bK-x1"));
    ASSERT_NE(context->getCancelTransaction(), nullptr);
    ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-x1", "CANCEL"), context));
    ASSERT_TRUE(h.respond(SipText::response(487, "Request Terminated", "z9hG4bK-x1"), context));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request INVITE", "request CANCEL"}));
    EXPECT_EQ(h.network.sentStarting("SIP/2.0 200").size(), 1u);
    EXPECT_EQ(h.network.sentStarting("SIP/2.0 487").size(), 1u);
}

TEST(TransactionServerTest, ReliableProvisionalIsRetransmittedUntilItGivesUp) {
    for (const char* transport : {"UDP", "TCP"}) {
        SCOPED_TRACE(transport);
        StackHarness h;
        auto context = receiveInvite(h, "z9hG4bK-r1", transport);
        ASSERT_TRUE(h.respond(
            SipText::response(183, "Progress", "z9hG4bK-r1", "INVITE", 1, "Require: 100rel\r\nRSeq: 1\r\n"), context));
        h.timers.advance(32000);
        // Doubling from T1, on every transport, and the give-up at 64 T1.
        EXPECT_EQ(sendTimes(h.network.sentStarting("SIP/2.0 183")),
                  (std::vector<int64_t>{0, 500, 1000, 2000, 4000, 8000, 16000}));
        EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request INVITE", "timeout INVITE 0 at 32000"}));
        // Given up: removed, and nothing more is sent.
        EXPECT_EQ(context->getReliableProvisionalCount(), 0u);
        h.timers.advance(64000);
        EXPECT_EQ(h.network.sentStarting("SIP/2.0 183").size(), 7u);
    }
}

// Every new PRACK reaches the user on a server transaction of its own in
// the INVITE's context, whether it acknowledges the reliable response still
// waiting or not (another RSeq, the same RSeq again), so that the user can
// answer each (481 where nothing is acknowledged); a retransmission gets its
// answer again. Once those transactions end, nothing of them is left, and
// the dialog's entry goes with them.
TEST(TransactionServerTest, EveryPrackIsAnsweredOnATransactionOfItsOwn) {
    const int32_t transactionsBefore = Transaction::getObjectCount();
    const int32_t contextsBefore = TransactionContext::getObjectCount();
    {
        StackHarness h;
        auto context = receiveInvite(h, "z9hG4bK-k1");
        ASSERT_TRUE(h.respond(
            SipText::response(183, "Progress", "z9hG4bK-k1", "INVITE", 1, "Require: 100rel\r\nRSeq: 7\r\n"), context));
        const auto prack = [](const char* branch, int cseq, const char* rack) {
            return SipText::request("PRACK", branch, cseq, "", std::string("RAck: ") + rack + "\r\n", "b1");
        };
        const auto answer = [&h, &context](int status, const char* branch, int cseq) {
            return h.respond(SipText::response(status, status == 200 ? "OK" : "Call Leg/Transaction does not exist",
                                               branch, "PRACK", cseq),
                             context);
        };
        // Another RSeq: the reliable response still waits and is sent again.
        h.receive(prack("z9hG4bK-k2", 2, "8 1 INVITE"));
        EXPECT_EQ(context->getReliableProvisionalCount(), 1u);
        ASSERT_TRUE(answer(481, "z9hG4bK-k2", 2));
        h.receive(prack("z9hG4bK-k3", 3, "7 1 INVITE"));
        EXPECT_EQ(context->getReliableProvisionalCount(), 0u);
        ASSERT_TRUE(answer(200, "z9hG4bK-k3", 3));
        h.receive(prack("z9hG4bK-k3", 3, "7 1 INVITE"));
        // The same RSeq again: nothing left to acknowledge.
        h.receive(prack("z9hG4bK-k4", 4, "7 1 INVITE"));
        ASSERT_TRUE(answer(481, "z9hG4bK-k4", 4));
        EXPECT_EQ(h.listener.lastContext(), context);
        EXPECT_EQ(context->getPrackCount(), 3u);
        EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request INVITE", "request PRACK", "request PRACK",
                                                                 "retransmission PRACK", "request PRACK"}));
        EXPECT_EQ(h.network.sentStarting("SIP/2.0 200").size(), 2u);
        EXPECT_EQ(h.network.sentStarting("SIP/2.0 481").size(), 2u);
        EXPECT_EQ(h.network.sentStarting("SIP/2.0 183").size(), 1u);
        // Timer J ends them; the dialog's entry goes with the last.
        h.timers.advance(32000);
        EXPECT_EQ(context->getPrackCount(), 0u);
        EXPECT_EQ(h.stack.getTransactionManager().getTransactionMap().getDialogCount(), 0u);
        EXPECT_EQ(h.network.sentStarting("SIP/2.0 183").size(), 1u);
        ASSERT_TRUE(h.respond(SipText::response(486, "Busy Here", "z9hG4bK-k1"), context));
        h.receive(SipText::request("ACK", "z9hG4bK-k1", 1, "", "", "b1"));
        h.timers.advance(32000);
        h.listener.forgetContext();
        context.reset();
    }
    EXPECT_EQ(Transaction::getObjectCount(), transactionsBefore);
    EXPECT_EQ(TransactionContext::getObjectCount(), contextsBefore);
}

TEST(TransactionServerTest, FinalResponseStopsReliableProvisionals) {
    StackHarness h;
    auto context = receiveInvite(h, "z9hG4bK-q1");
    const std::string reliable = "Require: 100rel\r\nRSeq: 1\r\n";
    ASSERT_TRUE(h.respond(SipText::response(180, "Ringing", "z9hG4bK-q1", "INVITE", 1, reliable), context));
    ASSERT_TRUE(h.respond(SipText::response(183, "Progress", "z9hG4bK-q1", "INVITE", 1,
                                            "Require: 100rel\r\nRSeq: 2\r\n"),
                          context));
    EXPECT_EQ(context->getReliableProvisionalCount(), 2u);
    ASSERT_TRUE(h.respond(SipText::response(200, "OK", "z9hG4bK-q1"), context));
    EXPECT_EQ(context->getReliableProvisionalCount(), 0u);
    h.timers.advance(1000);
    EXPECT_EQ(h.network.sentStarting("SIP/2.0 18").size(), 2u);
    // The dialog entry stays for the 2xx's ACK.
    h.receive(SipText::request("ACK", "z9hG4bK-q1ack", 1, "", "", "b1"));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request INVITE", "request ACK"}));
}

// A PRACK of no dialog the stack knows waits for an answer: it gets a
// server transaction of its own, which answers its retransmission too.
TEST(TransactionServerTest, PrackOutsideAnyDialogGetsItsOwnTransaction) {
    StackHarness h;
    const std::string prack = SipText::request("PRACK", "z9hG4bK-o1", 2, "", "RAck: 1 1 INVITE\r\n", "b9");
    h.receive(prack);
    auto context = h.listener.lastContext();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(
        h.respond(SipText::response(481, "Call Leg/Transaction does not exist", "z9hG4bK-o1", "PRACK", 2), context));
    h.receive(prack);
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"request PRACK", "retransmission PRACK"}));
    EXPECT_EQ(h.network.sentStarting("SIP/2.0 481").size(), 2u);
}

TEST(TransactionServerTest, UnmatchedMessagesAreReportedAsStray) {
    StackHarness h;
    LogCapture log;
    h.receive(SipText::response(200, "OK", "z9hG4bK-none", "OPTIONS"));
    h.receive(SipText::request("ACK", "z9hG4bK-none", 1, "", "", "b1"));
    // A response to a forgotten INFO is restored only for the shared control.
    h.receive(SipText::response(200, "OK", "z9hG4bK-i1", "INFO", 1, "", "b1", "sip:alice@127.0.0.1"));
    EXPECT_TRUE(log.has("TransactionManager::processMessage", "not SC INFO message\n", LOG_LEVEL_ERROR));
    h.receive(SipText::response(200, "OK", "z9hG4bK-i2", "INFO", 1, "", "b1", "sip:qelto-shared-control@127.0.0.1"));
    // Not a whole message: dropped without a report.
    h.receive("SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP");
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"stray 200", "stray ACK", "response 200"}));
}

}  // namespace
}}} // namespace com::qelto::sip
