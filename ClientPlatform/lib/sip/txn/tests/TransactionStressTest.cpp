/*
 * Six threads drive one transaction stack at the same time: three send requests and feed in their
 * responses, one plays a remote peer, one answers the peer's requests and one moves the fake
 * clock. The peer's requests reach the answering thread through a locked queue that also keeps
 * their contexts alive. The peer stops once the clients are done, and a flag then stops the other
 * two loops. After that the clock is run far ahead, and the test checks that no timer is pending
 * and that the object counts are back where they began.
 */
#include "TransactionTestSupport.h"
#include "testing/Bound.h"
#include "sip/msg/ViaHeader.h"
#include "sip/txn/Transaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

// Keeps the contexts of received requests for the responder threads.
class QueueingListener : public RecordingListener {
public:
    // Replaces the recording of the base class, so no context is held as the last one; the queue
    // is the only holder here. ACKs are counted but not queued, as they get no response.
    void receivedRequest(Request& request, std::shared_ptr<TransactionContext> context) override {
        ++mRequests;
        const Method method = request.get()->getMethod();
        if (method == Method::ACK || context == nullptr)
            return;
        std::lock_guard<std::mutex> guard(mQueueLock);
        // Branch and method are copied as strings because the response is built later, on another
        // thread, after this call has returned.
        mQueue.push_back(Item{context, request.get()->getViaHeader()->getBranch().getText(), method.getName()});
    }
    void receivedResponse(Response&, std::shared_ptr<TransactionContext>) override { ++mResponses; }
    void requestTimeout(Request&, TransactionContext*, int) override { ++mTimeouts; }

    struct Item {
        std::shared_ptr<TransactionContext> context;
        std::string branch;
        std::string method;
    };
    // Does not wait: on an empty queue it returns false and leaves the item as it was.
    bool pop(Item& item) {
        std::lock_guard<std::mutex> guard(mQueueLock);
        if (mQueue.empty())
            return false;
        item = mQueue.front();
        mQueue.pop_front();
        return true;
    }
    void drop() {
        // Declared outside the locked block, so the contexts are released after the mutex is free
        // and whatever their end sets off does not run under it.
        std::deque<Item> gone;
        {
            std::lock_guard<std::mutex> guard(mQueueLock);
            gone.swap(mQueue);
        }
    }

    std::atomic<int> mRequests{0};
    std::atomic<int> mResponses{0};
    std::atomic<int> mTimeouts{0};

private:
    std::mutex mQueueLock;
    std::deque<Item> mQueue;
};

TEST(TransactionStressTest, ThreadsSendReceiveAndFireTimersTogether) {
    // A deadlock fails the run instead of hanging it.
    CBound bound(std::chrono::seconds(120), [] {
        std::fprintf(stderr, "transaction stress run did not finish\n");
        std::abort();
    });
    // Other tests in the same process may have left objects alive, so the counts are compared with
    // these values and not with zero.
    const int32_t transactionsBefore = Transaction::getObjectCount();
    const int32_t contextsBefore = TransactionContext::getObjectCount();
    {
        StackHarness h;
        // Sends are only counted; keeping the text of each one would grow memory throughout the
        // run.
        h.network.mKeep = false;
        QueueingListener listener;
        h.stack.setDefaultTransactionListener(&listener);
        h.stack.setIgnorableMessageListener(nullptr);
        constexpr int kClients = 3;
        // Each client does 60 INVITEs, 30 answered with 200 and 30 cancelled, and 60 OPTIONS, of
        // which 12 (i = 5, 15, ... 115) get no answer and are left to their timers.
        constexpr int kRounds = 120;
        std::atomic<bool> stop{false};
        std::atomic<int> clientsDone{0};

        std::vector<std::thread> threads;
        for (int t = 0; t < kClients; ++t) {
            threads.emplace_back([&h, &clientsDone, t] {
                for (int i = 0; i < kRounds; ++i) {
                    // Unique for each thread and round, such as "z9hG4bK-c1-7", so clients never
                    // touch each other's transactions. The peer uses an "s" in place of the "c".
                    const std::string branch = "z9hG4bK-c" + std::to_string(t) + "-" + std::to_string(i);
                    auto context = h.clientContext(i % 3 == 0 ? Transport::TCP : Transport::UDP);
                    if (i % 2 == 0) {
                        h.send(SipText::request("INVITE", branch), context);
                        h.receive(SipText::response(180, "Ringing", branch));
                        if (i % 4 == 0) {
                            h.receive(SipText::response(200, "OK", branch));
                            // The ACK of a 200 is a separate transaction and needs a new branch,
                            // hence the added "a". The ACK of the 487 below belongs to the INVITE
                            // and reuses its branch.
                            h.send(SipText::request("ACK", branch + "a", 1, "", "", "b1"), context);
                        } else {
                            // A CANCEL carries the branch of the INVITE it cancels. No response to
                            // the CANCEL itself is fed in.
                            h.send(SipText::request("CANCEL", branch), context);
                            h.receive(SipText::response(487, "Terminated", branch));
                            h.send(SipText::request("ACK", branch, 1, "", "", "b1"), context);
                        }
                    } else {
                        h.send(SipText::request("OPTIONS", branch), context);
                        if (i % 5 != 0)
                            h.receive(SipText::response(200, "OK", branch, "OPTIONS"));
                    }
                }
                ++clientsDone;
            });
        }
        // The network side: requests from a peer, some repeated.
        threads.emplace_back([&h, &clientsDone] {
            // Runs as long as a client is working; the upper limit bounds the load if the clients
            // are slow.
            for (int i = 0; clientsDone < kClients && i < 100000; ++i) {
                const std::string branch = "z9hG4bK-s" + std::to_string(i);
                h.receive(SipText::request(i % 2 == 0 ? "INVITE" : "OPTIONS", branch));
                if (i % 3 == 0)
                    h.receive(SipText::request(i % 2 == 0 ? "INVITE" : "OPTIONS", branch));
            }
        });
        // The user side answering them.
        threads.emplace_back([&h, &listener, &stop] {
            QueueingListener::Item item;
            while (!stop) {
                if (!listener.pop(item)) {
                    std::this_thread::yield();
                    continue;
                }
                if (item.method == "INVITE")
                    h.respond(SipText::response(180, "Ringing", item.branch, item.method), item.context);
                h.respond(SipText::response(200, "OK", item.branch, item.method), item.context);
                // Lets go of the context now; otherwise it would stay alive until the next
                // successful pop.
                item = QueueingListener::Item();
            }
        });
        // The timer thread.
        threads.emplace_back([&h, &stop] {
            while (!stop) {
                h.timers.advance(50);
                std::this_thread::yield();
            }
        });

        // Threads 0 to 2 are the clients, 3 is the peer, 4 and 5 the answering and clock loops.
        // The peer ends by itself after the clients, and only then is the flag set, so its
        // requests are answered and timers keep firing up to that point.
        for (int t = 0; t < kClients; ++t)
            threads[static_cast<size_t>(t)].join();
        threads[kClients].join();
        stop = true;
        for (size_t t = kClients + 1; t < threads.size(); ++t)
            threads[t].join();
        // The answering thread may have stopped with items still queued, and their contexts must
        // go before the stack does.
        listener.drop();
        // Every transaction ends by its timers.
        h.timers.advance(200000);
        EXPECT_GT(listener.mRequests.load(), 0);
        EXPECT_GT(listener.mResponses.load(), 0);
        EXPECT_EQ(h.timers.pendingCount(), 0u);
        h.listener.forgetContext();
    }
    // Checked outside the block, when the harness and its stack have been destroyed.
    EXPECT_EQ(Transaction::getObjectCount(), transactionsBefore);
    EXPECT_EQ(TransactionContext::getObjectCount(), contextsBefore);
}

}  // namespace
}}} // namespace com::qelto::sip
