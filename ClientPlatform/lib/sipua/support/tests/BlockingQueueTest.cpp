#include "sipua/support/BlockingQueue.h"

#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using TestThreads::WaitUntil;
using ZHSIP::CBlockingQueue;

namespace {

// A thread blocked in Get(true); Got() is its result once it returned.
class CBlockedGetter {
public:
    explicit CBlockedGetter(CBlockingQueue& queue)
        : m_queue(queue), m_thread([this] {
              m_got = m_queue.Get(true);
              m_returned = true;
          })
    {
    }
    // Wakes the getter first, so that a failed test ends instead of hanging.
    ~CBlockedGetter()
    {
        m_queue.WakeAll();
        m_thread.join();
    }
    bool Returned() const { return m_returned; }
    void* Got() const { return m_got; }

private:
    CBlockingQueue& m_queue;
    std::atomic<void*> m_got{nullptr};
    std::atomic<bool> m_returned{false};
    std::thread m_thread;
};

// Starts a getter and waits until it is the queue's newest waiter.
std::unique_ptr<CBlockedGetter> StartWaitingGetter(CBlockingQueue& queue)
{
    const int32_t before = queue.GetWaiterCount();
    auto getter = std::make_unique<CBlockedGetter>(queue);
    EXPECT_TRUE(WaitUntil([&] { return queue.GetWaiterCount() == before + 1; }));
    return getter;
}

} // namespace

TEST(ZhsipBlockingQueue, PutAndGetWithoutWaiting)
{
    int items[3];
    CBlockingQueue fixed(2);
    EXPECT_EQ(fixed.Get(false), nullptr);
    EXPECT_EQ(fixed.Put(&items[0]), 0);
    EXPECT_EQ(fixed.Put(&items[1]), 0);
    EXPECT_EQ(fixed.Put(&items[2]), -1);
    EXPECT_EQ(fixed.Put(nullptr), -1);
    EXPECT_EQ(fixed.Get(false), &items[0]);
    EXPECT_EQ(fixed.Get(true), &items[1]);
    EXPECT_EQ(fixed.Get(false), nullptr);

    CBlockingQueue growable;
    std::vector<int> many(300);
    for (int& item : many)
        ASSERT_EQ(growable.Put(&item), 0);
    for (int& item : many)
        ASSERT_EQ(growable.Get(false), &item);
}

TEST(ZhsipBlockingQueue, StateSwitchesPutAndGet)
{
    struct Row {
        int32_t mode;
        bool putAccepted;
        bool getServed;
    };
    const Row rows[] = {
        {-1, false, false}, {0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {7, true, true},
    };
    for (const Row& row : rows) {
        int queued;
        int added;
        CBlockingQueue queue;
        ASSERT_EQ(queue.Put(&queued), 0);
        queue.SetState(row.mode);
        EXPECT_EQ(queue.Put(&added) == 0, row.putAccepted) << row.mode;
        EXPECT_EQ(queue.Get(false), row.getServed ? &queued : nullptr) << row.mode;
        // Whatever the queue kept is there once both are on again.
        queue.SetState(3);
        EXPECT_EQ(queue.Get(false), row.getServed ? (row.putAccepted ? &added : nullptr) : &queued) << row.mode;
    }
}

// Each Put serves the getter that has waited longest, and only that one.
TEST(ZhsipBlockingQueue, WaitersAreServedInTheirOrder)
{
    int items[3];
    CBlockingQueue queue;
    std::vector<std::unique_ptr<CBlockedGetter>> getters;
    for (int i = 0; i < 3; ++i)
        getters.push_back(StartWaitingGetter(queue));
    // Nothing is handed to a newcomer that does not wait while others do.
    EXPECT_EQ(queue.Get(false), nullptr);

    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(queue.Put(&items[i]), 0);
        EXPECT_TRUE(WaitUntil([&] { return getters[i]->Returned(); }));
        EXPECT_EQ(getters[i]->Got(), &items[i]);
        EXPECT_EQ(queue.GetWaiterCount(), 2 - i);
        for (int later = i + 1; later < 3; ++later)
            EXPECT_FALSE(getters[later]->Returned()) << later;
    }
}

TEST(ZhsipBlockingQueue, WakeAllReturnsNullToEveryWaiter)
{
    int item;
    CBlockingQueue queue;
    {
        auto first = StartWaitingGetter(queue);
        auto second = StartWaitingGetter(queue);
        queue.WakeAll();
        EXPECT_TRUE(WaitUntil([&] { return first->Returned() && second->Returned(); }));
        EXPECT_EQ(first->Got(), nullptr);
        EXPECT_EQ(second->Got(), nullptr);
    }
    EXPECT_EQ(queue.GetWaiterCount(), 0);
    // The queue goes on working.
    EXPECT_EQ(queue.Put(&item), 0);
    EXPECT_EQ(queue.Get(true), &item);
}

// While get is off, a getter that waited before is still served by a Put.
TEST(ZhsipBlockingQueue, WaitingGetterServedWhileGetIsOff)
{
    int item;
    CBlockingQueue queue;
    auto getter = StartWaitingGetter(queue);
    queue.SetState(1);
    EXPECT_EQ(queue.Get(true), nullptr);
    ASSERT_EQ(queue.Put(&item), 0);
    EXPECT_TRUE(WaitUntil([&] { return getter->Returned(); }));
    EXPECT_EQ(getter->Got(), &item);
}

// A getter woken for an item that the closing side then took (draining the
// queue before closing it) returns once the queue is closed, even though
// the closing WakeAll came while it was between wake-up and retry.
TEST(ZhsipBlockingQueue, GetterWhoseItemWasDrainedReturnsWhenTheQueueCloses)
{
    int item;
    for (int round = 0; round < 50; ++round) {
        CBlockingQueue queue;
        auto getter = StartWaitingGetter(queue);
        ASSERT_EQ(queue.Put(&item), 0);
        queue.SetState(2);
        void* drained = queue.Get(false);
        queue.SetState(0);
        queue.WakeAll();
        ASSERT_TRUE(WaitUntil([&] { return getter->Returned(); })) << "round " << round;
        // The item went to exactly one of the two.
        EXPECT_NE(drained == &item, getter->Got() == &item) << "round " << round;
    }
}
