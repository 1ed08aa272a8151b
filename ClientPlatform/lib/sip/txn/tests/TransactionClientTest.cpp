#include "TransactionTestSupport.h"
#include "sip/testing/LogCapture.h"
#include "sip/txn/ClientTransaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(TransactionClientTest, UnansweredRequestIsRetransmittedUntilItTimesOut) {
    const struct {
        const char* method;
        Transport::Type transport;
        std::vector<int64_t> sends;
    } cases[] = {
        // Retransmissions double up to T2 on UDP: timer A for INVITE, E for others.
        {"INVITE", Transport::UDP, {0, 500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500}},
        {"OPTIONS", Transport::UDP, {0, 500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500}},
        // No retransmission timer on a reliable transport.
        {"INVITE", Transport::TCP, {0}},
        {"OPTIONS", Transport::TCP, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.transport == Transport::UDP ? " UDP" : " TCP"));
        StackHarness h;
        auto context = h.clientContext(c.transport);
        ASSERT_TRUE(h.send(SipText::request(c.method, "z9hG4bK-u1"), context));
        h.timers.advance(31999);
        EXPECT_TRUE(h.listener.events().empty());
        h.timers.advance(1);
        // Timers B and F both report the time-out; the transaction is gone.
        EXPECT_EQ(h.listener.events(), std::vector<std::string>{std::string("timeout ") + c.method + " 0 at 32000"});
        EXPECT_EQ(sendTimes(h.network.sent()), c.sends);
        EXPECT_EQ(context->getTransaction(), nullptr);
        EXPECT_EQ(h.timers.pendingCount(), 0u);
    }
}

TEST(TransactionClientTest, TimerAIntervalsAreAskedForAndCappedAtT2) {
    StackHarness h;
    auto context = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-a"), context));
    h.timers.advance(8000);
    // A 500 and B 32000 first, then each new A.
    EXPECT_EQ(h.timers.intervals(), (std::vector<int32_t>{500, 32000, 1000, 2000, 4000, 4000}));
}

TEST(TransactionClientTest, ProvisionalThenSuccessAreDeliveredAndTheAckEndsTheTransaction) {
    StackHarness h;
    auto context = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-i1"), context));
    h.receive(SipText::response(180, "Ringing", "z9hG4bK-i1"));
    // Every response stops timers A and B.
    EXPECT_EQ(h.timers.pendingCount(), 0u);
    h.receive(SipText::response(200, "OK", "z9hG4bK-i1"));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"response 180", "response 200"}));
    ASSERT_NE(context->getTransaction(), nullptr);
    EXPECT_EQ(context->getTransaction()->getState(), Transaction::COMPLETED);
    ASSERT_TRUE(h.send(SipText::request("ACK", "z9hG4bK-i2", 1, "", "", "b1"), context));
    EXPECT_EQ(context->getTransaction(), nullptr);
    EXPECT_EQ(h.network.sentStarting("ACK").size(), 1u);
}

TEST(TransactionClientTest, RepeatedFailureIsAnsweredWithTheKeptAck) {
    for (Transport::Type transport : {Transport::UDP, Transport::TCP}) {
        SCOPED_TRACE(transport == Transport::UDP ? "UDP" : "TCP");
        StackHarness h;
        auto context = h.clientContext(transport);
        ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-f1"), context));
        h.receive(SipText::response(486, "Busy Here", "z9hG4bK-f1"));
        h.timers.clearIntervals();
        ASSERT_TRUE(h.send(SipText::request("ACK", "z9hG4bK-f1", 1, "", "", "b1"), context));
        if (transport == Transport::TCP) {
            // Timer D is zero on a reliable transport.
            EXPECT_EQ(context->getTransaction(), nullptr);
            continue;
        }
        EXPECT_EQ(h.timers.intervals(), std::vector<int32_t>{32000});
        h.receive(SipText::response(486, "Busy Here", "z9hG4bK-f1"));
        EXPECT_EQ(h.listener.events(), std::vector<std::string>{"response 486"});
        EXPECT_EQ(h.network.sentStarting("ACK").size(), 2u);
        h.timers.advance(31999);
        EXPECT_NE(context->getTransaction(), nullptr);
        h.timers.advance(1);
        EXPECT_EQ(context->getTransaction(), nullptr);
    }
}

TEST(TransactionClientTest, NonInviteDeliversUntilItsFinalResponse) {
    StackHarness h;
    auto context = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("OPTIONS", "z9hG4bK-o1"), context));
    h.receive(SipText::response(100, "Trying", "z9hG4bK-o1", "OPTIONS"));
    h.receive(SipText::response(200, "OK", "z9hG4bK-o1", "OPTIONS"));
    h.receive(SipText::response(200, "OK", "z9hG4bK-o1", "OPTIONS"));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"response 100", "response 200"}));
    // Timer K (T4) absorbs retransmissions, then the transaction goes.
    h.timers.advance(4999);
    EXPECT_NE(context->getTransaction(), nullptr);
    h.timers.advance(1);
    EXPECT_EQ(context->getTransaction(), nullptr);
    EXPECT_EQ(h.network.sent().size(), 1u);
}

TEST(TransactionClientTest, MisusedContextIsRefusedWithItsReason) {
    const char* const kCancelRefused = "sending CANCEL without prov. response, or after final response";
    const struct {
        const char* name;
        std::vector<int> responses;  // received before the request
        const char* method;
        bool altRoute;
        bool sent;
        const char* error;
    } cases[] = {
        {"CANCEL before any response", {}, "CANCEL", false, false, kCancelRefused},
        {"CANCEL after 100", {100}, "CANCEL", false, true, nullptr},
        {"CANCEL after 200", {100, 200}, "CANCEL", false, false, kCancelRefused},
        {"BYE on an INVITE", {180}, "BYE", false, false,
         "Attempt to send request other than ACK/CANCEL/PRACK on INVITE TXN"},
        {"BYE re-routed", {}, "BYE", true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StackHarness h;
        LogCapture log;
        auto context = h.clientContext();
        ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-m1"), context));
        for (int status : c.responses)
            h.receive(SipText::response(status, "X", "z9hG4bK-m1"));
        if (c.altRoute)
            context->setAltRouteFlag();
        h.network.clear();
        EXPECT_EQ(h.send(SipText::request(c.method, "z9hG4bK-m1", 1), context), c.sent);
        EXPECT_EQ(h.network.sentStarting(c.method).size(), c.sent ? 1u : 0u);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.has("TransactionContext::sendRequest", c.error, LOG_LEVEL_ERROR));
        }
        if (std::string(c.method) == "CANCEL") {
            EXPECT_EQ(context->getCancelTransaction() != nullptr, c.sent);
        }
    }
}

TEST(TransactionClientTest, ReplacedCancelTransactionIsStoppedAndFreed) {
    StackHarness h;
    auto context = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-c1"), context));
    h.receive(SipText::response(180, "Ringing", "z9hG4bK-c1"));
    const size_t inviteTimers = h.timers.arguments().size();
    ASSERT_TRUE(h.send(SipText::request("CANCEL", "z9hG4bK-c1"), context));
    const size_t pendingAfterFirst = h.timers.pendingCount();
    const std::vector<void*> all = h.timers.arguments();
    const std::vector<void*> firstTimers(all.begin() + static_cast<long>(inviteTimers), all.end());
    ASSERT_EQ(firstTimers.size(), 2u);
    ASSERT_TRUE(h.send(SipText::request("CANCEL", "z9hG4bK-c1"), context));
    // The first CANCEL's E and F were cancelled before the second set its own.
    EXPECT_EQ(h.timers.pendingCount(), pendingAfterFirst);
    // A late firing of the first CANCEL's timers finds nothing.
    for (void* argument : firstTimers)
        TimerRegistry::Fire(argument);
    EXPECT_NE(context->getCancelTransaction(), nullptr);
    h.receive(SipText::response(200, "OK", "z9hG4bK-c1", "CANCEL"));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"response 180", "response 200"}));
}

TEST(TransactionClientTest, ReliableProvisionalRetransmissionIsNotDelivered) {
    StackHarness h;
    auto context = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-r1"), context));
    const std::string reliable = "Require: 100rel\r\nRSeq: 1\r\n";
    h.receive(SipText::response(180, "Ringing", "z9hG4bK-r1", "INVITE", 1, reliable));
    h.receive(SipText::response(180, "Ringing", "z9hG4bK-r1", "INVITE", 1, reliable));
    h.receive(SipText::response(183, "Progress", "z9hG4bK-r1", "INVITE", 1, "Require: 100rel\r\nRSeq: 2\r\n"));
    // Without a To tag a reliable provisional response is dropped.
    h.receive(SipText::response(183, "Progress", "z9hG4bK-r1", "INVITE", 1, "Require: 100rel\r\nRSeq: 3\r\n", ""));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"response 180", "response 183"}));
}

TEST(TransactionClientTest, PrackResponseFindsItsContextThroughTheDialog) {
    StackHarness h;
    auto context = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-p1"), context));
    h.receive(SipText::response(183, "Progress", "z9hG4bK-p1", "INVITE", 1, "Require: 100rel\r\nRSeq: 1\r\n"));
    ASSERT_TRUE(h.send(SipText::request("PRACK", "z9hG4bK-p2", 2, "", "RAck: 1 1 INVITE\r\n", "b1"), context));
    EXPECT_EQ(context->getPrackCount(), 1u);
    h.receive(SipText::response(200, "OK", "z9hG4bK-p2", "PRACK", 2));
    EXPECT_EQ(h.listener.events(), (std::vector<std::string>{"response 183", "response 200"}));
}

TEST(TransactionClientTest, SendsCarryTheApplicationDataAndProxyModeSkipsTransactions) {
    StackHarness h;
    int record = 0;
    auto context = h.clientContext();
    context->setApplicationData(&record);
    context->setProxy();
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-y1"), context));
    ASSERT_TRUE(h.respond(SipText::response(180, "Ringing", "z9hG4bK-y1"), context));
    EXPECT_EQ(context->getTransaction(), nullptr);
    EXPECT_EQ(h.timers.pendingCount(), 0u);
    const auto sent = h.network.sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& s : sent)
        EXPECT_EQ(s.userData, &record);
    // Without a destination nothing can be sent, and the transport counts
    // as reliable.
    auto nowhere = std::make_shared<TransactionContext>();
    EXPECT_TRUE(nowhere->isTransportReliable());
    EXPECT_FALSE(h.send(SipText::request("OPTIONS", "z9hG4bK-y2"), nowhere));
}

// Takes the stack's messages unbuilt in place of the network.
class RecordingTransport : public TransportInterface {
public:
    void sendMessage(Message& message, TransactionContext* context, const NetAddress& destination) override {
        methods.push_back(message.get()->getMethod().getName());
        contexts.push_back(context);
        userData.push_back(destination.getUserData());
    }
    std::vector<std::string> methods;
    std::vector<TransactionContext*> contexts;
    std::vector<void*> userData;
};

TEST(TransactionClientTest, ATransportInterfaceTakesEveryMessageUnbuiltInPlaceOfTheNetwork) {
    StackHarness h;
    EXPECT_EQ(h.stack.getTransportInterface(), nullptr);
    RecordingTransport transport;
    h.stack.setTransportInterface(&transport);
    EXPECT_EQ(h.stack.getTransportInterface(), &transport);
    int record = 0;
    auto context = h.clientContext();
    context->setApplicationData(&record);
    // The network would refuse it: the transport's send counts as done.
    h.network.mFail = true;
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-t1"), context));
    // Retransmissions go the same way.
    h.timers.advance(500);
    EXPECT_EQ(transport.methods, (std::vector<std::string>{"INVITE", "INVITE"}));
    EXPECT_EQ(transport.contexts, (std::vector<TransactionContext*>{context.get(), context.get()}));
    EXPECT_EQ(transport.userData, (std::vector<void*>{&record, &record}));
    EXPECT_EQ(h.network.mCount.load(), 0);

    // Without it the network builds and sends again.
    h.stack.setTransportInterface(nullptr);
    h.network.mFail = false;
    auto next = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("OPTIONS", "z9hG4bK-t2"), next));
    EXPECT_EQ(h.network.sentStarting("OPTIONS").size(), 1u);
    EXPECT_EQ(transport.methods.size(), 2u);
}

TEST(TransactionClientTest, RequestsOfEverySizeAreSentWhole) {
    // Small ones, those about the size where the send buffer leaves the
    // stack, and one far beyond it.
    for (const size_t subject : {0, 6000, 7200, 8200, 40000}) {
        SCOPED_TRACE(subject);
        StackHarness h;
        auto context = h.clientContext();
        const std::string header = subject == 0 ? "" : "Subject: " + std::string(subject, 's') + "\r\n";
        const std::string text = SipText::request("OPTIONS", "z9hG4bK-w" + std::to_string(subject), 1, "", header);
        ASSERT_TRUE(h.send(text, context));
        const auto sent = h.network.sent();
        ASSERT_EQ(sent.size(), 1u);
        // The stack writes the headers in its own order and the length in a
        // field of fixed width ("Content-Length:     0"): the same bytes
        // and four more.
        const std::string& wire = sent[0].text;
        EXPECT_EQ(wire.size(), text.size() + 4);
        EXPECT_EQ(wire.rfind("OPTIONS sip:bob@127.0.0.1 SIP/2.0\r\n", 0), 0u);
        EXPECT_NE(wire.find(header), std::string::npos);
        EXPECT_EQ(wire.substr(wire.size() - 4), "\r\n\r\n");
    }
}

TEST(TransactionClientTest, EachContextKeepsItsOwnTimerValues) {
    StackHarness h;
    auto fast = h.clientContext();
    fast->setTransactionTimers(TransactionTimers(100, 1000));
    auto normal = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-t1"), fast));
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-t2"), normal));
    EXPECT_EQ(h.timers.intervals(), (std::vector<int32_t>{100, 6400, 500, 32000}));
}

TEST(TransactionClientTest, TimeoutIsDeliveredWithoutTheStackLock) {
    // A listener that, like the user agent's, waits on another thread that
    // needs the stack: it would deadlock if the lock were still held.
    class WaitingListener : public RecordingListener {
    public:
        explicit WaitingListener(SipStack* stack) : mStack(stack) {}
        void requestTimeout(Request& request, TransactionContext* context, int reason) override {
            mOther = std::thread([this] {
                mStack->getT1();
                mDone = true;
            });
            for (int i = 0; i < 200 && !mDone; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mLockFree = mDone.load();
            RecordingListener::requestTimeout(request, context, reason);
        }
        SipStack* mStack;
        std::thread mOther;
        std::atomic<bool> mDone{false};
        bool mLockFree = false;
    };
    StackHarness h;
    WaitingListener listener(&h.stack);
    auto context = h.clientContext(Transport::TCP);
    context->setTransactionListener(&listener);
    ASSERT_TRUE(h.send(SipText::request("INVITE", "z9hG4bK-l1"), context));
    std::thread timerThread([&h] { h.timers.advance(32000); });
    timerThread.join();
    // Joined only here: had the lock been held, the helper thread would
    // have waited for the callback to return.
    if (listener.mOther.joinable())
        listener.mOther.join();
    EXPECT_TRUE(listener.mLockFree);
    EXPECT_EQ(listener.events().size(), 1u);
}

}  // namespace
}}} // namespace com::qelto::sip
